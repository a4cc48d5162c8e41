// The font maker's glyph file and texture, read back by the engine's font
// resource and by an independent reader.
#include "mediaTestSupport.h"

#include <cmath>

#include <png.h>

#include "fontMaker.h"

using namespace qmtest;

namespace {

// Decodes a PNG to RGBA, four bytes a pixel with the top row first. Returns false if either the
// header or the pixels cannot be read; after a pixel failure the outputs are already changed.
bool readPng(const std::string& path, unsigned& w, unsigned& h, std::vector<uint8_t>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Must be set before the size is computed, because PNG_IMAGE_SIZE depends on the format.
    image.format = PNG_FORMAT_RGBA;
    w = image.width, h = image.height;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 means tightly packed rows, which the index arithmetic in coverage() relies
    // on.
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

// Highest alpha inside a glyph rectangle of the texture.
uint8_t coverage(const Engine::sGlyphRect& r, unsigned w, unsigned h, const std::vector<uint8_t>& rgba)
{
    // Stays 0 for an empty rectangle, since the loops below then do not run.
    uint8_t most = 0;
    const unsigned x0 = unsigned(std::lround(r.left * float(w))), x1 = unsigned(std::lround(r.right * float(w)));
    // Texture v grows upward while image rows grow downward, hence 1 - top: a top of 1.0 is row 0.
    // Rounding undoes the float division that made the coordinates.
    const unsigned y0 = unsigned(std::lround((1 - r.top) * float(h)));
    const unsigned y1 = unsigned(std::lround((1 - r.bottom) * float(h)));
    for (unsigned y = y0; y < y1; ++y)
        for (unsigned x = x0; x < x1; ++x)
            most = std::max(most, rgba[(size_t(y) * w + x) * 4 + 3]);
    return most;
}

class MediaFontMaker : public MediaTest {};

TEST_F(MediaFontMaker, GlyphFileAndTextureReadBackWithTheSameRectangles)
{
    qmtools::sFontMakerOptions options;
    // The test needs this system font; without it makeFont fails and the assertion ends the test.
    options.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    options.pixelSize = 16;
    qmtools::sFontMakerResult made;
    std::string error;
    ASSERT_TRUE(qmtools::makeFont(options, made, error)) << error;
    fs::create_directories(m_root / "data" / "fonts");
    // The path has no extension; saving adds .fnt for the glyph table and .png for the texture,
    // both read below.
    ASSERT_TRUE(qmtools::saveFont(made, (m_root / "data" / "fonts" / "made").string(), error)) << error;

    ASSERT_EQ(made.ranges.size(), 3u);
    EXPECT_EQ(made.rects.size(), 95u + 96u + 96u);

    qmtools::Bytes file;
    ASSERT_TRUE(qmtools::loadFile((m_root / "data" / "fonts" / "made.fnt").string(), file));
    std::vector<qmtools::sFontRange> ranges;
    std::vector<qmtools::sFontRect> rects;
    ASSERT_TRUE(qmtools::readFont(file, ranges, rects));
    EXPECT_TRUE(rects == made.rects);

    startMedia();
    Engine::cFont* font = m_manager->getFont("fonts/made.fnt");
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->getRects().size(), made.rects.size());
    // Codes map to the rectangles in range order, as the game's text renderer walks them.
    size_t next = 0;
    for (const auto& range : made.ranges)
        for (uint32_t code = range.first; code <= range.last; ++code, ++next) {
            Engine::sGlyphRect r;
            ASSERT_TRUE(font->getGlyphRect(code, r)) << code;
            const qmtools::sFontRect& m = made.rects[next];
            // Compares exactly, as the floats should pass through the file without rounding.
            EXPECT_TRUE(r.left == m.left && r.top == m.top && r.right == m.right && r.bottom == m.bottom &&
                        r.width == m.width)
                << code;
        }
    // Both codes lie outside the ranges, so the font must not answer with a neighbouring glyph.
    EXPECT_FALSE(font->hasGlyph(0x7F));
    EXPECT_FALSE(font->hasGlyph(0x460));

    unsigned w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(readPng((m_root / "data" / "fonts" / "made.png").string(), w, h, rgba));
    EXPECT_EQ(w, made.width);
    EXPECT_EQ(h, made.height);
    Engine::sGlyphRect r;
    for (uint32_t code : {uint32_t('A'), 0xE9u, 0x416u}) { // A, e acute, Cyrillic Zhe
        ASSERT_TRUE(font->getGlyphRect(code, r));
        // More than 128 of 255 means that at least one pixel is over half opaque, so the rectangle
        // really covers ink.
        EXPECT_GT(coverage(r, w, h, rgba), 128) << code;
        EXPECT_GT(r.width, 0.0f);
        EXPECT_GT(r.top, r.bottom);
    }
    // A space has a rectangle for its advance, but no visible pixel may lie inside it.
    ASSERT_TRUE(font->getGlyphRect(' ', r));
    EXPECT_EQ(coverage(r, w, h, rgba), 0);
}

} // namespace
