// The menus through a frame keeper, as in the game's window: once the
// picture stops changing a frame costs the device nothing, and whatever the
// player does is drawn at once.
#include "menuFixture.h"

#include "cFrameKeeper.h"
#include "platform/recordingDevice.h"
#include "system/app/appScreens.h"

#include <string>
#include <vector>

using namespace menutest;

namespace {

class StillFrames : public MenuScreen {
protected:
    StillFrames() { m_keepFrames = true; }

    Engine::cFrameKeeper& keeper() const
    {
        return *static_cast<Engine::cFrameKeeper*>(services->graphics->getDevice());
    }
    platform::cRecordingDevice& device() const
    {
        return static_cast<platform::cRecordingDevice&>(keeper().getDevice());
    }
    // One frame as the frame driver runs it, presented; the draws and
    // presents that reached the device.
    size_t shownFrame()
    {
        device().clearCalls();
        frame(0.02f);
        services->graphics->present();
        size_t n = 0;
        for (const std::string& c : device().calls)
            n += c.rfind("draw", 0) == 0 || c == "present";
        return n;
    }
    // Frames until two in a row repeated the picture; false when it never
    // stopped changing.
    bool settle()
    {
        for (int i = 0; i < 600; ++i) {
            shownFrame();
            if (keeper().getUnchangedStreak() >= 2)
                return true;
        }
        return false;
    }
    // A press and a release at the widget, each frame shown; the draws.
    size_t clickShown(guiObject* widget)
    {
        Vector2 p;
        EXPECT_TRUE(findInside(widget, p));
        press(p);
        size_t n = shownFrame();
        release();
        n += shownFrame();
        return n;
    }
};

} // namespace

TEST_F(StillFrames, IdleMainMenuCostsNothingUntilThePlayerActs)
{
    startMenu();
    ASSERT_TRUE(settle()) << "the idle main menu never stops changing";
    EXPECT_EQ(shownFrame(), 0u);
    EXPECT_EQ(shownFrame(), 0u);

    // Exit asks first: the question is drawn, and so is the menu it leaves.
    EXPECT_GT(clickShown(menu()->getWidgets()->findById(cMainMenu::BTN_EXIT)), 0u);
    ASSERT_NE(cApp::getModalDialog(), nullptr);
    ASSERT_TRUE(settle());
    // A key is handled after the frame that reads it is drawn: the next
    // one shows what it did.
    cApp::onChar(27);
    EXPECT_GT(shownFrame() + shownFrame(), 0u);
    EXPECT_EQ(cApp::getModalDialog(), nullptr);
    ASSERT_TRUE(settle());

    // The window uncovered: shown again though nothing changed.
    services->graphics->invalidateFrame();
    EXPECT_GT(shownFrame(), 0u);
    EXPECT_EQ(shownFrame(), 0u);
}

TEST_F(StillFrames, IdleMapCostsNothing)
{
    startMenu();
    cApp::createGameSingletons();
    cApp::setMode(APP_MODE_SELECTION, true);
    for (int i = 0; i < 200 && !(cApp::s_mode == APP_MODE_SELECTION && cApp::getState() == cApp::STATE_RUNNING); ++i)
        frame();
    ASSERT_EQ(cApp::s_mode, APP_MODE_SELECTION);
    ASSERT_TRUE(settle()) << "the idle map never stops changing";
    EXPECT_EQ(shownFrame(), 0u);
}
