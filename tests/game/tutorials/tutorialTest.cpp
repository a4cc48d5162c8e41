// The first-steps tutorials on the mission screen over the shipped data: the
// manager's masks and the profile, the hand that demonstrates building, the
// pause and speed-up buttons pointed at, the upgrade and repair lessons the
// towers manager starts, and the smaller ones no screen starts.
#include "game/missionFixture.h"
#include "game/missionPlay.h"
#include "system/shellFixture.h"

#include "game/hud/cPriceButton.h"
#include "game/hud/cTowerInfo.h"
#include "game/hud/cTowersBar.h"
#include "game/state/profileKeys.h"
#include "game/towers/cFloatedTower.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersManager.h"
#include "game/tutorials/cHelp.h"
#include "game/tutorials/cTutorial.h"
#include "game/tutorials/cTutorialManager.h"
#include "game/tutorials/cTutorialNewPacks.h"
#include "game/tutorials/cTutorialTowerDeployment.h"
#include "game/tutorials/cTutorialTowerRepair.h"
#include "game/tutorials/cTutorialTowerUpgrade.h"
#include "game/tutorials/cTutorialTowersManagement.h"
#include "game/tutorials/iTutorialHeroSlots.h"
#include "game/world/cPanZoom.h"
#include "system/app/appScreens.h"
#include "system/app/cApp.h"
#include "system/render/cGlow.h"
#include "system/widgets/cGlowCheckBox.h"
#include "system/widgets/cToolTip.h"
#include "system/widgets/guiManager.h"

namespace {

using missiontest::MissionFixture;

// One frame at 60 per second. The loops below count in these, so 120 steps are two seconds and 600
// are ten.
constexpr float kStep = 1.0f / 60.0f;
// Widget ids in the mission's HUD, looked up with findById().
constexpr int kPauseButton = 3, kSpeedUpButton = 5;

// The tests play on a real mission made by build() and look at the lessons through the manager.
// What a test needs in the profile, such as a lesson already done, has to be set before build(),
// because that call starts the first lessons.
class Tutorials : public MissionFixture {
protected:
    void SetUp() override
    {
        MissionFixture::SetUp();
        // A new player, who has seen none of them.
        m_state->setInt(getProfileKey(KEY_TUTORIAL_SHOWN), 0);
        manager().load();
        g_toolTip = new cToolTip();
        m_state->addProfileUser(g_toolTip);
        cApp::s_mode = APP_MODE_MISSION;
    }
    void TearDown() override
    {
        // The mode is a static of cApp and would otherwise carry over into the next test.
        cApp::s_mode = APP_MODE_NONE;
        // The mission goes first, while the tool tip and the game state it works with still exist.
        m_game.reset();
        // The state holds the pointer given to it in SetUp, so it has to let go of it before the
        // delete.
        m_state->removeProfileUser(g_toolTip);
        delete g_toolTip;
        MissionFixture::TearDown();
    }

    // The manager belongs to the game state and not to the mission, so it can still be called
    // after m_game is unloaded or reset.
    cTutorialManager& manager() { return *m_state->getTutorialManager(); }

    // One frame as the shell runs it: the screen, then the tutorials.
    void step(float dt = kStep)
    {
        // Input is read first, so a press() or release() queued before this step counts in the
        // same frame.
        m_input->update();
        m_game->update(dt);
        manager().update(dt);
        m_game->draw();
        manager().draw();
        gfxRenderer::getInstance()->flush();
    }

    // Gives null once the manager has dropped the lesson, which is how the tests see that it has
    // ended. They look it up again for that check, since a pointer taken earlier says nothing
    // about whether the lesson is still there.
    cTutorialTowerDeployment* hand() const
    {
        return dynamic_cast<cTutorialTowerDeployment*>(m_state->getTutorialManager()->find(cTutorial::TOWER_DEPLOYMENT));
    }

    // Drags a tower of the given kind and calls build() twice at the same point, first with true
    // and then with false, like a button held and let go. The count is compared with the one
    // before, so a refused place gives null and not an older tower. No tutorial is updated here:
    // the lessons notice the tower at the next step() or manager update.
    cTowerBase* buildTower(const Vector2& at, int kind = 0)
    {
        cTowersManager& towers = *m_game->getTowersManager();
        const size_t before = towers.getBuiltTowers().size();
        towers.startDrag(kind, cFloatedTower::DRAG_TOWER);
        towers.build(true, at, kStep);
        towers.build(false, at, kStep);
        return towers.getBuiltTowers().size() > before ? towers.getBuiltTowers().back().get() : nullptr;
    }

    // A missing widget or one of another type counts as not glowing. A false result therefore
    // means something only beside a true one for the same id, which the pause and speed-up test
    // has for both buttons.
    bool glows(int id) const
    {
        auto* box = dynamic_cast<cGlowCheckBox*>(m_game->getHud()->findById(id));
        return box && box->getGlow()->isEnabled();
    }

    // Levels beyond the first are bought in the shop.
    void buySublevels() { m_state->setInt(formatProfileKey2(KEY_TOWER_MAX_SUBLEVEL, 0, 0), 3); }

    // Only queues the event: nothing happens until the next step(). The button then counts as
    // held, over as many steps as follow, until release() is called and stepped.
    void press(const Vector2& at)
    {
        m_keys->cursorX = int(at.x);
        m_keys->cursorY = int(at.y);
        m_keys->mouse.push_back({0, true});
    }
    void release() { m_keys->mouse.push_back({0, false}); }
};

// Works on the manager alone, without a mission. A started mark blocks a second start in the same
// run and a done mark blocks it for good, while stop() takes back the first without setting the
// second.
TEST_F(Tutorials, EachRunsOnceAPlayerAndAStoppedOneMayStartAgain)
{
    cTutorialManager& lessons = manager();
    EXPECT_EQ(cApp::getTutorialManager(), &lessons) << "the shell drives the game state's tutorials";
    // Types run from 0 to kTypeCount - 1, so these two are the nearest values outside the range.
    EXPECT_EQ(lessons.start(cTutorial::kTypeCount), nullptr);
    EXPECT_EQ(lessons.start(-1), nullptr);

    cTutorial* shop = lessons.start(cTutorial::SHOP_BUTTON);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(lessons.isStarted(cTutorial::SHOP_BUTTON));
    EXPECT_EQ(lessons.start(cTutorial::SHOP_BUTTON), nullptr) << "started in this run";
    lessons.stop(cTutorial::SHOP_BUTTON);
    EXPECT_FALSE(lessons.isStarted(cTutorial::SHOP_BUTTON));
    ASSERT_NE(lessons.start(cTutorial::SHOP_BUTTON), nullptr);

    // Its second update finishes it: done, gone, and in the profile once saved.
    lessons.update(kStep);
    EXPECT_FALSE(lessons.isDone(cTutorial::SHOP_BUTTON));
    lessons.update(kStep);
    EXPECT_TRUE(lessons.isDone(cTutorial::SHOP_BUTTON));
    EXPECT_EQ(lessons.getActiveCount(), 0u);
    EXPECT_EQ(lessons.start(cTutorial::SHOP_BUTTON), nullptr);
    m_state->save();
    // Bit n of the stored value stands for lesson type n. Finishing the lesson changed only the
    // manager; the profile key is written by save().
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_TUTORIAL_SHOWN), 0), 1 << cTutorial::SHOP_BUTTON);

    // The shop page's hint: made finished, done at the next update.
    ASSERT_NE(lessons.start(cTutorial::SHOP_BUY_UPGRADE), nullptr);
    lessons.update(kStep);
    EXPECT_TRUE(lessons.isDone(cTutorial::SHOP_BUY_UPGRADE));

    // A loaded profile gives both masks; bits beyond the nine are not kept.
    m_state->setInt(getProfileKey(KEY_TUTORIAL_SHOWN), (1 << 5) | (1 << 20));
    m_state->load();
    EXPECT_EQ(lessons.getDoneMask(), 1 << 5);
    EXPECT_EQ(lessons.getStartedMask(), 1 << 5);
    // Loading replaces the masks and does not add to them, so the shop lesson finished above is
    // open again because the loaded value lacks its bit.
    EXPECT_FALSE(lessons.isDone(cTutorial::SHOP_BUTTON));
}

TEST_F(Tutorials, NewPacksGoBeforeTheHandAndAScreenSizeChangeEndsTheRunsTutorials)
{
    build(0, 0);
    cTutorialManager& lessons = manager();
    // The hand was started with the mission, so the notice below joins a list that already has an
    // active lesson in it.
    ASSERT_NE(lessons.find(cTutorial::TOWER_DEPLOYMENT), nullptr);
    ASSERT_NE(lessons.start(cTutorial::NEW_PACKS), nullptr);
    auto* packs = dynamic_cast<cTutorialNewPacks*>(lessons.find(cTutorial::NEW_PACKS));
    ASSERT_NE(packs, nullptr);
    EXPECT_NE(packs->getBack(), nullptr);
    // Drawn in list order: the notice first, the hand over it.
    step();
    // Two frames without a press leave the notice open, so the press below is what ends it.
    step();
    EXPECT_FALSE(lessons.isDone(cTutorial::NEW_PACKS));
    press(Vector2(400, 300));
    step();
    EXPECT_TRUE(lessons.isDone(cTutorial::NEW_PACKS)) << "a press ends it";
    release();
    step();

    // The flag is raised for one draw only, and that draw drops the active lessons. It is static,
    // so it is put back at once.
    gfxRenderer::s_screenChanged = true;
    manager().draw();
    gfxRenderer::s_screenChanged = false;
    EXPECT_EQ(lessons.getActiveCount(), 0u);
    // Being dropped differs from stop(): the started mark stays, and so the next start is refused.
    EXPECT_TRUE(lessons.isStarted(cTutorial::TOWER_DEPLOYMENT));
    EXPECT_EQ(lessons.start(cTutorial::TOWER_DEPLOYMENT), nullptr) << "not again in this run";
}

TEST_F(Tutorials, ThePlayerWhoHasBuiltBeforeNeverSeesTheHand)
{
    // The value 1 sets bit 0 alone, which is the deployment lesson's. The pause and speed-up
    // lessons are still open and have to start as usual.
    m_state->setInt(getProfileKey(KEY_TUTORIAL_SHOWN), 1);
    m_state->load();
    build(0, 0);
    EXPECT_EQ(hand(), nullptr);
    EXPECT_NE(manager().find(cTutorial::UNPAUSE_GAME), nullptr);
    EXPECT_NE(manager().find(cTutorial::SPEEDUP_GAME), nullptr);
    // Two seconds of play, so that a hand started late would be caught as well.
    for (int i = 0; i < 120; ++i)
        step();
    EXPECT_EQ(hand(), nullptr);
}

// Follows the hand through a full round: it grips at the bar, moves, releases at the target and,
// after a wait, grips at the bar again. The last part builds a real tower in the middle of a later
// move.
TEST_F(Tutorials, TheHandDragsAGhostTowerToAFreePlaceAndBuildingEndsIt)
{
    build(0, 0);
    cTutorialTowerDeployment* tutorial = hand();
    ASSERT_NE(tutorial, nullptr);
    // Starting the lesson does not show the hand yet; the first update does, provided no tower
    // stands.
    EXPECT_EQ(tutorial->getStep(), cTutorial::STEP_WAITING);
    step();
    ASSERT_EQ(tutorial->getStep(), cTutorial::STEP_RUNNING);
    ASSERT_NE(tutorial->getGhost(), nullptr);
    EXPECT_EQ(tutorial->getHand(), tutorial->getSource());
    Vector2 slot;
    m_game->getTowersBar()->getSlotTipAnchor(0, slot);
    EXPECT_NE(tutorial->getSource(), slot) << "moved onto the slot by source_delta";

    // The target of the shipped first world is a place a tower may take.
    const Vector2 place = tutorial->getTargetFor(m_state->getCurrentWorldNumber());
    // The target is a point in the world, while the hand moves on the screen. The camera has to
    // convert it before the two can be compared.
    const Vector2 target = m_game->getCamera()->worldToScreen(place);
    EXPECT_TRUE(m_game->getWorld()->isPlaceable(place));
    EXPECT_TRUE(m_game->getTowersManager()->isPlaceFree(place, nullptr));

    // One counter serves all three loops, so 2000, 4000 and 6000 are running totals. A hand that
    // got stuck would fail an expectation instead of hanging the test.
    int frames = 0;
    while (tutorial->getPhase() != cTutorialTowerDeployment::PHASE_RELEASE && frames++ < 2000)
        step();
    ASSERT_EQ(tutorial->getPhase(), cTutorialTowerDeployment::PHASE_RELEASE);
    EXPECT_EQ(tutorial->getHand(), target);
    while (tutorial->getPhase() != cTutorialTowerDeployment::PHASE_GRIP && frames++ < 4000)
        step();
    EXPECT_EQ(tutorial->getHand(), tutorial->getSource()) << "again from the bar after the timeout";
    EXPECT_TRUE(tutorial->isVisible());

    // A tower built while the hand moves ends the lesson in that update.
    while (tutorial->getPhase() != cTutorialTowerDeployment::PHASE_MOVE && frames++ < 6000)
        step();
    // One more frame, so that the tower is built with the move under way and not at its very
    // start.
    step();
    ASSERT_EQ(tutorial->getPhase(), cTutorialTowerDeployment::PHASE_MOVE);
    ASSERT_NE(buildTower(place), nullptr);
    // Only the manager is updated, without a whole frame, so this single update has to notice the
    // tower and end the lesson.
    manager().update(kStep);
    EXPECT_EQ(hand(), nullptr);
    EXPECT_TRUE(manager().isDone(cTutorial::TOWER_DEPLOYMENT));
}

TEST_F(Tutorials, ATouchHidesTheHandUntilTheScreenIsLeftAloneForTheTimeout)
{
    build(0, 0);
    cTutorialTowerDeployment* tutorial = hand();
    ASSERT_NE(tutorial, nullptr);
    // 40 frames are about two thirds of a second, enough for the hand to have gripped and be on
    // its way.
    for (int i = 0; i < 40; ++i)
        step();
    ASSERT_EQ(tutorial->getPhase(), cTutorialTowerDeployment::PHASE_MOVE);
    press(Vector2(100, 100));
    for (int i = 0; i < 600; ++i)
        step();
    EXPECT_FALSE(tutorial->isVisible()) << "hidden while the pointer is held";
    EXPECT_EQ(tutorial->getPhase(), cTutorialTowerDeployment::PHASE_WAIT);
    release();
    int frames = 0;
    while (!tutorial->isVisible() && frames++ < 2000)
        step();
    EXPECT_TRUE(tutorial->isVisible());
    // The loop gives up after 2000 frames, about 33 seconds. More than 60 of them, one second,
    // have to pass after the release before the hand is seen.
    EXPECT_GT(frames, 60) << "back only after the timeout";
    // The hand begins again at the bar and does not resume the move that the touch broke off.
    EXPECT_EQ(tutorial->getHand(), tutorial->getSource());
}

TEST_F(Tutorials, ATowerAlreadyStandingHoldsTheHandBackUntilItIsGone)
{
    build(0, 0);
    cTowersManager& towers = *m_game->getTowersManager();
    // Built before the lesson's first update. Such a tower does not finish the lesson, unlike one
    // built while the hand is moving: the lesson stays active, waiting and without a ghost.
    cTowerBase* tower = buildTower(m_game->getWorld()->getTowerPlaces().front());
    ASSERT_NE(tower, nullptr);
    for (int i = 0; i < 30; ++i)
        step();
    ASSERT_NE(hand(), nullptr);
    EXPECT_EQ(hand()->getStep(), cTutorial::STEP_WAITING);
    EXPECT_EQ(hand()->getGhost(), nullptr);

    // sell() takes no tower; it acts on the one selected in the panel, so the selection has to
    // come first.
    towers.getPanel()->select(tower);
    towers.sell();
    ASSERT_TRUE(towers.getBuiltTowers().empty());
    step();
    EXPECT_EQ(hand()->getStep(), cTutorial::STEP_RUNNING);
}

TEST_F(Tutorials, PauseThenSpeedUpButtonsArePointedAtInTurn)
{
    build(0, 0);
    // The mission begins paused, which is what gives the unpause lesson something to teach.
    ASSERT_TRUE(m_game->isPaused());
    step();
    EXPECT_FALSE(glows(kPauseButton)) << "not before a tower stands";
    ASSERT_NE(buildTower(m_game->getWorld()->getTowerPlaces().front()), nullptr);
    step();
    EXPECT_TRUE(glows(kPauseButton));
    // The tip may be on show already or still be waiting in the queue; both count.
    EXPECT_TRUE(g_toolTip->isShowing() || g_toolTip->getQueueSize() > 0);
    for (int i = 0; i < 30; ++i)
        step();
    EXPECT_FALSE(glows(kSpeedUpButton)) << "speed-up waits for the unpause lesson";
    EXPECT_FALSE(manager().isDone(cTutorial::UNPAUSE_GAME));

    m_game->setPaused(false);
    step();
    EXPECT_TRUE(manager().isDone(cTutorial::UNPAUSE_GAME));
    EXPECT_FALSE(glows(kPauseButton));
    // A second frame is needed: the step before ended the unpause lesson, and the speed-up lesson
    // begins to point in this one.
    step();
    EXPECT_TRUE(glows(kSpeedUpButton));
    // No click is simulated here, so the box and the mission are each switched by hand.
    dynamic_cast<cGlowCheckBox*>(m_game->getHud()->findById(kSpeedUpButton))->setState(true);
    m_game->setSpeedUp(true);
    step();
    EXPECT_TRUE(manager().isDone(cTutorial::SPEEDUP_GAME));
    EXPECT_FALSE(glows(kSpeedUpButton));
}

TEST_F(Tutorials, AnUpgradableTowerPausesTheMissionAndLeadsToItsUpgradeButton)
{
    buySublevels();
    build(0, 0);
    // Unpaused on purpose, so that the pause found after the step can only come from the lesson.
    m_game->setPaused(false);
    m_state->setMoney(5000);
    cTowersManager& towers = *m_game->getTowersManager();
    cTowerBase* tower = buildTower(m_game->getWorld()->getTowerPlaces().front());
    ASSERT_NE(tower, nullptr);
    // Bought sublevels, money and full experience are all in place now, so that canUpgrade() holds
    // and the next step brings up the lesson.
    tower->fillExperience();
    ASSERT_TRUE(tower->canUpgrade());
    step();
    auto* lesson = dynamic_cast<cTutorialTowerUpgrade*>(manager().find(cTutorial::TOWER_UPGRADE));
    ASSERT_NE(lesson, nullptr);
    EXPECT_TRUE(m_game->isPaused());
    EXPECT_EQ(lesson->getTarget(), tower);
    EXPECT_TRUE(tower->isHighlighted());

    towers.getPanel()->select(tower);
    // With the panel open, the pointing passes from the tower to the upgrade button, so the
    // highlight goes off as the glow comes on.
    step();
    EXPECT_EQ(lesson->getStep(), cTutorial::STEP_RUNNING);
    EXPECT_FALSE(tower->isHighlighted());
    EXPECT_TRUE(towers.getPanel()->getButton(cTowerInfo::ID_UPGRADE)->isGlowing());

    towers.upgrade(tower, true);
    // Levels count from 0, so 1 is the first upgrade.
    ASSERT_EQ(tower->getLevel(), 1);
    step();
    EXPECT_TRUE(manager().isDone(cTutorial::TOWER_UPGRADE)) << "also with the panel closed by the upgrade";
    EXPECT_FALSE(towers.getPanel()->getButton(cTowerInfo::ID_UPGRADE)->isGlowing());
}

// The player who upgrades another tower than the one pointed at has learnt
// the lesson all the same: it must not come back in every later mission.
TEST_F(Tutorials, TheUpgradeLessonFollowsTheTowerThePlayerOpens)
{
    buySublevels();
    build(0, 0);
    m_state->setMoney(5000);
    cTowersManager& towers = *m_game->getTowersManager();
    const auto places = missiontest::placesBesideTheRoad(*m_game);
    ASSERT_GE(places.size(), 2u);
    cTowerBase* first = buildTower(places[0]);
    cTowerBase* second = buildTower(places[1]);
    ASSERT_TRUE(first && second);
    first->fillExperience();
    second->fillExperience();
    step();
    auto* lesson = dynamic_cast<cTutorialTowerUpgrade*>(manager().find(cTutorial::TOWER_UPGRADE));
    ASSERT_NE(lesson, nullptr);
    // Both towers are ready in the same frame, and the lesson takes the one built first.
    ASSERT_EQ(lesson->getTarget(), first);

    towers.getPanel()->select(second);
    step();
    EXPECT_EQ(lesson->getTarget(), second);
    EXPECT_EQ(lesson->getStep(), cTutorial::STEP_RUNNING);
    EXPECT_FALSE(first->isHighlighted());
    towers.upgrade(second, true);
    step();
    EXPECT_TRUE(manager().isDone(cTutorial::TOWER_UPGRADE));
    // The tower first pointed at is still at level 0, so the lesson ended on the other tower's
    // upgrade alone.
    EXPECT_EQ(first->getLevel(), 0);
}

TEST_F(Tutorials, SellingTheUpgradeTargetLeavesTheLessonWaitingWithoutOne)
{
    buySublevels();
    build(0, 0);
    m_state->setMoney(5000);
    cTowersManager& towers = *m_game->getTowersManager();
    cTowerBase* tower = buildTower(m_game->getWorld()->getTowerPlaces().front());
    ASSERT_NE(tower, nullptr);
    tower->fillExperience();
    step();
    auto* lesson = dynamic_cast<cTutorialTowerUpgrade*>(manager().find(cTutorial::TOWER_UPGRADE));
    ASSERT_NE(lesson, nullptr);
    towers.getPanel()->select(tower);
    step();
    ASSERT_EQ(lesson->getStep(), cTutorial::STEP_RUNNING);
    towers.sell();
    // Checked straight after the sale, with no update between. The lesson has to drop its pointer
    // during sell() itself, because the tower has left the list by the next frame.
    EXPECT_EQ(lesson->getTarget(), nullptr);
    EXPECT_EQ(lesson->getStep(), cTutorial::STEP_WAITING);
    for (int i = 0; i < 10; ++i)
        step();
    // The same lesson object keeps waiting for another tower; it is neither finished nor replaced
    // by a new one.
    EXPECT_EQ(manager().find(cTutorial::TOWER_UPGRADE), lesson);
    EXPECT_FALSE(manager().isDone(cTutorial::TOWER_UPGRADE));

    // The mission's end takes the panel with the towers: nothing is left
    // pointing at it.
    m_game->unload();
    // The lesson is still active as the mode changes. It now gets an update and a clear() with the
    // mission unloaded, and neither may reach for the panel or a tower. There is no expectation:
    // getting through both calls is the check.
    cApp::s_mode = APP_MODE_SELECTION;
    manager().update(kStep);
    manager().clear();
}

TEST_F(Tutorials, ADamagedTowerLeadsToItsRepairButtonUntilItIsWhole)
{
    build(0, 0);
    m_state->setMoney(5000);
    cTowersManager& towers = *m_game->getTowersManager();
    cTowerBase* tower = buildTower(m_game->getWorld()->getTowerPlaces().front());
    ASSERT_NE(tower, nullptr);
    // Taking six tenths of full health leaves about 40 percent. The assertion below makes sure
    // that the tower really is under half before the lesson is looked for.
    tower->hit(tower->getFullHealth() * 0.6f, tower->getPosition());
    ASSERT_LT(tower->getHealthPercent(), 50);
    step();
    auto* lesson = dynamic_cast<cTutorialTowerRepair*>(manager().find(cTutorial::TOWER_REPAIR));
    ASSERT_NE(lesson, nullptr);
    EXPECT_TRUE(tower->isHighlighted());
    towers.getPanel()->select(tower);
    step();
    EXPECT_TRUE(towers.getPanel()->getButton(cTowerInfo::ID_REPAIR)->isGlowing());
    towers.repair(tower);
    step();
    EXPECT_TRUE(manager().isDone(cTutorial::TOWER_REPAIR));
    EXPECT_FALSE(towers.getPanel()->getButton(cTowerInfo::ID_REPAIR)->isGlowing());
    EXPECT_FALSE(tower->isHighlighted());
}

// Hero slots as the towers-management lesson sees them.
class cFakeHeroSlots : public iTutorialHeroSlots {
public:
    // Set by the test to report a drop to the lesson, without any tower being dragged.
    bool dropped = false;
    // Points in the order they were highlighted, so back() is the highlight now in force.
    std::vector<Vector2> highlights;
    bool getFirstSlotPosition(Vector2& out) override
    {
        out = Vector2(300, 540);
        return true;
    }
    float getSlotWidth() override { return 64.0f; }
    void highlightSlotAt(const Vector2& point, const cTowerBase*) override { highlights.push_back(point); }
    bool wasTowerDropped() override { return dropped; }
};

TEST_F(Tutorials, AfterAWinTheHandDragsTheMostSeasonedTowerIntoTheFirstHeroSlot)
{
    build(0, 0);
    m_state->setMoney(5000);
    ASSERT_NE(buildTower(Vector2(480, 224)), nullptr);
    // Built second, so a lesson that simply took the first tower in the list would point at the
    // wrong one.
    cTowerBase* seasoned = buildTower(Vector2(352, 288));
    ASSERT_NE(seasoned, nullptr);
    seasoned->fillExperience();
    cFakeHeroSlots slots;
    // The slots live on this test's stack, so the mission must be given null again before the test
    // returns.
    m_game->setHeroSlots(&slots);
    m_state->m_heroCollection = true;

    auto* lesson = dynamic_cast<cTutorialTowersManagement*>(manager().start(cTutorial::TOWERS_MANAGEMENT));
    ASSERT_NE(lesson, nullptr);
    manager().update(kStep);
    ASSERT_EQ(lesson->getStep(), cTutorial::STEP_RUNNING);
    EXPECT_EQ(lesson->getHand(), m_game->getCamera()->worldToScreen(seasoned->getPosition()));
    // Across, 300 + 64 / 2 = 332. Down, the slot's 540 becomes 560 by a delta of 20.
    EXPECT_EQ(lesson->getTarget(), Vector2(332, 560)) << "half a slot right, then target_delta";
    int frames = 0;
    while (lesson->getPhase() != cTutorialTowersManagement::PHASE_RELEASE && frames++ < 2000) {
        manager().update(kStep);
        manager().draw();
    }
    ASSERT_FALSE(slots.highlights.empty());
    EXPECT_EQ(slots.highlights.back(), lesson->getTarget());

    slots.dropped = true;
    manager().update(kStep);
    EXPECT_TRUE(manager().isDone(cTutorial::TOWERS_MANAGEMENT));
    // A point off the screen lies in no slot, so passing it takes the highlight away.
    EXPECT_EQ(slots.highlights.back(), Vector2(-100, -100)) << "no slot left highlighted";
    m_state->m_heroCollection = false;
    m_game->setHeroSlots(nullptr);
}

TEST_F(Tutorials, AWorldTheTargetsDoNotListUsesTheDefaultTarget)
{
    const char* text = R"(<tutorial><tower_deployment speed="4" default_target="10 20">
        <targets><target number_of_world="2" target="300 400"/></targets></tower_deployment></tutorial>)";
    auto document = shelltest::parseXML(text);
    // Made straight from the document, with neither manager nor mission. World 2 is listed and
    // gets its own target of 300, 400; world 1 is not and falls back to 10, 20.
    cTutorialTowerDeployment tutorial(document.get());
    EXPECT_EQ(tutorial.getTargetFor(2), Vector2(300, 400));
    EXPECT_EQ(tutorial.getTargetFor(1), Vector2(10, 20));
    EXPECT_EQ(tutorial.getSpeed(), 4.0f);
    cTutorialTowerDeployment bare(nullptr);
    EXPECT_EQ(bare.getSpeed(), 50.0f) << "the default without a document";
}

TEST_F(Tutorials, EveryCampaignWorldPointsAtAFreePlaceOfItsFirstMission)
{
    for (int world = 0; world < cWorld::getWorldCount(); ++world) {
        // A world without missions has nothing to build.
        if (cWorld::getWorldMissionCount(world) <= 0)
            continue;
        SCOPED_TRACE(world);
        build(world, 0);
        ASSERT_NE(hand(), nullptr);
        // The lookup uses the world number the state reports and not the loop's index.
        const Vector2 place = hand()->getTargetFor(m_state->getCurrentWorldNumber());
        EXPECT_TRUE(m_game->getWorld()->isPlaceable(place));
        const Vector2 screen = m_game->getCamera()->worldToScreen(place);
        // Ground that can be built on is not enough: the hand moves on the screen, so the place
        // also has to be in view where the camera stands when the mission begins.
        EXPECT_TRUE(screen.x > 0 && screen.x < 800 && screen.y > 0 && screen.y < 500) << screen.x << " " << screen.y;
        m_game.reset();
        // The hand started for this world would otherwise still count as started in this run, and
        // the next world's start would be refused.
        manager().load();
    }
}

TEST_F(Tutorials, TheHelpPageIsLaidOut)
{
    cHelp help;
    EXPECT_TRUE(help.isLoaded());
    EXPECT_NE(help.getRightButton(), nullptr);
}

} // namespace
