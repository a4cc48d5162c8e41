#pragma once

#include "cSingleton.h"
#include "sEngineParams.h"

#include <string>

namespace Engine {

// The engine shell: owns the window, the message loop and every engine service
// for the whole run (see cEngine.h for the order they are made and destroyed).
class iEngine : public cSingleton<iEngine> {
public:
    // Called when the player asks to close the window (title-bar button, window
    // manager). Its job is to ask the player; Engine::quit ends the loop. With
    // no handler installed a close request quits at once.
    using tCloseHandler = void (*)(void* userData);

    ~iEngine() override = default;

    // Runs the start callback, then frames until the quit request, then the exit
    // callback; returns the exit callback's result.
    virtual bool run();
    virtual void toggleFullscreen() {}
    virtual bool onStart();
    virtual bool onExit();
    // Handles pending window events without running frames, until a quit request.
    virtual void processMessages() {}
    virtual void reserved0(int, int) {}
    virtual void* getHWND() = 0;
    virtual void* getHINSTANCE() = 0;
    virtual void runBackup(const std::string&) {}
    virtual void openSupport() {}
    virtual bool isNetworkAvailable() = 0;
    virtual void reserved1() {}
    virtual void reserved2() {}
    virtual void reserved3() {}
    virtual void reserved4() {}

    // What the window's close button does: the close handler, or quit when none.
    void requestClose();

    void setCloseHandler(tCloseHandler handler, void* userData)
    {
        m_closeHandler = handler;
        m_closeUserData = userData;
    }

protected:
    sEngineParams::tCallback m_onStart = nullptr;
    sEngineParams::tCallback m_onExit = nullptr;
    void* m_userData = nullptr;
    tCloseHandler m_closeHandler = nullptr;
    void* m_closeUserData = nullptr;
};

// Builds the engine and its services from the record (m_hWnd is written back).
// A second copy of a single-instance program hands over to the first and the
// process exits with status 0 here.
iEngine* createEngine(sEngineParams& params);

} // namespace Engine
