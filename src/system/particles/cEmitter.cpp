/*
 * Runs the plays of one effect on top of a kit emitter, which does the particle work. An update
 * scales and limits the time step, moves the particles, then lets m_state, m_timer and m_loop
 * decide whether the play goes on, pauses or begins again. Without a kit emitter the timers still
 * run but nothing is drawn. The switch, time scale and statistics are shared by all emitters.
 */
#include "cEmitter.h"

#include "mathUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

std::vector<cEmitter*> g_externalEmitters;

namespace {

bool g_emitterSwitch = true;
float g_emitterTimeScale = 1.0f;
int g_statUpdateMicroseconds = 0;
int g_statDrawMicroseconds = 0;
int g_statParticles = 0;
int g_statDraws = 0;

constexpr float kLongestStep = 0.3f;

int microsecondsSince(std::chrono::steady_clock::time_point start)
{
    return int(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                   .count());
}

} // namespace

void setEmittersTimeScale(bool enabled, float scale)
{
    g_emitterSwitch = enabled;
    g_emitterTimeScale = scale;
}

void resetEmitterStatistics()
{
    g_statUpdateMicroseconds = g_statDrawMicroseconds = g_statParticles = g_statDraws = 0;
}

void getEmitterStatistics(int& updateMicroseconds, int& drawMicroseconds, int& particles, int& draws)
{
    updateMicroseconds = g_statUpdateMicroseconds;
    drawMicroseconds = g_statDrawMicroseconds;
    particles = g_statParticles;
    draws = g_statDraws;
}

void removeExternalEmitter(cEmitter* emitter)
{
    // The order of the list is not kept. An emitter that is not in it changes nothing, so the
    // destructor may call this for an external emitter that was never registered.
    auto it = std::find(g_externalEmitters.begin(), g_externalEmitters.end(), emitter);
    if (it == g_externalEmitters.end())
        return;
    *it = g_externalEmitters.back();
    g_externalEmitters.pop_back();
}

cEmitter::cEmitter() = default;

cEmitter::cEmitter(std::unique_ptr<PyroParticles::IPyroParticleEmitter> kit, const Engine::Vector2* position,
                   bool external, std::string name, const bool* accelerates)
    : m_kit(std::move(kit)), m_external(external), m_transform(std::make_unique<cMatrix>()),
      m_name(std::move(name)), m_accelerates(accelerates ? *accelerates : true)
{
    m_transform->m_axisZ = 1.0f;
    setPosition(position);
}

cEmitter::~cEmitter()
{
    m_kit.reset();
    if (m_external)
        removeExternalEmitter(this);
}

void cEmitter::detachKit()
{
    m_kit.reset();
}

float cEmitter::pause() const
{
    if (!m_random)
        return float(m_period);
    // A draw below a period under one second has nothing to choose from: the
    // pause is the low end.
    if (m_period < 1)
        return 0.0f;
    return float(Engine::randomInt(0, m_period));
}

void cEmitter::setLoop(int loops, float period, bool random)
{
    m_loop = loops;
    // Converting NaN or a value outside the range of int is undefined, so those become 0; others
    // lose their fraction, 2.9 giving 2.
    m_period = std::isfinite(period) && period > -2147483648.0f && period < 2147483648.0f ? int(period) : 0;
    m_random = random;
    if (random) {
        m_state = STATE_WAITING;
        m_timer = pause();
    }
}

bool cEmitter::update(float dt)
{
    if (!g_emitterSwitch)
        return false;
    float step = g_emitterTimeScale * dt;
    // Written as a negation so that NaN becomes 0 too, along with negative steps.
    if (!(step > 0.0f))
        step = 0.0f;
    // A dt of 0.5 at scale 2 gives 1.0 and is cut to 0.3. Age and timer both use the cut step, so
    // a long frame stretches the play instead of skipping part of it.
    step = std::min(step, kLongestStep);
    m_age += step;

    if (m_kit) {
        const auto start = std::chrono::steady_clock::now();
        const bool emitting = m_state == STATE_RUNNING;
        m_kit->prepare(m_age, step);
        if (m_follow)
            m_kit->move(m_age, step, m_follow->x, m_follow->y, 0.0f, emitting);
        else
            m_kit->advance(m_age, step, emitting);
        g_statUpdateMicroseconds += microsecondsSince(start);
        g_statParticles += m_kit->getParticleCount();
    }

    // STATE_HELD matches neither branch, so the timer and the loop count stand still in it.
    if (m_state == STATE_RUNNING) {
        if (m_timer > 0.0f)
            m_timer -= step;
        // A play ends when its timer has run out and no particle is left. With 2 loops the first
        // end leaves 1 and starts a pause; the second leaves 0, and the emitter stays in
        // STATE_RUNNING but is no longer alive. A count of -1 is not reduced.
        if (m_timer <= 0.0f && !(m_kit && m_kit->hasAliveParticles())) {
            if (m_loop > 0)
                --m_loop;
            if (m_loop == -1 || m_loop > 0) {
                m_state = STATE_WAITING;
                m_timer = pause();
            }
        }
    } else if (m_state == STATE_WAITING) {
        m_timer -= step;
        if (m_timer <= 0.0f)
            restart();
    }
    return isAlive();
}

void cEmitter::restart()
{
    // m_loop is left alone, so a restart does not give back plays already counted.
    m_state = STATE_RUNNING;
    m_age = 0.0f;
    m_timer = 1.0f;
    m_killed = false;
    if (m_kit)
        m_kit->reset();
}

void cEmitter::draw(int layer)
{
    if (!m_kit)
        return;
    const auto start = std::chrono::steady_clock::now();
    if (layer < 0)
        m_kit->renderAll();
    else
        m_kit->render(layer);
    g_statDrawMicroseconds += microsecondsSince(start);
    ++g_statDraws;
}

void cEmitter::reload()
{
    throw std::runtime_error("Not Implemented");
}

bool cEmitter::isAlive() const
{
    if (m_killed)
        return false;
    if (m_loop > 0 || m_loop == -1 || m_timer > 0.0f)
        return true;
    return m_kit && m_kit->hasAliveParticles();
}

int cEmitter::getParticleCount() const
{
    return m_kit ? m_kit->getParticleCount() : 0;
}

void cEmitter::setPosition(const Engine::Vector2* position)
{
    if (!position) {
        m_follow.reset();
        return;
    }
    // The point is copied, so later changes to the caller's vector are not followed.
    if (m_follow)
        *m_follow = *position;
    else
        m_follow = std::make_unique<Engine::Vector2>(*position);
}

void cEmitter::applyTransform()
{
    // Only moveTo and setAngle come here, so the kit emitter gets no transform until one of them
    // is called.
    if (m_kit && m_transform)
        m_kit->setTransform(m_transform->data());
}

void cEmitter::moveTo(const Engine::Vector2& position)
{
    if (!m_transform)
        return;
    m_transform->setTranslation(position.x, position.y, m_transform->at(2, 3));
    applyTransform();
}

void cEmitter::setAngle(float angle)
{
    if (!m_transform)
        return;
    m_transform->setRotation(angle);
    applyTransform();
}

void cEmitter::setRotation(float angle)
{
    if (m_kit)
        m_kit->setRotation(angle);
}
