#pragma once

#include "cSingleton.h"

namespace Engine {

struct Vector2;

// The frame driver: one frame of the whole program each time the message loop
// finds no window event waiting.
class iLogic : public cSingleton<iLogic> {
public:
    using tVoidCallback = void (*)();
    using tUpdateCallback = void (*)(float scaledDelta);
    using tPauseCallback = void (*)(bool paused);

    ~iLogic() override = default;

    // Tells the pause callback, then stores the state.
    virtual void setPause(bool paused)
    {
        if (m_pauseCallback)
            m_pauseCallback(paused);
    }
    virtual bool isPaused() const = 0;
    virtual void update() = 0;
    virtual void render() = 0;
    // Logical screen coordinates, refreshed every frame.
    virtual const Vector2* getCursorPosition() const = 0;
    // Asks the application to confirm, exactly as the window's close button does.
    virtual void quit() = 0;
    virtual void setFrameCallback(tVoidCallback callback) = 0;
    virtual void setMinimized(bool minimized) = 0;
    virtual bool isMinimized() const = 0;
    virtual void setRenderCallback(tVoidCallback callback) { m_renderCallback = callback; }
    virtual void setUpdateCallback(tUpdateCallback callback) { m_updateCallback = callback; }
    virtual void setPauseCallback(tPauseCallback callback) { m_pauseCallback = callback; }
    virtual void setReloadCallback(tVoidCallback callback) { m_reloadCallback = callback; }
    virtual void reload()
    {
        if (m_reloadCallback)
            m_reloadCallback();
    }

    // A minimised or paused program keeps running frames and keeps its sound.
    bool m_runInBackground = false;
    float m_updatesPerSecond = 0.0f;
    tVoidCallback m_renderCallback = nullptr;
    tUpdateCallback m_updateCallback = nullptr;
    tPauseCallback m_pauseCallback = nullptr;
    tVoidCallback m_reloadCallback = nullptr;
    float m_updateTimeMs = 0.0f;
    float m_renderTimeMs = 0.0f;
};

} // namespace Engine
