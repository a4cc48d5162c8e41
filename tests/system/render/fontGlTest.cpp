// Text drawn through the quad renderer on the OpenGL device and read back in
// pixels (needs a display: run under xvfb-run).
#include "graphics/graphicsFakes.h"
#include "support/memoryFileManager.h"

#include "cGraphics.h"
#include "cResourceManager.h"
#include "cTexture.h"
#include "cXML.h"
#include "platform/graphicsDisplay.h"
#include "platform/renderDevice.h"

#include "system/render/gfxFont.h"
#include "system/render/gfxRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace platform;

namespace {

class cWindowDisplay final : public iDisplay {
public:
    explicit cWindowDisplay(SDL_Window* window) : m_window(window) {}
    ScreenRect getDesktop() override { return {0, 0, 1920, 1080}; }
    ScreenRect getWorkArea() override { return {0, 0, 1920, 1080}; }
    void getFrame(int& l, int& t, int& r, int& b) override { l = t = r = b = 0; }
    void setFullscreen(bool) override {}
    void placeClient(const ScreenRect& c) override { m_client = c; }
    ScreenRect getClientRect() override { return m_client; }
    ScreenRect getWindowRect() override { return m_client; }
    void show() override {}
    void* getNativeWindow() override { return m_window; }

private:
    SDL_Window* m_window;
    ScreenRect m_client;
};

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void putF32(std::vector<uint8_t>& out, float f)
{
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    putU32(out, v);
}

// A 32x16 glyph texture: 'A' fills the left 8x16 cell in its upper half
// only, 'B' the next cell whole. The glyph file says so, with v measured
// from the bottom as the font maker writes it.
void makeFont(testsupport::cMemoryFileManager& files)
{
    std::vector<uint8_t> rgba(32 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool on = x >= 8 || y < 8;
            uint8_t* p = &rgba[size_t(y * 32 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = on ? 255 : 0;
        }
    files.files["fonts/pixel.png"] = gfxtest::encodePng(32, 16, rgba);
    std::vector<uint8_t> fnt;
    putU32(fnt, 0x666F6E74u);
    putU32(fnt, 1);
    for (uint16_t v : {uint16_t('A'), uint16_t('B'), uint16_t(0)}) {
        fnt.push_back(uint8_t(v));
        fnt.push_back(uint8_t(v >> 8));
    }
    putU32(fnt, 2);
    for (int i = 0; i < 2; ++i) {
        putF32(fnt, float(i * 8) / 32); // left
        putF32(fnt, 1.0f);              // top
        putF32(fnt, float(i * 8 + 8) / 32);
        putF32(fnt, 0.0f);              // bottom
        putF32(fnt, 8.0f / 32);         // advance
    }
    files.files["fonts/pixel.fnt"] = fnt;
}

TEST(FontGL, DrawnTextLandsUprightOnItsPixels)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    prepareGLAttributes();
    SDL_Window* window = SDL_CreateWindow("font test", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        gfxtest::cFakeSettings settings;
        testsupport::cMemoryFileManager files;
        makeFont(files);
        auto resources = std::make_unique<Engine::cResourceManager>();
        Engine::cTexture::registerKind(*resources);
        auto graphics = std::make_unique<Engine::cGraphics>(std::make_unique<cWindowDisplay>(window), &createGLDevice);
        iRenderDevice* device = graphics->getDevice();
        ASSERT_NE(device, nullptr);
        gfxRenderer* renderer = gfxRenderer::getInstance();
        renderer->init(1000, 800, 600);
        {
            const std::string text = "<t font='fonts/pixel.fnt' texture='fonts/pixel.png' localized='0' align='1' "
                                     "color='FFFF0000' position='100 100' string='AB'/>";
            Engine::cXML xml(text.data(), text.size());
            gfxFont font(&xml);
            renderer->beginFrame();
            font.draw();
            renderer->endFrame();
            auto pixel = [&](int x, int y) { return device->readPixels({x, y, 1, 1}).at(0) & 0xFFFFFFu; };
            // The line hangs up from the pen at y 100: rows 84..99.
            EXPECT_EQ(pixel(101, 86), 0xFF0000u);  // 'A', upper half: drawn
            EXPECT_EQ(pixel(101, 97), 0x000000u);  // 'A', lower half: empty
            EXPECT_EQ(pixel(110, 86), 0xFF0000u);  // 'B'
            EXPECT_EQ(pixel(110, 97), 0xFF0000u);
            EXPECT_EQ(pixel(110, 101), 0x000000u); // below the line
            EXPECT_EQ(pixel(118, 90), 0x000000u);  // past the text
            EXPECT_EQ(pixel(98, 90), 0x000000u);   // before it
        }
        gfxRenderer::destroyInstance();
        graphics.reset();
        resources.reset();
    }
    SDL_DestroyWindow(window);
}

} // namespace
