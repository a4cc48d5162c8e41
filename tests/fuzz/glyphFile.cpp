// The glyph file reader on arbitrary bytes: parsed for a texture size, looked
// up, then read through a font from the file manager and used to lay out,
// measure, fit and draw text. No device: the renderer takes the quads and
// draws nothing.
#include "support/memoryFileManager.h"
#include "system/render/gfxFont.h"
#include "system/render/gfxGlyphTable.h"
#include "system/render/gfxRenderer.h"

#include "cXML.h"
#include "log.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

testsupport::cMemoryFileManager* s_files = nullptr;

bool setUp()
{
    Engine::setLogSink([](std::string_view, std::string_view) {});
    Engine::cXML::setFileReader([](const std::string&, std::string&) { return false; });
    s_files = new testsupport::cMemoryFileManager();
    gfxRenderer::getInstance()->init(64, 800, 600);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    gfxGlyphTable table;
    std::string error;
    if (table.parse(data, size, 256, 128, error) == gfxGlyphTable::PARSE_OK) {
        for (uint32_t code : {0u, 32u, 65u, 0x410u, 0xFFFFu, 0x10041u})
            if (const sGfxGlyph* glyph = table.find(code))
                (void)glyph->advance;
        (void)table.getLineHeight();
    }

    s_files->files["f.fnt"] = std::vector<uint8_t>(data, data + size);
    const std::string xml = "<t font='f.fnt' localized='0' multiline='1' size='60 40' auto_reduce='1' "
                            "auto_scale='1' align='2' spacewidth='3' string='A b/nC\xC2\xA0" "d e f g h'/>";
    Engine::cXML node(xml.data(), xml.size());
    gfxRenderer* renderer = gfxRenderer::getInstance();
    renderer->beginFrame();
    {
        gfxFont font(&node);
        std::vector<sGfxGlyphPlace> places;
        const Vector2 at(10, 20);
        font.layoutString(&at, font.getText(), places);
        font.measureHeight(font.getText());
        font.setAngle(0.5f);
        font.draw();
        gfxFont again(&node);
        again.setText(L"\u0410\u0411 xyz");
        again.draw();
    }
    renderer->endFrame();
    return 0;
}
