// The splash, options and comics as the game ships them: the real data of
// the build through the real screens on the recording device. Every picture
// they name must show (a sprite without its rectangle draws nothing) and no
// problem may be logged while they load.
#include "graphics/graphicsFakes.h"

#include "system/app/cApp.h"
#include "system/render/gfxAnimation.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/render/screenFade.h"
#include "system/screens/cComics.h"
#include "system/screens/cOptions.h"
#include "system/screens/cSplash.h"
#include "system/widgets/cFacebookButton.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiCheckBox.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiSlider.h"

#include "cFileManager.h"
#include "cGraphics.h"
#include "cResourceManager.h"
#include "cStringManager.h"
#include "log.h"
#include "platform/recordingDevice.h"
#include "resourceKinds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture that builds the engine's parts by hand over the build's data and collects errors and
// warnings from the log, so that a test can fail on them once its screen has been loaded and
// unloaded.
class ShippedScreens : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array; the
        // resulting name is copied into m_user. Pointing XDG_DATA_HOME there keeps user data out
        // of the real home directory.
        char pattern[] = "/tmp/qm-screens-XXXXXX";
        m_user = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", m_user.c_str(), 1);
        // The sink goes in before the graphics and the managers are made, so their start-up
        // problems are collected too. Comparing rfind at position 0 with 0 is a starts-with test.
        m_previousSink = Engine::setLogSink([this](std::string_view, std::string_view line) {
            if (line.rfind("(EE)", 0) == 0 || line.rfind("(WW)", 0) == 0)
                m_problems.emplace_back(line);
        });
        m_graphics = std::make_unique<Engine::cGraphics>(std::make_unique<gfxtest::cFakeDisplay>(1920, 1080),
            [](void*, const platform::PresentParams& p, std::string*) {
                auto device = std::make_unique<platform::cRecordingDevice>();
                device->reset(p);
                return device;
            });
        m_files = std::make_unique<Engine::cFileManager>(std::wstring(QM_BUILD_DIR L"/"), "pack");
        m_resources = std::make_unique<Engine::cResourceManager>();
        // The resource kinds are registered before any screen asks the manager for a picture.
        Engine::registerEngineResourceKinds(*m_resources);
        m_strings = std::make_unique<Engine::cStringManager>();
        gfxRenderer::getInstance()->init(256, 800, 600);
    }
    void TearDown() override
    {
        // The splash makes the game's singletons while it shows.
        cApp::shutdown();
        // The fade and the renderer go while the graphics still exist; the managers then go in the
        // reverse of the order in which SetUp made them.
        resetScreenFade();
        gfxRenderer::destroyInstance();
        m_strings.reset();
        m_resources.reset();
        m_files.reset();
        m_graphics.reset();
        // The collecting sink captures this fixture, so it must be replaced before the fixture
        // dies, but only after the parts that may still log are gone.
        Engine::setLogSink(m_previousSink);
        std::filesystem::remove_all(m_user);
    }
    void expectNoProblems()
    {
        // Each line becomes a separate non-fatal failure, so one run reports them all. Clearing
        // the list keeps a second call from repeating them.
        for (const std::string& line : m_problems)
            ADD_FAILURE() << line;
        m_problems.clear();
    }
    static void expectShown(const gfxSprite* sprite, const char* what)
    {
        // A fatal assertion leaves only this helper, and the calling test goes on after it.
        ASSERT_NE(sprite, nullptr) << what;
        EXPECT_TRUE(sprite->hasTexture()) << what;
        EXPECT_GT(sprite->getWidth(), 0) << what;
        EXPECT_GT(sprite->getHeight(), 0) << what;
    }

    std::string m_user;
    Engine::LogSink m_previousSink;
    std::vector<std::string> m_problems;
    // Declared before m_graphics, so it exists before the graphics are made and is destroyed after
    // them.
    gfxtest::cFakeSettings m_settings;
    std::unique_ptr<Engine::cGraphics> m_graphics;
    std::unique_ptr<Engine::cFileManager> m_files;
    std::unique_ptr<Engine::cResourceManager> m_resources;
    std::unique_ptr<Engine::cStringManager> m_strings;
};

} // namespace

TEST_F(ShippedScreens, SplashShowsEveryPicture)
{
    cSplash splash;
    ASSERT_TRUE(splash.loadStep());
    int pictures = 0;
    // The limit of ten keeps the loop finite if the splash never reaches its last phase.
    while (splash.getPhase() != cSplash::PHASE_FINISHED && pictures < 10) {
        ++pictures;
        expectShown(splash.getImage(), "splash picture");
        EXPECT_LE(splash.getImage()->getWidth(), 800);
        EXPECT_LE(splash.getImage()->getHeight(), 600);
        // The shown count equals pictures while the current picture is up, and moving past it ends
        // the wait. Each picture gets at most 100 steps of 0.1 s, which is ten seconds.
        for (int i = 0; i < 100 && splash.getShownCount() == pictures && splash.getPhase() != cSplash::PHASE_FINISHED;
             ++i)
            splash.update(0.1f);
    }
    EXPECT_GE(pictures, 2); // the studio card and the title
    splash.unload();
    expectNoProblems();
}

TEST_F(ShippedScreens, OptionsHaveEveryControl)
{
    cOptions options;
    options.prepareResources();
    ASSERT_TRUE(options.loadStep());
    guiManager* widgets = options.getManager();
    ASSERT_NE(widgets, nullptr);
    for (int id : {cOptions::ID_CLOSE, cOptions::ID_MUSIC, cOptions::ID_SOUND, cOptions::ID_RESET,
                   cOptions::ID_FULLSCREEN, cOptions::ID_CREDITS, cOptions::ID_TELL_A_FRIEND}) {
        SCOPED_TRACE(id);
        // The sliders and the fullscreen box must pass this cast as well, so they are checked for
        // both pictures like plain buttons.
        auto* button = dynamic_cast<guiButton*>(widgets->findById(id));
        ASSERT_NE(button, nullptr);
        expectShown(button->getOutSprite(), "out");
        expectShown(button->getPressedSprite(), "pressed");
    }
    EXPECT_GT(options.getMusicSlider()->getLength(), 0);
    EXPECT_EQ(options.getMusicSlider()->getMax(), 100.0f);
    // The box shows its other picture when ticked.
    guiCheckBox* box = options.getFullscreenBox();
    const gfxSprite* unticked = box->getOutSprite();
    // The two pictures are compared as pointers: ticking must select another sprite object, not
    // alter the same one.
    box->setState(true);
    EXPECT_NE(box->getOutSprite(), unticked);
    for (cDialog* dialog : {options.getConfirmation(), options.getCredits()}) {
        ASSERT_TRUE(dialog->isLoaded());
        ASSERT_NE(dialog->getLeftButton(), nullptr);
        expectShown(dialog->getLeftButton()->getOutSprite(), "dialog button");
    }
    ASSERT_NE(options.getConfirmation()->getRightButton(), nullptr);
    // The notices are loaded here straight from their files, and only the left button is required,
    // as it is the one that closes them.
    for (const char* notice : {"options/fullscreen.xml", "options/fullscreen_change.xml"}) {
        cDialog dialog(notice);
        EXPECT_TRUE(dialog.isLoaded()) << notice;
        EXPECT_NE(dialog.getLeftButton(), nullptr) << notice;
    }
    // Unloading comes before the check, so problems logged on the way out count too.
    options.unloadResources();
    expectNoProblems();
}

TEST_F(ShippedScreens, ComicsPageCoversTheCanvasAndTheHandPlays)
{
    cComics comics;
    comics.prepare();
    ASSERT_TRUE(comics.loadStep());
    expectShown(comics.getBackground(), "page");
    // The page must match the 1366x768 canvas, because the camera's final view ends at that lower
    // right corner.
    EXPECT_EQ(comics.getBackground()->getWidth(), 1366);
    EXPECT_EQ(comics.getBackground()->getHeight(), 768);
    ASSERT_NE(comics.getHand(), nullptr);
    // The hand's phase lasts three frames, so the shipped animation needs at least that many.
    EXPECT_GE(comics.getHand()->getFrameCount(), 3);
    expectShown(comics.getHand(), "hand");
    comics.unload();
    expectNoProblems();
}

// The page closes when the hand has drawn its frames: the hand's frame rate
// in the shipped data decides whether a player can read the page first.
TEST_F(ShippedScreens, ComicsPageStaysUntilItCanBeReadThenCloses)
{
    cComics comics;
    comics.prepare();
    ASSERT_TRUE(comics.loadStep());
    // The camera takes about 1 s and the hand's three frames take 3 / fps seconds. Closing between
    // 10 and 20 s therefore needs a rate between roughly 0.16 and 0.33; at 0.25 the page closes
    // after about 13 s.
    const int readingSteps = 100, laterSteps = 100;  // of 0.1 s: ten seconds to read, then ten more at most
    for (int i = 0; i < readingSteps; ++i)
        comics.update(0.1f);
    EXPECT_NE(comics.getPhase(), cComics::PHASE_CLOSING) << "the page darkens before it can be read";
    // Stops at the first step that begins the darkening, so the check below fails only if twenty
    // seconds pass without it.
    for (int i = 0; i < laterSteps && comics.getPhase() != cComics::PHASE_CLOSING; ++i)
        comics.update(0.1f);
    EXPECT_EQ(comics.getPhase(), cComics::PHASE_CLOSING) << "the page keeps the player waiting";
    comics.unload();
    expectNoProblems();
}
