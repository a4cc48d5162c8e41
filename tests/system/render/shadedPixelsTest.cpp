// What a frame asks of the rasteriser, counted on the recording device: the
// pixels the drawn triangles cover, the draw calls and the texture binds.
#include "system/shellFixture.h"

#include "system/render/gfxRenderer.h"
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
