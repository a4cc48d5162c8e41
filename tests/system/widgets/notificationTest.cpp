// Achievement announcements: the queue and its order, the slide of the
// panel, the shown mask and the achievements system, the stars an item
// carries, the announcement of every achievement, and panel speeds that
// would never arrive; through the shell on the recording device.
#include "system/shellFixture.h"

#include "game/state/cGameState.h"
#include "system/app/cApp.h"
#include "system/render/screenFade.h"
#include "system/widgets/cNotification.h"
#include "system/widgets/cNotificationBack.h"
#include "system/widgets/cNotificationControl.h"
#include "system/widgets/cPrizeBoxAdditionalContol.h"
#include "system/widgets/cTextNotificationControl.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "cAchievementsSystem.h"
#include "cProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace shelltest;

namespace {

// Loads in a single step and returns 0 from each update, so the screen itself never reports that
// it is done and the notifications can be watched undisturbed.
class cStillScreen : public iAppScreen {
public:
    void prepare() override {}
    bool loadStep() override { return true; }
    void unload() override {}
    int update(float) override { return 0; }
    void draw() override {}
};

// The mode is ignored: whichever screen the shell asks for, it gets a still one.
std::unique_ptr<iAppScreen> stillScreen(int)
{
    return std::make_unique<cStillScreen>();
}

// Kinds 0-19 and 27-30, item i titled "T<kind>"; kind 27's item carries 5 stars.
std::string notificationsXml(const std::string& speed)
{
    std::string items, achievements;
    for (int kind = 0; kind <= 30; ++kind) {
        // The gap makes item index and kind differ: items 0-19 belong to kinds 0-19, but kind 27
        // gets item 20 and kind 30 item 23, a shift of 7.
        if (kind >= 20 && kind < 27)
            continue;
        const std::string k = std::to_string(kind);
        items += "<item width='500' amount='" + std::string(kind == 27 ? "5" : "0") + "'><image rect='0 0 8 8'/>" +
                 "<title string='T" + k + "'/><message string='M" + k + "'/></item>";
        achievements += "<achievement id='" + k + "' name='ach" + k + "'/>";
    }
    // The speed goes in unparsed, so a test can also pass values that make no sense as a speed.
    // From y = -100 to 0 a speed of 100 takes 1 s.
    return "<notifications idle_time='1' speed='" + speed + "' start='0 -100' target='0 0'>"
           "<background><left rect='0 0 20 8'/><middle rect='0 0 10 8'/><right rect='0 0 20 8'/></background>"
           "<items>" + items + "</items><achievements>" + achievements + "</achievements></notifications>";
}

// Keeps the calls in order and adds up the position deltas, so a test can compare the whole slide
// with the distance between start and target.
class cRecordingControl : public cNotificationControl {
public:
    std::vector<std::string> events;
    Vector2 moved;
    void setPosition(Vector2 delta) override { moved += delta; }
    void onShown() override { events.push_back("shown"); }
    void draw() override {}
    void onHidden() override { events.push_back("hidden"); }
};

// Runs the notifier inside a started shell. Starting and stopping are separate from SetUp and
// TearDown so that a test can rebuild the shell with another panel speed; each start fetches the
// notes pointer anew.
class Notifications : public testing::Test {
protected:
    void SetUp() override { start("0 100"); }
    void start(const std::string& speed)
    {
        // The profile outlives a single test, so a shown mask left in it could make later
        // announcements count as already shown.
        Engine::cProfile::clearValues<int32_t>();
        Engine::cProfile::clearValues<bool>();
        Engine::setAchievementsSystem(new Engine::cAchievementsSystem());
        // The layout has to be in place before the shell starts and goes looking for it.
        services.addFile("common/notifications.xml", notificationsXml(speed));
        resetScreenFade();
        cApp::setScreenFactory(&stillScreen);
        cApp::init();
        // The bound keeps a start that does not finish from hanging the test.
        for (int i = 0; i < 20 && cApp::getState() != cApp::STATE_RUNNING; ++i)
            frame();
        cApp::setMode(APP_MODE_MAIN_MENU, true);
        frame();
        notes = cApp::getNotification();
        ASSERT_NE(notes, nullptr);
    }
    void stop()
    {
        // The shell goes first, while the screen factory and the achievements system are still
        // set.
        cApp::shutdown();
        cApp::setScreenFactory(nullptr);
        Engine::setAchievementsSystem(nullptr);
        Engine::cProfile::clearValues<int32_t>();
        Engine::cProfile::clearValues<bool>();
    }
    void TearDown() override { stop(); }
    // Renders before it updates, so a frame draws the state the previous update left, and a change
    // made by this update is drawn in the next frame.
    void frame(float dt = 0.1f)
    {
        services.time.delta = dt;
        services.time.total += dt;
        services.inputService->update();
        cApp::render();
        cApp::update(dt);
    }
    // The titles of the items shown, in order, over that many frames.
    std::vector<std::wstring> watch(int frames)
    {
        std::vector<std::wstring> shown;
        for (int i = 0; i < frames; ++i) {
            frame();
            // Looked up again after every frame, so no pointer is kept across a change of item.
            auto* title = dynamic_cast<guiText*>(notes->getWidgets().findById(cNotification::kTitleId));
            // Idle frames are left out, and a title is added only when it differs from the last
            // one: ten frames of T3 followed by ten of T5 give {T3, T5}. Two announcements in a
            // row with the same title would therefore count as one.
            if (notes->getState() != cNotification::kStateIdle && title &&
                (shown.empty() || shown.back() != title->getText()))
                shown.push_back(title->getText());
        }
        return shown;
    }
    int progress(int kind) { return Engine::getAchievementsSystem()->getProgress("ach" + std::to_string(kind)); }

    cShellServices services;
    cNotification* notes = nullptr;
};

TEST_F(Notifications, AnnouncementsShowOneAfterAnotherInTheirOrder)
{
    notes->notify(3, nullptr, false);
    notes->notify(5, nullptr, false);
    notes->notify(3, nullptr, false); // already shown: nothing
    // No frame has run yet, so the kind is marked when it is queued, not when it shows. That is
    // why the second request for 3 is dropped while the first still waits.
    EXPECT_EQ(notes->getQueueSize(), 2u);
    EXPECT_EQ(progress(3), 100);
    EXPECT_EQ(progress(5), 100);
    // In 1 s, hold 1 s, out 1 s: two announcements in a little over 6 s.
    EXPECT_EQ(watch(70), (std::vector<std::wstring>{L"T3", L"T5"}));
    EXPECT_EQ(notes->getState(), cNotification::kStateIdle);
    EXPECT_EQ(notes->getQueueSize(), 0u);
}

TEST_F(Notifications, AReplayShowsWithoutMarkingAndBadKindsAreRefused)
{
    notes->notify(4, nullptr, true);
    EXPECT_EQ(notes->getQueueSize(), 1u);
    EXPECT_EQ(notes->getShownMask() & (1u << 4), 0u);
    notes->notify(4, nullptr, true);
    EXPECT_EQ(notes->getQueueSize(), 2u) << "not marked, so it can be announced again";
    // The shown mask has one bit per kind, 0 to 31: -1 lies just below that range and 32 just
    // above it.
    for (int bad : {-1, 32, 1000})
        notes->notify(bad, nullptr, false);
    EXPECT_EQ(notes->getQueueSize(), 2u);
}

TEST_F(Notifications, HighKindsUseTheirShiftedItemAndStarsComeWhenTheItemShows)
{
    cGameState* state = cGameState::getInstance();
    state->setStars(10);
    notes->notify(27, nullptr, false);
    EXPECT_EQ(state->getStars(), 10) << "nothing when queued";
    // One frame takes the item from the queue and pays its amount: 10 + 5 = 15.
    frame();
    EXPECT_EQ(state->getStars(), 15);
    auto* title = dynamic_cast<guiText*>(notes->getWidgets().findById(cNotification::kTitleId));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getText(), L"T27");
    // 500 wide with pieces of 20, 10 and 20: 46 middle pieces, centred.
    EXPECT_EQ(notes->getBackground()->getMiddleCount(), 46);
    // Half the width to the left of the target's x: 0 - 500 / 2 = -250.
    EXPECT_FLOAT_EQ(notes->getCurrent().x, -250.0f);
}

TEST_F(Notifications, TheLastMissingAchievementBringsTheAnnouncementOfAll)
{
    // Without worlds 100 and 200, kinds 16-19 and 27 are not needed; 15 and
    // 28 never are.
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 29, 30})
        notes->notify(kind, nullptr, false);
    EXPECT_EQ(notes->getShownMask() & (1u << 15), 0u);
    // With 0-13, 29 and 30 done, 14 is the last one needed, and its request queues kind 15
    // directly behind it.
    notes->notify(14, nullptr, false);
    ASSERT_GE(notes->getQueueSize(), 2u);
    EXPECT_EQ(notes->getQueue()[notes->getQueueSize() - 2].kind, 14);
    EXPECT_EQ(notes->getQueue().back().kind, 15);
    EXPECT_EQ(progress(15), 100);
    notes->notify(28, nullptr, false);
    EXPECT_EQ(notes->getQueue().back().kind, 28) << "kind 15 is announced once";
}

TEST_F(Notifications, AControlHearsArrivalAndDepartureAndMovesAlong)
{
    // The notifier calls this local object through a pointer, so the announcement has to be over
    // before the test returns; the watch below sees to that.
    cRecordingControl control;
    notes->notify(2, &control, false);
    // The slide takes about 10 frames; 30 leave room and still end the loop if the panel never
    // holds.
    for (int i = 0; i < 30 && notes->getState() != cNotification::kStateHolding; ++i)
        frame();
    EXPECT_EQ(control.events, (std::vector<std::string>{"shown"}));
    EXPECT_NEAR(control.moved.y, 100.0f, 0.01f) << "every step of the way down, as deltas";
    // 3 s cover the hold of 1 s and the way out of 1 s.
    watch(30);
    EXPECT_EQ(control.events, (std::vector<std::string>{"shown", "hidden"}));

    int value = 42;
    auto* text = new cTextNotificationControl(0, &value);
    // Changed after construction to show that the control took the number when it was made: the
    // message reads 42, not 7.
    value = 7;
    notes->notify(6, text, false);
    frame();
    frame();
    text->draw();
    auto* message = dynamic_cast<guiText*>(notes->getWidgets().findById(cNotification::kMessageId));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getText(), L"42");
    watch(40);
    // Let go only after the announcement has run its course, since the notifier uses the control
    // until then.
    text->release();
}

TEST_F(Notifications, APrizeBoxRevealsTheNextBoxWhenThePanelArrives)
{
    services.addFile("game/game.xml", "<game><prize_box_control><prize_box_add_control>"
                                      "<b rect='0 0 8 8' position='10 20'/><b rect='0 0 8 8' position='30 20'/>"
                                      "</prize_box_add_control><prize_box_add_control_back rect='0 0 4 4' position='5 5'/>"
                                      "</prize_box_control></game>");
    // Set before the boxes are constructed: bit 0 makes the first box start out revealed, and the
    // count starts at 1.
    cGameState::getInstance()->m_prizeBoxMask = 1;
    cPrizeBoxAdditionalContol boxes;
    ASSERT_TRUE(boxes.isLoaded());
    EXPECT_EQ(boxes.getRevealedCount(), 1);
    EXPECT_TRUE(boxes.isBoxShown(0));
    EXPECT_FALSE(boxes.isBoxShown(1));

    notes->notify(18, &boxes, false);
    for (int i = 0; i < 30 && notes->getState() != cNotification::kStateHolding; ++i)
        frame();
    // The notifier's arrival call revealed the second box; the test itself has not called
    // showNext() yet.
    EXPECT_TRUE(boxes.isBoxShown(1));
    EXPECT_EQ(boxes.getRevealedCount(), 2);
    watch(30);
    EXPECT_EQ(notes->getState(), cNotification::kStateIdle);
    // Reveals past the last box stay on the last one.
    for (int i = 0; i < 10; ++i)
        boxes.showNext();
    // The count is not capped at the two boxes: 2 + 10 reveals = 12.
    EXPECT_EQ(boxes.getRevealedCount(), 12);
    // An index beyond the boxes answers false even though the count has passed it.
    EXPECT_FALSE(boxes.isBoxShown(8));
}

TEST_F(Notifications, TheShownMaskComesBackFromTheAchievementsSystem)
{
    // A mask an older game stored in the profile moves to the achievements system.
    cGameState::getInstance()->setInt("notification_already_shown", (1 << 2) | (1 << 30));
    notes->load();
    EXPECT_EQ(notes->getShownMask(), (1u << 2) | (1u << 30));
    EXPECT_EQ(progress(2), 100);
    EXPECT_EQ(progress(30), 100);
    // The default of -1 tells a stored 0 from a missing value: the old mask is emptied, not
    // removed.
    EXPECT_EQ(cGameState::getInstance()->getInt("notification_already_shown", -1), 0);

    // With the profile's mask now 0, this load can only rebuild the same bits from the
    // achievements' progress.
    notes->load();
    EXPECT_EQ(notes->getShownMask(), (1u << 2) | (1u << 30));
    notes->notify(2, nullptr, false);
    EXPECT_EQ(notes->getQueueSize(), 0u);
}

TEST_F(Notifications, APanelThatWouldNeverArriveStillClearsTheQueue)
{
    // No movement, movement away from the target, and a value that compares false with everything;
    // each would keep the panel from arriving.
    for (const char* speed : {"0 0", "0 -80", "5 nan"}) {
        SCOPED_TRACE(speed);
        // SetUp has already started a shell, so it is stopped before each new one; the last is
        // left to TearDown.
        stop();
        start(speed);
        // The unusable speed has been replaced by a downward one by the time the shell runs.
        EXPECT_GT(notes->getSpeed().y, 0.0f);
        notes->notify(1, nullptr, false);
        notes->notify(2, nullptr, false);
        // 200 frames are 20 s, a limit that ends the test even if the queue gets stuck.
        const std::vector<std::wstring> shown = watch(200);
        EXPECT_EQ(shown, (std::vector<std::wstring>{L"T1", L"T2"}));
        EXPECT_EQ(notes->getState(), cNotification::kStateIdle);
    }
}

} // namespace
