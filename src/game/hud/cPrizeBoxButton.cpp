/*
 * Takes a prize box through waiting, rocking, flight and arrival, with update picking the phase
 * from the timers and the swing angle instead of a stored state. The timers run down in turn,
 * m_delay, then m_rockTime, then m_flyTime, and a click zeroes the first two. The flight steps
 * from m_position towards m_target, so the box has to be placed through setPosition, which moves
 * the sprites and m_position together. While the box is hidden, its timers stand still.
 */
#include "cPrizeBoxButton.h"

#include "system/app/cApp.h"
#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/render/layoutNodes.h"
#include "system/sound/cGameSoundManager.h"
#include "system/widgets/guiText.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
// The box leaves only once its swing has come back this close to upright.
constexpr float kFlyAngle = 5.0f * kDegree;

float readSeconds(Engine::iXML* node, const char* name, float fallback)
{
    // The fallback also replaces infinity and NaN; an infinite delay, for one, would never run
    // out.
    float value = fallback;
    Engine::stringToFloat(value, node->getAttribute(name));
    return std::isfinite(value) ? value : fallback;
}

} // namespace

cPrizeBoxButton::cPrizeBoxButton(int id, Engine::iXML* node) : guiButton(id, node)
{
    if (!node)
        return;
    readTimings(node);
    if (Engine::iXML* fly = childOf(node, "fly_particle")) {
        std::string name;
        Engine::stringToNarrow(name, fly->getAttribute("name"));
        if (!name.empty() && g_explodingManager) {
            m_flyParticle.reset(g_explodingManager->spawnExternal(name.c_str(), nullptr, false));
            // Held: nothing trails the box until it takes off.
            if (m_flyParticle)
                m_flyParticle->m_state = cEmitter::STATE_HELD;
        }
    }
    // Needs readTimings to have run, as that fills in the sound name.
    if (!m_dropSound.empty() && g_gameSoundManager)
        g_gameSoundManager->play(m_dropSound, false);
}

cPrizeBoxButton::~cPrizeBoxButton() = default;

void cPrizeBoxButton::readTimings(Engine::iXML* node)
{
    m_delay = readSeconds(node, "delay", 0.0f);
    m_flyTime = readSeconds(node, "fly_to_hide_time", 0.0f);
    m_rockTime = readSeconds(node, "rock_time", 0.0f);
    m_rockPeriod = readSeconds(node, "rock_period", 1.0f);
    m_sector = readSeconds(node, "sector", 0.0f) * kDegree;
    Engine::stringToNarrow(m_dropSound, node->getAttribute("drop_sound"));
    // The swing divides by its period: a period of 0 would make the angle
    // NaN, which never comes back within the take-off angle, and the box
    // would never be credited. It then waits its rock time upright.
    if (!(m_rockPeriod > 0.0f)) {
        Engine::log("(EE) \"prize_button\": rock_period %g must be above 0; the box does not rock.",
                    double(m_rockPeriod));
        m_rocks = false;
    }
}

Vector2 cPrizeBoxButton::askTarget() const
{
    if (prizeTarget)
        return prizeTarget();
    return Vector2(float(gfxRenderer::s_screenWidth) * 0.5f, 0.0f);
}

void cPrizeBoxButton::setPosition(const Vector2* position)
{
    if (!position)
        return;
    for (gfxSprite* sprite : {m_out.get(), m_pressedSprite.get(), m_disabled.get()})
        if (sprite)
            sprite->setPosition(*position);
    m_position = *position;
}

// Zeroing the timers does not launch the box on the spot: a delay of 0 still passes through the
// waiting branch of update, and a box tilted beyond kFlyAngle rocks on until it is nearly upright.
bool cPrizeBoxButton::onMouseButton(bool down)
{
    if (!guiButton::onMouseButton(down))
        return false;
    cApp::consumePointer(0);
    if (clicked)
        clicked();
    m_target = askTarget();
    m_rockTime = 0.0f;
    m_delay = 0.0f;
    return true;
}

void cPrizeBoxButton::update(float dt)
{
    if (!isVisible() || m_arrived)
        return;
    // The test includes 0, so even a box without a delay spends an update here; only a negative
    // value ends the wait.
    if (m_delay >= 0.0f) {
        setEnabled(true);
        m_delay -= dt;
        if (m_delay < 0.0f) {
            m_startPoint = m_current ? *m_current->getPosition() : m_position;
            // A box that never rocks flies at once: it needs its target now.
            m_target = askTarget();
        }
        return;
    }
    // The flight changes neither of these two values, so a box that has taken off does not fall
    // back to rocking.
    if (m_rockTime <= 0.0f && std::fabs(m_rockAngle) <= kFlyAngle) {
        if (m_flyTime <= 0.0f) {
            // Both changes come before the callback, so it sees the box already hidden, and later
            // updates return at the top.
            m_arrived = true;
            setVisible(false);
            if (arrived)
                arrived(*this);
            return;
        }
        setEnabled(false);
        // Dividing by the time still left gives an even speed to a fixed target. With 1 second
        // left and dt 0.25 the shares are 1/4, 1/3, 1/2 and 1, so a distance of 100 is covered in
        // four steps of 25. The cap stops a long frame from overshooting.
        const float share = std::min(1.0f, dt / m_flyTime);
        const Vector2 next = m_position + (m_target - m_position) * share;
        setPosition(&next);
        if (m_flyParticle) {
            if (m_flyParticle->m_state == cEmitter::STATE_HELD)
                m_flyParticle->restart();
            Vector2 at = (m_current ? *m_current->getPosition() : m_position) + m_origin;
            m_flyParticle->moveTo(at);
        }
        m_flyTime -= dt;
        return;
    }
    setEnabled(true);
    if (m_rocks) {
        m_rockPhase = std::fmod(m_rockPhase + dt, m_rockPeriod);
        // The sector is the whole swing, so half of it goes to either side: 40 degrees with a
        // period of 1 peaks at 20 degrees when the phase is 0.25.
        m_rockAngle = std::sin(m_rockPhase * 2.0f * std::numbers::pi_v<float> / m_rockPeriod) * m_sector * 0.5f;
    } else {
        m_rockAngle = 0.0f;
    }
    m_rockTime -= dt;
    // Asked again on each further update until take-off, so the box heads for where the target is
    // by then.
    if (m_rockTime <= 0.0f)
        m_target = askTarget();
}

void cPrizeBoxButton::draw()
{
    if (m_flyParticle && m_flyParticle->m_state != cEmitter::STATE_HELD)
        m_flyParticle->draw(-1);
    followEnabled();
    if (!m_current)
        return;
    // The sprite is drawn from the unanchored p, while the emitter and captions are placed from
    // the anchored q.
    const Vector2 p = *m_current->getPosition() + m_origin;
    Vector2 q = p;
    m_current->applyAnchor(&q);
    if (m_emitter && m_current != m_disabled.get()) {
        m_emitter->moveTo(q + m_particleOffset);
        m_emitter->draw(-1);
    }
    m_current->drawTransformed(p.x, p.y, m_rockAngle, 1.0f, 1.0f);
    drawParticleAndCaptions(q, false);
}
