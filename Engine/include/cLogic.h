#pragma once

#include "Vector2.h"
#include "iLogic.h"

#include <cstdint>

namespace Engine {

class iFrameServices;

// The frame driver. Everything a frame touches outside the timer and the input
// goes through iFrameServices, so the frame can be driven with stand-ins.
class cLogic : public iLogic {
public:
    // Registers the Alt and SysRq key handlers with the input.
    explicit cLogic(iFrameServices& services);
    cLogic();
    ~cLogic() override;

    void setPause(bool paused) override;
    bool isPaused() const override { return m_paused; }
    void update() override;
    void render() override;
    const Vector2* getCursorPosition() const override { return &m_cursor; }
    void quit() override;
    void setFrameCallback(tVoidCallback callback) override { m_frameCallback = callback; }
    void setMinimized(bool minimized) override { m_minimized = minimized; }
    bool isMinimized() const override { return m_minimized; }

private:
    static void onAltPressed(void*);
    static void onAltReleased(void*);
    static void onSysRqReleased(void*);

    iFrameServices& m_services;
    tVoidCallback m_frameCallback = nullptr;
    bool m_paused = false;
    bool m_minimized = false;
    Vector2 m_cursor;
    double m_lastRateTime = 0.0;
    uint32_t m_frameCount = 0;
};

} // namespace Engine
