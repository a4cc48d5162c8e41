// The splash: its pictures in turn with a fixed clock, taps, colours behind
// the pictures, data without pictures, and the shell around it.
#include "system/shellFixture.h"

#include "system/app/appScreens.h"
#include "system/app/cApp.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/screens/cSplash.h"
#include "system/sound/cGameSoundManager.h"

#include "cProfile.h"

#include <gtest/gtest.h>

#include <string>

using namespace shelltest;

namespace {

struct sStep {
    float at;     // seconds since loading
    int phase;
    int shown;
    float alpha;
};

class Splash : public testing::Test {
protected:
    void SetUp() override
    {
        gfxRenderer::getInstance()->init(256, 800, 600);
        std::vector<uint8_t> rgba(16 * 8 * 4, 255);
        services.files.files["gfx/a.png"] = gfxtest::encodePng(16, 8, rgba);
        services.files.files["gfx/b.png"] = gfxtest::encodePng(8, 4, rgba);
    }
    void TearDown() override { gfxRenderer::destroyInstance(); }

    void data(const std::string& body) { services.addFile("splash/splash.xml", "<splash " + body + "</splash>"); }
    // One frame as the shell runs it: update, then draw.
    int frame(cSplash& splash, float dt)
    {
        gfxRenderer::getInstance()->beginFrame();
        const int result = splash.update(dt);
        splash.draw();
        gfxRenderer::getInstance()->endFrame();
        return result;
    }

    cShellServices services;
};

} // namespace

// With the default speeds: the first picture at once for 3 s, out in 2 s;
// the second in over 2 s, held 3 s, out in 2 s; done one frame after the
// last fade. An alpha of exactly 0 takes the next picture one frame later.
TEST_F(Splash, PicturesInTurnWithTheDefaultSpeeds)
{
    data("><image texture='gfx/a.png'/><image texture='gfx/b.png' position='5 0'/>");
    cSplash splash;
    splash.prepare();
    ASSERT_TRUE(splash.loadStep());
    ASSERT_NE(splash.getImage(), nullptr);
    EXPECT_EQ(splash.getPhase(), cSplash::PHASE_HOLD);
    EXPECT_EQ(splash.getImage()->getAlpha(), 1.0f);
    // Centred on the screen by its texture's size.
    EXPECT_EQ(splash.getImage()->getAnchor(), GFX_ANCHOR_CENTER);
    EXPECT_EQ(splash.getImage()->getHotspot(), Point(8, 4));
    EXPECT_EQ(splash.getImage()->getWidth(), 16);

    const float dt = 0.25f;
    const sStep steps[] = {
        {2.75f, cSplash::PHASE_HOLD, 1, 1.0f},
        {3.0f, cSplash::PHASE_FADE_OUT, 1, 1.0f},
        {4.0f, cSplash::PHASE_FADE_OUT, 1, 0.5f},
        {5.0f, cSplash::PHASE_FADE_OUT, 1, 0.0f}, // exactly 0: still the first picture
        {5.25f, cSplash::PHASE_FADE_IN, 2, 0.0f},
        {6.25f, cSplash::PHASE_FADE_IN, 2, 0.5f},
        {7.25f, cSplash::PHASE_FADE_IN, 2, 1.0f}, // at 1, not above it: still fading in
        {7.5f, cSplash::PHASE_HOLD, 2, 1.0f},
        {10.5f, cSplash::PHASE_FADE_OUT, 2, 1.0f},
        {12.5f, cSplash::PHASE_FADE_OUT, 2, 0.0f},
        {12.75f, cSplash::PHASE_FINISHED, 2, 0.0f},
    };
    float now = 0;
    for (const sStep& s : steps) {
        SCOPED_TRACE(s.at);
        while (now + dt / 2 < s.at) {
            EXPECT_EQ(frame(splash, dt), 0);
            now += dt;
        }
        EXPECT_EQ(splash.getPhase(), s.phase);
        EXPECT_EQ(splash.getShownCount(), s.shown);
        EXPECT_NEAR(splash.getImage()->getAlpha(), s.alpha, 1e-5);
    }
    // The draw of the finishing frame found it done: the next update says so.
    EXPECT_EQ(frame(splash, dt), 1);
    EXPECT_EQ(frame(splash, dt), 1);
}

// Values of the root and the children, colours behind the pictures, and
// children without a texture skipped.
TEST_F(Splash, ChildValuesColoursAndSkippedChildren)
{
    data("timeout='1' speed_normal='2'>"
         "<image texture='gfx/a.png' back_color='FF404040'/>"
         "<image texture='gfx/missing.png' timeout='9'/>"
         "<image rect='0 0 4 4'/>"
         "<image texture='gfx/b.png' speed_hi='4'/>");
    cSplash splash;
    sLogCapture log;
    ASSERT_TRUE(splash.loadStep());
    EXPECT_EQ(splash.getSpeed(), 2.0f);
    services.device->clearCalls();
    frame(splash, 0.5f);
    EXPECT_TRUE(services.device->called("clear 1 0xff404040 1 0"));

    frame(splash, 0.5f); // held 1 s: fading out
    EXPECT_EQ(splash.getPhase(), cSplash::PHASE_FADE_OUT);
    frame(splash, 0.5f);
    frame(splash, 0.1f); // below 0: the next usable picture, two children on
    EXPECT_EQ(splash.getShownCount(), 4);
    EXPECT_EQ(splash.getPhase(), cSplash::PHASE_FADE_IN);
    EXPECT_EQ(splash.getImage()->getWidth(), 8);
    // The skipped child's timeout stayed; the colour did not.
    services.device->clearCalls();
    frame(splash, 0.5f);
    frame(splash, 0.1f);
    EXPECT_EQ(splash.getPhase(), cSplash::PHASE_HOLD);
    EXPECT_FALSE(services.device->called("clear 1 0xff404040 1 0"));
    for (int i = 0; i < 9 * 4 - 1; ++i)
        frame(splash, 0.25f);
    EXPECT_EQ(splash.getPhase(), cSplash::PHASE_HOLD);
    frame(splash, 0.25f);
    EXPECT_EQ(splash.getPhase(), cSplash::PHASE_FADE_OUT);
}

// Nothing to show: the splash reports done after its first draw, and an
// update before it ever loaded is harmless.
TEST_F(Splash, WithoutPicturesItFinishesAtOnce)
{
    const char* layouts[] = {nullptr, "<splash/>", "<splash><image/><image texture='gfx/none.png'/></splash>",
                             "<splash"};
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout ? layout : "no file");
        services.files.files.erase("splash/splash.xml");
        if (layout)
            services.addFile("splash/splash.xml", layout);
        cSplash splash;
        EXPECT_EQ(splash.update(0.1f), 0);
        splash.draw();
        ASSERT_TRUE(splash.loadStep());
        EXPECT_EQ(splash.getPhase(), cSplash::PHASE_FINISHED);
        EXPECT_EQ(frame(splash, 0.1f), 0);
        EXPECT_EQ(frame(splash, 0.1f), 1);
        splash.unload();
    }
}

namespace {

std::unique_ptr<iAppScreen> splashOnly(int mode)
{
    return mode == APP_MODE_SPLASH ? createAppScreen(mode) : nullptr;
}

class SplashInTheShell : public testing::Test {
protected:
    void SetUp() override
    {
        std::vector<uint8_t> rgba(16 * 8 * 4, 255);
        services.files.files["gfx/a.png"] = gfxtest::encodePng(16, 8, rgba);
        Engine::cProfile::clearValues<bool>();
        cApp::setScreenFactory(&splashOnly);
        cApp::init();
    }
    void TearDown() override
    {
        cApp::shutdown();
        cApp::setScreenFactory(nullptr);
        Engine::cProfile::clearValues<bool>();
    }
    void frame(float dt)
    {
        services.time.delta = dt;
        services.inputService->update();
        cApp::render();
        cApp::update(dt);
    }
    cSplash* splash() { return dynamic_cast<cSplash*>(cApp::getScreen(APP_MODE_SPLASH)); }

    cShellServices services;
};

} // namespace

// A tap while a picture is held fades it out at the high speed (1/3 s);
// another tap during the fade-out changes nothing; the next picture comes
// at the normal speed again.
TEST_F(SplashInTheShell, TapFadesOutQuickly)
{
    services.addFile("splash/splash.xml",
                     "<splash><image texture='gfx/a.png'/><image texture='gfx/a.png'/></splash>");
    frame(0.1f);
    frame(0.1f);
    frame(0.1f); // the splash's first look at the pointer only registers it
    ASSERT_EQ(cApp::s_mode, APP_MODE_SPLASH);
    ASSERT_NE(splash(), nullptr);
    ASSERT_EQ(splash()->getPhase(), cSplash::PHASE_HOLD);

    services.press(400, 300);
    frame(0.1f);
    EXPECT_EQ(splash()->getPhase(), cSplash::PHASE_FADE_OUT);
    EXPECT_EQ(splash()->getSpeed(), 3.0f);
    EXPECT_NEAR(splash()->getImage()->getAlpha(), 0.7f, 1e-5);
    services.release(); // a release is a change too, but the fade is under way
    frame(0.1f);
    EXPECT_EQ(splash()->getSpeed(), 3.0f);
    EXPECT_NEAR(splash()->getImage()->getAlpha(), 0.4f, 1e-5);
    frame(0.1f);
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ(splash()->getShownCount(), 2);
    EXPECT_EQ(splash()->getPhase(), cSplash::PHASE_FADE_IN);
    EXPECT_EQ(splash()->getSpeed(), 0.5f);
}

// A splash with nothing to show still leaves the game its singletons and
// hands over to the main menu.
TEST_F(SplashInTheShell, WithoutPicturesTheGameStillGetsItsSingletons)
{
    services.addFile("splash/splash.xml", "<splash><image/></splash>");
    frame(0.1f);
    ASSERT_EQ(cApp::s_mode, APP_MODE_SPLASH);
    for (int i = 0; i < 6 && cApp::s_mode == APP_MODE_SPLASH; ++i)
        frame(0.1f);
    EXPECT_EQ(cApp::s_mode, APP_MODE_MAIN_MENU);
    EXPECT_NE(g_gameSoundManager, nullptr);
    EXPECT_NE(g_explodingManager, nullptr);
}
