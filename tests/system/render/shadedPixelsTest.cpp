// What a frame asks of the rasteriser, counted on the recording device: the
// pixels the drawn triangles cover, the draw calls and the texture binds.
#include "system/shellFixture.h"

#include "system/render/gfxRenderer.h"
#include "system/render/gfxPixelCoverage.h"
#include "system/render/gfxSprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace shelltest;

namespace {

sGfxQuad rectQuad(float x0, float y0, float x1, float y1, Engine::cTexture* texture)
{
    sGfxQuad q;
    q.texture = texture;
    q.v[0] = {x0, y0, 0, 0xFFFFFFFFu, 0, 0};
    q.v[1] = {x1, y0, 0, 0xFFFFFFFFu, 1, 0};
    q.v[2] = {x0, y1, 0, 0xFFFFFFFFu, 0, 1};
    q.v[3] = {x1, y1, 0, 0xFFFFFFFFu, 1, 1};
    return q;
}

class ShadedPixels : public testing::Test {
protected:
    void SetUp() override
    {
        renderer = gfxRenderer::getInstance();
        renderer->init(5000, 800, 600);
    }
    void TearDown() override { gfxRenderer::destroyInstance(); }

    // A width x height texture, opaque white where `opaque` says so and
    // transparent elsewhere.
    template <class tOpaque>
    std::unique_ptr<Engine::cTexture> texture(unsigned width, unsigned height, tOpaque opaque)
    {
        std::vector<uint32_t> pixels(size_t(width) * height);
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                pixels[size_t(y) * width + x] = opaque(x, y) ? 0xFFFFFFFFu : 0x00FFFFFFu;
        return std::make_unique<Engine::cTexture>(
            services.device->createTexture(width, height, platform::PixelFormat::A8R8G8B8, pixels.data()));
    }

    // The counters' growth over one frame drawn by `draw`.
    struct sFrame {
        uint64_t pixels = 0;
        unsigned draws = 0, binds = 0;
    };
    template <class tDraw>
    sFrame frame(tDraw draw)
    {
        const platform::DeviceStats before = services.device->getStats();
        renderer->beginFrame();
        draw();
        renderer->endFrame();
        const platform::DeviceStats& after = services.device->getStats();
        return {after.coveredPixels - before.coveredPixels, after.drawCalls - before.drawCalls,
                after.textureBinds - before.textureBinds};
    }

    cShellServices services;
    gfxRenderer* renderer = nullptr;
};

} // namespace

TEST_F(ShadedPixels, QuadsCountTheScreenAreaTheyCover)
{
    auto opaque = texture(16, 16, [](unsigned, unsigned) { return true; });
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        uint64_t pixels;
    };
    const Case cases[] = {
        {"inside the screen", 10, 20, 110, 70, 100 * 50},
        {"whole screen", 0, 0, 800, 600, 800 * 600},
        {"half off the left edge", -50, 0, 50, 10, 50 * 10},
        {"over every edge", -100, -100, 900, 700, 800 * 600},
        {"wholly off screen", 900, 0, 1000, 100, 0},
        {"half pixels on both sides", 0.5f, 0, 10.5f, 10, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sFrame f = frame([&] {
            const sGfxQuad q = rectQuad(c.x0, c.y0, c.x1, c.y1, opaque.get());
            renderer->drawQuad(&q);
        });
        EXPECT_EQ(f.pixels, c.pixels);
        EXPECT_EQ(f.draws, 1u);
    }
}

TEST_F(ShadedPixels, TransparentTexelsAreShadedAll)
{
    // The rasteriser cannot know that half the quad leaves the picture as it
    // was: it shades all of it.
    auto half = texture(64, 64, [](unsigned x, unsigned) { return x >= 32; });
    const sFrame f = frame([&] {
        const sGfxQuad q = rectQuad(100, 100, 164, 164, half.get());
        renderer->drawQuad(&q);
    });
    EXPECT_EQ(f.pixels, 64u * 64u);
}

TEST_F(ShadedPixels, SpriteScaledByTwoCoversFourTimesItsArea)
{
    auto opaque = texture(32, 16, [](unsigned, unsigned) { return true; });
    gfxSprite sprite;
    sprite.setTexture(opaque.get());
    sGfxRect rect;
    rect.width = 32;
    rect.height = 16;
    rect.empty = false;
    sprite.setRect(rect);
    const sFrame once = frame([&] { sprite.drawTransformed(100, 100, 0, 1, 1); });
    const sFrame twice = frame([&] { sprite.drawTransformed(100, 100, 0, 2, 2); });
    // Rotated a quarter turn about its corner the area stays the same.
    const sFrame turned = frame([&] { sprite.drawTransformed(300, 300, 1.5707964f, 2, 2); });
    EXPECT_EQ(once.pixels, 32u * 16u);
    EXPECT_EQ(twice.pixels, 4u * 32u * 16u);
    EXPECT_EQ(turned.pixels, 4u * 32u * 16u);
}

TEST_F(ShadedPixels, BindsCountTextureChangesBetweenDraws)
{
    auto a = texture(4, 4, [](unsigned, unsigned) { return true; });
    auto b = texture(4, 4, [](unsigned, unsigned) { return true; });
    // One texture in two draws (the blend pair splits them) is bound once;
    // textures taking turns are bound at every draw.
    const sFrame same = frame([&] {
        sGfxQuad q = rectQuad(0, 0, 10, 10, a.get());
        renderer->drawQuad(&q);
        q.dstBlend = GFX_BLEND_ONE;
        renderer->drawQuad(&q);
    });
    EXPECT_EQ(same.draws, 2u);
    EXPECT_EQ(same.binds, 1u);
    // The last draw above used a: b starts the turns with a bind.
    const sFrame turns = frame([&] {
        for (int i = 0; i < 4; ++i) {
            const sGfxQuad q = rectQuad(0, 0, 10, 10, i % 2 ? a.get() : b.get());
            renderer->drawQuad(&q);
        }
    });
    EXPECT_EQ(turns.draws, 4u);
    EXPECT_EQ(turns.binds, 4u);
}

namespace {

sGfxRect wholeRect(float width, float height)
{
    sGfxRect r;
    r.width = width;
    r.height = height;
    r.empty = false;
    return r;
}

} // namespace

TEST_F(ShadedPixels, PictureCutToItsPixelsShadesOnlyThem)
{
    // Transparent left half: only the right half and the texels filtering
    // reaches beyond it (on both sides: the sampler wraps round) are drawn;
    // drawn plainly, the whole quad.
    auto half = texture(256, 256, [](unsigned x, unsigned) { return x >= 128; });
    gfxSprite sprite;
    sprite.setTexture(half.get());
    sprite.setRect(wholeRect(256, 256));
    sprite.analyseCoverage();
    ASSERT_TRUE(sprite.getCoverage().isKnown());
    EXPECT_FALSE(sprite.getCoverage().isOpaque());
    const uint64_t kept = uint64_t(128 + 2 * gfxPixelCoverage::kMargin) * 256;
    EXPECT_EQ(frame([&] { sprite.drawAt(100, 100); }).pixels, kept);
    // Scaled by 2 the pieces scale with it.
    EXPECT_EQ(frame([&] { sprite.drawTransformed(100, 0, 0, 2, 2); }).pixels, 4 * kept);
    renderer->setPlainDrawing(true);
    EXPECT_EQ(frame([&] { sprite.drawAt(100, 100); }).pixels, 256u * 256u);
    renderer->setPlainDrawing(false);
    // A picture with nothing transparent is drawn whole, in one quad.
    auto full = texture(256, 256, [](unsigned, unsigned) { return true; });
    gfxSprite opaque;
    opaque.setTexture(full.get());
    opaque.setRect(wholeRect(256, 256));
    opaque.analyseCoverage();
    EXPECT_TRUE(opaque.getCoverage().isOpaque());
    EXPECT_TRUE(opaque.getCoverage().getPieces().empty());
    EXPECT_EQ(frame([&] { opaque.drawAt(0, 0); }).pixels, 256u * 256u);
    // Another texture or rectangle forgets what was read of the old one.
    opaque.setTexture(half.get());
    EXPECT_FALSE(opaque.getCoverage().isKnown());
    ASSERT_TRUE(sprite.getCoverage().isKnown());
    sprite.setRect(wholeRect(128, 128));
    EXPECT_FALSE(sprite.getCoverage().isKnown());
}

TEST_F(ShadedPixels, OpaqueAndOneToOnePicturesSkipBlendingAndFiltering)
{
    auto full = texture(256, 256, [](unsigned, unsigned) { return true; });
    gfxSprite sprite;
    sprite.setTexture(full.get());
    sprite.setRect(wholeRect(256, 256));
    sprite.analyseCoverage();
    struct Case {
        const char* name;
        float x, scale;
        uint32_t alpha;
        bool plain;
        bool blended, nearest;
    };
    const Case cases[] = {
        {"1:1 on whole pixels", 10, 1, 0xFF, false, false, true},
        {"1:1 between pixels", 10.5f, 1, 0xFF, false, false, false},
        {"scaled by 2", 10, 2, 0xFF, false, false, false},
        {"faded", 10, 1, 0x80, false, true, true},
        {"drawn plainly", 10, 1, 0xFF, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite.setColor(c.alpha << 24 | 0xFFFFFFu);
        renderer->setPlainDrawing(c.plain);
        frame([&] { sprite.drawTransformed(c.x, 10, 0, c.scale, c.scale); });
        renderer->setPlainDrawing(false);
        const auto* device = services.device;
        EXPECT_EQ(device->getRenderState(platform::RenderState::AlphaBlend), c.blended ? 1u : 0u);
        EXPECT_EQ(device->getStageState(0, platform::StageState::MinFilter),
                  uint32_t(c.nearest ? platform::Filter::Point : platform::Filter::Linear));
    }
    // Nearest filtering switched off: linear at 1:1 too.
    sprite.setColor(0xFFFFFFFFu);
    renderer->setNearestOneToOne(false);
    frame([&] { sprite.drawAt(10, 10); });
    renderer->setNearestOneToOne(true);
    EXPECT_EQ(services.device->getStageState(0, platform::StageState::MinFilter), uint32_t(platform::Filter::Linear));
}

TEST_F(ShadedPixels, TrimmedFramesShadeOnlyTheBoxThatShows)
{
    // Two 64 x 64 frames side by side: a 10 x 6 blob in the first, nothing
    // in the second.
    auto strip = texture(128, 64, [](unsigned x, unsigned y) { return x >= 20 && x < 30 && y >= 40 && y < 46; });
    gfxSprite sprite;
    sprite.setTexture(strip.get());
    sGfxRect first = wholeRect(64, 64);
    sprite.setRect(first);
    sprite.setTrimmed(true);
    const uint64_t box = uint64_t(10 + 2 * gfxPixelCoverage::kMargin) * (6 + 2 * gfxPixelCoverage::kMargin);
    EXPECT_EQ(frame([&] { sprite.drawAt(100, 100); }).pixels, box);
    EXPECT_EQ(frame([&] { sprite.drawTransformed(100, 100, 0, 2, 2); }).pixels, 4 * box);
    sprite.setFlip(false, true);
    EXPECT_EQ(frame([&] { sprite.drawAt(100, 100); }).pixels, box) << "flipped, the box flips with it";
    sprite.setFlip(false, false);

    // Blends that would show transparent texels, and plain drawing, draw
    // the whole frame.
    struct Case {
        const char* name;
        int source, destination;
        bool plain;
        uint64_t pixels;
    };
    const Case cases[] = {
        {"alpha over", GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA, false, box},
        {"alpha added", GFX_BLEND_SRCALPHA, GFX_BLEND_ONE, false, box},
        {"added whole", GFX_BLEND_ONE, GFX_BLEND_ONE, false, 64 * 64},
        {"multiplied", GFX_BLEND_DESTCOLOR, GFX_BLEND_ZERO, false, 64 * 64},
        {"drawn plainly", GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA, true, 64 * 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite.setBlendMode(c.source, c.destination);
        renderer->setPlainDrawing(c.plain);
        EXPECT_EQ(frame([&] { sprite.drawAt(100, 100); }).pixels, c.pixels);
        renderer->setPlainDrawing(false);
    }
    sprite.setBlendMode(GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA);

    // The empty frame draws nothing at all.
    sGfxRect second = first;
    second.x = 64;
    sprite.setRect(second);
    EXPECT_EQ(frame([&] { sprite.drawAt(100, 100); }).draws, 0u);
    // Untrimmed, the whole frame.
    sprite.setTrimmed(false);
    EXPECT_EQ(frame([&] { sprite.drawAt(100, 100); }).pixels, 64u * 64u);
}
