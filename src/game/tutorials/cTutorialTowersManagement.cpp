/*
 * Runs the drag demonstration as a small state machine driven by update. While waiting, it calls
 * begin once some tower is built; begin picks the tower, builds the ghost, places the hint and
 * starts the hand. While running, each update feeds the hand a fresh start point and passes its
 * position on to the slots for highlighting, until a tower has been dropped. Both ends of the path
 * live in different spaces: the source is a map point converted through the camera each time, the
 * target a screen point fixed in begin.
 */
#include "cTutorialTowersManagement.h"

#include "game/mission/cGame.h"
#include "game/state/cGameState.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/towers/cTowersManager.h"
#include "game/world/cPanZoom.h"
#include "iTutorialHeroSlots.h"

#include "system/app/cApp.h"

#include "iXML.h"

namespace {

bool inCollection()
{
    const cGameState* state = cGameState::getInstance();
    return state && state->m_heroCollection;
}

} // namespace

cTutorialTowersManagement::cTutorialTowersManagement(Engine::iXML* document) : cTutorial(TOWERS_MANAGEMENT, document)
{
    Engine::iXML* node = section("towers_management");
    if (!node)
        return;
    m_hand.configure(node);
    readPoint(node, "target_delta", m_targetDelta);
}

// Highlights belong to the slots, not to this object, so one left on would outlive the tutorial.
cTutorialTowersManagement::~cTutorialTowersManagement()
{
    if (iTutorialHeroSlots* heroSlots = slots())
        heroSlots->highlightSlotAt(Vector2(kNowhere, kNowhere), nullptr);
}

iTutorialHeroSlots* cTutorialTowersManagement::slots()
{
    cGame* screen = game();
    return screen ? screen->getHeroSlots() : nullptr;
}

Vector2 cTutorialTowersManagement::sourceOnScreen() const
{
    const cGame* screen = game();
    const cPanZoom* camera = screen ? screen->getCamera() : nullptr;
    return camera ? camera->worldToScreen(m_source) : m_source;
}

void cTutorialTowersManagement::begin(iTutorialHeroSlots& heroSlots)
{
    cTowersManager* manager = towers();
    const cTowerBase* chosen = nullptr;
    // The comparison is >=, so the later tower wins a tie: experiences 5, 9, 9 choose the third.
    for (const auto& tower : manager->getBuiltTowers())
        if (!chosen || tower->getExperience() >= chosen->getExperience())
            chosen = tower.get();
    Vector2 slot;
    // Returning here leaves the step at waiting, so the next update tries again.
    if (!chosen || !heroSlots.getFirstSlotPosition(slot))
        return;
    m_source = chosen->getPosition();
    const cNode* root = g_towersHierarchy ? g_towersHierarchy->getRoot(chosen->getKind()) : nullptr;
    std::unique_ptr<cTowerBase> ghost = root ? makeGhost(*manager, chosen->getKind(), root, m_source) : nullptr;
    // Moves half a slot width along x only: a slot at x 100 that is 60 wide gives 130. The hint
    // takes this point, and the delta added afterwards shifts only where the hand ends.
    m_target = slot + Vector2(heroSlots.getSlotWidth() * 0.5f, 0.0f);
    showHint(kHeroSlotHint, m_target, true);
    m_target += m_targetDelta;
    m_hand.start(sourceOnScreen(), std::move(ghost));
    m_step = STEP_RUNNING;
}

void cTutorialTowersManagement::update(float dt)
{
    if (isFinished())
        return;
    cGame* screen = game();
    iTutorialHeroSlots* heroSlots = slots();
    if (!screen || screen->isBusy() || !heroSlots || !inCollection())
        return;
    if (m_step == STEP_WAITING) {
        if (anyTowerBuilt())
            begin(*heroSlots);
        return;
    }
    // Tested before the hand moves, so a finished lesson lights no further slot.
    if (heroSlots->wasTowerDropped()) {
        m_step = STEP_FINISHED;
        return;
    }
    if (cApp::isTouchDown())
        m_hand.hide();
    // Over a slot the slot lights up as if the ghost were dropped there.
    const cTutorialHandDemo::eEvent event = m_hand.update(dt, m_target, sourceOnScreen(), screen->getCamera());
    if (event != cTutorialHandDemo::EVENT_NONE)
        heroSlots->highlightSlotAt(m_hand.getHand(), m_hand.getGhost());
}

void cTutorialTowersManagement::draw()
{
    if (m_step != STEP_RUNNING || !isMissionShown())
        return;
    cGame* screen = game();
    if (!screen || screen->isBusy())
        return;
    // The ghost goes into the slot with the hand; the lit slot shows it from there.
    m_hand.draw(m_hand.getPhase() <= PHASE_MOVE, screen->getCamera());
}
