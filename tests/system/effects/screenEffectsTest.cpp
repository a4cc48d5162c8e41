// Burn stages, screen backgrounds and appear effects: particles from an
// in-memory catalogue on the recording device, the camera of the quad
// renderer.
#include "system/particleFixtures.h"
#include "system/shellFixture.h"

#include "system/effects/cAppearEffect.h"
#include "system/effects/cBackground.h"
#include "system/effects/cBurn.h"
#include "system/particles/cDirectRenderHost.h"
#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/widgets/cParticleEffect.h"

#include "cXML.h"

#include <algorithm>

using namespace particletest;

namespace {

// All three catalogue entries below load this one stream, so the tests can tell emitters apart
// only by their catalogue name.
const char* kStream = "quill-particles 1\nemitter stream\n layer a\n  rate 20\n  life 0.5\n end\nend\n";

// A parsed document that owns its nodes.
std::unique_ptr<Engine::cXML> parse(const std::string& text)
{
    return std::make_unique<Engine::cXML>(text.c_str(), text.size());
}

class ScreenEffects : public ::testing::Test {
protected:
    // The files, the renderer and the host must be ready before the manager, which receives the
    // device and host as plain pointers and owns neither here.
    void SetUp() override
    {
        putText(services.files, "fx/stream.pfx", kStream);
        putText(services.files, "particles/particles.xml",
                "<root><particles>"
                "<e name=\"smoke\" filename=\"fx/stream.pfx\" loop=\"-1\"/>"
                "<e name=\"fire\" filename=\"fx/stream.pfx\" loop=\"-1\"/>"
                "<e name=\"embers\" filename=\"fx/stream.pfx\" loop=\"-1\"/>"
                "</particles></root>");
        // At 800 by 600 the screen centre is (400, 300), the base of the anchored positions
        // expected below.
        gfxRenderer::getInstance()->init(5000, 800, 600);
        host = std::make_unique<cDirectRenderHost>(*services.device);
        sParticleSetup setup;
        setup.device = services.device;
        setup.host = host.get();
        g_explodingManager = new cExplodingManager(setup);
    }
    void TearDown() override
    {
        // The manager goes first, while the host and services members still exist; they are
        // destroyed only after TearDown. Effects local to a test body are already gone by now, so
        // they can still reach the manager in their destructors.
        delete g_explodingManager;
        g_explodingManager = nullptr;
        // Dropping the instance keeps a zoom or view offset set by one test from leaking into the
        // next.
        gfxRenderer::destroyInstance();
    }
    // Compares addresses only and never reads through the pointer, so it also works for an emitter
    // that no longer exists.
    static bool external(const cEmitter* emitter)
    {
        return std::find(g_externalEmitters.begin(), g_externalEmitters.end(), emitter) != g_externalEmitters.end();
    }

    shelltest::cShellServices services;
    std::unique_ptr<cDirectRenderHost> host;
};

} // namespace

TEST_F(ScreenEffects, BurnStagesFollowTheLevel)
{
    auto xml = parse(R"(<burn><s threshold="0.3" effect="fire"/><s threshold="0.6" effect="smoke"/></burn>)");
    cBurn burn(xml.get());
    ASSERT_EQ(burn.getStages().size(), 2u);
    EXPECT_FLOAT_EQ(burn.getStages()[0].threshold, 0.3f);
    burn.setPosition({40, 50});

    struct Step {
        float level;
        const char* effect; // null: nothing burns
    };
    // A stage burns while the level is strictly below its threshold, and the lower matching one
    // wins: 0.5 is below 0.6 only, giving smoke, while 0.2 is below both, giving fire. Exactly 0.3
    // is not below 0.3, so it falls back to smoke. The levels go up as well as down to show that
    // stages also switch back.
    const Step steps[] = {{0.7f, nullptr}, {0.5f, "smoke"}, {0.2f, "fire"}, {0.3f, "smoke"}, {1.0f, nullptr}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.level);
        burn.setLevel(s.level);
        EXPECT_EQ(burn.isBurning(), s.effect != nullptr);
        if (s.effect) {
            // Ends the test here on null, because the next line reads the emitter's name.
            ASSERT_NE(burn.getEmitter(), nullptr);
            EXPECT_EQ(burn.getEmitter()->getName(), s.effect);
            EXPECT_TRUE(external(burn.getEmitter()));
        } else {
            EXPECT_EQ(burn.getEmitter(), nullptr);
        }
    }
    // The same stage twice spawns once.
    burn.setLevel(0.5f);
    const cEmitter* first = burn.getEmitter();
    const size_t live = g_externalEmitters.size();
    // 0.4 lies between 0.3 and 0.6 like 0.5, so the stage is unchanged. The same pointer and the
    // same number of live emitters show that it was neither restarted nor doubled.
    burn.setLevel(0.4f);
    EXPECT_EQ(burn.getEmitter(), first);
    EXPECT_EQ(g_externalEmitters.size(), live);
    burn.draw();

    // Without stages nothing ever burns.
    cBurn none(nullptr);
    auto empty = parse("<burn/>");
    cBurn childless(empty.get());
    // Zero and negative levels would be below any positive threshold, so they would light a stage
    // if one existed.
    for (float level : {0.0f, -1.0f, 0.5f}) {
        none.setLevel(level);
        childless.setLevel(level);
        EXPECT_FALSE(none.isBurning());
        EXPECT_FALSE(childless.isBurning());
    }
}

TEST_F(ScreenEffects, BackgroundKeysReloadsAndAnchors)
{
    // Of the six entries four become emitters: "unknown" is not in the catalogue and the one with
    // only an id names no effect. Both are skipped without stopping the entries after them.
    auto xml = parse(R"(<screen><particles>
        <e name="smoke" id="smoke"/>
        <e name="fire" id="smoke2"/>
        <e name="embers" id="smoke"/>
        <e name="unknown" id="lost"/>
        <e id="nameless"/>
        <e name="fire" anchor="4" position="10 -20" id="centre"/>
    </particles></screen>)");
    cBackground background;
    const Engine::Vector2 offset(1, 2);
    background.load(xml.get(), &offset, true);
    // The third one's appended count (2) is taken by the second: it counts on.
    EXPECT_EQ(background.getCount(), 4u);
    ASSERT_NE(background.find("smoke"), nullptr);
    EXPECT_EQ(background.find("smoke2")->getName(), "fire");
    ASSERT_NE(background.find("smoke3"), nullptr);
    EXPECT_EQ(background.find("smoke3")->getName(), "embers");
    EXPECT_EQ(background.find("lost"), nullptr);
    const Engine::Vector2* at = background.find("centre")->getPosition();
    ASSERT_NE(at, nullptr);
    // Anchor 4 is the screen centre, to which the entry's position and the load offset are added:
    // x is 400 + 10 + 1 = 411 and y is 300 - 20 + 2 = 282.
    EXPECT_FLOAT_EQ(at->x, 400 + 10 + 1);
    EXPECT_FLOAT_EQ(at->y, 300 - 20 + 2);
    background.draw();

    // Loading again replaces the earlier set: both counts stay at 4 instead of reaching 8, and the
    // ids start over. The offset may be null.
    background.load(xml.get(), nullptr, true);
    EXPECT_EQ(background.getCount(), 4u);
    EXPECT_EQ(g_externalEmitters.size(), 4u);
    background.clear();
    EXPECT_TRUE(g_externalEmitters.empty());
}

namespace {

// Counts each signal so that a test can tell a missing one from a repeated one. The effect keeps
// this object's address after listen, so it must not be moved or copied while the effect runs.
struct sSignals {
    int appearStarted = 0, appearFinished = 0, disappearStarted = 0, disappearFinished = 0;
    void onAppearStarted(void*) { ++appearStarted; }
    void onAppearFinished(void*) { ++appearFinished; }
    void onDisappearStarted(void*) { ++disappearStarted; }
    void onDisappearFinished(void*) { ++disappearFinished; }
    void listen(iAppearEffect& e)
    {
        e.m_appearStarted.connect(this, &sSignals::onAppearStarted);
        e.m_appearFinished.connect(this, &sSignals::onAppearFinished);
        e.m_disappearStarted.connect(this, &sSignals::onDisappearStarted);
        e.m_disappearFinished.connect(this, &sSignals::onDisappearFinished);
    }
};

} // namespace

TEST_F(ScreenEffects, AppearEffectMovesTheCameraAndRestoresIt)
{
    gfxRenderer* renderer = gfxRenderer::getInstance();
    // Zoom and offset differ from their defaults, so a restore that merely reset the camera would
    // be noticed.
    renderer->setZoom(2.0f);
    renderer->setViewOffset(5, 7);
    auto xml = parse(R"(<dialog><appearing_effect delay="1.5" appear_time="1" appear_pos="0 0" appear_anchor="0"
                        appear_use_zoom="1"/></dialog>)");
    cAppearEffect effect;
    sSignals signals;
    signals.listen(effect);
    effect.load(xml.get(), "appearing_effect");
    EXPECT_TRUE(effect.isFinished());
    // Before any start the effect counts as finished, and applying it leaves the camera alone.
    effect.apply(true);
    EXPECT_FLOAT_EQ(renderer->getZoom(), 2.0f);

    effect.start(true);
    EXPECT_EQ(signals.appearStarted, 1);
    // During the delay the overlay waits collapsed at its start point.
    effect.update(1.0f);
    // apply(true) puts the overlay's camera in place and apply(false) brings back the one from
    // before, so the calls come in pairs around drawing.
    effect.apply(true);
    // The collapsed zoom is tested as nearly zero, not as exactly zero.
    EXPECT_LT(renderer->getZoom(), 1e-6f);
    effect.apply(false);
    float x = 0, y = 0;
    renderer->getViewOffset(&x, &y);
    EXPECT_FLOAT_EQ(renderer->getZoom(), 2.0f);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(y, 7);

    effect.update(0.5f); // the delay's rest
    // The delay of 1.5 is used up by 1.0 and 0.5, so this step is the first half of the one second
    // of appearing. The overlay then stands at zoom 0.5 although the scene runs at 2.
    effect.update(0.5f);
    effect.apply(true);
    EXPECT_NEAR(renderer->getZoom(), 0.5f, 1e-6f);
    effect.apply(false);
    effect.update(0.5f);
    EXPECT_TRUE(effect.isFinished());
    EXPECT_EQ(signals.appearFinished, 1);

    // A second run moves at once; disappearing ends with its own signal.
    effect.start(false);
    EXPECT_TRUE(effect.isDisappearing());
    // One second is enough to finish only because the delay of 1.5 is not waited for again.
    effect.update(1.0f);
    EXPECT_EQ(signals.disappearStarted, 1);
    EXPECT_EQ(signals.disappearFinished, 1);
    // Still 1 from the first run: disappearing does not raise the appear signal.
    EXPECT_EQ(signals.appearFinished, 1);
}

TEST_F(ScreenEffects, AppearEffectWithoutTimeIsFinishedAtOnce)
{
    gfxRenderer* renderer = gfxRenderer::getInstance();
    auto xml = parse(R"(<dialog appear_pos="10 10" appear_anchor="4"/>)");
    cAppearEffect effect;
    sSignals signals;
    signals.listen(effect);
    effect.load(xml.get(), "appearing_effect"); // no such child: the node's own keys
    effect.start(true);
    EXPECT_TRUE(effect.isFinished());
    effect.apply(true);
    EXPECT_FLOAT_EQ(renderer->getZoom(), 1.0f);
    effect.update(0.1f);
    EXPECT_EQ(signals.appearStarted, 1);
    // Without an appear time the start is signalled but the end is not, even after an update. A
    // caller that waits for the end must therefore ask isFinished as well.
    EXPECT_EQ(signals.appearFinished, 0);
}

TEST_F(ScreenEffects, ParticleWidgetPlacesItsEffectAndMask)
{
    // Without a name: no emitter, and nothing happens on any call.
    auto nameless = parse("<fx position='5 5'/>");
    cParticleEffect empty(1, nameless.get(), {0, 0}, true);
    EXPECT_EQ(empty.getEmitter(), nullptr);
    const Vector2 somewhere(3, 4);
    empty.setPosition(&somewhere);
    empty.setOrigin(&somewhere);
    empty.draw();

    // The widget starts hidden, and its mask carries an anchor different from the widget's, so
    // using the wrong one would shift the expected position.
    auto xml = parse("<fx name='smoke' position='10 20' anchor='4' visible='0'>"
                     "<mask anchor='2' position='1 2'/></fx>");
    cParticleEffect widget(2, xml.get(), {1, 1}, true);
    ASSERT_NE(widget.getEmitter(), nullptr);
    EXPECT_TRUE(external(widget.getEmitter()));
    EXPECT_FALSE(widget.isVisible());
    // The mask is placed by the widget's anchor, never its own.
    ASSERT_NE(widget.getMask(), nullptr);
    EXPECT_EQ(widget.getMask()->getAnchor(), 0);
    // Returns a copy of the current position, so each check reads it afresh. The cast is needed
    // because getMask gives a const sprite, while getPosition is called on a non-const one.
    auto maskAt = [&] { return *const_cast<gfxSprite*>(widget.getMask())->getPosition(); };
    // Screen centre, widget position plus constructor offset, then the mask's own position: x is
    // 400 + 11 + 1 = 412 and y is 300 + 21 + 2 = 323.
    EXPECT_FLOAT_EQ(maskAt().x, 400 + 11 + 1);
    EXPECT_FLOAT_EQ(maskAt().y, 300 + 21 + 2);
    const Vector2 origin(100, 50);
    widget.setOrigin(&origin);
    // The origin is added on top of the anchored place, moving x from 412 to 512.
    EXPECT_FLOAT_EQ(maskAt().x, 400 + 11 + 1 + 100);

    // Hidden, the manager still advances it; shown, it draws.
    g_explodingManager->update(0.5f);
    EXPECT_GT(widget.getEmitter()->getParticleCount(), 0);
    widget.setVisible(true);
    gfxRenderer::getInstance()->beginFrame();
    widget.draw();
    gfxRenderer::getInstance()->endFrame();

    // A new screen size: the next draw anchors it again.
    gfxRenderer::getInstance()->init(5000, 1000, 600);
    // The flag is raised by hand, and the draw that follows must notice it. With a width of 1000
    // the centre moves to 500, and the origin set earlier is kept: 500 + 11 + 1 + 100 = 612.
    gfxRenderer::s_screenChanged = true;
    widget.draw();
    EXPECT_FLOAT_EQ(maskAt().x, 500 + 11 + 1 + 100);
}
