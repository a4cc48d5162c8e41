// The quad renderer on the recording device: batching, clip rectangles,
// the camera and the screen-change flag.
#include "system/shellFixture.h"

#include "system/particles/gfxParticleHost.h"
#include "system/render/cGlow.h"
#include "system/render/gfxRenderer.h"

#include "Rect.h"

#include <gtest/gtest.h>

using namespace shelltest;
using platform::cRecordingDevice;

namespace {

// Builds a white 10 x 10 quad with its corners in the order top left, top right, bottom left,
// bottom right, and the whole texture across it. The blend pair keeps the defaults of sGfxQuad, so
// two quads from here differ at most in place, texture and filter.
sGfxQuad quadAt(float x, float y, Engine::cTexture* texture, bool filter = false)
{
    sGfxQuad q;
    q.texture = texture;
    q.filter = filter;
    q.v[0] = {x, y, 0, 0xFFFFFFFFu, 0, 0};
    q.v[1] = {x + 10, y, 0, 0xFFFFFFFFu, 1, 0};
    q.v[2] = {x, y + 10, 0, 0xFFFFFFFFu, 0, 1};
    q.v[3] = {x + 10, y + 10, 0, 0xFFFFFFFFu, 1, 1};
    return q;
}

// Keeps only the recorded lines that start with the draw call's name; rfind with position 0 tests
// the start of the line and nothing further along. The order of issue is kept.
std::vector<std::string> draws(const cRecordingDevice& device)
{
    std::vector<std::string> out;
    for (const std::string& line : device.calls)
        if (line.rfind("drawIndexedUP", 0) == 0)
            out.push_back(line);
    return out;
}

// Members are destroyed in reverse order, so both textures go before the services whose device
// created them. TearDown runs earlier still and destroys the renderer while the device exists.
class Renderer : public testing::Test {
protected:
    void SetUp() override
    {
        renderer = gfxRenderer::getInstance();
        // Room for 5000 quads, which is 20000 vertices at four a quad, on an 800 x 600 screen. The
        // batch, clip and camera tests all work from these figures.
        renderer->init(5000, 800, 600);
        a = std::make_unique<Engine::cTexture>(
            services.device->createTexture(16, 16, platform::PixelFormat::A8R8G8B8, platform::Pool::Managed));
        b = std::make_unique<Engine::cTexture>(
            services.device->createTexture(16, 16, platform::PixelFormat::A8R8G8B8, platform::Pool::Managed));
        services.device->clearCalls();
    }
    void TearDown() override { gfxRenderer::destroyInstance(); }

    cShellServices services;
    gfxRenderer* renderer = nullptr;
    std::unique_ptr<Engine::cTexture> a, b;
};

} // namespace

TEST_F(Renderer, BatchesByTextureBlendAndFilter)
{
    struct Case {
        const char* name;
        // One entry per quad, in drawing order. Order matters: the same four quads cost 2 draws in
        // runs but 4 when interleaved, because the renderer does not sort them.
        std::vector<std::pair<int, bool>> quads; // texture (0 a, 1 b, 2 none), filter
        size_t drawCalls;
    };
    const Case cases[] = {
        {"one texture", {{0, false}, {0, false}, {0, false}, {0, false}}, 1},
        {"two textures in runs", {{0, false}, {0, false}, {1, false}, {1, false}}, 2},
        {"two textures interleaved", {{0, false}, {1, false}, {0, false}, {1, false}}, 4},
        {"filter flag splits", {{0, false}, {0, true}, {0, false}}, 3},
        {"untextured", {{2, false}, {2, false}, {0, false}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->beginFrame();
        services.device->clearCalls();
        float x = 0;
        for (auto [t, filter] : c.quads) {
            const sGfxQuad q = quadAt(x, 0, t == 0 ? a.get() : t == 1 ? b.get() : nullptr, filter);
            renderer->drawQuad(&q);
            x += 10;
        }
        // The last batch is still pending until the frame ends, so the draws are counted only
        // after this call.
        renderer->endFrame();
        EXPECT_EQ(draws(*services.device).size(), c.drawCalls);
        // Both counters stay readable after the frame and cover that frame alone: the second case
        // expects 2 draws, not 3 with the first case's added.
        EXPECT_EQ(renderer->getDrawCalls(), int(c.drawCalls));
        EXPECT_EQ(renderer->getQuadsDrawn(), int(c.quads.size()));
    }
    // Blend pairs split batches too, and reach the device as their factors.
    renderer->beginFrame();
    services.device->clearCalls();
    sGfxQuad add = quadAt(0, 0, a.get());
    // Only the destination half of the pair changes; that is enough to end the batch.
    add.dstBlend = GFX_BLEND_ONE;
    const sGfxQuad normal = quadAt(0, 0, a.get());
    renderer->drawQuad(&normal);
    renderer->drawQuad(&add);
    renderer->endFrame();
    EXPECT_EQ(draws(*services.device).size(), 2u);
    EXPECT_TRUE(services.device->called("state DestBlend " + std::to_string(unsigned(platform::BlendFactor::One))));
}

TEST_F(Renderer, FullBatchFlushesBeforeItOverflows)
{
    renderer->beginFrame();
    services.device->clearCalls();
    const sGfxQuad q = quadAt(0, 0, a.get());
    // 4998 quads make 19992 vertices and 9996 triangles in the first draw. The remaining 2 quads,
    // 8 vertices and 4 triangles, go out at the end of the frame.
    for (int i = 0; i < 5000; ++i)
        renderer->drawQuad(&q);
    renderer->endFrame();
    // 20000 vertices of room: the batch flushes once 4998 quads are in.
    EXPECT_EQ(draws(*services.device),
              (std::vector<std::string>{"drawIndexedUP list 0 19992 9996 24", "drawIndexedUP list 0 8 4 24"}));
}

TEST_F(Renderer, ClipRectanglesTakeTheirOwnStencilValues)
{
    renderer->beginFrame();
    services.device->clearCalls();
    // The arguments are edges, not sizes: left 10 and right 110 give the width of 100 expected
    // below.
    const Engine::Rect outer(10, 20, 110, 220), inner(30.7f, 40.2f, 60.9f, 80.5f);
    renderer->setClipRect(&outer);
    renderer->setClipRect(&inner);
    EXPECT_TRUE(services.device->called("clear 4 0x00000000 1 1 rect 10 20 100 200"));
    // Truncated to whole pixels, then the width and height between them.
    EXPECT_TRUE(services.device->called("clear 4 0x00000000 1 2 rect 30 40 30 40"));
    // The test is for equality with the newest value, so the 1 left behind by the outer rectangle
    // no longer passes and need not be erased.
    EXPECT_EQ(services.device->getRenderState(platform::RenderState::StencilRef), 2u);
    EXPECT_EQ(services.device->getRenderState(platform::RenderState::Stencil), 1u);
    EXPECT_EQ(services.device->getRenderState(platform::RenderState::StencilFunc),
              uint32_t(platform::CompareFunc::Equal));

    // A null rectangle turns the test off and uses up no value, which is why the numbering below
    // goes on at 3.
    renderer->setClipRect(nullptr);
    EXPECT_EQ(services.device->getRenderState(platform::RenderState::Stencil), 0u);

    // Values 3..254, then the 255th rectangle clears the stencil and starts at 1.
    for (int i = 3; i <= 254; ++i)
        renderer->setClipRect(&outer);
    // The static holds the value the next rectangle will get, not the one in use.
    EXPECT_EQ(gfxRenderer::s_stencilRef, 255);
    // The same rectangle was already cleared to 1 at the start of the test; without emptying the
    // record, that old line would satisfy the check below.
    services.device->clearCalls();
    renderer->setClipRect(&outer);
    EXPECT_TRUE(services.device->called("clear 4 0x00000000 1 0"));
    EXPECT_TRUE(services.device->called("clear 4 0x00000000 1 1 rect 10 20 100 200"));
    EXPECT_EQ(gfxRenderer::s_stencilRef, 2);
    renderer->endFrame();
}

TEST_F(Renderer, ClipChangeKeepsEarlierQuadsUnclipped)
{
    renderer->beginFrame();
    services.device->clearCalls();
    const sGfxQuad q = quadAt(0, 0, a.get());
    renderer->drawQuad(&q);
    const Engine::Rect clip(0, 0, 5, 5);
    renderer->setClipRect(&clip);
    // The quad issued before the clip was drawn before the stencil test began.
    const auto& calls = services.device->calls;
    const auto draw = std::find(calls.begin(), calls.end(), "drawIndexedUP list 0 4 2 24");
    const auto stencilOn = std::find(calls.begin(), calls.end(), "state Stencil 1");
    // Both must be found before they are compared: a missing stencil call would give the end
    // iterator, and any draw would then seem to come before it.
    ASSERT_NE(draw, calls.end());
    ASSERT_NE(stencilOn, calls.end());
    EXPECT_LT(draw, stencilOn);
    renderer->endFrame();
}

TEST_F(Renderer, CameraChangesTheProjectionOnlyWhenItMoves)
{
    renderer->beginFrame();
    services.device->clearCalls();
    renderer->setViewOffset(100, 50);
    renderer->setZoom(2);
    // Offset and zoom are both set by now, yet they cost one upload together, and the second
    // applyView adds none because nothing has moved since.
    renderer->applyView();
    renderer->applyView();
    EXPECT_EQ(services.device->count("transform projection"), 1u);
    float m[16];
    services.device->getTransform(platform::Transform::Projection, m);
    // x 100 maps to -1 and 100 + 800 / 2 to +1; y 50 to +1 and 50 + 300 to -1.
    auto project = [&](float x, float y) {
        return std::pair<float, float>(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13]);
    };
    EXPECT_NEAR(project(100, 50).first, -1, 1e-5);
    EXPECT_NEAR(project(500, 350).first, 1, 1e-5);
    EXPECT_NEAR(project(100, 50).second, 1, 1e-5);
    EXPECT_NEAR(project(500, 350).second, -1, 1e-5);
    float x = 0, y = 0;
    renderer->getViewOffset(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    renderer->endFrame();
}

TEST_F(Renderer, ScreenChangeLastsExactlyOneFrame)
{
    // Makes the stored width disagree with the 800 given to init. beginFrame notices, restores the
    // width and raises the flag, which endFrame lowers again.
    gfxRenderer::s_screenWidth = 640;
    renderer->beginFrame();
    EXPECT_TRUE(gfxRenderer::s_screenChanged);
    EXPECT_EQ(gfxRenderer::s_screenWidth, 800);
    renderer->endFrame();
    EXPECT_FALSE(gfxRenderer::s_screenChanged);
    renderer->beginFrame();
    EXPECT_FALSE(gfxRenderer::s_screenChanged);
    renderer->endFrame();
}

TEST_F(Renderer, EveryFrameStartsFromCleared)
{
    // A complete frame goes first, so the checks look at a later frame rather than the first after
    // init.
    renderer->beginFrame();
    renderer->endFrame();
    services.device->clearCalls();
    renderer->beginFrame();
    EXPECT_TRUE(services.device->called("clear 5 0xff000000 1 0"));
    // With the stencil cleared to 0, no old clip value survives and numbering can restart at 1.
    EXPECT_EQ(gfxRenderer::s_stencilRef, 1);
    renderer->endFrame();
}

// Particles set texture, blend pair and vertex layout straight on the device
// between two quads of one texture: the second quad must set them again, or
// it would be drawn with the particles' states.
TEST_F(Renderer, QuadsAfterParticlesSetTheirStatesAgain)
{
    gfxParticleHost host;
    renderer->beginFrame();
    const sGfxQuad first = quadAt(0, 0, a.get());
    renderer->drawQuad(&first);
    host.flush();
    host.setTexture(b->getDeviceTexture(), 0);
    host.setBlendFunc(platform::BlendFactor::One, platform::BlendFactor::One);
    host.setVertexFormat(platform::vertex::kSprite + 1);
    // Drops the calls made for the first quad and by the host, so the counts below belong to the
    // second quad alone.
    services.device->clearCalls();
    // Same texture and blend pair as the first quad: compared only with the renderer's own
    // previous quad, nothing would seem to need setting.
    const sGfxQuad second = quadAt(20, 0, a.get());
    renderer->drawQuad(&second);
    renderer->flush();
    const std::vector<std::string>& calls = services.device->calls;
    const auto drawn = std::find_if(calls.begin(), calls.end(),
                                    [](const std::string& l) { return l.rfind("drawIndexedUP", 0) == 0; });
    ASSERT_NE(drawn, calls.end());
    // Counts only calls ahead of the draw, since a state set after it would come too late.
    // Expecting exactly 1 also rules out setting a state twice.
    const auto before = [&](const std::string& prefix) {
        return std::count_if(calls.begin(), drawn, [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(before("texture 0 set"), 1);
    EXPECT_EQ(before("state SrcBlend"), 1);
    EXPECT_EQ(before("state DestBlend"), 1);
    EXPECT_EQ(before("layout"), 1);
    renderer->endFrame();
}

// The glow's added colour over its pulse, its stage switched only while
// enabled, and the default glow colour of the widgets at full swell.
TEST_F(Renderer, GlowPulsesOnTheSecondStageOnlyWhileEnabled)
{
    cGlow glow(0.5f, 0.9f, 0.5f);
    renderer->beginFrame();
    services.device->clearCalls();
    glow.begin();
    glow.end();
    glow.update(1.0f);
    // While disabled, neither begin, end nor update reaches the device.
    EXPECT_TRUE(services.device->calls.empty());

    glow.setEnabled(true);
    struct Step {
        float dt;
        unsigned factor;
    };
    const float quarter = 3.14159265f / 2.0f / 3.0f; // a quarter period at speed 3
    // The times are increments and add up, so the phases are 0, a quarter and three quarters of a
    // period. The swell there is 0.5, 1 and 0, and each channel is colour times swell times 255,
    // truncated: green 0.9 gives 114 (0x72), then 229 (0xE5), then 0.
    const Step steps[] = {{0.0f, 0xFF3F723Fu}, {quarter, 0xFF7FE57Fu}, {2 * quarter, 0xFF000000u}};
    for (const Step& s : steps) {
        glow.update(s.dt);
        EXPECT_EQ(glow.getFactor(), s.factor) << s.dt;
    }
    const sGfxQuad before = quadAt(0, 0, a.get());
    renderer->drawQuad(&before);
    services.device->clearCalls();
    glow.begin();
    EXPECT_EQ(draws(*services.device).size(), 1u); // the quads before the glow go first
    EXPECT_TRUE(services.device->called("stage 1 ColorOp 4"));
    glow.end();
    EXPECT_TRUE(services.device->called("stage 1 ColorOp 0"));

    // Enabling again restarts the pulse at its middle.
    glow.setEnabled(false);
    glow.setEnabled(true);
    // The pulse was left at its lowest point, so without the restart a step of zero would still
    // give 0xFF000000.
    glow.update(0.0f);
    EXPECT_EQ(glow.getFactor(), 0xFF3F723Fu);
    renderer->endFrame();
}
