// The options: volumes reaching the profile, the sound manager and the
// settings; the fullscreen box through the graphics owner on the recording
// device; the reset of progress with its confirmation; opened from the main
// menu and from a mission.
#include "system/shellFixture.h"

#include "game/mission/savedGame.h"
#include "game/state/cGameState.h"
#include "system/app/appScreens.h"
#include "system/app/cApp.h"
#include "system/render/gfxRenderer.h"
#include "system/render/screenFade.h"
#include "system/screens/cOptions.h"
#include "system/screens/cOptionsScreen.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiCheckBox.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiSlider.h"

#include "cProfile.h"
#include "cSoundManager.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace shelltest;

namespace {

// Every widget is a 40x20 piece of one white texture; the dialog stays at
// the screen's top-left.
std::string button(const char* tag, int x, int y, const std::string& extra = "")
{
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return std::string("<") + tag + "><button " + extra + "><out texture='t.png' rect='0 0 40 20' position='" + at +
           "'/><pressed texture='t.png' rect='0 0 40 20' position='" + at +
           "'/><disabled texture='t.png' rect='0 20 40 20' position='" + at + "'/>" +
           (std::string(tag) == "btnfullscreen" ? "<out2 texture='t.png' rect='20 0 40 20' position='" + at + "'/>" : "") +
           "</button></" + tag + ">";
}

std::string dialog(bool twoButtons)
{
    return "<d>" + button("btnleft", 100, 400) + (twoButtons ? button("btnright", 200, 400) : "") + "</d>";
}

const std::string kOptions = "<options>" + button("btnleft", 100, 300) +
                             button("slidermusic", 100, 100, "length='100' min='0' max='100'") +
                             button("slidersound", 100, 150, "length='100' min='0' max='100'") +
                             button("btnreset", 100, 200) + button("btnfullscreen", 200, 200) +
                             button("btncredits", 300, 200) + button("btntellafriend", 300, 300) + "</options>";

void addOptionFiles(cShellServices& services)
{
    std::vector<uint8_t> white(64 * 64 * 4, 255);
    services.files.files["t.png"] = gfxtest::encodePng(64, 64, white);
    services.addFile("options/options.xml", kOptions);
    services.addFile("options/confirmation.xml", dialog(true));
    services.addFile("options/credits.xml", dialog(false));
    services.addFile("options/fullscreen.xml", dialog(false));
    services.addFile("options/fullscreen_change.xml", dialog(false));
}

// The other modes answer what the test tells them.
std::array<int, APP_MODE_COUNT> s_answers{};

class cAnsweringScreen : public iAppScreen {
public:
    explicit cAnsweringScreen(int mode) : m_mode(mode) {}
    void prepare() override {}
    bool loadStep() override { return true; }
    void unload() override {}
    int update(float) override { return std::exchange(s_answers[size_t(m_mode)], 0); }
    void draw() override {}

private:
    int m_mode;
};

std::unique_ptr<iAppScreen> realOptions(int mode)
{
    if (mode == APP_MODE_OPTIONS)
        return createAppScreen(mode);
    return std::make_unique<cAnsweringScreen>(mode);
}

// The real shell with the real options over screens that answer on demand.
class Options : public testing::Test {
protected:
    void SetUp() override
    {
        addOptionFiles(services);
        s_answers = {};
        Engine::cProfile::clearValues<bool>();
        resetScreenFade();
        sounds = std::make_unique<Engine::cSoundManager>();
        cApp::setScreenFactory(&realOptions);
        cApp::init();
        settle();
        goTo(APP_MODE_SPLASH, 1);
    }
    void TearDown() override
    {
        cApp::shutdown();
        cApp::setScreenFactory(nullptr);
        Engine::cProfile::clearValues<bool>();
        sounds.reset();
    }

    // One frame as the frame driver runs it; answers whether the options
    // closed in it.
    bool frame(float dt = 0.05f)
    {
        services.time.delta = dt;
        services.inputService->update();
        cApp::render();
        const bool wasOptions = cApp::s_mode == APP_MODE_OPTIONS;
        cApp::update(dt);
        return wasOptions && cApp::s_mode != APP_MODE_OPTIONS;
    }
    // Frames until the shell runs again (at most 40).
    void settle()
    {
        frame();
        for (int i = 0; i < 40 && cApp::getState() != cApp::STATE_RUNNING; ++i)
            frame();
    }
    void goTo(int from, int result)
    {
        ASSERT_EQ(cApp::s_mode, from);
        s_answers[size_t(from)] = result;
        settle();
    }
    // From the main menu, or from a mission reached through the mission list.
    void open(bool fromMission = false)
    {
        if (fromMission) {
            Engine::cProfile::setValue<bool>("comics_shown", true);
            goTo(APP_MODE_MAIN_MENU, 2);
            goTo(APP_MODE_SELECTION, 3);
            goTo(APP_MODE_MISSION, 4);
        } else {
            goTo(APP_MODE_MAIN_MENU, 1);
        }
        auto* screen = dynamic_cast<cOptionsScreen*>(cApp::getScreen(APP_MODE_OPTIONS));
        options = screen ? screen->getOptions() : nullptr;
    }
    bool click(int x, int y)
    {
        services.press(x, y);
        bool closes = frame();
        services.release();
        closes = frame() || closes;
        return closes;
    }
    bool enabled(int id) { return options->getManager()->findById(id)->isEnabled(); }

    cShellServices services;
    std::unique_ptr<Engine::cSoundManager> sounds;
    cOptions* options = nullptr;
};

} // namespace

// Slider moves reach the profile and the sound manager at the next sync
// only when they exceed 1 on the 0..100 scale; the settings file gets the
// volumes when the sound manager closes.
TEST_F(Options, VolumesReachTheProfileTheSoundManagerAndTheSettings)
{
    ASSERT_TRUE(sounds->isInitialized());
    sounds->setMusicVolume(0.5f);
    sounds->setSoundVolume(0.5f);
    cGameState* state = cGameState::getInstance();
    ASSERT_NE(state, nullptr);
    state->setFloat("Music", 0.5f);
    open();
    EXPECT_FLOAT_EQ(options->getMusicSlider()->getValue(), 50.0f);
    EXPECT_FLOAT_EQ(options->getSoundSlider()->getValue(), 50.0f);

    struct Step {
        float music, sound;
        float dt;            // the sync runs when 0.2 s have passed since the last
        float wantMusic, wantSound;
    };
    const Step steps[] = {
        {50.8f, 49.2f, 0.2f, 0.5f, 0.5f},    // within 1: nothing
        {51.5f, 50.0f, 0.2f, 0.515f, 0.5f},  // the music moved by more than 1
        {80.0f, 20.0f, 0.1f, 0.515f, 0.5f},  // not yet time to sync
        {80.0f, 20.0f, 0.1f, 0.8f, 0.2f},
        {0.0f, 100.0f, 0.2f, 0.0f, 1.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.music);
        options->getMusicSlider()->setValue(s.music);
        options->getSoundSlider()->setValue(s.sound);
        EXPECT_FALSE(frame(s.dt));
        EXPECT_NEAR(state->getFloat("Music", -1), s.wantMusic, 1e-5);
        EXPECT_NEAR(sounds->getMusicVolume(), s.wantMusic, 1e-5);
        EXPECT_NEAR(sounds->getSoundVolume(), s.wantSound, 1e-5);
    }
    EXPECT_NEAR(state->getFloat("Sound", -1), 1.0f, 1e-5);
    EXPECT_TRUE(click(110, 310));
    sounds->shutdown();
    ASSERT_NE(services.settings.find("Sound", "Music"), nullptr);
    EXPECT_NEAR(std::stof(*services.settings.find("Sound", "Music")), 0.0f, 1e-5);
    EXPECT_NEAR(std::stof(*services.settings.find("Sound", "Sound")), 1.0f, 1e-5);
}

// Where the windowed game fits the desktop, the box writes the setting and
// the graphics owner switches at its next present.
TEST_F(Options, FullscreenToggleSwitchesTheDisplayAtTheNextFrame)
{
    open();
    ASSERT_FALSE(options->getFullscreenBox()->getState());
    EXPECT_FALSE(click(210, 210));
    EXPECT_TRUE(options->getFullscreenBox()->getState());
    EXPECT_EQ(*services.settings.find("graphics", "fullscreen"), "1");
    ASSERT_NE(options->getNotice(), nullptr);
    EXPECT_TRUE(services.graphics->isModeChangePending());
    services.graphics->present();
    EXPECT_TRUE(services.graphics->isFullscreen());
    EXPECT_FALSE(services.graphics->isModeChangePending());

    // The notice has the input until its button closes it.
    EXPECT_FALSE(click(110, 410));
    EXPECT_EQ(options->getNotice(), nullptr);
    // And back to a window.
    EXPECT_FALSE(click(210, 210));
    EXPECT_FALSE(options->getFullscreenBox()->getState());
    EXPECT_EQ(*services.settings.find("graphics", "fullscreen"), "0");
    services.graphics->present();
    EXPECT_FALSE(services.graphics->isFullscreen());
}

// The reset: the right button only hides the question; the left deletes the
// saved mission, starts the player anew with the volumes kept, and closes.
TEST_F(Options, ResetAsksFirstAndKeepsTheVolumes)
{
    cGameState* state = cGameState::getInstance();
    state->setStars(7);
    state->setFloat("Music", 0.3f);
    state->setFloat("Sound", 0.6f);
    // What deleting the saved mission also clears (the memory file system
    // here keeps files it is asked to delete).
    setPrizeBoxTaken(true);
    open(false);
    EXPECT_TRUE(enabled(cOptions::ID_RESET));
    EXPECT_FALSE(click(110, 210));
    ASSERT_TRUE(options->getConfirmation()->isVisible());
    EXPECT_FALSE(click(210, 410)); // keep it
    EXPECT_FALSE(options->getConfirmation()->isVisible());
    EXPECT_EQ(state->getStars(), 7);
    EXPECT_TRUE(isPrizeBoxTaken());

    EXPECT_FALSE(click(110, 210));
    ASSERT_TRUE(options->getConfirmation()->isVisible());
    EXPECT_TRUE(click(110, 410)); // start over: the options close
    EXPECT_FALSE(isPrizeBoxTaken());
    state = cGameState::getInstance();
    EXPECT_EQ(state->getStars(), 0);
    EXPECT_NEAR(state->getFloat("Music", -1), 0.3f, 1e-5);
    EXPECT_NEAR(state->getFloat("Sound", -1), 0.6f, 1e-5);
}

TEST_F(Options, CreditsTakeTheInputUntilClosedAndTheBackKeyClosesWhatIsOnTop)
{
    open();
    EXPECT_FALSE(click(310, 210));
    ASSERT_TRUE(options->getCredits()->isVisible());
    // While the credits show, the options' own close button is not reached.
    EXPECT_FALSE(click(110, 310));
    EXPECT_TRUE(options->getCredits()->isVisible());
    EXPECT_FALSE(click(110, 410));
    EXPECT_FALSE(options->getCredits()->isVisible());
    EXPECT_TRUE(click(110, 310));

    // The back key closes the credits first, then the options.
    open();
    EXPECT_FALSE(click(310, 210));
    ASSERT_TRUE(options->getCredits()->isVisible());
    cApp::onChar(27);
    EXPECT_FALSE(frame());
    EXPECT_FALSE(options->getCredits()->isVisible());
    cApp::onChar(27);
    EXPECT_TRUE(frame());
    EXPECT_EQ(cApp::s_mode, APP_MODE_MAIN_MENU);
}

TEST_F(Options, WithoutItsLayoutTheScreenClosesAtOnce)
{
    // The shell makes the options at start-up: start it again without the file.
    cApp::shutdown();
    services.files.files.erase("options/options.xml");
    sLogCapture log;
    cApp::init();
    settle();
    goTo(APP_MODE_SPLASH, 1);
    EXPECT_TRUE(log.has("(EE) Can't open options/options.xml"));
    open();
    EXPECT_TRUE(frame());
    EXPECT_EQ(cApp::s_mode, APP_MODE_MAIN_MENU);
}

namespace {

// A too small desktop: the windowed game with its frame would not fit.
class OptionsOnASmallDesktop : public Options {
protected:
    void SetUp() override
    {
        services.graphics.reset();
        services.graphics = std::make_unique<Engine::cGraphics>(
            std::make_unique<gfxtest::cFakeDisplay>(800, 600, 4),
            [this](void*, const platform::PresentParams& p, std::string*) {
                auto dev = std::make_unique<platform::cRecordingDevice>();
                dev->reset(p);
                services.device = dev.get();
                return dev;
            });
        Options::SetUp();
    }
};

} // namespace

TEST_F(OptionsOnASmallDesktop, FullscreenStaysOnAndSaysWhy)
{
    ASSERT_TRUE(services.graphics->isFullscreen());
    open();
    ASSERT_TRUE(options->getFullscreenBox()->getState());
    EXPECT_FALSE(click(210, 210));
    EXPECT_TRUE(options->getFullscreenBox()->getState());
    EXPECT_EQ(*services.settings.find("graphics", "fullscreen"), "1");
    EXPECT_NE(options->getNotice(), nullptr);
    EXPECT_FALSE(services.graphics->isModeChangePending());
}

TEST_F(Options, OpenedFromTheMenuOrAMissionReturnsThere)
{
    open();
    ASSERT_EQ(cApp::s_mode, APP_MODE_OPTIONS);
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->isOpenedFromMission());
    EXPECT_TRUE(options->getManager()->findById(cOptions::ID_RESET)->isEnabled());
    EXPECT_TRUE(click(110, 310));
    EXPECT_EQ(cApp::s_mode, APP_MODE_MAIN_MENU);

    open(true);
    ASSERT_EQ(cApp::s_mode, APP_MODE_OPTIONS);
    EXPECT_TRUE(options->isOpenedFromMission());
    EXPECT_FALSE(options->getManager()->findById(cOptions::ID_RESET)->isEnabled());
    EXPECT_FALSE(click(110, 210));
    EXPECT_FALSE(options->getConfirmation()->isVisible());
    EXPECT_TRUE(click(110, 310));
    EXPECT_EQ(cApp::s_mode, APP_MODE_MISSION);

    // Back in the menu the reset is there again.
    s_answers[APP_MODE_MISSION] = 6;
    settle();
    open();
    EXPECT_FALSE(options->isOpenedFromMission());
    EXPECT_TRUE(options->getManager()->findById(cOptions::ID_RESET)->isEnabled());
}
