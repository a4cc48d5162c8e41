// The frame keeper over the recording device: a frame that repeats the one on
// screen reaches the device not at all; anything that could change the
// picture makes the frame drawn and shown.
#include "cFrameKeeper.h"
#include "platform/recordingDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Engine;
using namespace platform;

namespace {

// Sends small frames through a cFrameKeeper that owns a cRecordingDevice and judges the keeper by
// the call lines the device wrote down. The fixture draws through the keeper and holds the device
// only to read that record. frame() empties the record, draws one quad and presents, so its result
// is what that single frame cost the device; draws() boils it down to a count. A frame is told by
// its starting states as well as its calls, so a new keeper needs two frames before it can fall
// silent.
struct sVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

struct Keeper : ::testing::Test {
    // Borrowed: the keeper owns the device, so this pointer is good only while the keeper lives.
    cRecordingDevice* device = nullptr;
    std::unique_ptr<cFrameKeeper> keeper;
    // Declared after the keeper and so destroyed before it: the texture goes while its maker still
    // exists.
    std::unique_ptr<iTexture> texture;
    // Handed to the draws by address, so a test can move a corner between two frames.
    sVertex quad[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 0},
                       {10, 0, 0, 0xFFFFFFFF, 1, 0},
                       {0, 10, 0, 0xFFFFFFFF, 0, 1},
                       {10, 10, 0, 0xFFFFFFFF, 1, 1}};
    const uint16_t indices[6] = {0, 1, 2, 1, 2, 3};

    void SetUp() override
    {
        auto d = std::make_unique<cRecordingDevice>();
        PresentParams params;
        d->reset(params);
        // Taken before the move below, which leaves d null.
        device = d.get();
        keeper = std::make_unique<cFrameKeeper>(std::move(d));
        // Set outright, since without keeping the calls pass straight to the device and no frame
        // could be silent.
        keeper->setKeeping(true);
        const uint32_t pixels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
        texture = keeper->createTexture(2, 2, PixelFormat::A8R8G8B8, pixels);
    }

    // A frame as the game's renderer draws one, with the extra calls before
    // its present; the lines that reached the device.
    std::vector<std::string> frame(const std::function<void()>& extra = {})
    {
        // Drops what earlier frames and setup left, so the result holds this frame alone.
        device->clearCalls();
        keeper->clear(clear::Target | clear::Stencil, 0xFF000000u, 1, 0);
        keeper->beginScene();
        keeper->setTexture(0, texture.get());
        keeper->setRenderState(RenderState::AlphaBlend, 1);
        keeper->setVertexLayout(vertex::kSprite);
        keeper->drawIndexedPrimitiveUP(Primitive::TriangleList, 0, 4, 2, indices, quad, sizeof(sVertex));
        // Runs after the draw: a state set here leaves this frame's quad as it was and becomes a
        // starting state of the next frame.
        if (extra)
            extra();
        keeper->endScene();
        keeper->present();
        return device->calls;
    }

    size_t draws(const std::vector<std::string>& calls) const
    {
        size_t n = 0;
        // rfind from position 0 can match only at the start, so this is a prefix test, and its
        // truth adds 0 or 1. A clear, one draw and a present give 2, the count of a frame that was
        // drawn and shown.
        for (const std::string& c : calls)
            n += c.rfind("draw", 0) == 0 || c == "present";
        return n;
    }
};

} // namespace

TEST_F(Keeper, RepeatedFrameReachesNothingAndAChangeIsDrawn)
{
    EXPECT_EQ(draws(frame()), 2u) << "the first frame is drawn and shown";
    // The second starts from the states the first left (its texture bound):
    // it is drawn too.
    EXPECT_EQ(draws(frame()), 2u);
    EXPECT_TRUE(frame().empty()) << "the same frame again costs the device nothing";
    EXPECT_TRUE(frame().empty());
    // Four frames have run, but only the two silent ones count.
    EXPECT_EQ(keeper->getUnchangedStreak(), 2u);
    EXPECT_EQ(keeper->getFramesKept(), 2u);

    // The address given to the draw stays the same, so only a comparison of the vertex contents
    // can notice this.
    quad[3].x = 11; // one corner moved
    const std::vector<std::string> moved = frame();
    EXPECT_EQ(draws(moved), 2u);
    EXPECT_EQ(moved.front(), "clear 5 0xff000000 1 0") << "replayed in the order it was drawn";
    EXPECT_EQ(keeper->getUnchangedStreak(), 0u);
    // One changed frame is enough here: it started with the texture already bound, just as this
    // one does.
    EXPECT_TRUE(frame().empty());
}

TEST_F(Keeper, AnythingThatMayChangeThePictureShowsTheFrame)
{
    // Each case happens between two otherwise equal frames (or during the
    // second); the second frame must then be drawn and shown.
    struct Case {
        // A case fills one of the two hooks; an empty one is skipped.
        const char* what;
        std::function<void(Keeper&)> between;
        std::function<void(Keeper&)> during;
    };
    const Case cases[] = {
        {"the window was uncovered", [](Keeper& k) { k.keeper->invalidate(); }, {}},
        {"a texture was written",
         [](Keeper& k) {
             unsigned pitch = 0;
             uint8_t* rows = k.texture->lock(pitch, false);
             ASSERT_NE(rows, nullptr);
             rows[0] = 7;
             k.texture->unlock();
         },
         {}},
        {"the back buffer was reset", [](Keeper& k) { k.keeper->reset(PresentParams{}); }, {}},
        {"drawn past the keeper", {}, [](Keeper& k) { k.keeper->drawDirectly(); }},
        {"pixels were read", {}, [](Keeper& k) { k.keeper->readPixels({0, 0, 1, 1}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two frames settle the starting states after the previous case, and the third proves the
        // keeper silent, so a later draw can only be due to the case.
        frame();
        frame();
        ASSERT_TRUE(frame().empty());
        if (c.between)
            c.between(*this);
        std::function<void()> during;
        if (c.during)
            during = [&] { c.during(*this); };
        const std::vector<std::string> calls = frame(during);
        EXPECT_EQ(draws(calls), 2u);
        EXPECT_EQ(calls.back(), "present");
    }
}

TEST_F(Keeper, SameCallsFromOtherStatesAreDrawn)
{
    // The frame sets a blend after its draw: the next frame's draw starts
    // from that blend, not from the one the frame on screen started from.
    const auto blendAfter = [this] { keeper->setRenderState(RenderState::DestBlend, uint32_t(BlendFactor::One)); };
    // The premise: were the blend One already, setting it would not alter the next frame's start.
    ASSERT_NE(keeper->getRenderState(RenderState::DestBlend), uint32_t(BlendFactor::One));
    EXPECT_EQ(draws(frame(blendAfter)), 2u);
    EXPECT_EQ(draws(frame(blendAfter)), 2u) << "same calls, other starting states";
    // The second frame both began and ended with One, so the third matches it in calls and in
    // starting states.
    EXPECT_TRUE(frame(blendAfter).empty());
}

TEST_F(Keeper, TextureFreedMidFrameIsDrawnBeforeItGoes)
{
    frame();
    auto doomed = keeper->createTexture(1, 1, PixelFormat::A8R8G8B8, Pool::Managed);
    device->clearCalls();
    keeper->setTexture(0, doomed.get());
    keeper->drawIndexedPrimitiveUP(Primitive::TriangleList, 0, 4, 2, indices, quad, sizeof(sVertex));
    EXPECT_TRUE(device->calls.empty()) << "kept until present";
    // With the binding gone, only the held draw still needs the texture when it is destroyed.
    keeper->setTexture(0, nullptr);
    doomed.reset();
    EXPECT_EQ(device->count("drawIndexedUP"), 1u) << "drawn while its texture lived";
    keeper->present();
    EXPECT_TRUE(device->called("present"));
}

TEST_F(Keeper, CallersSeeTheirStatesWhileTheDeviceLags)
{
    frame();
    device->clearCalls();
    keeper->setRenderState(RenderState::DestBlend, uint32_t(BlendFactor::One));
    keeper->setStageState(0, StageState::MagFilter, uint32_t(Filter::Linear));
    keeper->setTexture(1, texture.get());
    const float m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    keeper->setTransform(Transform::Projection, m);
    // The four settings above are held back, so the getters below can't be answered from the
    // device's current states.
    EXPECT_TRUE(device->calls.empty());
    EXPECT_EQ(keeper->getRenderState(RenderState::DestBlend), uint32_t(BlendFactor::One));
    EXPECT_EQ(keeper->getStageState(0, StageState::MagFilter), uint32_t(Filter::Linear));
    EXPECT_EQ(keeper->getTexture(1), texture.get());
    float back[16] = {};
    keeper->getTransform(Transform::Projection, back);
    EXPECT_EQ(back[12], 5.f);
    // Presenting brings the device up to the held states, even with nothing drawn.
    keeper->present();
    EXPECT_EQ(device->getRenderState(RenderState::DestBlend), uint32_t(BlendFactor::One));
    EXPECT_NE(device->getTexture(1), nullptr);
}

TEST_F(Keeper, NotKeepingEveryCallGoesStraightThrough)
{
    keeper->setKeeping(false);
    device->clearCalls();
    keeper->drawIndexedPrimitiveUP(Primitive::TriangleList, 0, 4, 2, indices, quad, sizeof(sVertex));
    EXPECT_EQ(device->count("drawIndexedUP"), 1u);
    // Two presents with nothing between them both arrive, where a keeping keeper would drop a
    // repeat.
    keeper->present();
    keeper->present();
    EXPECT_EQ(device->count("present"), 2u);
}
