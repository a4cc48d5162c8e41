#pragma once

#include "iTime.h"

#include <cstdint>

namespace Engine {

// Frame timer over the engine's millisecond clock. Time is accumulated in
// whole milliseconds, so frame times stay exact however long the program runs.
class cTimer : public iTime {
public:
    // The clock, the sleep and the yield the timer uses; tests give their own.
    class iClock {
    public:
        virtual ~iClock() = default;
        virtual uint64_t now() = 0; // milliseconds
        virtual void sleep(uint32_t milliseconds) = 0;
        virtual void yield() = 0;
    };
    // Engine::getTickCount, Engine::sleep and Engine::yield.
    static iClock& systemClock();

    // Frame-rate limits that are missing or not positive fall back to 15 and 200.
    cTimer(float minFps, float maxFps, iClock& clock = systemClock());
    // Reads "Time" "MinFps" and "MaxFps" from the constants.
    cTimer();
    ~cTimer() override;

    void update() override;
    void resetFrame() override;
    float getScaledDelta() const override { return m_scaledDelta; }
    float getDelta() const override { return m_delta; }
    float getTimeScale() const override { return m_timeScale; }
    void setTimeScale(float scale) override { m_timeScale = scale; }
    float getMinFps() const override { return m_minFps; }
    void setMinFps(float fps) override;
    float getFps() const override { return m_fps; }
    double getTotalTime() const override { return double(m_totalMs) * 0.001; }
    bool isRenderDue() override;
    bool setRenderDue(bool due) override;

    float getMaxFps() const { return m_maxFps; }
    uint64_t getTotalMs() const { return m_totalMs; }

private:
    void init(float minFps, float maxFps);
    void advance();

    iClock& m_clock;
    uint32_t m_lastTick = 0;
    bool m_resetPending = false;
    uint64_t m_totalMs = 0;
    float m_timeScale = 1.0f;
    float m_delta = 0.0f;
    float m_scaledDelta = 0.0f;
    float m_minFrameTime = 0.0f;
    float m_maxFrameTime = 0.0f;
    float m_minFps = 15.0f;
    float m_maxFps = 200.0f;
    float m_fps = 0.0f;
    uint32_t m_fpsFrames = 0;
    uint64_t m_fpsStartMs = 0;
    bool m_renderDue = true;
    float m_renderAccumulator = 0.0f;
    float m_renderRate = 200.0f;
};

} // namespace Engine
