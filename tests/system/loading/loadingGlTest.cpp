// A real reset of the OpenGL device with the restore behind the loading bar:
// the textures the game holds are made again on the device and draw as
// before (needs a display: run under xvfb-run). The OpenGL device itself
// never loses a texture, so the loss is the resource manager's own.
#include "graphics/graphicsFakes.h"
#include "support/memoryFileManager.h"

#include "cGraphics.h"
#include "cResourceManager.h"
#include "cTexture.h"
#include "cXML.h"
#include "platform/graphicsDisplay.h"
#include "platform/renderDevice.h"

#include "system/loading/cProgressBar.h"
#include "system/loading/cResourceUpdater.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Puts the display interface over a hidden SDL window. Sizes don't come from the window: the
// client rectangle is whatever placeClient was last given. The window is borrowed, and the fixture
// destroys it after the graphics that use it.
class cWindowDisplay final : public platform::iDisplay {
public:
    explicit cWindowDisplay(SDL_Window* window) : m_window(window) {}
    platform::ScreenRect getDesktop() override { return {0, 0, 1920, 1080}; }
    platform::ScreenRect getWorkArea() override { return {0, 0, 1920, 1080}; }
    // With no frame the window and client rectangles are the same, which is why both getters
    // return m_client.
    void getFrame(int& l, int& t, int& r, int& b) override { l = t = r = b = 0; }
    void setFullscreen(bool) override {}
    void placeClient(const platform::ScreenRect& c) override { m_client = c; }
    platform::ScreenRect getClientRect() override { return m_client; }
    platform::ScreenRect getWindowRect() override { return m_client; }
    void show() override {}
    void* getNativeWindow() override { return m_window; }

private:
    SDL_Window* m_window;
    platform::ScreenRect m_client;
};

// Alpha is in the top byte, then red, green and blue, the form in which readPixels results are
// compared.
constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u;

// Sixteen opaque pixels of four bytes each make the 4 by 4 picture.
std::vector<uint8_t> solidPng(uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 16; ++i)
        rgba.insert(rgba.end(), {r, g, b, 0xFF});
    return gfxtest::encodePng(4, 4, rgba);
}

class RestoreGL : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // SDL reads the GL attributes when it creates a window, so they have to be set before the
        // next call.
        platform::prepareGLAttributes();
        m_window = SDL_CreateWindow("restore test", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_settings.set("graphics", "fullscreen", "0");
        m_files.files["red.png"] = solidPng(0xFF, 0, 0);
        m_files.files["blue.png"] = solidPng(0, 0, 0xFF);
        // The fill covers x 0 to 3 and y 100 to 103, away from the sprite at (10, 10), so a pixel
        // of each can be read without the other covering it.
        const std::string bar = "<progressbar><progress texture='blue.png' rect='0 0 4 4' position='0 100'/>"
                                "</progressbar>";
        m_files.files["progressbar/progressbar.xml"] = std::vector<uint8_t>(bar.begin(), bar.end());
        m_resources = std::make_unique<Engine::cResourceManager>();
        Engine::cTexture::registerKind(*m_resources);
        m_graphics = std::make_unique<Engine::cGraphics>(std::make_unique<cWindowDisplay>(m_window),
                                                         &platform::createGLDevice);
        m_device = m_graphics->getDevice();
        ASSERT_NE(m_device, nullptr);
        gfxRenderer::getInstance()->init(100, 800, 600);
        // Puts the fixture's bar in place for the restore to show. TearDown clears the pointer
        // first, since m_bar dies with the fixture.
        setProgressBar(&m_bar);
    }
    void TearDown() override
    {
        setProgressBar(nullptr);
        gfxRenderer::destroyInstance();
        m_resources.reset();
        // The graphics own the OpenGL device, which draws into the window, so they go before it.
        m_graphics.reset();
        // TearDown also runs when an assertion has stopped SetUp early, and the window may then be
        // null.
        if (m_window)
            SDL_DestroyWindow(m_window);
    }
    template <class Draw>
    void drawFrame(Draw draw)
    {
        // Clears to opaque black each frame, so a coloured pixel can only come from this frame's
        // draw and not from an earlier one.
        gfxRenderer* renderer = gfxRenderer::getInstance();
        renderer->beginFrame();
        renderer->clear(0, 0, 0, 1);
        draw();
        renderer->endFrame();
    }
    // Reads a single pixel; at() throws instead of reading past the end if the device returns
    // nothing.
    uint32_t pixel(int x, int y) { return m_device->readPixels({x, y, 1, 1}).at(0); }

    SDL_Window* m_window = nullptr;
    gfxtest::cFakeSettings m_settings;
    testsupport::cMemoryFileManager m_files;
    std::unique_ptr<Engine::cResourceManager> m_resources;
    std::unique_ptr<Engine::cGraphics> m_graphics;
    platform::iRenderDevice* m_device = nullptr;
    cProgressBar m_bar;
};

TEST_F(RestoreGL, TexturesComeBackAfterARealResetBehindTheBar)
{
    const std::string layout = "<s texture='red.png' rect='0 0 4 4'/>";
    auto node = std::make_unique<Engine::cXML>(layout.data(), layout.size());
    gfxSprite sprite(node.get());
    ASSERT_TRUE(sprite.hasTexture());
    drawFrame([&] { sprite.drawAt(10, 10); });
    ASSERT_EQ(pixel(11, 11), kRed);

    // The sprite keeps its texture object through the loss and only the contents go. That is why
    // the same sprite can draw again later without being rebuilt.
    m_resources->onDeviceLost();
    EXPECT_FALSE(sprite.getTexture()->isLoaded());
    // The request alone changes nothing on the device: it stays pending until present carries it
    // out.
    m_graphics->requestModeChange(true);
    m_graphics->present(); // the device is reset for the pending mode change
    EXPECT_FALSE(m_graphics->isModeChangePending());

    cResourceUpdater updater;
    int steps = 0;
    bool done = false;
    // The limit of ten steps turns a restore that never ends into a failed assertion instead of a
    // hang.
    while (!done && steps < 10) {
        done = updater.step();
        ++steps;
        drawFrame([&] { updater.draw(); });
    }
    ASSERT_TRUE(done);
    // Has to be read before the next drawFrame, whose clear would wipe the bar. Pixel (1, 101)
    // lies inside the fill, which starts at (0, 100).
    EXPECT_EQ(pixel(1, 101), kBlue) << "the bar's fill, made while the restore ran";
    drawFrame([&] { sprite.drawAt(10, 10); });
    EXPECT_TRUE(sprite.getTexture()->isLoaded());
    EXPECT_EQ(pixel(11, 11), kRed);
    // The sprite covers 10 to 13 on both axes, so (20, 20) shows the background and proves the red
    // is not over the whole screen.
    EXPECT_EQ(pixel(20, 20), kBlack);
}

} // namespace
