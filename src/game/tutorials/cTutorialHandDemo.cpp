/*
 * Runs the drag demonstration as a loop of grip, move, release, wait and restart. A lesson calls
 * configure() once, start() to place the hand and the ghost, then update() each frame with the
 * current target; advance() makes at most one phase change per call. The hand lives in screen
 * coordinates, while the ghost is converted to world coordinates after each step.
 */
#include "cTutorialHandDemo.h"

#include "cTutorial.h"
#include "game/towers/cTowerBase.h"
#include "game/world/cPanZoom.h"

#include "system/render/gfxAnimation.h"
#include "system/render/gfxRenderer.h"
#include "system/widgets/cCountDown.h"

#include "iXML.h"

namespace {

// Every layer of a tower: guns, fire, head and burn.
constexpr int kAllLayers = 5;

} // namespace

cTutorialHandDemo::cTutorialHandDemo() : m_countDown(std::make_unique<cCountDown>(0.0f)) { }

cTutorialHandDemo::~cTutorialHandDemo() = default;

void cTutorialHandDemo::configure(Engine::iXML* section)
{
    cTutorial::readFloat(section, "speed", m_speed);
    float timeout = 0.0f;
    cTutorial::readFloat(section, "timeout", timeout);
    m_countDown->setDuration(timeout);
    Engine::iXML* pointer = nullptr;
    // The section must not be null here, although readFloat above accepts null.
    if (section->getChild("pointer", pointer) && pointer)
        m_pointer = std::make_unique<gfxAnimation2>(pointer);
}

bool cTutorialHandDemo::isPointerPlaying() const
{
    return m_pointer && m_pointer->isPlaying();
}

void cTutorialHandDemo::playPointer(bool backwards)
{
    if (!m_pointer)
        return;
    m_pointer->setMode(GFX_ANIM_ONCE | (backwards ? GFX_ANIM_BACKWARDS : 0));
    // Backwards play starts on the last frame: with 8 frames it begins at 7 and opens the grip
    // again.
    m_pointer->setFrame(backwards ? m_pointer->getFrameCount() - 1 : 0);
    m_pointer->setPlaying(true);
}

void cTutorialHandDemo::start(const Vector2& hand, std::unique_ptr<cTowerBase> ghost)
{
    m_hand = hand;
    m_ghost = std::move(ghost);
    playPointer(false);
    m_visible = true;
    m_phase = PHASE_GRIP;
}

void cTutorialHandDemo::hide()
{
    m_visible = false;
    // Each call restarts the wait, so while a touch is held the timeout counts from its last
    // update.
    m_countDown->restart();
    m_phase = PHASE_WAIT;
}

cTutorialHandDemo::eEvent cTutorialHandDemo::update(float dt, const Vector2& target, const Vector2& from,
                                                    const cPanZoom* camera)
{
    const eEvent event = advance(dt, target, from);
    if (m_pointer)
        m_pointer->update(dt);
    if (m_ghost) {
        m_ghost->setPosition(camera ? camera->screenToWorld(m_hand) : m_hand);
        m_ghost->update(dt, false);
    }
    return event;
}

cTutorialHandDemo::eEvent cTutorialHandDemo::advance(float dt, const Vector2& target, const Vector2& from)
{
    switch (m_phase) {
    case PHASE_GRIP:
        if (!isPointerPlaying())
            m_phase = PHASE_MOVE;
        break;
    case PHASE_MOVE: {
        const Vector2 way = target - m_hand;
        const float left = way.length();
        // The step is per update and ignores dt. At speed 50 and 120 pixels away, the distance
        // left goes 120, 70, 20, and the third update snaps onto the target. A speed that is not
        // positive arrives at once, and the snap also keeps a zero distance out of the division
        // below.
        if (left <= m_speed || !(m_speed > 0.0f)) {
            m_hand = target;
            playPointer(true);
            m_phase = PHASE_RELEASE;
            return EVENT_ARRIVED;
        }
        m_hand += way * (m_speed / left);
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
    // The ghost is moved out and handed back through start(), so the same tower is reused. start()
    // also makes a hidden hand visible again.
    case PHASE_RESTART: start(from, std::move(m_ghost)); return EVENT_RESTARTED;
    default: break;
    }
    return EVENT_NONE;
}

void cTutorialHandDemo::draw(bool withGhost, cPanZoom* camera) const
{
    if (!m_visible)
        return;
    if (withGhost && m_ghost) {
        const float zoom = camera ? camera->getZoom() : 1.0f;
        // The ghost is drawn under the camera's transform; the view is then reset to zoom 1 and no
        // offset, because the hand below is placed in screen pixels.
        if (camera)
            camera->applyTransform();
        m_ghost->draw(zoom);
        m_ghost->drawLayer(kAllLayers, zoom);
        if (gfxRenderer::hasInstance()) {
            gfxRenderer* renderer = gfxRenderer::getInstance();
            renderer->setZoom(1.0f);
            renderer->setViewOffset(0.0f, 0.0f);
            renderer->applyView();
        }
    }
    if (m_phase != PHASE_RESTART && m_pointer)
        m_pointer->drawAt(m_hand.x, m_hand.y);
}
