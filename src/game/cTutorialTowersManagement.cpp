/*
 * Plays a looping drag demonstration between a tower on the map and a hero slot on the screen.
 * update waits until the collection is open and a tower is built, then begin picks the tower,
 * makes the ghost and sets both ends of the way. From there advance steps the phases from grip to
 * restart, and a touch cuts straight to the waiting phase. The hand lives in screen coordinates
 * and the source in map coordinates, so the camera converts between them on each use.
 */
#include "cTutorialTowersManagement.h"

#include "cGame.h"
#include "cGameState.h"
#include "cPanZoom.h"
#include "cTowerBase.h"
#include "cTowersHierarchy.h"
#include "cTowersManager.h"
#include "iTutorialHeroSlots.h"

#include "system/cApp.h"
#include "system/cCountDown.h"
#include "system/gfxAnimation.h"
#include "system/gfxRenderer.h"

#include "iXML.h"

namespace {

constexpr int kAllLayers = 5;

bool inCollection()
{
    const cGameState* state = cGameState::getInstance();
    return state && state->m_heroCollection;
}

} // namespace

cTutorialTowersManagement::cTutorialTowersManagement(Engine::iXML* document)
    : cTutorial(TOWERS_MANAGEMENT, document), m_countDown(std::make_unique<cCountDown>(0.0f))
{
    Engine::iXML* node = section("towers_management");
    if (!node)
        return;
    readFloat(node, "speed", m_speed);
    readFloat(node, "timeout", m_timeout);
    readPoint(node, "target_delta", m_targetDelta);
    // The countdown is built with zero because the timeout is known only after the section is
    // read.
    m_countDown->setDuration(m_timeout);
    Engine::iXML* pointer = nullptr;
    if (node->getChild("pointer", pointer) && pointer)
        m_pointer = std::make_unique<gfxAnimation2>(pointer);
}

cTutorialTowersManagement::~cTutorialTowersManagement()
{
    // The demonstration may have left a slot highlighted, so it is cleared before the ghost is
    // destroyed.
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
    // Converted anew for each round, so a camera moved in between does not leave the hand starting
    // beside the tower. Without a camera the map point serves as the screen point.
    const cGame* screen = game();
    const cPanZoom* camera = screen ? screen->getCamera() : nullptr;
    return camera ? camera->worldToScreen(m_source) : m_source;
}

void cTutorialTowersManagement::playPointer(bool backwards)
{
    if (!m_pointer)
        return;
    m_pointer->setMode(GFX_ANIM_ONCE | (backwards ? GFX_ANIM_BACKWARDS : 0));
    // Playing backwards has to start from the last frame, forwards from frame 0.
    m_pointer->setFrame(backwards ? m_pointer->getFrameCount() - 1 : 0);
    m_pointer->setPlaying(true);
}

void cTutorialTowersManagement::begin(iTutorialHeroSlots& heroSlots)
{
    cTowersManager* manager = towers();
    const cTowerBase* chosen = nullptr;
    // On a tie the later tower wins: with experience 10, 30, 30 the third is chosen.
    for (const auto& tower : manager->getBuiltTowers())
        if (!chosen || tower->getExperience() >= chosen->getExperience())
            chosen = tower.get();
    Vector2 slot;
    // The step stays at waiting here, so the next update tries again.
    if (!chosen || !heroSlots.getFirstSlotPosition(slot))
        return;
    m_source = chosen->getPosition();
    m_hand = sourceOnScreen();
    // Without a hierarchy root there is no ghost, and the hand makes its way alone.
    const cNode* root = g_towersHierarchy ? g_towersHierarchy->getRoot(chosen->getKind()) : nullptr;
    if (root)
        m_ghost = makeGhost(*manager, chosen->getKind(), root, m_source);
    // The hint sits half a slot width to the right of the slot's position: x 100 and width 60 give
    // 130. The delta is added after the hint is shown, so it shifts only the hand's end point.
    m_target = slot + Vector2(heroSlots.getSlotWidth() * 0.5f, 0.0f);
    showHint(kHeroSlotHint, m_target, true);
    m_target += m_targetDelta;
    playPointer(false);
    m_visible = true;
    m_phase = PHASE_GRIP;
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
    if (heroSlots->wasTowerDropped()) {
        m_step = STEP_FINISHED;
        return;
    }
    // The countdown restarts on every update with a touch, so the timeout runs from the last
    // touch. The hand stays hidden until the restart phase shows it again.
    if (cApp::isTouchDown()) {
        m_visible = false;
        m_countDown->restart();
        m_phase = PHASE_WAIT;
    }
    advance(dt, *heroSlots);
    if (m_pointer)
        m_pointer->update(dt);
    if (m_ghost) {
        const cPanZoom* camera = screen->getCamera();
        // The ghost is drawn under the camera's transform, so the hand's screen point is turned
        // back into a map point.
        m_ghost->setPosition(camera ? camera->screenToWorld(m_hand) : m_hand);
        m_ghost->update(dt, false);
    }
}

void cTutorialTowersManagement::advance(float dt, iTutorialHeroSlots& heroSlots)
{
    switch (m_phase) {
    case PHASE_GRIP:
        if (!m_pointer || !m_pointer->isPlaying())
            m_phase = PHASE_MOVE;
        break;
    case PHASE_MOVE: {
        const Vector2 way = m_target - m_hand;
        const float left = way.length();
        // The speed counts per update and ignores dt. With speed 50 and 120 left, the hand moves
        // 50, 50, then snaps over the last 20. A speed of zero or less jumps to the target at
        // once; past this test the division has a positive length.
        if (left <= m_speed || !(m_speed > 0.0f)) {
            m_hand = m_target;
            heroSlots.highlightSlotAt(m_hand, m_ghost.get());
            playPointer(true);
            m_phase = PHASE_RELEASE;
        } else {
            m_hand += way * (m_speed / left);
        }
        break;
    }
    case PHASE_RELEASE:
        if (!m_pointer || !m_pointer->isPlaying()) {
            m_countDown->restart();
            m_phase = PHASE_WAIT;
        }
        break;
    case PHASE_WAIT:
        if (m_countDown->update(dt))
            m_phase = PHASE_RESTART;
        break;
    case PHASE_RESTART:
        m_hand = sourceOnScreen();
        // Tested at the new hand position, so the highlight from the end of the last round does
        // not stay on the target slot.
        heroSlots.highlightSlotAt(m_hand, m_ghost.get());
        playPointer(false);
        m_visible = true;
        m_phase = PHASE_GRIP;
        break;
    default: break;
    }
}

void cTutorialTowersManagement::draw()
{
    if (m_step != STEP_RUNNING || !m_visible || m_phase == PHASE_RESTART || !isMissionShown())
        return;
    cGame* screen = game();
    if (!screen || screen->isBusy())
        return;
    // The ghost shows only in the grip and move phases; from the release on, the hand is drawn
    // alone.
    if (m_phase <= PHASE_MOVE && m_ghost) {
        cPanZoom* camera = screen->getCamera();
        const float zoom = camera ? camera->getZoom() : 1.0f;
        if (camera)
            camera->applyTransform();
        m_ghost->draw(zoom);
        m_ghost->drawLayer(kAllLayers, zoom);
        if (gfxRenderer::hasInstance()) {
            gfxRenderer* renderer = gfxRenderer::getInstance();
            // The camera's transform is undone here, because the pointer below is drawn in screen
            // coordinates.
            renderer->setZoom(1.0f);
            renderer->setViewOffset(0.0f, 0.0f);
            renderer->applyView();
        }
    }
    if (m_pointer)
        m_pointer->drawAt(m_hand.x, m_hand.y);
}
