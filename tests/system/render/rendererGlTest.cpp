// The quad renderer on the OpenGL device, read back in pixels (needs a
// display: run under xvfb-run).
#include "cGraphics.h"
#include "cTexture.h"
#include "platform/graphicsDisplay.h"
#include "platform/renderDevice.h"

#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Engine;
using namespace platform;

namespace {

// The least a display must offer for cGraphics to run on a hidden test window. The desktop is a
// fixed size, showing and going fullscreen do nothing, and the last placed client rectangle is
// handed back as it is.
class cWindowDisplay final : public iDisplay {
public:
    explicit cWindowDisplay(SDL_Window* window) : m_window(window) {}
    ScreenRect getDesktop() override { return {0, 0, 1920, 1080}; }
    ScreenRect getWorkArea() override { return {0, 0, 1920, 1080}; }
    // No frame around the client area, which is why getWindowRect() can return the client
    // rectangle.
    void getFrame(int& l, int& t, int& r, int& b) override { l = t = r = b = 0; }
    void setFullscreen(bool) override {}
    void placeClient(const ScreenRect& c) override { m_client = c; }
    ScreenRect getClientRect() override { return m_client; }
    ScreenRect getWindowRect() override { return m_client; }
    void show() override {}
    void* getNativeWindow() override { return m_window; }

private:
    // Borrowed: the fixture creates the window and destroys it after the display is gone.
    SDL_Window* m_window;
    ScreenRect m_client;
};

// Colours are ARGB with full alpha. Pixels are compared with all 32 bits, so the alpha read back
// must be 0xFF too, for the cleared background as well.
constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// The corners go row by row, top left, top right, bottom left, bottom right, and not around the
// edge. The texture coordinates span the whole texture. The far edges are exclusive: a quad from 0
// to 10 covers pixels 0 to 9.
sGfxQuad rectQuad(float x0, float y0, float x1, float y1, uint32_t colour, cTexture* texture = nullptr)
{
    sGfxQuad q;
    q.texture = texture;
    q.v[0] = {x0, y0, 0, colour, 0, 0};
    q.v[1] = {x1, y0, 0, colour, 1, 0};
    q.v[2] = {x0, y1, 0, colour, 0, 1};
    q.v[3] = {x1, y1, 0, colour, 1, 1};
    return q;
}

class RendererGL : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // SDL reads the GL attributes when it creates the window, so they have to be set before
        // that.
        prepareGLAttributes();
        m_window = SDL_CreateWindow("renderer test", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_graphics = std::make_unique<cGraphics>(std::make_unique<cWindowDisplay>(m_window), &createGLDevice);
        // Owned by m_graphics; this pointer is good only until TearDown resets it.
        m_device = m_graphics->getDevice();
        ASSERT_NE(m_device, nullptr);
        m_renderer = gfxRenderer::getInstance();
        m_renderer->init(5000, 800, 600);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the renderer draws with the device, and the
        // device draws into the window.
        gfxRenderer::destroyInstance();
        m_graphics.reset();
        // gtest runs TearDown even when an assertion in SetUp has failed, so there may be no
        // window.
        if (m_window)
            SDL_DestroyWindow(m_window);
    }
    // Counted from the top left corner, as the quads are. What was drawn has to be flushed first,
    // so the tests read after endFrame().
    uint32_t pixel(int x, int y) { return m_device->readPixels({x, y, 1, 1}).at(0); }
    // A solid 4x4 texture of one colour.
    std::unique_ptr<cTexture> solid(uint32_t argb)
    {
        std::vector<uint32_t> pixels(16, argb);
        // The texture belongs to the device. Tests keep it in a local, which is destroyed before
        // TearDown ends the device.
        return std::make_unique<cTexture>(m_device->createTexture(4, 4, PixelFormat::A8R8G8B8, pixels.data()));
    }

    SDL_Window* m_window = nullptr;
    std::unique_ptr<cGraphics> m_graphics;
    iRenderDevice* m_device = nullptr;
    gfxRenderer* m_renderer = nullptr;
};

} // namespace

TEST_F(RendererGL, BatchesOfOneAndTwoTexturesDrawInIssueOrder)
{
    auto red = solid(kRed), green = solid(kGreen);
    m_renderer->beginFrame();
    // Four quads side by side with one texture, covering x 0 to 39, must share a single draw.
    for (int i = 0; i < 4; ++i) {
        const sGfxQuad q = rectQuad(float(i * 10), 0, float(i * 10 + 10), 10, 0xFFFFFFFFu, red.get());
        m_renderer->drawQuad(&q);
    }
    // Sends the waiting quads out in the middle of the frame, so that the count can be read. It
    // keeps running through the frame: 1 here, and 4 after the three quads that follow.
    m_renderer->flush();
    EXPECT_EQ(m_renderer->getDrawCalls(), 1);
    // Interleaved textures: one draw each, later quads over earlier ones.
    const sGfxQuad a = rectQuad(100, 0, 120, 20, 0xFFFFFFFFu, red.get());
    const sGfxQuad b = rectQuad(110, 10, 130, 30, 0xFFFFFFFFu, green.get());
    const sGfxQuad c = rectQuad(120, 20, 140, 40, 0xFFFFFFFFu, red.get());
    m_renderer->drawQuad(&a);
    m_renderer->drawQuad(&b);
    m_renderer->drawQuad(&c);
    m_renderer->endFrame();
    EXPECT_EQ(m_renderer->getDrawCalls(), 4);
    EXPECT_EQ(pixel(0, 0), kRed);
    EXPECT_EQ(pixel(39, 9), kRed);
    EXPECT_EQ(pixel(40, 0), kBlack);
    EXPECT_EQ(pixel(105, 5), kRed);
    // Pixel (115, 15) lies in the first two quads and (125, 25) in the last two, and the later one
    // must win. Grouping the quads by texture would save a draw, but would put the second red one
    // under the green.
    EXPECT_EQ(pixel(115, 15), kGreen);
    EXPECT_EQ(pixel(125, 25), kRed);
    EXPECT_EQ(pixel(135, 35), kRed);
    // Vertex colour tints and vertex alpha fades a textured quad.
    m_renderer->beginFrame();
    const sGfxQuad half = rectQuad(0, 0, 10, 10, 0x80FFFFFFu, green.get());
    m_renderer->drawQuad(&half);
    m_renderer->endFrame();
    const uint32_t p = pixel(5, 5);
    // Green 255 at alpha 128 / 255 over black gives 128; the 2 levels allow for rounding. The mask
    // below checks that red and blue stay at zero.
    EXPECT_NEAR(int((p >> 8) & 0xFF), 128, 2);
    EXPECT_EQ(p & 0x00FF00FFu, 0u);
}

TEST_F(RendererGL, ClipRectanglesNestedAndCleared)
{
    m_renderer->beginFrame();
    // Left, top, right and bottom, the last two exclusive: pixel 109 is inside and 110 is not.
    const Rect outer(10, 10, 110, 110);
    m_renderer->setClipRect(&outer);
    const sGfxQuad full = rectQuad(0, 0, 200, 200, kRed);
    m_renderer->drawQuad(&full);
    // A second rectangle replaces the first, even where it lies outside it.
    const Rect inner(100, 50, 150, 60);
    // The red quad may still be waiting in the batch here, but it has to be drawn under the clip
    // that was set when it was issued.
    m_renderer->setClipRect(&inner);
    const sGfxQuad green = rectQuad(0, 0, 200, 200, kGreen);
    m_renderer->drawQuad(&green);
    // Clearing the clip draws everywhere again.
    m_renderer->setClipRect(nullptr);
    // Placed outside both rectangles, so it shows only if the clip is really gone.
    const sGfxQuad blue = rectQuad(180, 180, 190, 190, kBlue);
    m_renderer->drawQuad(&blue);
    m_renderer->endFrame();

    EXPECT_EQ(pixel(5, 5), kBlack);
    EXPECT_EQ(pixel(10, 10), kRed);
    EXPECT_EQ(pixel(109, 109), kRed);
    EXPECT_EQ(pixel(110, 110), kBlack);
    EXPECT_EQ(pixel(105, 55), kGreen);
    EXPECT_EQ(pixel(140, 55), kGreen); // outside the first rectangle
    EXPECT_EQ(pixel(140, 45), kBlack);
    // The green quad covers this pixel too and came later, but its clip starts at x 100, so the
    // red stays.
    EXPECT_EQ(pixel(50, 50), kRed);
    EXPECT_EQ(pixel(185, 185), kBlue);

    // The next frame starts unclipped and cleared.
    m_renderer->beginFrame();
    const sGfxQuad small = rectQuad(0, 0, 5, 5, kGreen);
    m_renderer->drawQuad(&small);
    m_renderer->endFrame();
    EXPECT_EQ(pixel(2, 2), kGreen);
    // Red in the last frame and inside the old clip; black now shows that the frame was cleared.
    EXPECT_EQ(pixel(50, 50), kBlack);
}

TEST_F(RendererGL, CameraOffsetAndZoom)
{
    m_renderer->beginFrame();
    m_renderer->setViewOffset(100, 50);
    m_renderer->setZoom(2);
    // Screen = (world - offset) * zoom, so the corner (110, 60) goes to ((110 - 100) * 2, (60 -
    // 50) * 2) = (20, 20).
    m_renderer->applyView();
    // World (100, 50)-(110, 60) lands at screen (0, 0)-(20, 20).
    const sGfxQuad q = rectQuad(100, 50, 110, 60, kRed);
    m_renderer->drawQuad(&q);
    m_renderer->endFrame();
    EXPECT_EQ(pixel(0, 0), kRed);
    EXPECT_EQ(pixel(19, 19), kRed);
    EXPECT_EQ(pixel(20, 20), kBlack);
    EXPECT_EQ(pixel(21, 5), kBlack);

    m_renderer->beginFrame();
    m_renderer->setViewOffset(0, 0);
    m_renderer->setZoom(1);
    m_renderer->applyView();
    const sGfxQuad r = rectQuad(100, 50, 110, 60, kGreen);
    m_renderer->drawQuad(&r);
    m_renderer->endFrame();
    // With no offset and zoom 1, world and screen are the same again. A view left over from the
    // last frame would put the quad at (0, 0).
    EXPECT_EQ(pixel(100, 50), kGreen);
    EXPECT_EQ(pixel(109, 59), kGreen);
    EXPECT_EQ(pixel(0, 0), kBlack);
}

TEST_F(RendererGL, RotatedAndFlippedSprite)
{
    // Left half red, right half green.
    std::vector<uint32_t> pixels(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[size_t(y * 4 + x)] = x < 2 ? kRed : kGreen;
    auto* texture = new cTexture(m_device->createTexture(4, 4, PixelFormat::A8R8G8B8, pixels.data()));
    {
        // The sprite is confined to this scope so that it is gone before the texture is released
        // below.
        gfxSprite s;
        s.setTexture(texture);
        sGfxRect rect;
        rect.width = 4;
        rect.height = 4;
        rect.empty = false;
        s.setRect(rect);
        // The middle of the 4 x 4 picture, so that turning and flipping keep the sprite centred on
        // the point it is drawn at.
        s.setHotspot(Point(2, 2));
        s.setColor(0xFFFFFFFFu); // a sprite made in code starts transparent
        m_renderer->beginFrame();
        // The arguments are x, y, angle, and the scale across and down. A scale down of 0 means
        // the same as across, so 4 * 10 = 40 both ways.
        s.drawTransformed(50, 50, 0, 10, 0); // 40x40 around (50, 50)
        // The first flag flips top to bottom, the second left to right, so here red moves to the
        // right half.
        s.setFlip(false, true);
        s.drawTransformed(150, 50, 0, 10, 0);
        s.setFlip(false, false);
        s.drawTransformed(250, 50, 3.14159265f / 2, 10, 0); // a quarter turn clockwise
        m_renderer->endFrame();
        EXPECT_EQ(pixel(35, 50), kRed);
        EXPECT_EQ(pixel(65, 50), kGreen);
        EXPECT_EQ(pixel(135, 50), kGreen);
        EXPECT_EQ(pixel(165, 50), kRed);
        // The left half turned to the top.
        EXPECT_EQ(pixel(250, 35), kRed);
        EXPECT_EQ(pixel(250, 65), kGreen);
    }
    if (texture->release())
        delete texture;
}

TEST_F(RendererGL, TrimmedSpriteShowsTheWholeFramesPicture)
{
    // A 64 x 64 frame of a strip, holding a lopsided blob of graded colour
    // and alpha, its neighbour frame full: cut to its box, turned, scaled,
    // flipped, faded and added, the sprite shows the picture of the whole
    // frame within 2 levels a channel. A few texels of the next frame touch
    // its edge: filtering blends them in, and the box keeps them.
    std::vector<uint32_t> texels(128 * 64, 0x00FFFFFFu);
    // Both shapes are graded by position, red by 2 a column and green by 4 a row, so a picture
    // shifted by one texel shows up in the colours.
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 128; ++x) {
            // Columns 17 to 33 and rows 30 to 50 with the lower right corner cut off: the sum can
            // reach 16 + 20 = 36 but must stay below 30. No flip or turn maps this shape onto
            // itself.
            const bool blob = x >= 17 && x < 34 && y >= 30 && y < 51 && (x - 17) + (y - 30) < 30;
            // The neighbour's texels start at column 64, right against the frame's last column 63.
            const bool next = x >= 64 && x < 70 && y >= 36 && y < 40;
            if (blob || next)
                texels[y * 128 + x] = uint32_t(120 + 4 * (y % 32)) << 24 | (x * 2) << 16 | (y * 4) << 8 | 0x40u;
        }
    // Declared before the sprite, so it outlives the sprite that points at it.
    cTexture strip(m_device->createTexture(128, 64, PixelFormat::A8R8G8B8, texels.data()));
    auto background = solid(0xFF2040C0u);
    gfxSprite sprite;
    sprite.setTexture(&strip);
    sGfxRect frame;
    frame.width = 64;
    frame.height = 64;
    frame.empty = false;
    sprite.setRect(frame);
    sprite.setFilter(true);
    // Given in the whole frame and away from its centre: a cut box that was not moved to match
    // would land in the wrong place.
    sprite.setHotspot(Point(20, 40));
    struct Case {
        const char* name;
        float angle, scale;
        bool flipV, flipH;
        uint32_t colour;
        int destination;
    };
    const Case cases[] = {
        {"as it is", 0, 1, false, false, 0xFFFFFFFFu, GFX_BLEND_INVSRCALPHA},
        {"turned and scaled", 0.7f, 1.6f, false, false, 0xFFFFFFFFu, GFX_BLEND_INVSRCALPHA},
        {"shrunk and flipped across", -2.1f, 0.6f, false, true, 0xFFFFFFFFu, GFX_BLEND_INVSRCALPHA},
        {"flipped both ways, tinted", 1.3f, 1.1f, true, true, 0xA0FF8040u, GFX_BLEND_INVSRCALPHA},
        {"added", 0.4f, 2.3f, true, false, 0xFFFFFFFFu, GFX_BLEND_ONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite.setFlip(c.flipV, c.flipH);
        sprite.setColor(c.colour);
        sprite.setBlendMode(GFX_BLEND_SRCALPHA, c.destination);
        std::vector<uint32_t> pictures[2];
        uint64_t covered[2] = {};
        // Draws each case twice, first with the whole frame and then with the cut box. Each
        // beginFrame() clears, so the two pictures differ only by the trimming.
        for (int trimmed = 0; trimmed < 2; ++trimmed) {
            sprite.setTrimmed(trimmed == 1);
            // The device's count runs on across frames, so the sprite's share is the growth since
            // here less the 400 x 400 pixels of the background.
            const uint64_t before = m_device->getStats().coveredPixels;
            m_renderer->beginFrame();
            const sGfxQuad under = rectQuad(0, 0, 400, 400, 0xFFFFFFFFu, background.get());
            m_renderer->drawQuad(&under);
            const uint64_t underPixels = 400 * 400;
            // The position is a fraction of a pixel off, so filtering has to mix neighbouring
            // texels, and the cut edges are tested under blending.
            sprite.drawTransformed(200.3f, 190.6f, c.angle, c.scale, c.scale);
            m_renderer->endFrame();
            // Read after endFrame(), because quads still waiting in the batch have not been
            // counted yet.
            covered[trimmed] = m_device->getStats().coveredPixels - before - underPixels;
            pictures[trimmed] = m_device->readPixels({0, 0, 400, 400});
        }
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        int worst = 0;
        // Shifts 0, 8 and 16 take blue, green and red; alpha is left out. The largest difference
        // of one channel in one pixel is what counts, not an average.
        for (size_t i = 0; i < pictures[0].size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
                worst = std::max(worst, std::abs(int((pictures[0][i] >> shift) & 0xFF) -
                                                 int((pictures[1][i] >> shift) & 0xFF)));
        EXPECT_LE(worst, 2);
        // The neighbour's texels keep the box out to the right edge, yet columns 17 to 63 by rows
        // 30 to 50 are only 47 * 21 = 987 of 4096 texels. That is under a third, with room for a
        // small margin.
        EXPECT_LT(covered[1] * 3, covered[0]) << "the box is a fraction of the frame";
    }
}
