// The application shell on the recording device: start-up, the mode
// transitions by their table, the back request, the exit confirmation, the
// play link, the pointer model and text lookup.
#include "system/shellFixture.h"

#include "game/state/cGameState.h"
#include "game/state/cPerks.h"
#include "game/state/cPriceTable.h"
#include "game/state/cSuppliesControl.h"
#include "game/towers/cTowersHierarchy.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxRenderer.h"
#include "system/render/screenFade.h"
#include "system/screens/cPlaceholderScreen.h"
#include "system/sound/cGameSoundManager.h"
#include "system/widgets/cExitQuestion.h"

#include "cProfile.h"
#include "iXML.h"
#include "platformHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace shelltest;

namespace {

// What each scripted screen did and will answer.
struct sScript {
    int created = 0, prepared = 0, unloaded = 0, loadSteps = 0, updates = 0, draws = 0;
    int stepsToLoad = 1;
    int nextResult = 0;
    float lastDt = -1;
};
std::array<sScript, APP_MODE_COUNT> s_scripts;
bool s_noScreens = false;

class cScriptedScreen : public iAppScreen {
public:
    explicit cScriptedScreen(int mode) : m_mode(mode) { ++script().created; }
    void prepare() override
    {
        ++script().prepared;
        m_steps = 0;
    }
    bool loadStep() override
    {
        ++script().loadSteps;
        return ++m_steps >= script().stepsToLoad;
    }
    void unload() override { ++script().unloaded; }
    int update(float dt) override
    {
        sScript& s = script();
        ++s.updates;
        s.lastDt = dt;
        const int r = s.nextResult;
        s.nextResult = 0;
        return r;
    }
    void draw() override { ++script().draws; }

private:
    sScript& script() { return s_scripts[size_t(m_mode)]; }
    int m_mode;
    int m_steps = 0;
};

std::unique_ptr<iAppScreen> scriptedScreen(int mode)
{
    if (s_noScreens)
        return nullptr;
    return std::make_unique<cScriptedScreen>(mode);
}

std::vector<std::string> s_opened;
bool recordUrl(const std::string& url)
{
    s_opened.push_back(url);
    return true;
}

class Shell : public testing::Test {
protected:
    void SetUp() override
    {
        s_scripts = {};
        s_noScreens = false;
        s_opened.clear();
        Engine::cProfile::clearValues<bool>();
        Engine::clearQuitRequest();
        resetScreenFade();
        cApp::setScreenFactory(&scriptedScreen);
        cApp::setUrlOpener(&recordUrl);
        cApp::setPlayUrlFile(playUrl);
        std::remove(playUrl.c_str());
        cApp::init();
    }
    void TearDown() override
    {
        cApp::shutdown();
        cApp::setScreenFactory(nullptr);
        cApp::setDialogFactory(nullptr);
        cApp::setUrlOpener(nullptr);
        cApp::setPlayUrlFile("play.url");
        std::remove(playUrl.c_str());
        Engine::cProfile::clearValues<bool>();
        Engine::clearQuitRequest();
    }

    // One frame as the frame driver runs it: input, render, update.
    void frame(float dt = 0.1f)
    {
        services.time.delta = dt;
        services.time.total += dt;
        services.inputService->update();
        cApp::render();
        cApp::update(dt);
    }
    // Frames until the shell is running (at most 20).
    void settle()
    {
        for (int i = 0; i < 20 && cApp::getState() != cApp::STATE_RUNNING; ++i)
            frame();
    }
    void answer(int mode, int result) { s_scripts[size_t(mode)].nextResult = result; }

    cShellServices services;
    // One file per process: the test runner runs the tests of this file side by side.
    std::string playUrl = testing::TempDir() + "shell_play_" + std::to_string(getpid()) + ".url";
};

} // namespace

TEST_F(Shell, StartsIntoTheSplashThroughTheLoadingState)
{
    EXPECT_EQ(cApp::getState(), cApp::STATE_START);
    EXPECT_EQ(cApp::s_mode, APP_MODE_NONE);
    frame();
    EXPECT_EQ(cApp::getState(), cApp::STATE_LOADING);
    EXPECT_EQ(cApp::s_mode, APP_MODE_SPLASH);
    EXPECT_TRUE(gfxRenderer::hasInstance());
    EXPECT_EQ(gfxRenderer::s_screenWidth, 800);
    for (int mode = APP_MODE_SPLASH; mode <= APP_MODE_OPTIONS; ++mode)
        EXPECT_EQ(s_scripts[size_t(mode)].created, 1) << mode;
    EXPECT_EQ(s_scripts[APP_MODE_COMICS].created, 0);

    const int resets = services.time.resets;
    frame();
    EXPECT_EQ(cApp::getState(), cApp::STATE_RUNNING);
    EXPECT_EQ(services.time.resets, resets + 1);
    // While loading nothing but the clear reached the screen; now the splash draws.
    EXPECT_EQ(s_scripts[APP_MODE_SPLASH].draws, 0);
    frame();
    EXPECT_EQ(s_scripts[APP_MODE_SPLASH].draws, 1);
}

TEST_F(Shell, EveryFrameIsClearedAlsoWhileLoading)
{
    s_scripts[APP_MODE_SPLASH].stepsToLoad = 5;
    frame();
    frame();
    ASSERT_EQ(cApp::getState(), cApp::STATE_LOADING);
    services.device->clearCalls();
    frame();
    EXPECT_TRUE(services.device->called("clear 5 0xff000000 1 0"));
    EXPECT_EQ(services.device->count("beginScene"), 1u);
    EXPECT_EQ(services.device->count("endScene"), 1u);
}

TEST_F(Shell, TransitionsFollowTheTable)
{
    settle();
    ASSERT_EQ(cApp::s_mode, APP_MODE_SPLASH);
    // Preloads take two steps, so a loading state shows for a frame.
    for (sScript& script : s_scripts)
        script.stepsToLoad = 2;
    struct Step {
        const char* name;
        int result;          // the current screen's answer; -1: the back request instead
        int mode;            // the mode afterwards
        bool loads;          // passes through the loading state
    };
    const Step steps[] = {
        {"splash done", 1, APP_MODE_MAIN_MENU, true},
        {"main menu options", 1, APP_MODE_OPTIONS, true},
        {"options close", 1, APP_MODE_MAIN_MENU, false},
        {"main menu unknown result", 7, APP_MODE_MAIN_MENU, false},
        {"main menu play, first time: fade, comics", 2, APP_MODE_COMICS, true},
        {"comics done", 1, APP_MODE_SELECTION, true},
        {"selection shop", 2, APP_MODE_SHOP, true},
        {"shop back", -1, APP_MODE_SELECTION, false},
        {"selection shop again", 2, APP_MODE_SHOP, true},
        {"shop close", 1, APP_MODE_SELECTION, false},
        {"selection mission", 3, APP_MODE_MISSION, true},
        {"mission options", 4, APP_MODE_OPTIONS, true},
        {"options close to the mission", 1, APP_MODE_MISSION, false},
        {"mission shop", 2, APP_MODE_SHOP, true},
        {"shop close to the mission", 1, APP_MODE_MISSION, false},
        {"mission shop from its menu", 1, APP_MODE_SHOP, true},
        {"shop back to the mission", -1, APP_MODE_MISSION, false},
        {"mission list", 3, APP_MODE_SELECTION, true},
        {"selection back", -1, APP_MODE_MAIN_MENU, true},
        {"main menu play again: no comics", 2, APP_MODE_SELECTION, true},
        {"selection main menu", 1, APP_MODE_MAIN_MENU, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const int from = cApp::s_mode;
        if (s.result < 0)
            cApp::onChar(27);
        else
            answer(from, s.result);
        frame();
        bool loaded = cApp::getState() == cApp::STATE_LOADING || cApp::getState() == cApp::STATE_FADING;
        for (int i = 0; i < 30 && cApp::getState() != cApp::STATE_RUNNING; ++i)
            frame();
        EXPECT_EQ(cApp::s_mode, s.mode);
        EXPECT_EQ(loaded, s.loads);
        EXPECT_EQ(cApp::getState(), cApp::STATE_RUNNING);
        if (s.mode == APP_MODE_OPTIONS) {
            EXPECT_EQ(cApp::s_optionsReturnMode, from);
        }
        if (s.mode == APP_MODE_SHOP) {
            EXPECT_EQ(cApp::s_shopReturnMode, from);
            // Only the shop before the next mission offers to continue.
            EXPECT_EQ(cApp::s_shopShowContinue, from == APP_MODE_MISSION && s.result == 2);
        }
    }
    // The comics existed only while they were shown; the splash is gone for good.
    EXPECT_EQ(cApp::getScreen(APP_MODE_COMICS), nullptr);
    EXPECT_EQ(cApp::getScreen(APP_MODE_SPLASH), nullptr);
    EXPECT_EQ(s_scripts[APP_MODE_COMICS].created, 1);
    EXPECT_TRUE(Engine::cProfile::getValue<bool>("comics_shown"));
    // The selection screen's loading made the upgrade tree.
    EXPECT_NE(g_towersHierarchy, nullptr);
}

// The game's singletons exist from the first update to the shutdown, the
// services that read the player's state answer from it, and a profile
// switch gives a new game state.
TEST_F(Shell, GameSingletonsLiveFromTheFirstUpdateToTheShutdown)
{
    EXPECT_EQ(cGameState::getInstance(), nullptr);
    EXPECT_FALSE(cApp::hasBoughtStars());
    EXPECT_EQ(cApp::getPromocode(), "");
    EXPECT_EQ(cApp::getBackupSummary(), "");
    frame();
    ASSERT_NE(cGameState::getInstance(), nullptr);
    EXPECT_NE(cPerks::getInstance(), nullptr);
    EXPECT_NE(cPriceTable::getInstance(), nullptr);
    EXPECT_NE(cSuppliesControl::getInstance(), nullptr);
    EXPECT_NE(g_explodingManager, nullptr);
    EXPECT_NE(g_gameSoundManager, nullptr);

    cGameState* state = cGameState::getInstance();
    EXPECT_FALSE(cApp::hasBoughtStars());
    state->setInt("buy_stars_count", 2);
    EXPECT_TRUE(cApp::hasBoughtStars());
    state->setString("promocode", "INKWELL");
    EXPECT_TRUE(cApp::hasPromocode());
    EXPECT_EQ(cApp::getPromocode(), "INKWELL");
    state->setInt("finish_missions_count", 3);
    EXPECT_EQ(cApp::getBackupSummary(), "Missions: 3, Score: 0");

    cApp::onReloadProfile();
    ASSERT_NE(cGameState::getInstance(), nullptr);
    EXPECT_TRUE(cApp::s_backupEnabled);

    // The main menu's quality change rebuilds the particle manager when the
    // menu is left.
    settle();
    answer(APP_MODE_SPLASH, 1);
    frame();
    settle();
    ASSERT_EQ(cApp::s_mode, APP_MODE_MAIN_MENU);
    cApp::s_particleRebuildRequest = true;
    cApp::setMode(APP_MODE_SELECTION, true);
    EXPECT_FALSE(cApp::s_particleRebuildRequest);
    EXPECT_NE(g_explodingManager, nullptr);

    cApp::shutdown();
    EXPECT_EQ(cGameState::getInstance(), nullptr);
    EXPECT_EQ(cPerks::getInstance(), nullptr);
    EXPECT_EQ(cPriceTable::getInstance(), nullptr);
    EXPECT_EQ(cSuppliesControl::getInstance(), nullptr);
    EXPECT_EQ(g_explodingManager, nullptr);
    EXPECT_EQ(g_gameSoundManager, nullptr);
    cApp::init();
}

TEST_F(Shell, PagesAndFadesAroundTheComics)
{
    settle();
    answer(APP_MODE_SPLASH, 1);
    frame();
    settle();
    answer(APP_MODE_MAIN_MENU, 2);
    frame();
    EXPECT_EQ(cApp::getState(), cApp::STATE_FADING);
    EXPECT_TRUE(isScreenFadeVisible());
    // Darkening over 1.0 s: still the main menu until it is done.
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_EQ(cApp::s_mode, APP_MODE_MAIN_MENU);
    frame(0.2f);
    frame();
    EXPECT_EQ(cApp::s_mode, APP_MODE_COMICS);
    settle();
    answer(APP_MODE_COMICS, 1);
    frame();
    EXPECT_EQ(cApp::s_mode, APP_MODE_SELECTION);
    EXPECT_EQ(cApp::s_selectionPage, 1);
    EXPECT_FALSE(isScreenFadeDone()); // brightening over 0.4 s
    settle();
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_TRUE(isScreenFadeDone());
    EXPECT_FALSE(isScreenFadeVisible());
}

TEST_F(Shell, FirstUpdateAfterLoadingSeesNoTime)
{
    settle();
    EXPECT_EQ(services.time.resets, 1);
    answer(APP_MODE_SPLASH, 1);
    frame();
    settle();
    EXPECT_EQ(services.time.resets, 2);
    // The shell resets the engine's timer; the frame driver then hands 0.
    EXPECT_GE(s_scripts[APP_MODE_MAIN_MENU].prepared, 1);
}

TEST_F(Shell, SetModeToTheCurrentModeChangesNothing)
{
    settle();
    answer(APP_MODE_SPLASH, 1);
    frame();
    settle();
    const int prepared = s_scripts[APP_MODE_MAIN_MENU].prepared;
    cApp::setMode(APP_MODE_MAIN_MENU, true);
    EXPECT_EQ(cApp::getState(), cApp::STATE_RUNNING);
    EXPECT_EQ(s_scripts[APP_MODE_MAIN_MENU].prepared, prepared);
    cApp::setMode(42, true);
    EXPECT_EQ(cApp::s_mode, APP_MODE_MAIN_MENU);
    EXPECT_EQ(cApp::getState(), cApp::STATE_RUNNING);
}

TEST_F(Shell, MissingScreensArePassedThrough)
{
    s_noScreens = true;
    frame();
    frame();
    EXPECT_EQ(cApp::getState(), cApp::STATE_RUNNING);
    EXPECT_EQ(cApp::s_mode, APP_MODE_SPLASH);
    frame();
    cApp::setMode(APP_MODE_COMICS, true);
    frame();
    frame();
    EXPECT_EQ(cApp::s_mode, APP_MODE_COMICS);
    EXPECT_EQ(cApp::getState(), cApp::STATE_RUNNING);
}

TEST_F(Shell, BackRequestCharacters)
{
    struct Case {
        std::vector<int> chars;
        bool back;
    };
    const Case cases[] = {{{27}, true}, {{14}, true}, {{27, 65}, false}, {{14, 27}, true}, {{13}, false}};
    for (const Case& c : cases) {
        cApp::clearBackRequest();
        for (int ch : c.chars)
            EXPECT_EQ(cApp::onChar(ch), ch);
        EXPECT_EQ(cApp::isBackRequested(), c.back);
    }
    // The input delivers characters to the shell's handler; the update clears it.
    cApp::clearBackRequest();
    services.inputService->pushChar(27);
    services.inputService->update();
    EXPECT_TRUE(cApp::isBackRequested());
    cApp::update(0);
    EXPECT_FALSE(cApp::isBackRequested());
}

TEST_F(Shell, ExitConfirmationFromTheMainMenuAndTheWindow)
{
    settle();
    answer(APP_MODE_SPLASH, 1);
    frame();
    settle();
    ASSERT_EQ(cApp::s_mode, APP_MODE_MAIN_MENU);

    // The back request on the main menu asks; a second request does not open a
    // second question, it answers the open one as its right button.
    cApp::onChar(27);
    frame();
    iAppDialog* question = cApp::getModalDialog();
    ASSERT_NE(question, nullptr);
    cApp::askExit();
    EXPECT_EQ(cApp::getModalDialog(), question);
    const int updates = s_scripts[APP_MODE_MAIN_MENU].updates;
    frame();
    EXPECT_EQ(s_scripts[APP_MODE_MAIN_MENU].updates, updates); // the question holds the screens
    cApp::onChar(27);
    frame();
    EXPECT_EQ(cApp::getModalDialog(), nullptr);
    EXPECT_FALSE(Engine::isQuitRequested());

    // Closing the window asks too; pressing "Quit" quits.
    cApp::onWindowClose();
    ASSERT_NE(cApp::getModalDialog(), nullptr);
    services.device->clearCalls();
    frame();
    EXPECT_GT(services.device->count("drawIndexedUP"), 0u); // the question is drawn
    float box[4];
    cExitQuestion::getButton(1, box);
    services.press(int(box[0] + 5), int(box[1] + 5));
    frame();
    EXPECT_TRUE(Engine::isQuitRequested());
    EXPECT_EQ(cApp::getModalDialog(), nullptr);
    EXPECT_TRUE(s_opened.empty()); // no play link file
}

TEST_F(Shell, PlayLinkOpensOnlyItsFirstLineAndOnlyWebAddresses)
{
    struct Case {
        const char* content;
        const char* opened; // through the opener; null: nothing handed over
    };
    const Case cases[] = {
        {"https://quill.example/play\r\nsecond line\n", "https://quill.example/play"},
        {"http://quill.example/", "http://quill.example/"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        s_opened.clear();
        Engine::clearQuitRequest();
        {
            std::ofstream out(playUrl, std::ios::binary);
            out << c.content;
        }
        cApp::askExit();
        frame(); // the question starts following the pointer
        float box[4];
        cExitQuestion::getButton(1, box);
        services.press(int(box[0] + 1), int(box[1] + 1));
        frame();
        services.release();
        frame();
        EXPECT_TRUE(Engine::isQuitRequested());
        if (c.opened)
            EXPECT_EQ(s_opened, std::vector<std::string>{c.opened});
        else
            EXPECT_TRUE(s_opened.empty());
    }
    // Through the engine's opener, anything but a web address is refused.
    cApp::setUrlOpener(nullptr);
    {
        std::ofstream out(playUrl, std::ios::binary);
        out << "file:///etc/passwd\n";
    }
    sLogCapture log;
    cApp::askExit();
    frame();
    float box[4];
    cExitQuestion::getButton(1, box);
    services.press(int(box[0] + 1), int(box[1] + 1));
    frame();
    EXPECT_TRUE(log.has("(WW) openUrl: refused to open \"file:///etc/passwd\""));
}

TEST_F(Shell, PointerModel)
{
    // Consumed flags: 9 and above share the last one; negative indexes are refused.
    cApp::consumePointer(12);
    EXPECT_TRUE(cApp::isPointerConsumed(9));
    EXPECT_TRUE(cApp::isPointerConsumed(30));
    EXPECT_FALSE(cApp::isPointerConsumed(8));
    {
        sLogCapture log;
        cApp::consumePointer(-1);
        EXPECT_TRUE(log.has("(WW) consumePointer"));
    }
    EXPECT_FALSE(cApp::isPointerConsumed(-1));
    EXPECT_FALSE(cApp::isPointerConsumed(-100000));
    cApp::update(0); // a new frame clears them
    EXPECT_FALSE(cApp::isPointerConsumed(9));

    services.press(30, 40);
    services.inputService->update();
    // The first question about a pointer only registers it, even while down.
    EXPECT_FALSE(cApp::isPointerChanged(0));
    Vector2 p;
    EXPECT_TRUE(cApp::isPointerDown(0, &p));
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40);
    // Consumed, it counts as released for the rest of the frame.
    cApp::consumePointer(0);
    EXPECT_FALSE(cApp::isPointerDown(0, nullptr));
    EXPECT_TRUE(cApp::queryPointer(0, nullptr));

    services.release();
    services.inputService->update();
    cApp::update(0);
    EXPECT_TRUE(cApp::isPointerChanged(0));
    EXPECT_FALSE(cApp::isPointerDown(0, nullptr));
    cApp::update(0);
    EXPECT_FALSE(cApp::isPointerChanged(0));

    // A pointer first met through queryPointer is entered as changed.
    EXPECT_FALSE(cApp::queryPointer(3, nullptr));
    EXPECT_TRUE(cApp::isPointerChanged(3));

    // Disabled input answers nothing.
    services.press(1, 1);
    services.inputService->update();
    cApp::setInputEnabled(false);
    EXPECT_FALSE(cApp::queryPointer(0, nullptr));
    EXPECT_FALSE(cApp::isTouchDown());
    EXPECT_FALSE(cApp::isPointerChanged(0));
    cApp::setInputEnabled(true);
    EXPECT_TRUE(cApp::isTouchDown());
}

TEST_F(Shell, LocalisedTexts)
{
    services.addFile("menu/texts.xml", "<texts><play string='Play'/><quit/></texts>");
    EXPECT_EQ(cApp::getText("play", "menu/texts.xml"), L"Play");
    EXPECT_EQ(cApp::getText("quit", "menu/texts.xml"), L"");
    sLogCapture log;
    EXPECT_EQ(cApp::getText("nothing", "menu/texts.xml"), L"");
    EXPECT_TRUE(log.has("can't find text message menu/texts.xml / nothing "));
    EXPECT_EQ(cApp::getText("play", "missing.xml"), L"");
}

TEST_F(Shell, ReleasedLayoutIsReadAnewAndNeverDeletedUnderAHolder)
{
    services.addFile("held.xml", "<layout version='1'/>");
    Engine::iXML* mine = acquireLayout("held.xml");
    Engine::iXML* theirs = acquireLayout("held.xml");
    ASSERT_EQ(mine, theirs);
    cApp::releaseResource(&mine);
    EXPECT_EQ(mine, nullptr);
    // The other holder still reads its document; a new reader gets the file anew.
    EXPECT_EQ(theirs->getAttribute("version"), L"1");
    services.addFile("held.xml", "<layout version='2'/>");
    Engine::iXML* next = acquireLayout("held.xml");
    EXPECT_EQ(next->getAttribute("version"), L"2");
    EXPECT_EQ(theirs->getAttribute("version"), L"1");
    cApp::releaseResource(&theirs);
    cApp::releaseResource(&next);

    services.addFile("layout.xml", "<layout version='1'/>");
    Engine::iXML* first = acquireLayout("layout.xml");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getAttribute("version"), L"1");
    cApp::releaseResource(&first);
    EXPECT_EQ(first, nullptr);
    services.addFile("layout.xml", "<layout version='2'/>");
    Engine::iXML* second = acquireLayout("layout.xml");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getAttribute("version"), L"2");
    cApp::releaseResource(&second);
    Engine::iXML* none = nullptr;
    cApp::releaseResource(&none);
    cApp::releaseResource(nullptr);
}

TEST_F(Shell, MusicIsHandedOverOnlyWhenItChanges)
{
    cApp::playMusic("music/menu.ogg");
    EXPECT_EQ(cApp::getCurrentMusic(), "music/menu.ogg");
    cApp::playMusic("music/menu.ogg");
    cApp::playMusic(nullptr);
    EXPECT_EQ(cApp::getCurrentMusic(), "");
}

TEST_F(Shell, ShutdownDeletesScreensAndTheRenderer)
{
    settle();
    answer(APP_MODE_SPLASH, 1);
    frame();
    settle();
    answer(APP_MODE_MAIN_MENU, 2);
    frame();
    for (int i = 0; i < 40 && cApp::s_mode != APP_MODE_SELECTION; ++i) {
        if (cApp::s_mode == APP_MODE_COMICS)
            answer(APP_MODE_COMICS, 1);
        frame();
    }
    settle();
    ASSERT_NE(g_towersHierarchy, nullptr);
    cApp::shutdown();
    EXPECT_EQ(g_towersHierarchy, nullptr);
    EXPECT_FALSE(gfxRenderer::hasInstance());
    EXPECT_EQ(cApp::getScreen(APP_MODE_MAIN_MENU), nullptr);
    EXPECT_EQ(s_scripts[APP_MODE_MAIN_MENU].unloaded, 1);
    EXPECT_EQ(cApp::getState(), cApp::STATE_START);
    cApp::init();
}

// The stand-ins the shell shows for screens not built yet, for every mode
// (the real screens replace them one by one in createAppScreen).
std::unique_ptr<iAppScreen> placeholderScreen(int mode)
{
    const bool timed = mode == APP_MODE_SPLASH || mode == APP_MODE_COMICS;
    return std::make_unique<cPlaceholderScreen>(mode, timed ? 2.0f : 0.0f);
}

TEST_F(Shell, PlaceholdersLeadFromTheSplashToTheMainMenu)
{
    cApp::shutdown();
    cApp::setScreenFactory(&placeholderScreen);
    cApp::init();
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(cApp::s_mode, APP_MODE_MAIN_MENU);
    EXPECT_EQ(cApp::getState(), cApp::STATE_RUNNING);
    services.device->clearCalls();
    frame();
    EXPECT_GT(services.device->count("drawIndexedUP"), 0u);

    // "Stay" closes the question; its release is no click on the menu.
    cApp::onWindowClose();
    frame();
    float box[4];
    cExitQuestion::getButton(2, box);
    services.press(int(box[0] + 5), int(box[1] + 5));
    frame();
    EXPECT_EQ(cApp::getModalDialog(), nullptr);
    services.release();
    frame();
    frame();
    EXPECT_EQ(cApp::getState(), cApp::STATE_RUNNING);
    EXPECT_EQ(cApp::s_mode, APP_MODE_MAIN_MENU);
    EXPECT_FALSE(Engine::isQuitRequested());

    // A click on the menu plays: the first time through the comics.
    services.press(400, 300);
    frame();
    services.release();
    frame();
    EXPECT_EQ(cApp::getState(), cApp::STATE_FADING);
}
