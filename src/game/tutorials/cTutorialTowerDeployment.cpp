/*
 * Shows a hand dragging a ghost tower from the towers bar to a spot chosen by world number. The
 * constructor reads the spots, begin() fixes the source and makes the ghost, and update() drives
 * the hand until a tower is built. The source stays in screen coordinates, while the target is a
 * map point converted again on each update, so it follows the camera.
 */
#include "cTutorialTowerDeployment.h"

#include "game/hud/cTowersBar.h"
#include "game/mission/cGame.h"
#include "game/state/cGameState.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/towers/cTowersManager.h"
#include "game/world/cPanZoom.h"

#include "system/app/cApp.h"

#include "converters.h"
#include "iXML.h"

namespace {

constexpr int kTowerKind = 0;

} // namespace

cTutorialTowerDeployment::cTutorialTowerDeployment(Engine::iXML* document) : cTutorial(TOWER_DEPLOYMENT, document)
{
    Engine::iXML* node = section("tower_deployment");
    if (!node)
        return;
    m_hand.configure(node);
    readPoint(node, "source_delta", m_sourceDelta);
    // Must be read before the list below, where an entry without its own "target" takes this
    // point.
    readPoint(node, "default_target", m_defaultTarget);
    Engine::iXML* targets = nullptr;
    if (node->getChild("targets", targets) && targets) {
        for (int i = 0; i < targets->getChildCount(); ++i) {
            Engine::iXML* target = nullptr;
            if (!targets->getChildAt(i, target) || !target || !target->getAttributes().count("number_of_world"))
                continue;
            uint32_t world = 0;
            Engine::stringToUInt(world, target->getAttribute("number_of_world"));
            Vector2 point = m_defaultTarget;
            readPoint(target, "target", point);
            // When a world number occurs twice, the later entry replaces the earlier one.
            m_targets[world] = point;
        }
    }
}

cTutorialTowerDeployment::~cTutorialTowerDeployment() = default;

Vector2 cTutorialTowerDeployment::getTargetFor(int worldNumber) const
{
    if (worldNumber >= 0) {
        const auto it = m_targets.find(unsigned(worldNumber));
        if (it != m_targets.end())
            return it->second;
    }
    return m_defaultTarget;
}

Vector2 cTutorialTowerDeployment::targetOnScreen() const
{
    const cGameState* state = cGameState::getInstance();
    // Without a game state, -1 selects the default target; the sign test in getTargetFor keeps it
    // from turning into a huge unsigned key.
    const Vector2 map = getTargetFor(state ? state->getCurrentWorldNumber() : -1);
    const cGame* screen = game();
    const cPanZoom* camera = screen ? screen->getCamera() : nullptr;
    return camera ? camera->worldToScreen(map) : map;
}

void cTutorialTowerDeployment::begin()
{
    // The screen is used without a null test: update() has already checked it before calling this.
    cGame* screen = game();
    cTowersManager* manager = towers();
    if (cTowersBar* bar = screen->getTowersBar())
        bar->getSlotTipAnchor(kTowerKind, m_source);
    // Added once per tutorial, since begin() runs only in the waiting step and leaves it. Repeated
    // calls could shift the source further each time.
    m_source += m_sourceDelta;
    std::unique_ptr<cTowerBase> ghost;
    const cNode* root = g_towersHierarchy ? g_towersHierarchy->getRoot(kTowerKind) : nullptr;
    // Without a root node or a manager the ghost stays null, and the hand plays its part alone.
    if (root && manager) {
        const cPanZoom* camera = screen->getCamera();
        ghost = makeGhost(*manager, kTowerKind, root, camera ? camera->screenToWorld(m_source) : m_source);
    }
    m_hand.start(m_source, std::move(ghost));
    m_step = STEP_RUNNING;
}

void cTutorialTowerDeployment::update(float dt)
{
    if (isFinished())
        return;
    cGame* screen = game();
    if (!screen || screen->isBusy())
        return;
    if (m_step == STEP_WAITING) {
        // If a tower already stands, the lesson keeps waiting rather than finishing, and begins
        // only once no tower is built.
        if (!anyTowerBuilt())
            begin();
        return;
    }
    if (anyTowerBuilt()) {
        m_step = STEP_FINISHED;
        return;
    }
    // Hiding comes before the hand's update, so a touch stops the movement in the same frame.
    if (cApp::isTouchDown())
        m_hand.hide();
    m_hand.update(dt, targetOnScreen(), m_source, screen->getCamera());
}

void cTutorialTowerDeployment::draw()
{
    // The step alone is not enough, because the tutorial can still be running while the
    // application is in another mode.
    if (m_step != STEP_RUNNING || !isMissionShown())
        return;
    cGame* screen = game();
    if (!screen || screen->isBusy())
        return;
    // The ghost leaves the bar with the hand and stays where it was let go.
    m_hand.draw(m_hand.getPhase() >= PHASE_MOVE, screen->getCamera());
}
