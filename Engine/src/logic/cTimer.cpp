// The frame timer. It sleeps to hold the maximum frame rate and hands out at
// most 1 / minimum frame rate per frame, so a long stall (loading, a dragged
// window) never turns into one huge simulation step. Time is counted in whole
// milliseconds and converted per frame, so a frame time is exact after any
// run length.
#include "cTimer.h"

#include "iConstants.h"
#include "platformHelpers.h"

#include <cmath>

namespace Engine {
namespace {

class cSystemClock final : public cTimer::iClock {
public:
    uint64_t now() override { return getTickCount(); }
    void sleep(uint32_t milliseconds) override { Engine::sleep(milliseconds); }
    void yield() override { Engine::yield(); }
};

} // namespace

cTimer::iClock& cTimer::systemClock()
{
    static cSystemClock clock;
    return clock;
}

cTimer::cTimer(float minFps, float maxFps, iClock& clock) : m_clock(clock)
{
    init(minFps, maxFps);
}

cTimer::cTimer() : m_clock(systemClock())
{
    float minFps = 0.0f;
    float maxFps = 0.0f;
    if (iConstants* constants = iConstants::getInstance()) {
        constants->getFloat("Time", "MinFps", minFps, 0.0f);
        constants->getFloat("Time", "MaxFps", maxFps, 0.0f);
    }
    init(minFps, maxFps);
}

cTimer::~cTimer() = default;

void cTimer::init(float minFps, float maxFps)
{
    // A missing or broken limit would mean no clamp at all or no sleep at all.
    m_minFps = minFps > 0.0f ? minFps : 15.0f;
    m_maxFps = maxFps > 0.0f ? maxFps : 200.0f;
    m_minFrameTime = 1.0f / m_maxFps;
    m_maxFrameTime = 1.0f / m_minFps;
    m_renderRate = m_maxFps < 200.0f ? m_maxFps : 200.0f;
    m_lastTick = uint32_t(m_clock.now());
}

void cTimer::advance()
{
    const uint32_t reading = uint32_t(m_clock.now());
    // A clock that went back (or wrapped) counts as one millisecond.
    const uint32_t elapsed = reading >= m_lastTick ? reading - m_lastTick : 1u;
    m_lastTick = reading;
    m_totalMs += elapsed;
}

void cTimer::update()
{
    const uint64_t previous = m_totalMs;
    advance();
    ++m_fpsFrames;

    const uint64_t sinceMeasure = m_totalMs - m_fpsStartMs;
    if (sinceMeasure > 100) {
        m_fps = float(double(m_fpsFrames) / (double(sinceMeasure) * 0.001));
        m_fpsStartMs = m_totalMs;
        m_fpsFrames = 0;
    }

    if (m_fps > 0.0f) {
        m_renderAccumulator += m_renderRate / m_fps;
        if (m_renderAccumulator >= 1.0f) {
            m_renderAccumulator -= 1.0f;
            m_renderDue = true;
            if (m_renderAccumulator > 1.0f)
                m_renderAccumulator = 0.0f;
        }
    }

    // The rest of the shortest frame, rounded up to whole milliseconds so that
    // the maximum frame rate is never exceeded by a truncated sleep.
    const double soFarMs = double(m_totalMs - previous);
    const double minFrameMs = 1000.0 / double(m_maxFps);
    if (minFrameMs > soFarMs)
        m_clock.sleep(uint32_t(std::ceil(minFrameMs - soFarMs - 1e-6)));
    else
        m_clock.yield();

    advance();
    m_delta = float(m_totalMs - previous) * 0.001f;
    if (m_delta > m_maxFrameTime) {
        m_delta = m_maxFrameTime;
        m_renderDue = true;
    }
    if (m_delta == 0.0f)
        m_delta = 0.000001f;
    m_scaledDelta = m_timeScale * m_delta;
    if (m_resetPending) {
        m_resetPending = false;
        m_delta = 0.0f;
        m_scaledDelta = 0.0f;
    }
}

void cTimer::resetFrame()
{
    update();
    m_resetPending = true;
    m_delta = 0.0f;
    m_scaledDelta = 0.0f;
}

void cTimer::setMinFps(float fps)
{
    if (fps <= 0.0f)
        return;
    m_minFps = fps;
    m_maxFrameTime = 1.0f / fps;
}

bool cTimer::isRenderDue()
{
    const bool due = m_renderDue;
    m_renderDue = false;
    return due;
}

bool cTimer::setRenderDue(bool due)
{
    const bool previous = m_renderDue;
    m_renderDue = due;
    return previous;
}

} // namespace Engine
