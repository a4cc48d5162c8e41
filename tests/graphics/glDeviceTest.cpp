// Pixel tests of the OpenGL device and the graphics owner on it (needs a
// display: run under xvfb-run).
#include "cGraphics.h"
#include "cTexture.h"
#include "graphicsFakes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace Engine;
using namespace platform;

namespace {

// Draws small shapes with a real OpenGL device into a hidden 800 by 600 window, reads pixels back
// and compares them with colours worked out by hand, written as 0xAARRGGBB. SetUp builds the
// window and a cGraphics on it, which owns the device the tests borrow, and clears to black, which
// many checks count on as the untouched colour. Drawing tests set states, bind textures or
// buffers, draw with drawQuad or a direct call, then read through pixel() or readPixels. States
// last from one draw to the next within a test, so the order of setting and restoring them
// matters.
struct sVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
// The vertices go to the device as raw bytes with this stride, so padding would shift the colour
// and coordinates: 12 bytes of position, 4 of colour and 8 of texture coordinates.
static_assert(sizeof(sVertex) == 24);

class GLDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // SDL reads the GL attributes when the window is created, so they have to be set before
        // it.
        prepareGLAttributes();
        m_window = SDL_CreateWindow("gl test", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        auto display = std::make_unique<gfxtest::cFakeDisplay>(1920, 1080);
        // The display only borrows the window; TearDown destroys it.
        display->window = m_window;
        m_graphics = std::make_unique<cGraphics>(std::move(display), &createGLDevice);
        m_device = m_graphics->getDevice();
        ASSERT_NE(m_device, nullptr);
        // The back buffer follows the window's 800 pixels, not the 1920 of the fake display.
        ASSERT_EQ(m_device->getBackBufferWidth(), 800);
        // Stencil starts at 0 and depth at 1, the farthest value, along with the black target.
        m_device->clear(clear::Target | clear::Stencil | clear::Depth, 0xFF000000u, 1, 0);
    }
    void TearDown() override
    {
        // The graphics owner goes first because its GL objects need the window's context. TearDown
        // also runs after a failed SetUp, so both the owner and the window may be null here.
        m_graphics.reset();
        if (m_window)
            SDL_DestroyWindow(m_window);
        // The video subsystem stays up: quitting it unloads the GL driver, and
        // its allocations could then no longer be told apart from ours.
    }

    // A quad from (x, y) of w x h pixels, texture coordinates 0..1.
    void drawQuad(float x, float y, float w, float h, uint32_t color = 0xFFFFFFFFu, float z = 0)
    {
        // Corners run top left, top right, bottom left, bottom right; the two triangles share the
        // diagonal between corners 1 and 2.
        const sVertex v[4] = {{x, y, z, color, 0, 0},
                              {x + w, y, z, color, 1, 0},
                              {x, y + h, z, color, 0, 1},
                              {x + w, y + h, z, color, 1, 1}};
        static const uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
        m_device->setVertexLayout(vertex::kSprite);
        // Stage 0 is left as the caller set it, so a bound texture is stretched over the quad and
        // with none the vertex colour shows.
        m_device->drawIndexedPrimitiveUP(Primitive::TriangleList, 0, 4, 2, indices, v, sizeof(sVertex));
    }
    // at() throws on an empty result, so a failed read fails the test instead of reading past the
    // end.
    uint32_t pixel(int x, int y) { return m_device->readPixels({x, y, 1, 1}).at(0); }

    // Draws the image 1:1 at (10, 20) and checks every texel and the border.
    void expectDrawnExactly(const std::vector<uint8_t>& file, const std::vector<uint32_t>& expected, unsigned w,
                            unsigned h, int tolerance = 0)
    {
        std::unique_ptr<iTexture> texture;
        uint32_t size[2] = {};
        ASSERT_TRUE(m_graphics->createTexture(file.data(), uint32_t(file.size()), texture, Pool::Managed, size, 0, 0));
        ASSERT_EQ(size[0], w);
        ASSERT_EQ(size[1], h);
        m_device->clear(clear::Target, 0xFF000000u, 1, 0);
        m_device->setTexture(0, texture.get());
        drawQuad(10, 20, float(w), float(h));
        // Unbound before the function returns, since the local texture is destroyed then.
        m_device->setTexture(0, nullptr);
        // Reads one pixel more on each side, to catch a quad that is shifted or too large. For a
        // 3x2 image that is 5x4 pixels, with the first texel at index 6.
        const auto got = m_device->readPixels({9, 19, int(w) + 2, int(h) + 2});
        // Must stop here on a mismatch, because the loops index got without further checks.
        ASSERT_EQ(got.size(), size_t(w + 2) * (h + 2));
        for (unsigned y = 0; y < h + 2; ++y)
            for (unsigned x = 0; x < w + 2; ++x) {
                const bool inside = x >= 1 && y >= 1 && x <= w && y <= h;
                // Takes the border back off: in a 3x2 image, x = 1 and y = 2 give expected[3], the
                // start of the second row.
                const uint32_t want = inside ? expected[(y - 1) * w + (x - 1)] : 0xFF000000u;
                const uint32_t have = got[y * (w + 2) + x];
                // Compared byte by byte, so the tolerance holds for each channel; on the whole
                // word, a difference of 1 in red would count as 65536.
                for (int shift = 0; shift < 32; shift += 8)
                    EXPECT_NEAR(int((have >> shift) & 0xFF), int((want >> shift) & 0xFF), tolerance)
                        << std::hex << "at " << x << "," << y << " got " << have << " want " << want;
            }
    }

    SDL_Window* m_window = nullptr;
    std::unique_ptr<cGraphics> m_graphics;
    // Owned by m_graphics and dangling once that is reset.
    iRenderDevice* m_device = nullptr;
};

// Writes each value low byte first, whatever the host's byte order: 0xF800 becomes 00 F8.
std::vector<uint8_t> le16(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> out;
    for (uint16_t v : values) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    }
    return out;
}

} // namespace

TEST_F(GLDevice, PngTextureLandsOnExactPixels)
{
    // Bytes in red, green, blue, alpha order, so 255, 0, 0, 255 must come back as 0xFFFF0000;
    // swapped channels would show at once.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                       255, 255, 0, 255, 0, 255, 255, 255, 255, 255, 255, 255};
    expectDrawnExactly(gfxtest::encodePng(3, 2, rgba),
                       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFFFFFF}, 3, 2);
}

TEST_F(GLDevice, JpegTextureLandsOnExactPixels)
{
    // Grey levels in whole 8x8 blocks come through JPEG almost unchanged.
    std::vector<uint8_t> rgb;
    std::vector<uint32_t> expected;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // A checkerboard of 8x8 blocks: 200 where both halves agree, 40 elsewhere. At x = 3, y
            // = 12 only the first comparison is true, which gives 40.
            const uint8_t g = uint8_t((x < 8) == (y < 8) ? 200 : 40);
            rgb.insert(rgb.end(), {g, g, g});
            // Shifts bind tighter than the ors, so a grey of 200 becomes 0xFFC8C8C8.
            expected.push_back(0xFF000000u | g << 16 | g << 8 | g);
        }
    // Quality 100 still rounds, hence a tolerance of 2 per channel.
    expectDrawnExactly(gfxtest::encodeJpeg(16, 16, 3, rgb, 100), expected, 16, 16, 2);
}

TEST_F(GLDevice, RawTexturesOfEveryFormat)
{
    // Channels are either 0 or full, so widening 4, 5 or 6 bits to 8 gives exact values and no
    // tolerance is needed.
    const std::vector<uint32_t> expected = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // In these words the top five bits are red, the middle six green and the low five blue: 0x07E0
    // sets just the middle six and comes out as pure green.
    expectDrawnExactly(gfxtest::makeRaw(1, 2, 2, le16({0xF800, 0x07E0, 0x001F, 0xFFFF})), expected, 2, 2);
    // Four bits per channel with alpha on top: 0xF0F0 is full alpha and full green.
    expectDrawnExactly(gfxtest::makeRaw(2, 2, 2, le16({0xFF00, 0xF0F0, 0xF00F, 0xFFFF})), expected, 2, 2);
    // The top bit is alpha and five bits go to each colour: 0xFC00 is that bit plus full red.
    expectDrawnExactly(gfxtest::makeRaw(3, 2, 2, le16({0xFC00, 0x83E0, 0x801F, 0xFFFF})), expected, 2, 2);
    // Here the bytes run blue, green, red, alpha, so 0, 0, 255, 255 is opaque red.
    expectDrawnExactly(gfxtest::makeRaw(0, 2, 2, {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255}),
                       expected, 2, 2);
}

TEST_F(GLDevice, TextureFileThroughTheResource)
{
    // Must stand and hold the file before the texture is built, as the texture is given a name and
    // no bytes.
    gfxtest::cFakeFileManager files;
    files.files["a.png"] = gfxtest::encodePng(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    cTexture texture("a.png");
    ASSERT_TRUE(texture.isLoaded());
    m_device->setTexture(0, texture.getDeviceTexture());
    drawQuad(0, 0, 2, 1);
    m_device->setTexture(0, nullptr);
    EXPECT_EQ(pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixel(1, 0), 0xFF0000FFu);
}

TEST_F(GLDevice, AlphaBlendingMixesWithTheTarget)
{
    // An alpha of 0x80 is 128 of 255, so red 255 blends to about 128 and the black target adds
    // nothing to it.
    drawQuad(0, 0, 4, 4, 0x80FF0000u); // half-transparent red on black
    const uint32_t p = pixel(1, 1);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 128, 2);
    EXPECT_EQ(p & 0xFFFF, 0u);
    m_device->setRenderState(RenderState::AlphaBlend, 0);
    drawQuad(0, 0, 4, 4, 0x80FF0000u);
    // Without blending the red arrives whole. The alpha byte is masked out, as the check is about
    // colour alone.
    EXPECT_EQ(pixel(1, 1) & 0x00FFFFFFu, 0x00FF0000u);
}

TEST_F(GLDevice, AlphaTestDropsPixelsAtOrBelowTheReference)
{
    // Left texel alpha 0x40, right 0xC0; reference 0x80, function greater.
    const auto raw = gfxtest::makeRaw(0, 2, 1, {255, 255, 255, 0x40, 255, 255, 255, 0xC0});
    std::unique_ptr<iTexture> texture;
    uint32_t size[2];
    ASSERT_TRUE(m_graphics->createTexture(raw.data(), uint32_t(raw.size()), texture, Pool::Managed, size, 0, 0));
    // With blending off, a pixel that passes is pure white and one that is dropped stays black, so
    // partial alpha can't blur the result.
    m_device->setRenderState(RenderState::AlphaBlend, 0);
    m_device->setRenderState(RenderState::AlphaRef, 0x80);
    m_device->setTexture(0, texture.get());
    drawQuad(0, 0, 2, 1);
    m_device->setTexture(0, nullptr);
    EXPECT_EQ(pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(pixel(1, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(GLDevice, StencilRectangleClipsAQuad)
{
    m_device->clear(clear::Stencil, 0, 1, 0);
    // Covers x from 20 to 29 and y from 30 to 34; the far edges, 30 and 35, are outside.
    const PixelRect rect{20, 30, 10, 5};
    m_device->clear(clear::Stencil, 0, 1, 7, &rect);
    m_device->setRenderState(RenderState::Stencil, 1);
    m_device->setRenderState(RenderState::StencilFunc, uint32_t(CompareFunc::Equal));
    m_device->setRenderState(RenderState::StencilRef, 7);
    // The test only reads the stencil, so the quad leaves the 7s as they are.
    m_device->setRenderState(RenderState::StencilPass, uint32_t(StencilOp::Keep));
    // Large enough to cover all the probed pixels, so only the stencil can keep one black.
    drawQuad(0, 0, 64, 64, 0xFF00FF00u);
    m_device->setRenderState(RenderState::Stencil, 0);
    // Two opposite corners inside the rectangle, then four pixels each one step beyond a different
    // edge.
    EXPECT_EQ(pixel(20, 30), 0xFF00FF00u);
    EXPECT_EQ(pixel(29, 34), 0xFF00FF00u);
    EXPECT_EQ(pixel(19, 30), 0xFF000000u);
    EXPECT_EQ(pixel(30, 34), 0xFF000000u);
    EXPECT_EQ(pixel(20, 29), 0xFF000000u);
    EXPECT_EQ(pixel(20, 35), 0xFF000000u);
}

TEST_F(GLDevice, StencilMaskFromTextureAlpha)
{
    // Mask texture: left texel opaque, right transparent, drawn 2:1 into 4x2.
    const auto raw = gfxtest::makeRaw(0, 2, 1, {0, 0, 0, 255, 0, 0, 0, 0});
    std::unique_ptr<iTexture> mask;
    uint32_t size[2];
    ASSERT_TRUE(m_graphics->createTexture(raw.data(), uint32_t(raw.size()), mask, Pool::Managed, size, 0, 0));
    m_device->clear(clear::Stencil, 0, 1, 0);
    m_device->setRenderState(RenderState::Stencil, 1);
    // Every pixel that outlives the alpha test writes a 1. The texture spans four columns, so
    // alpha 255 marks columns 0 and 1, while alpha 0 is not above 136 and leaves columns 2 and 3
    // at 0.
    m_device->setRenderState(RenderState::StencilFunc, uint32_t(CompareFunc::Always));
    m_device->setRenderState(RenderState::StencilRef, 1);
    m_device->setRenderState(RenderState::StencilPass, uint32_t(StencilOp::Replace));
    m_device->setRenderState(RenderState::AlphaRef, 136);
    // Keeps the mask quad out of the picture: it may change the stencil only.
    m_device->setRenderState(RenderState::ColorWriteMask, 0);
    m_device->setTexture(0, mask.get());
    drawQuad(0, 0, 4, 2);
    m_device->setTexture(0, nullptr);
    // Colour writes must be back before the blue quad, or it would leave no trace.
    m_device->setRenderState(RenderState::ColorWriteMask, 0xF);
    m_device->setRenderState(RenderState::AlphaRef, 0);
    // The reference is still 1, so the blue quad shows just where the mask wrote.
    m_device->setRenderState(RenderState::StencilFunc, uint32_t(CompareFunc::Equal));
    m_device->setRenderState(RenderState::StencilPass, uint32_t(StencilOp::Keep));
    drawQuad(0, 0, 4, 2, 0xFF0000FFu);
    m_device->setRenderState(RenderState::Stencil, 0);
    EXPECT_EQ(pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(pixel(2, 0), 0xFF000000u);
    EXPECT_EQ(pixel(3, 1), 0xFF000000u);
}

// Whole-buffer depth clears are done only when a draw tests depth: the value
// of the last one, and rectangle clears over it, must still be what the test
// sees.
TEST_F(GLDevice, DepthClearValuesReachLaterDraws)
{
    m_device->setRenderState(RenderState::DepthTest, 1);
    // The quad is tested without writing, so the depth seen comes from the clears alone.
    m_device->setRenderState(RenderState::DepthWrite, 0);
    m_device->setRenderState(RenderState::DepthFunc, uint32_t(CompareFunc::Less));
    m_device->clear(clear::Depth, 0, 0.9f, 0);
    // Replaces the 0.9 just set. At 0.5 the quad fails against 0.25 but would pass against 0.9, so
    // a stale value would turn the left half green.
    m_device->clear(clear::Depth, 0, 0.25f, 0);
    const PixelRect right{4, 0, 4, 4};
    // Only the right half gets 0.75, which lets the quad at 0.5 through there.
    m_device->clear(clear::Depth, 0, 0.75f, 0, &right);
    drawQuad(0, 0, 8, 4, 0xFF00FF00u, 0.5f);
    EXPECT_EQ(pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(pixel(5, 1), 0xFF00FF00u);

    // A whole clear must also wipe out the earlier rectangle: 0.5 is less than 1 on both sides.
    // Red instead of green shows that this is the new quad.
    m_device->clear(clear::Depth | clear::Target, 0xFF000000u, 1, 0);
    drawQuad(0, 0, 8, 4, 0xFFFF0000u, 0.5f);
    EXPECT_EQ(pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(pixel(5, 1), 0xFFFF0000u);
    m_device->setRenderState(RenderState::DepthTest, 0);
}

// Texels of alpha 0 leave the target exactly as it was whether or not the
// alpha test runs, and never reach the stencil.
TEST_F(GLDevice, ZeroAlphaTexelsLeaveTargetAndStencilAlone)
{
    // The left texel is white with alpha 0, so it would stand out if its colour were written; the
    // right one is opaque red.
    const auto raw = gfxtest::makeRaw(0, 2, 1, {255, 255, 255, 0, 0, 0, 255, 255});
    std::unique_ptr<iTexture> texture;
    uint32_t size[2];
    ASSERT_TRUE(m_graphics->createTexture(raw.data(), uint32_t(raw.size()), texture, Pool::Managed, size, 0, 0));
    // A colour that is neither black nor white tells an untouched pixel from one overwritten with
    // either.
    m_device->clear(clear::Target | clear::Stencil, 0xFF123456u, 1, 0);
    m_device->setTexture(0, texture.get());
    drawQuad(0, 0, 4, 2);
    EXPECT_EQ(pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(pixel(1, 1), 0xFF123456u);
    EXPECT_EQ(pixel(2, 0), 0xFFFF0000u);

    m_device->setRenderState(RenderState::Stencil, 1);
    m_device->setRenderState(RenderState::StencilFunc, uint32_t(CompareFunc::Always));
    m_device->setRenderState(RenderState::StencilRef, 1);
    m_device->setRenderState(RenderState::StencilPass, uint32_t(StencilOp::Replace));
    // Drawn lower down, on rows the first quad did not touch. Only columns 2 and 3, under the
    // opaque texel, should get the stencil value 1.
    drawQuad(0, 4, 4, 2);
    m_device->setTexture(0, nullptr);
    m_device->setRenderState(RenderState::StencilFunc, uint32_t(CompareFunc::Equal));
    m_device->setRenderState(RenderState::StencilPass, uint32_t(StencilOp::Keep));
    // Untextured and opaque, so the stencil alone decides where green appears.
    drawQuad(0, 4, 4, 2, 0xFF00FF00u);
    m_device->setRenderState(RenderState::Stencil, 0);
    EXPECT_EQ(pixel(0, 4), 0xFF123456u);
    EXPECT_EQ(pixel(1, 5), 0xFF123456u);
    EXPECT_EQ(pixel(2, 4), 0xFF00FF00u);
}

TEST_F(GLDevice, ClearOfOneTargetRectangle)
{
    // Covers x from 5 to 7 and y from 6 to 7; the misses below are one pixel to the right, below
    // and to the left.
    const PixelRect rect{5, 6, 3, 2};
    m_device->setRenderState(RenderState::ColorWriteMask, 0); // a clear ignores write masks
    m_device->clear(clear::Target, 0xFF123456u, 1, 0, &rect);
    m_device->setRenderState(RenderState::ColorWriteMask, 0xF);
    EXPECT_EQ(pixel(5, 6), 0xFF123456u);
    EXPECT_EQ(pixel(7, 7), 0xFF123456u);
    EXPECT_EQ(pixel(8, 7), 0xFF000000u);
    EXPECT_EQ(pixel(5, 8), 0xFF000000u);
    EXPECT_EQ(pixel(4, 6), 0xFF000000u);
}

TEST_F(GLDevice, StageOneAddsTheConstantColour)
{
    m_device->setRenderState(RenderState::ConstantColor, 0xFF203040u);
    // The constant is added to the first stage's result: 0x40 + 0x20 = 0x60 in red, 0x40 + 0x30 =
    // 0x70 in green and 0x40 + 0x40 = 0x80 in blue.
    m_device->setStageState(1, StageState::ColorOp, uint32_t(Combine::AddConstant));
    drawQuad(0, 0, 2, 2, 0xFF404040u);
    // The constant itself stays set, so the second quad proves that a disabled stage ignores it.
    m_device->setStageState(1, StageState::ColorOp, uint32_t(Combine::Disable));
    drawQuad(2, 0, 2, 2, 0xFF404040u);
    const uint32_t glow = pixel(0, 0);
    EXPECT_NEAR(int((glow >> 16) & 0xFF), 0x60, 1);
    EXPECT_NEAR(int((glow >> 8) & 0xFF), 0x70, 1);
    EXPECT_NEAR(int(glow & 0xFF), 0x80, 1);
    EXPECT_EQ(pixel(2, 0), 0xFF404040u);
}

TEST_F(GLDevice, UnchangedStatesCostNothing)
{
    m_device->setRenderState(RenderState::AlphaRef, 17);
    // Read after the first set, so that a real change to 17 is not counted against the loop.
    const unsigned before = m_device->getStats().stateChanges;
    for (int i = 0; i < 5; ++i) {
        m_device->setRenderState(RenderState::AlphaRef, 17);
        // Not set earlier in this test: it counts as unchanged only because blending is already on
        // after setup.
        m_device->setRenderState(RenderState::AlphaBlend, 1);
    }
    EXPECT_EQ(m_device->getStats().stateChanges, before);
    m_device->setRenderState(RenderState::AlphaRef, 18);
    // One real change adds exactly one, which shows the counter works and the calls in the loop
    // were dropped.
    EXPECT_EQ(m_device->getStats().stateChanges, before + 1);
}

TEST_F(GLDevice, BufferedAndBlendedMeshDraw)
{
    // Two triangles in a static buffer, the second pair of vertices bound to
    // bone 1, which moves them 10 pixels right.
    struct sBlendVertex {
        float x, y, z, w0, w1, w2;
        uint8_t bones[4];
        uint32_t color;
        float u, v;
    };
    // 12 bytes of position, 12 of weights, 4 of bone numbers, 4 of colour and 8 of texture
    // coordinates.
    static_assert(sizeof(sBlendVertex) == 40);
    const uint32_t layout = vertex::Position | vertex::Blend3Indexed | vertex::Color | vertex::Tex1;
    // The layout must describe the same 40 bytes as the struct, or the fields would be read from
    // the wrong places.
    ASSERT_EQ(vertexSize(layout), 40u);
    // The first weight is 1, so each vertex follows its first bone alone. Vertices 1 and 3, the
    // right edge, name bone 1 and go from x = 4 to 14, while the left edge stays at 0.
    const sBlendVertex verts[4] = {{0, 0, 0, 1, 0, 0, {0, 0, 0, 0}, 0xFFFF00FFu, 0, 0},
                                   {4, 0, 0, 1, 0, 0, {1, 0, 0, 0}, 0xFFFF00FFu, 0, 0},
                                   {0, 4, 0, 1, 0, 0, {0, 0, 0, 0}, 0xFFFF00FFu, 0, 0},
                                   {4, 4, 0, 1, 0, 0, {1, 0, 0, 0}, 0xFFFF00FFu, 0, 0}};
    std::unique_ptr<iVertexBuffer> vb;
    std::unique_ptr<iIndexBuffer> ib;
    ASSERT_TRUE(m_graphics->createVertexBuffer(4, sizeof(sBlendVertex), vb, Pool::Managed));
    ASSERT_TRUE(m_graphics->createIndexBuffer(6, ib, Pool::Managed));
    // The copy has to be finished before unlock, after which the pointer is no longer ours to
    // write through.
    std::memcpy(vb->lock(0, 0), verts, sizeof verts);
    vb->unlock();
    const uint16_t idx[6] = {0, 1, 2, 1, 2, 3};
    std::memcpy(ib->lock(0, 6), idx, sizeof idx);
    ib->unlock();
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The offset sits in element 12, the last row, as points are multiplied as row vectors.
    float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    m_device->setWorldMatrix(0, identity);
    m_device->setWorldMatrix(1, moved);
    m_device->setRenderState(RenderState::VertexBlend, 3);
    m_device->setVertexLayout(layout);
    m_device->setStreamSource(vb.get(), sizeof(sBlendVertex));
    m_device->setIndices(ib.get(), 0);
    m_device->drawIndexedPrimitive(Primitive::TriangleList, 0, 4, 0, 2);
    m_device->setRenderState(RenderState::VertexBlend, 0);
    EXPECT_EQ(pixel(1, 1), 0xFFFF00FFu);
    EXPECT_EQ(pixel(12, 2), 0xFFFF00FFu); // stretched to x = 14 by bone 1
    EXPECT_EQ(pixel(15, 2), 0xFF000000u);
    // An index naming a vertex outside the promised range draws nothing.
    m_device->clear(clear::Target, 0xFF000000u, 1, 0);
    // Only vertices 0 and 1 are promised, yet both triangles use vertex 2. Unblended, the quad
    // would still cover (1, 1), so black there means the draw was refused.
    m_device->drawIndexedPrimitive(Primitive::TriangleList, 0, 2, 0, 2);
    EXPECT_EQ(pixel(1, 1), 0xFF000000u);
}

TEST_F(GLDevice, PretransformedVerticesAreBackBufferPixels)
{
    struct sRhwVertex {
        float x, y, z, rhw;
        uint32_t color;
        float u, v;
    };
    const uint32_t layout = vertex::PositionRHW | vertex::Color | vertex::Tex1;
    // Both are 28 bytes: four floats, a colour and two texture coordinates.
    ASSERT_EQ(vertexSize(layout), sizeof(sRhwVertex));
    const sRhwVertex v[4] = {{100, 50, 0, 1, 0xFF00FF00u, 0, 0},
                             {103, 50, 0, 1, 0xFF00FF00u, 1, 0},
                             {100, 52, 0, 1, 0xFF00FF00u, 0, 1},
                             {103, 52, 0, 1, 0xFF00FF00u, 1, 1}};
    // Whatever the caller's projection says.
    float squash[16] = {0.001f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_device->setTransform(Transform::Projection, squash);
    m_device->setVertexLayout(layout);
    // A strip of two triangles uses four vertices, the second triangle sharing an edge with the
    // first.
    m_device->drawPrimitiveUP(Primitive::TriangleStrip, 2, v, sizeof(sRhwVertex));
    // The quad fills x from 100 to 102 and y from 50 to 51. A half-pixel shift of the positions
    // would show at these edges.
    EXPECT_EQ(pixel(100, 50), 0xFF00FF00u);
    EXPECT_EQ(pixel(102, 51), 0xFF00FF00u);
    EXPECT_EQ(pixel(103, 51), 0xFF000000u);
    EXPECT_EQ(pixel(100, 52), 0xFF000000u);
}

TEST_F(GLDevice, LitMeshTakesTheMaterialAndLight)
{
    // Without a colour in the vertex, the result has to come from the material and the light.
    struct sLitVertex {
        float x, y, z, nx, ny, nz;
    };
    // A quad facing the viewer (normal towards -z, the viewer's side).
    const sLitVertex v[4] = {{0, 0, 0, 0, 0, -1}, {4, 0, 0, 0, 0, -1}, {0, 4, 0, 0, 0, -1}, {4, 4, 0, 0, 0, -1}};
    Light light;
    light.type = Light::Directional;
    light.diffuse[0] = light.diffuse[1] = light.diffuse[2] = light.diffuse[3] = 1;
    // Directly against the normal, so the diffuse factor is the full 1 and the expected colour is
    // the material's: 255, 0.5 * 255 or about 128, and 0.
    light.direction[2] = 1; // shining along +z onto the quad
    Material material;
    material.diffuse[0] = 1;
    material.diffuse[1] = 0.5f;
    material.diffuse[2] = 0;
    // With ambient, specular and emissive at zero, diffuse light is the only source of colour.
    std::fill(std::begin(material.ambient), std::end(material.ambient), 0.f);
    std::fill(std::begin(material.specular), std::end(material.specular), 0.f);
    std::fill(std::begin(material.emissive), std::end(material.emissive), 0.f);
    // Touches the alpha parts only, so these terms still add no colour.
    material.ambient[3] = material.emissive[3] = 1;
    m_device->setMaterial(material);
    m_device->setLight(0, light);
    m_device->enableLight(0, true);
    // Scene ambient is zeroed too, so nothing brightens the quad besides the light.
    m_device->setRenderState(RenderState::Ambient, 0);
    m_device->setRenderState(RenderState::Lighting, 1);
    m_device->setVertexLayout(vertex::Position | vertex::Normal);
    m_device->drawPrimitiveUP(Primitive::TriangleStrip, 2, v, sizeof(sLitVertex));
    m_device->setRenderState(RenderState::Lighting, 0);
    const uint32_t p = pixel(1, 1);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 255, 2);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 128, 2);
    EXPECT_NEAR(int(p & 0xFF), 0, 2);
}

TEST_F(GLDevice, VertexShadersGetHandles)
{
    // vs.1.1: mov oPos, v0
    const uint32_t tokens[] = {0xFFFE0101u, 0x00000001u, 0xC00F0000u, 0x90E40000u, 0x0000FFFFu};
    // Starts at a value of our own; success must put a nonzero handle here.
    uint32_t handle = 77;
    ASSERT_TRUE(m_graphics->createVertexShader(tokens, sizeof tokens, handle));
    EXPECT_NE(handle, 0u);
    EXPECT_NE(m_graphics->getVertexProgram(handle), nullptr);
    // Deleting sets the caller's handle to 0, so the old value is copied to check that it no
    // longer finds a program.
    const uint32_t kept = handle;
    m_graphics->deleteVertexShader(handle);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(m_graphics->getVertexProgram(kept), nullptr);
    const uint32_t garbage[] = {0x12345678u};
    EXPECT_FALSE(m_graphics->createVertexShader(garbage, sizeof garbage, handle));
    EXPECT_EQ(handle, 0u);
}

TEST_F(GLDevice, IndexedDrawHonoursTheBaseVertex)
{
    // Two quads in one buffer; the quad index list names the first, the base
    // vertex picks the second (how batched particles are drawn).
    sVertex verts[8];
    // The quads stand 10 pixels apart, the first red and the second green, so position and colour
    // both tell which one was drawn.
    for (int q = 0; q < 2; ++q) {
        const float x = float(q * 10);
        const uint32_t c = q ? 0xFF00FF00u : 0xFFFF0000u;
        // These corners run around the quad, unlike those of drawQuad. The fan below needs this
        // order, and the index list is written to match it.
        verts[q * 4 + 0] = {x, 0, 0, c, 0, 0};
        verts[q * 4 + 1] = {x + 4, 0, 0, c, 0, 0};
        verts[q * 4 + 2] = {x + 4, 4, 0, c, 0, 0};
        verts[q * 4 + 3] = {x, 4, 0, c, 0, 0};
    }
    std::unique_ptr<iVertexBuffer> vb;
    std::unique_ptr<iIndexBuffer> ib;
    ASSERT_TRUE(m_graphics->createVertexBuffer(8, sizeof(sVertex), vb, Pool::Managed));
    ASSERT_TRUE(m_graphics->createIndexBuffer(6, ib, Pool::Managed));
    std::memcpy(vb->lock(0, 0), verts, sizeof verts);
    vb->unlock();
    const uint16_t idx[6] = {0, 2, 3, 0, 1, 2};
    std::memcpy(ib->lock(0, 6), idx, sizeof idx);
    ib->unlock();
    m_device->setVertexLayout(vertex::kSprite);
    m_device->setStreamSource(vb.get(), sizeof(sVertex));
    // The base is added to each index: 0, 2, 3 pick vertices 4, 6, 7 of the green quad.
    m_device->setIndices(ib.get(), 4);
    // The promised range of 0 to 3 is that of the indices before the base is added.
    m_device->drawIndexedPrimitive(Primitive::TriangleList, 0, 4, 0, 2);
    // Black here shows that the red quad was not drawn in place of the green one.
    EXPECT_EQ(pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(pixel(11, 1), 0xFF00FF00u);
    EXPECT_EQ(pixel(13, 3), 0xFF00FF00u);
    // A fan over the first quad from the buffer.
    m_device->drawPrimitive(Primitive::TriangleFan, 0, 2);
    EXPECT_EQ(pixel(1, 1), 0xFFFF0000u);
    // No vertices promised: nothing is drawn.
    m_device->drawIndexedPrimitive(Primitive::TriangleList, 0, 0, 0, 2);
    EXPECT_EQ(pixel(11, 1), 0xFF00FF00u);
}

namespace {

// A 4x4 texture of varied colours and alphas, stretched (linear filter) so
// that texture coordinates between texels matter.
std::unique_ptr<iTexture> patchTexture(iRenderDevice& device)
{
    uint32_t texels[16];
    // Each term stays within a byte, so no channel spills into the next. Texel 15 has alpha 64 +
    // 180 = 244, red 240, green 255 - 135 = 120 and blue 555 & 0xFF = 43, together 0xF4F0782B.
    // Alpha is at least 64, so no texel is fully transparent.
    for (uint32_t i = 0; i < 16; ++i)
        texels[i] = (0x40u + i * 12) << 24 | (i * 16) << 16 | (255 - i * 9) << 8 | (i * 37 & 0xFF);
    return device.createTexture(4, 4, PixelFormat::A8R8G8B8, texels);
}

// Quad corners from (x, y), w x h pixels, one colour per corner.
void quadAt(sVertex* v, float x, float y, float w, float h, const uint32_t (&colors)[4])
{
    // Writes four vertices, so v needs room for them. Across, 0.8 of the texture is 3.2 texels;
    // over 37 pixels the samples fall between texel centres.
    v[0] = {x, y, 0, colors[0], 0.1f, 0.05f};
    v[1] = {x + w, y, 0, colors[1], 0.9f, 0.05f};
    v[2] = {x, y + h, 0, colors[2], 0.1f, 0.95f};
    v[3] = {x + w, y + h, 0, colors[3], 0.9f, 0.95f};
}

} // namespace

TEST_F(GLDevice, OneColourTrianglesGiveTheirSmoothShadedPixels)
{
    // The same one-colour quad drawn alone (its triangles each of one colour;
    // in opaque white, the texture alone) and beside a quad whose corners
    // differ, in one draw: every pixel alike, with either filter.
    auto texture = patchTexture(*m_device);
    ASSERT_NE(texture, nullptr);
    for (uint32_t one : {0xC080A0FFu, 0xFFFFFFFFu})
        for (Filter filter : {Filter::Point, Filter::Linear}) {
            // Cleared on each pass, so pixels of the previous colour or filter can't make a
            // comparison pass.
            m_device->clear(clear::Target, 0xFF336699u, 1, 0);
            m_device->setTexture(0, texture.get());
            // Both filters are set, so the choice holds whether the texture is enlarged or
            // reduced.
            m_device->setStageState(0, StageState::MinFilter, uint32_t(filter));
            m_device->setStageState(0, StageState::MagFilter, uint32_t(filter));
            m_device->setVertexLayout(vertex::kSprite);
            // One list serves both draws: the first six indices make one quad, and the last six
            // are the same pattern moved up by 4 for the second.
            const uint16_t indices[12] = {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7};
            sVertex alone[4], mixed[8];
            quadAt(alone, 0, 0, 37, 23, {one, one, one, one});
            // Same size as the lone quad and moved by whole pixels, so both sample the texture at
            // the same points.
            quadAt(mixed, 100, 0, 37, 23, {one, one, one, one});
            // Left corners red, right corners blue. This makes the draw one of mixed colours
            // without touching the quad under test.
            quadAt(mixed + 4, 200, 0, 40, 10, {0xFFFF0000u, 0xFF0000FFu, 0xFFFF0000u, 0xFF0000FFu});
            m_device->drawIndexedPrimitiveUP(Primitive::TriangleList, 0, 4, 2, indices, alone, sizeof(sVertex));
            m_device->drawIndexedPrimitiveUP(Primitive::TriangleList, 0, 8, 4, indices, mixed, sizeof(sVertex));
            m_device->setTexture(0, nullptr);
            const auto drawn = m_device->readPixels({0, 0, 37, 23});
            // Compared exactly over all 37 * 23 = 851 pixels: even a rounding difference between
            // the two draws would fail.
            EXPECT_EQ(drawn, m_device->readPixels({100, 0, 37, 23})) << std::hex << one << " filter " << int(filter);
            // Two blank areas would also be equal, so this makes sure something was drawn.
            EXPECT_NE(drawn, std::vector<uint32_t>(drawn.size(), 0xFF336699u));
            // Where the corners differ, the colour still runs from one to the other.
            const uint32_t left = pixel(201, 5), middle = pixel(220, 5), right = pixel(238, 5);
            EXPECT_GT((left >> 16) & 0xFF, (middle >> 16) & 0xFF);
            EXPECT_GT((middle >> 16) & 0xFF, (right >> 16) & 0xFF);
            EXPECT_LT(left & 0xFF, middle & 0xFF);
            EXPECT_LT(middle & 0xFF, right & 0xFF);
        }
}
