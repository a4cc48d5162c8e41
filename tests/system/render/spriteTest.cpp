// Sprites: the sprite keys, placement by anchor, rotation, scale and flips,
// hit tests; the screen fade built on them.
#include "system/shellFixture.h"

#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/render/screenFade.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace shelltest;

namespace {

// Fixture giving each test a renderer set up for 800x600 and one 256x128 texture. The logical
// screen size lives in statics of gfxRenderer that the placement and hit tests overwrite, so it
// has to be put back afterwards.
class Sprites : public testing::Test {
protected:
    void SetUp() override
    {
        gfxRenderer::getInstance()->init(64, 800, 600);
        texture = new Engine::cTexture(
            services.device->createTexture(256, 128, platform::PixelFormat::A8R8G8B8, platform::Pool::Managed));
    }
    void TearDown() override
    {
        // The fade state, the renderer instance and the screen size all outlive a fixture. They
        // are cleared here, with the fixed size 960x640 written back, so that a later test does
        // not inherit the odd sizes set below.
        resetScreenFade();
        gfxRenderer::destroyInstance();
        gfxRenderer::s_screenWidth = 960;
        gfxRenderer::s_screenHeight = 640;
        // The texture is deleted only when release() answers true. Sprites made in the tests are
        // locals, so they are already gone by now.
        if (texture && texture->release())
            delete texture;
    }

    // A 40x20 sprite on the texture with the hotspot at (10, 5).
    gfxSprite make(int anchor = 0, bool flipV = false, bool flipH = false)
    {
        // The rectangle goes in last, after texture and flips, and spans texels 64 to 104 across
        // and 32 to 52 down. The expected texture coordinates further on are computed from these
        // numbers.
        gfxSprite s;
        s.setTexture(texture);
        s.setHotspot(Point(10, 5));
        s.setAnchor(anchor);
        s.setFlip(flipV, flipH);
        sGfxRect r;
        r.x = 64;
        r.y = 32;
        r.width = 40;
        r.height = 20;
        r.empty = false;
        s.setRect(r);
        return s;
    }

    cShellServices services;
    Engine::cTexture* texture = nullptr;
};

} // namespace

TEST_F(Sprites, PlacementByAnchorRotationAndScale)
{
    // Odd sizes expose the rounding of the halves: 801 / 2 must give 400, putting anchor 4 at 400
    // + 100 - 10 = 490 and not at 490.5.
    gfxRenderer::s_screenWidth = 801;
    gfxRenderer::s_screenHeight = 601;
    struct Case {
        int anchor;
        float angle, scale;
        float tlx, tly, brx, bry; // top-left and bottom-right corners drawn
    };
    const float pi = 3.14159265358979f;
    // Drawn at (100, 50); W/2 = 400 and H/2 = 300 (integer halves).
    const Case cases[] = {
        {0, 0, 1, 90, 45, 130, 65},
        {1, 0, 1, 691, 45, 731, 65},
        {2, 0, 1, 691, 546, 731, 566},
        {3, 0, 1, 90, 546, 130, 566},
        {4, 0, 1, 490, 345, 530, 365},
        {5, 0, 1, 490, 45, 530, 65},
        {6, 0, 1, 691, 345, 731, 365},
        {7, 0, 1, 490, 546, 530, 566},
        {8, 0, 1, 90, 345, 130, 365},
        {9, 0, 1, 90, 45, 130, 65},
        {0, 0, 2, 80, 40, 160, 80},
        // A quarter turn clockwise about the hotspot: (-10,-5) -> (5,-10).
        {0, pi / 2, 1, 105, 40, 85, 80},
        {0, pi, 1, 110, 55, 70, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << " angle " << c.angle << " scale " << c.scale);
        gfxSprite s = make(c.anchor);
        s.drawTransformed(100, 50, c.angle, c.scale, 0);
        // Drawing leaves the placed corners in the sprite's own quad, so they can be read without
        // a frame being open. Vertex 0 is the top-left corner and vertex 3 the bottom-right, also
        // after a rotation.
        const sGfxQuad& q = s.getQuad();
        EXPECT_NEAR(q.v[0].x, c.tlx, 1e-3);
        EXPECT_NEAR(q.v[0].y, c.tly, 1e-3);
        EXPECT_NEAR(q.v[3].x, c.brx, 1e-3);
        EXPECT_NEAR(q.v[3].y, c.bry, 1e-3);
    }
}

TEST_F(Sprites, FlipsExchangeTextureCoordinates)
{
    struct Case {
        bool v, h;
        float u0, v0, u3, v3; // top-left and bottom-right corner coordinates
    };
    // Each edge is pulled in by 0.49 of a texel, just under half, which keeps filtering from
    // picking up neighbouring texels. The left edge is 64.49 / 256 = 0.2519 and the right one
    // 103.51 / 256 = 0.4043.
    const float l = 64 / 256.f + 0.49f / 256, r = 104 / 256.f - 0.49f / 256;
    const float t = 32 / 128.f + 0.49f / 128, b = 52 / 128.f - 0.49f / 128;
    // A flip swaps the finished edge values, inset included, so a mirrored sprite samples exactly
    // the same texels.
    const Case cases[] = {
        {false, false, l, t, r, b},
        {false, true, r, t, l, b},
        {true, false, l, b, r, t},
        {true, true, r, b, l, t},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flip v " << c.v << " h " << c.h);
        gfxSprite s = make(0, c.v, c.h);
        const sGfxQuad& q = s.getQuad();
        EXPECT_FLOAT_EQ(q.v[0].u, c.u0);
        EXPECT_FLOAT_EQ(q.v[0].v, c.v0);
        EXPECT_FLOAT_EQ(q.v[3].u, c.u3);
        EXPECT_FLOAT_EQ(q.v[3].v, c.v3);
    }
    // Flipping after the fact recomputes from the stored rectangle.
    gfxSprite s = make();
    s.setFlip(false, true);
    EXPECT_FLOAT_EQ(s.getQuad().v[0].u, r);
    EXPECT_FLOAT_EQ(s.getQuad().v[0].v, t);
}

TEST_F(Sprites, HitTests)
{
    // An even size here makes anchor 2 start at 800 - 100 - 10 = 690 and 600 - 50 - 5 = 545.
    gfxRenderer::s_screenWidth = 800;
    gfxRenderer::s_screenHeight = 600;
    struct Case {
        int anchor;
        Vector2 point;
        float scale;
        bool hit;
    };
    // Position (100, 50), hotspot (10, 5), 40x20: covers [90,130) x [45,65).
    const Case cases[] = {
        {0, {90, 45}, 1, true},
        {0, {129.9f, 64.9f}, 1, true},
        {0, {130, 50}, 1, false},
        {0, {100, 65}, 1, false},
        {0, {89.9f, 50}, 1, false},
        // Scale 2 keeps the origin at position minus the unscaled hotspot.
        {0, {169, 84}, 2, true},
        {0, {80, 40}, 2, false},
        // Anchor 2 measures from the bottom-right: origin (690, 545).
        {2, {690, 545}, 1, true},
        {2, {95, 50}, 1, false},
        {4, {490, 345}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << " at " << c.point.x << "," << c.point.y);
        gfxSprite s = make(c.anchor);
        s.setPosition(Vector2(100, 50));
        EXPECT_EQ(s.hitTest(c.point, c.scale, 0), c.hit);
    }
    gfxSprite s = make();
    s.setPosition(Vector2(100, 50));
    // The second argument shifts the sprite, which then covers x from 95 up to 135: 95 is on the
    // inclusive left edge, while 92 would hit only the unshifted sprite.
    EXPECT_TRUE(s.hitTestAt(Vector2(95, 50), Vector2(5, 0)));
    EXPECT_FALSE(s.hitTestAt(Vector2(92, 50), Vector2(5, 0)));
}

TEST_F(Sprites, NarrowRectangleDrawsNothing)
{
    gfxSprite s = make();
    sGfxRect r = s.getRect();
    // The width is less than one pixel. The renderer is fresh from SetUp, so its quad count can
    // only come from this one frame.
    r.width = 0.9f;
    s.setRect(r);
    gfxRenderer* renderer = gfxRenderer::getInstance();
    renderer->beginFrame();
    s.drawAt(10, 10);
    renderer->endFrame();
    EXPECT_EQ(renderer->getQuadsDrawn(), 0);
}

TEST_F(Sprites, ColourAndAlphaKeys)
{
    struct Case {
        const char* attributes;
        uint32_t color;
    };
    // Half alpha becomes 0x80, since 127.5 rounds up. Six colour digits leave the top byte to the
    // alpha attribute, or to FF without one; eight digits bring their own alpha, so 0x40 wins over
    // 0.5. The 0x prefix is optional.
    const Case cases[] = {
        {"", 0xFFFFFFFFu},
        {"alpha='0.5'", 0x80FFFFFFu},
        {"alpha='0.5' color='0x102030'", 0x80102030u},
        {"alpha='0.5' color='40102030'", 0x40102030u},
        {"color='ff0000'", 0xFFFF0000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto node = parseXML(std::string("<sprite ") + c.attributes + " rect='0 0 4 4'/>");
        gfxSprite s(node.get());
        EXPECT_EQ(s.getColor(), c.color);
        EXPECT_EQ(s.getQuad().v[3].color, c.color);
    }
    auto node = parseXML("<root/>");
    // The capture has to exist before the sprite is constructed, because the constructor writes
    // the message.
    sLogCapture log;
    gfxSprite missing(node.get(), "nothing");
    EXPECT_TRUE(log.has("Can't load 'nothing' sprite"));
    EXPECT_EQ(missing.getWidth(), 0);
}

TEST_F(Sprites, TextureFromTheResourceManagerIsGivenBack)
{
    std::vector<uint8_t> rgba(8 * 4 * 4, 255);
    services.files.files["pic.png"] = gfxtest::encodePng(8, 4, rgba);
    auto node = parseXML("<sprite texture='pic.png' rect='0 0 8 4' hotspot='4 2'/>");
    {
        // The inner scope ends the copy first and then the original, so the check after it sees
        // the manager with no sprite left holding the picture.
        gfxSprite s(node.get());
        ASSERT_TRUE(s.hasTexture());
        EXPECT_EQ(s.getWidth(), 8);
        std::unique_ptr<gfxSprite> copy(s.clone());
        EXPECT_NE(services.resources->findResource("pic.png"), nullptr);
    }
    // The last holder gave it back: the texture left the manager.
    EXPECT_EQ(services.resources->findResource("pic.png"), nullptr);
}

TEST_F(Sprites, ScreenFadeCurves)
{
    EXPECT_FALSE(isScreenFadeVisible());
    EXPECT_FALSE(isScreenFadeDone());
    EXPECT_EQ(getScreenFadeAlpha(), 0.0f);

    // Darkening follows a sine up to the given maximum: half of the time gives 0.9 * 0.707 =
    // 0.636.
    fadeScreenOut(1.0f, 0.9f);
    updateScreenFade(0.5f);
    EXPECT_NEAR(getScreenFadeAlpha(), 0.9f * std::sin(3.14159265f / 4), 1e-4);
    EXPECT_FALSE(isScreenFadeDone());
    // The total of 1.1 s overshoots the duration. Progress must stop at 1, or the sine would pass
    // its peak and the alpha would fall again.
    updateScreenFade(0.6f);
    EXPECT_NEAR(getScreenFadeAlpha(), 0.9f, 1e-6);
    EXPECT_TRUE(isScreenFadeDone());

    // Brightening takes no maximum of its own and starts from the 0.9 of the darkening before it.
    fadeScreenIn(0.4f);
    EXPECT_NEAR(getScreenFadeAlpha(), 0.9f, 1e-6);
    updateScreenFade(0.2f);
    EXPECT_NEAR(getScreenFadeAlpha(), 0.9f * (1 - std::cos(3.14159265f / 4)), 1e-4);
    updateScreenFade(0.25f);
    EXPECT_TRUE(isScreenFadeDone());
    EXPECT_FALSE(isScreenFadeVisible());

    // Reversing in the middle keeps the progress: 0.707 -> 0.293 of the maximum.
    fadeScreenOut(1.0f, 0.8f);
    updateScreenFade(0.5f);
    EXPECT_NEAR(getScreenFadeAlpha(), 0.8f * 0.70710678f, 1e-4);
    // The alpha changes at once, without an update: the same half progress is read from the other
    // curve, so 0.566 becomes 0.234. The fade is therefore still visible when it is drawn below.
    fadeScreenIn(1.0f);
    EXPECT_NEAR(getScreenFadeAlpha(), 0.8f * 0.29289322f, 1e-4);

    // With no layout the fade covers the whole screen with an untextured quad.
    gfxRenderer* renderer = gfxRenderer::getInstance();
    renderer->beginFrame();
    drawScreenFade();
    renderer->endFrame();
    EXPECT_EQ(renderer->getQuadsDrawn(), 1);
    const sGfxQuad& q = getScreenFadeSprite()->getQuad();
    EXPECT_EQ(q.v[3].x, float(gfxRenderer::s_screenWidth));
    EXPECT_EQ(q.v[3].y, float(gfxRenderer::s_screenHeight));
}

TEST(ScreenFade, BrighteningWithoutDarkeningUsesFullAlpha)
{
    // The fade state is global and this test has no fixture, so it resets before and after itself.
    // With no earlier darkening to set a maximum, 1 is used.
    resetScreenFade();
    fadeScreenIn(1.0f);
    EXPECT_NEAR(getScreenFadeAlpha(), 1.0f, 1e-6);
    resetScreenFade();
}
