#pragma once

#include "sEngineParams.h"

#include <cstdint>
#include <string>

namespace Engine {

struct Vector2;

// What one frame reaches outside the timer and the input. The engine's own
// implementation goes to the real services when they exist; tests record.
class iFrameServices {
public:
    virtual ~iFrameServices() = default;

    virtual uint64_t now() = 0; // milliseconds, for the frame statistics
    virtual void updateSockets() = 0;
    // Deletes the views discarded during the frame.
    virtual void flushViews() = 0;
    // The view update, render-set and fade passes, with the scaled frame time.
    virtual void updateViews(float scaledDelta) = 0;
    // The cursor in logical screen coordinates.
    virtual void refreshCursor(Vector2& cursor) = 0;
    virtual void present() = 0;
    // The engine's own drawing when the game installed no render callback;
    // runs only when the timer says a frame is due.
    virtual void drawDefaultFrame() = 0;
    virtual void updateSound(float elapsed) = 0;
    virtual void saveScreenshot() = 0;
};

// The engine's services in the order they are made; the engine destroys them
// in its own order (see cEngine.cpp).
enum class eService {
    FileManager,
    ResourceManager,
    Constants,
    Settings,
    Window,
    Graphics,
    Input,
    Timer,
    SoundManager,
    Logic,
    StringManager,
    Store,
    Achievements,
    ReportHub,
    Count
};

const char* serviceName(eService service);

// The seam between the engine shell and the services it owns: creation,
// destruction and the calls its window handling makes on them. Each call on a
// service is skipped when that service does not exist.
class iEngineServices : public iFrameServices {
public:
    // Makes the service; the window is written into params.m_hWnd.
    virtual void create(eService service, sEngineParams& params, const std::string& baseFolder) = 0;
    // Deletes the service when it exists.
    virtual void destroy(eService service) = 0;

    virtual void raiseWindow() = 0;
    virtual void restoreWindow() = 0;
    virtual bool isWindowMinimized() = 0;
    virtual void setSoundPaused(bool paused) = 0;
    virtual bool canChangeMode() = 0; // settings and graphics both exist
    virtual bool getFullscreenSetting() = 0;
    virtual void setFullscreenSetting(bool fullscreen) = 0;
    virtual bool isOnlyWindowed() = 0;
    virtual bool windowFitsDesktop() = 0;
    virtual void requestModeChange() = 0;
    virtual void updateStore() = 0;
};

// The engine's real services (one per process).
iEngineServices& defaultEngineServices();

} // namespace Engine
