/*
 * Plays a looping hint in which a pointer grips a ghost tower at its slot in the towers bar, drags
 * it to a target on the map and lets go, until the player has built a tower. The update drives a
 * small chain of phases: grip, move, release, wait, restart. The pointer lives in screen
 * coordinates and the ghost in world coordinates, so the camera converts between them on each
 * update.
 */
#include "cTutorialTowerDeployment.h"

#include "cGame.h"
#include "cGameState.h"
#include "cPanZoom.h"
#include "cTowerBase.h"
#include "cTowersBar.h"
#include "cTowersHierarchy.h"
#include "cTowersManager.h"

#include "system/cApp.h"
#include "system/cCountDown.h"
#include "system/gfxAnimation.h"
#include "system/gfxRenderer.h"

#include "converters.h"
#include "iXML.h"

#include <cmath>

namespace {

constexpr int kTowerKind = 0;
// Every layer of a tower: guns, fire, head and burn.
constexpr int kAllLayers = 5;

void resetView()
{
    if (!gfxRenderer::hasInstance())
        return;
    gfxRenderer* renderer = gfxRenderer::getInstance();
    renderer->setZoom(1.0f);
    renderer->setViewOffset(0.0f, 0.0f);
    renderer->applyView();
}

} // namespace

cTutorialTowerDeployment::cTutorialTowerDeployment(Engine::iXML* document)
    : cTutorial(TOWER_DEPLOYMENT, document), m_countDown(std::make_unique<cCountDown>(0.0f))
{
    Engine::iXML* node = section("tower_deployment");
    if (!node)
        return;
    readFloat(node, "speed", m_speed);
    readFloat(node, "timeout", m_timeout);
    readPoint(node, "source_delta", m_sourceDelta);
    readPoint(node, "default_target", m_defaultTarget);
    m_countDown->setDuration(m_timeout);
    Engine::iXML* targets = nullptr;
    if (node->getChild("targets", targets) && targets) {
        for (int i = 0; i < targets->getChildCount(); ++i) {
            Engine::iXML* target = nullptr;
            if (!targets->getChildAt(i, target) || !target || !target->getAttributes().count("number_of_world"))
                continue;
            uint32_t world = 0;
            Engine::stringToUInt(world, target->getAttribute("number_of_world"));
            // An entry without its own point falls back on the default target, which therefore has
            // to be read before this loop. If a world is listed twice, the later entry wins.
            Vector2 point = m_defaultTarget;
            readPoint(target, "target", point);
            m_targets[world] = point;
        }
    }
    Engine::iXML* pointer = nullptr;
    if (node->getChild("pointer", pointer) && pointer)
        m_pointer = std::make_unique<gfxAnimation2>(pointer);
}

cTutorialTowerDeployment::~cTutorialTowerDeployment() = default;

Vector2 cTutorialTowerDeployment::getTargetFor(int worldNumber) const
{
    // A negative number stands for an unknown world; cast to unsigned it would turn into a huge
    // key.
    if (worldNumber >= 0) {
        const auto it = m_targets.find(unsigned(worldNumber));
        if (it != m_targets.end())
            return it->second;
    }
    return m_defaultTarget;
}

bool cTutorialTowerDeployment::isPointerPlaying() const
{
    return m_pointer && m_pointer->isPlaying();
}

void cTutorialTowerDeployment::playPointer(bool backwards)
{
    if (!m_pointer)
        return;
    m_pointer->setMode(GFX_ANIM_ONCE | (backwards ? GFX_ANIM_BACKWARDS : 0));
    // Played backwards from the last frame, the grip animation serves as the release. Without a
    // pointer nothing plays, and the grip and release phases pass at once.
    m_pointer->setFrame(backwards ? m_pointer->getFrameCount() - 1 : 0);
    m_pointer->setPlaying(true);
}

// Called once, from the waiting step, after update has made sure that the screen exists; a second
// call could add m_sourceDelta to m_source again.
void cTutorialTowerDeployment::begin()
{
    cGame* screen = game();
    cTowersManager* manager = towers();
    if (cTowersBar* bar = screen->getTowersBar())
        bar->getSlotTipAnchor(kTowerKind, m_source);
    m_source += m_sourceDelta;
    m_hand = m_source;
    const cNode* root = g_towersHierarchy ? g_towersHierarchy->getRoot(kTowerKind) : nullptr;
    if (root && manager) {
        const cPanZoom* camera = screen->getCamera();
        const Vector2 at = camera ? camera->screenToWorld(m_hand) : m_hand;
        m_ghost = makeGhost(*manager, kTowerKind, root, at);
    }
    playPointer(false);
    m_visible = true;
    m_phase = PHASE_GRIP;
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
        if (!anyTowerBuilt())
            begin();
        return;
    }
    if (anyTowerBuilt()) {
        m_step = STEP_FINISHED;
        return;
    }
    // While the screen is touched, the hint stays hidden and the countdown starts over on each
    // update, so it returns a full timeout after the finger is lifted.
    if (cApp::isTouchDown()) {
        m_visible = false;
        m_countDown->restart();
        m_phase = PHASE_WAIT;
    }
    advance(dt);
    if (m_pointer)
        m_pointer->update(dt);
    if (m_ghost) {
        const cPanZoom* camera = screen->getCamera();
        m_ghost->setPosition(camera ? camera->screenToWorld(m_hand) : m_hand);
        m_ghost->update(dt, false);
    }
}

void cTutorialTowerDeployment::advance(float dt)
{
    switch (m_phase) {
    case PHASE_GRIP:
        if (!isPointerPlaying())
            m_phase = PHASE_MOVE;
        break;
    case PHASE_MOVE: {
        const cGameState* state = cGameState::getInstance();
        const Vector2 map = getTargetFor(state ? state->getCurrentWorldNumber() : -1);
        const cPanZoom* camera = game()->getCamera();
        // The target is fixed on the map, so its screen position is worked out anew on each step
        // in case the camera has moved.
        m_target = camera ? camera->worldToScreen(map) : map;
        const Vector2 way = m_target - m_hand;
        const float left = way.length();
        // m_speed is a distance per update, without dt. A speed of 0 or below jumps straight to
        // the target, as the hand would otherwise never arrive; a distance of 0 also ends here, so
        // the division below is never by zero.
        if (left <= m_speed || !(m_speed > 0.0f)) {
            m_hand = m_target;
            playPointer(true);
            m_phase = PHASE_RELEASE;
        } else {
            // With (30, 40) left to go, a distance of 50, and a speed of 10, the hand moves by (6,
            // 8).
            m_hand += way * (m_speed / left);
        }
        break;
    }
    case PHASE_RELEASE:
        if (!isPointerPlaying()) {
            m_countDown->restart();
            m_phase = PHASE_WAIT;
        }
        break;
    case PHASE_WAIT:
        if (m_countDown->update(dt))
            m_phase = PHASE_RESTART;
        break;
    case PHASE_RESTART:
        m_hand = m_source;
        playPointer(false);
        m_visible = true;
        m_phase = PHASE_GRIP;
        break;
    default: break;
    }
}

void cTutorialTowerDeployment::draw()
{
    if (m_step != STEP_RUNNING || !m_visible || !isMissionShown())
        return;
    cGame* screen = game();
    if (!screen || screen->isBusy())
        return;
    // The ghost appears once the grip is complete; the comparison depends on the declared order of
    // the phases.
    if (m_phase >= PHASE_MOVE && m_ghost) {
        cPanZoom* camera = screen->getCamera();
        const float zoom = camera ? camera->getZoom() : 1.0f;
        if (camera)
            camera->applyTransform();
        m_ghost->draw(zoom);
        m_ghost->drawLayer(kAllLayers, zoom);
        // The pointer below is placed in screen coordinates, so the camera's zoom and offset have
        // to be undone first.
        resetView();
    }
    // The pointer is left out during the restart phase, when the hand still stands at the old
    // place.
    if (m_phase != PHASE_RESTART && m_pointer)
        m_pointer->drawAt(m_hand.x, m_hand.y);
}
