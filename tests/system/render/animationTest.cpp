// Frame animations stepped with a fixed time step.
#include "system/shellFixture.h"

#include "system/render/gfxAnimation.h"
#include "system/render/gfxRenderer.h"

#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// A frame-list animation of n frames whose frame i has a rectangle i wide.
std::string frameList(int n, const std::string& attributes)
{
    // The attributes go in as written, so callers quote their values with single quotes. The loop
    // counts from 1 while getFrame() counts from 0, so frame 0 is 1 texel wide and frame 3 is 4
    // wide.
    std::string xml = "<anim " + attributes + ">";
    for (int i = 1; i <= n; ++i)
        xml += "<f rect='0 0 " + std::to_string(i) + " 1'/>";
    return xml + "</anim>";
}

// The frame is recorded once before the first update, so the result has steps + 1 entries and
// shows where the animation started.
std::vector<int> play(gfxAnimation& a, int steps, float dt)
{
    std::vector<int> shown{a.getFrame()};
    for (int i = 0; i < steps; ++i) {
        a.update(dt);
        shown.push_back(a.getFrame());
    }
    return shown;
}

} // namespace

TEST(Animation, ModesStepFramesInOrder)
{
    struct Case {
        const char* name;
        int frames, mode, steps;
        std::vector<int> shown;
    };
    // At 10 frames a second each update of 0.1 s is one step. Bounce shows an end frame once per
    // turn: 0 1 2 1 0, not 0 1 2 2 1. Backwards still starts at frame 0 and wraps to the last one
    // on its first step.
    const Case cases[] = {
        {"loop", 3, 0, 5, {0, 1, 2, 0, 1, 2}},
        {"once", 4, GFX_ANIM_ONCE, 5, {0, 1, 2, 3, 3, 3}},
        {"bounce", 3, GFX_ANIM_BOUNCE, 6, {0, 1, 2, 1, 0, 1, 2}},
        {"backwards", 4, GFX_ANIM_BACKWARDS, 5, {0, 3, 2, 1, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = parseXML(frameList(c.frames, "fps='10' mode='" + std::to_string(c.mode) + "'"));
        gfxAnimation a(node.get());
        EXPECT_EQ(a.getFrameCount(), c.frames);
        a.setPlaying(true);
        EXPECT_EQ(play(a, c.steps, 0.1f), c.shown);
        // The sprite state follows the frame: frame i is i + 1 texels wide.
        EXPECT_EQ(a.getWidth(), a.getFrame() + 1);
    }
}

TEST(Animation, LongStepAdvancesSeveralFramesAndKeepsTheRest)
{
    auto node = parseXML(frameList(5, "fps='10'"));
    gfxAnimation a(node.get());
    a.setPlaying(true);
    // 0.35 s at 0.1 s a frame is three whole steps, and the 0.05 s left over stays in the
    // accumulator for the next update.
    a.update(0.35f);
    EXPECT_EQ(a.getFrame(), 3);
    EXPECT_NEAR(a.getAccumulatedTime(), 0.05f, 1e-5);
    // Stopped, it stays put.
    a.setPlaying(false);
    a.update(1.0f);
    EXPECT_EQ(a.getFrame(), 3);
}

TEST(Animation, OnceModeStopsAndReplays)
{
    auto node = parseXML(frameList(4, "fps='20' mode='1'"));
    gfxAnimation a(node.get());
    a.setPlaying(true);
    // One second is twenty steps at 20 frames a second, far more than the four frames, so the
    // animation must stop on the last frame and not wrap.
    a.update(1.0f);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(a.getFrame(), 3);
    a.setFrame(0);
    a.setPlaying(true);
    // One frame's time after the rewind must give frame 1: nothing left of the long step may carry
    // over into the replay.
    a.update(0.05f);
    EXPECT_EQ(a.getFrame(), 1);
}

TEST(Animation, FrameIndexesOutOfRangeShowTheLastFrame)
{
    // Sprite keys from the outer node, frames and their offsets from the child.
    auto node = parseXML("<root>" + frameList(4, "hotspot='1 2' position='5 6'") + "</root>");
    gfxAnimation a(node.get(), "anim");
    a.setFrame(-1);
    EXPECT_EQ(a.getFrame(), 3);
    a.setFrame(9);
    EXPECT_EQ(a.getFrame(), 3);
    // The animation's hotspot offset and position apply to every frame.
    EXPECT_EQ(a.getHotspot(), Point(1, 2));
    EXPECT_EQ(a.getPosition()->x, 5);
}

TEST(Animation, BadFrameRateAndMissingChild)
{
    sLogCapture log;
    auto node = parseXML(frameList(2, "fps='0'"));
    gfxAnimation a(node.get());
    a.setPlaying(true);
    // With the unusable rate replaced, a step just over 1/30 s moves one frame. The small extra
    // keeps rounding from leaving the step short.
    a.update(1.0f / 30.0f + 1e-4f);
    EXPECT_EQ(a.getFrame(), 1);
    EXPECT_TRUE(log.has("(WW) Animation frame rate 0 is not usable"));

    auto root = parseXML("<root/>");
    gfxAnimation2 missing(root.get(), "strip");
    EXPECT_TRUE(log.has("Can't load 'strip' animation"));
    missing.setPlaying(true);
    EXPECT_FALSE(missing.isPlaying());
}

TEST(Animation, StripWrapsOntoFollowingRows)
{
    cShellServices services;
    gfxRenderer::getInstance()->init(16, 800, 600);
    auto* texture = new Engine::cTexture(
        services.device->createTexture(256, 256, platform::PixelFormat::A8R8G8B8, platform::Pool::Managed));
    {
        // The animation lives in this inner scope so that it is gone before the texture is
        // released below.
        auto node = parseXML("<strip fps='10' frames='10' rect='0 0 64 32'/>");
        gfxAnimation2 a(node.get());
        a.setTexture(texture);
        sGfxRect first;
        first.width = 64;
        first.height = 32;
        first.empty = false;
        a.setRect(first);
        // The constructor read the node before there was a texture or a first rectangle. The strip
        // is loaded again now that both are set.
        a.load(node.get());
        struct Case {
            int frame, shown;
            float x, y;
        };
        // The 256 wide texture holds four 64 wide frames a row, so frame 5 is column 1 of row 1,
        // at (64, 32). Past the end a strip wraps, 12 becoming 12 - 10 = 2, where a frame list
        // shows its last frame; -1 shows the last frame in both.
        const Case cases[] = {{0, 0, 0, 0}, {3, 3, 192, 0}, {4, 4, 0, 32}, {5, 5, 64, 32},
                              {9, 9, 64, 64}, {-1, 9, 64, 64}, {12, 2, 128, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.frame);
            a.setFrame(c.frame);
            EXPECT_EQ(a.getFrame(), c.shown);
            EXPECT_EQ(a.getRect().x, c.x);
            EXPECT_EQ(a.getRect().y, c.y);
        }
        a.setPlaying(true);
        EXPECT_TRUE(a.isPlaying());
    }
    // release() tells whether this was the last reference, and only then is the texture deleted
    // here.
    if (texture->release())
        delete texture;
    gfxRenderer::destroyInstance();
}
