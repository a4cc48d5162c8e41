#pragma once

#include "iEngine.h"

#include <memory>
#include <string>

namespace platform {
struct Event;
class SingleInstance;
} // namespace platform

namespace Engine {

class iEngineServices;

// The engine shell on this platform. Start-up makes the services in a fixed
// order, each needing the ones before it: files, resources, constants and
// settings (read through resources), the window (titled from the constants),
// graphics (needs the window), input, timer (reads the constants), sound, the
// frame driver (registers keys with the input), strings, store, achievements
// and the report hub. Shutdown takes them down so that every service outlives
// its users and the sound manager stores its volumes before the settings
// write their file.
class cEngine : public iEngine {
public:
    explicit cEngine(sEngineParams& params);
    // With the given services; they must outlive the engine.
    cEngine(sEngineParams& params, iEngineServices& services);
    ~cEngine() override;

    bool run() override;
    void toggleFullscreen() override;
    void processMessages() override;
    void* getHWND() override { return m_hWnd; }
    void* getHINSTANCE() override { return m_hInstance; }
    bool isNetworkAvailable() override;

    // The window procedure: what one window event does to the services.
    void handleEvent(const platform::Event& event);
    const std::wstring& getClassName() const { return m_className; }

private:
    void createServices(sEngineParams& params, const std::string& baseFolder);
    void destroyServices();
    void maximize();
    void activate();
    void deactivate();
    // One pass of the loop; false when the loop must end.
    bool pumpOnce(bool runFrame);

    iEngineServices& m_services;
    void* m_hInstance = nullptr;
    void* m_hWnd = nullptr;
    std::wstring m_className;
    std::unique_ptr<platform::SingleInstance> m_singleInstance;
    void (*m_previousQuitHandler)() = nullptr;
    // An event was handled since the last frame: the next frame runs
    // without waiting, so whatever it changed shows at once.
    bool m_eventSinceFrame = false;
};

} // namespace Engine
