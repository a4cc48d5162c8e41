// The game's picture in a real window on an X server of the test's own: what
// the screen shows after the window is resized or switched to full screen,
// and where the real pointer lands on the picture.
#include "cGraphics.h"
#include "graphics/graphicsFakes.h"
#include "platform/graphicsDisplay.h"
#include "platform/renderDevice.h"
#include "platform/window.h"
#include "privateDisplay.h"
#include "xCloseRequest.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Engine;
using namespace platform;

namespace {

constexpr uint32_t kStale = 0xFFE02020u;   // what the window showed before
constexpr uint32_t kPicture = 0xFF30C060u; // the logical screen
constexpr uint32_t kMarker = 0xFFE040A0u;  // logical [600, 640) x [150, 180)
constexpr float kMarkerX = 620, kMarkerY = 165;

struct sBox {
    int x, y, width, height; // the picture in window pixels
};

class WindowFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_display.isRunning())
            GTEST_SKIP() << "needs Xvfb";
        std::string error;
        m_window = Window::create("qm-window-fit-" + std::to_string(getpid()), error);
        ASSERT_TRUE(m_window) << error;
        ASSERT_EQ(videoDriverName(), "x11");
        m_graphics = std::make_unique<cGraphics>(createSdlDisplay(m_window->native()), &createGLDevice);
        m_xid = x11WindowId(m_window->native());
        ASSERT_NE(m_xid, 0u);
    }
    void TearDown() override
    {
        m_graphics.reset();
        m_window.reset();
    }

    // One frame of the game: the picture with its marker, then the present.
    void frame(uint32_t picture)
    {
        SDL_PumpEvents();
        iRenderDevice* d = m_graphics->getDevice();
        d->clear(clear::Target, picture, 1, 0);
        const sScreenLayout& l = m_graphics->getLayout();
        const PixelRect marker{int(600 * l.letterboxScaleX + 0.5f), int(150 * l.letterboxScaleY + 0.5f),
                               int(40 * l.letterboxScaleX), int(30 * l.letterboxScaleY)};
        d->clear(clear::Target, kMarker, 1, 0, &marker);
        m_graphics->present();
    }

    // Empty when the screen shows the picture in `box` of a window of
    // `width` x `height`, black all around it; else what is wrong.
    std::string screenProblem(int width, int height, const sBox& box)
    {
        int x = 0, y = 0, w = 0, h = 0;
        if (!windowGeometry(m_xid, x, y, w, h))
            return "the window cannot be read";
        if (w != width || h != height)
            return "the window is " + std::to_string(w) + "x" + std::to_string(h);
        const std::vector<uint32_t> pixels = readWindowPixels(m_xid, 0, 0, w, h);
        if (pixels.size() != size_t(w) * size_t(h))
            return "the screen cannot be read";
        for (int row = 0; row < h; ++row)
            for (int column = 0; column < w; ++column) {
                const uint32_t got = pixels[size_t(row) * size_t(w) + size_t(column)];
                const bool inside = column >= box.x && column < box.x + box.width && row >= box.y &&
                                    row < box.y + box.height;
                const bool ok = inside ? got == (kPicture & 0xFFFFFFu) || got == (kMarker & 0xFFFFFFu) : got == 0;
                if (!ok) {
                    char text[96];
                    std::snprintf(text, sizeof text, "pixel %d,%d is %06X", column, row, got);
                    return text;
                }
            }
        const int mx = box.x + int(kMarkerX * float(box.width) / 800), my = box.y + int(kMarkerY * float(box.height) / 600);
        if (pixels[size_t(my) * size_t(w) + size_t(mx)] != (kMarker & 0xFFFFFFu))
            return "the marker is not at " + std::to_string(mx) + "," + std::to_string(my);
        return {};
    }

    // Frames until the screen shows the picture as wanted; the window system
    // carries size changes out in its own time.
    void expectShown(int width, int height, const sBox& box)
    {
        std::string problem;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            frame(kPicture);
            problem = screenProblem(width, height, box);
        } while (!problem.empty() && std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(problem, "");
        EXPECT_EQ(m_graphics->getWidth(), 800);
        EXPECT_EQ(m_graphics->getHeight(), 600);
    }

    // The real pointer moved to a window point, read as the game's input
    // reads it (once SDL has had the motion), then mapped onto the picture.
    bool pointerAt(int x, int y, Vector2& logical)
    {
        const std::string command = "xdotool mousemove --sync --window " + std::to_string(m_xid) + " " +
                                    std::to_string(x) + " " + std::to_string(y) + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        int px = -1, py = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            SDL_PumpEvents();
            SDL_GetMouseState(&px, &py);
        } while ((px != x || py != y) && std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(px, x);
        EXPECT_EQ(py, y);
        return m_graphics->pointerToLogical(Vector2(float(px), float(py)), logical);
    }

    cPrivateDisplay m_display;
    gfxtest::cFakeSettings m_settings;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<cGraphics> m_graphics;
    unsigned long m_xid = 0;
};

} // namespace

TEST_F(WindowFit, ResizedWindowShowsThePictureLetterboxedAndThePointerFindsIt)
{
    struct Case {
        int width, height;
        sBox box;
        int barX, barY; // a window point beside the picture; -1: there is none
    };
    const Case cases[] = {
        {1000, 700, {33, 0, 933, 700}, 10, 350},
        {640, 480, {0, 0, 640, 480}, -1, -1},
        {800, 900, {0, 150, 800, 600}, 400, 880},
        {1280, 600, {240, 0, 800, 600}, 1270, 10},
    };
    // At the screen's corner, so that every size stays on the screen, where
    // the server keeps its pixels and the pointer can reach.
    SDL_SetWindowPosition(static_cast<SDL_Window*>(m_window->native()), 0, 0);
    expectShown(800, 600, {0, 0, 800, 600});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The last picture before the resize must leave no copy behind.
        frame(kStale);
        SDL_SetWindowSize(static_cast<SDL_Window*>(m_window->native()), c.width, c.height);
        expectShown(c.width, c.height, c.box);

        Vector2 logical;
        const float sx = float(c.box.width) / 800, sy = float(c.box.height) / 600;
        EXPECT_TRUE(pointerAt(c.box.x + int(kMarkerX * sx), c.box.y + int(kMarkerY * sy), logical));
        EXPECT_NEAR(logical.x, kMarkerX, 1.5f);
        EXPECT_NEAR(logical.y, kMarkerY, 1.5f);
        if (c.barX >= 0) {
            EXPECT_FALSE(pointerAt(c.barX, c.barY, logical));
        }
    }
}

TEST_F(WindowFit, FullScreenCoversTheScreenAndComesBack)
{
    expectShown(800, 600, {0, 0, 800, 600});
    m_settings.set("graphics", "fullscreen", "1");
    m_graphics->requestModeChange(true);
    // The private screen is 1280x1024: bars above and below.
    expectShown(1280, 1024, {0, 32, 1280, 960});
    int x = -1, y = -1, w = 0, h = 0;
    ASSERT_TRUE(windowGeometry(m_xid, x, y, w, h));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(m_graphics->isFullscreen());
    Vector2 logical;
    EXPECT_TRUE(pointerAt(int(kMarkerX * 1.6f), 32 + int(kMarkerY * 1.6f), logical));
    EXPECT_NEAR(logical.x, kMarkerX, 1.5f);
    EXPECT_NEAR(logical.y, kMarkerY, 1.5f);

    m_settings.set("graphics", "fullscreen", "0");
    m_graphics->requestModeChange(true);
    expectShown(800, 600, {0, 0, 800, 600});
    EXPECT_FALSE(m_graphics->isFullscreen());
}
