// The engine shell: start-up, the message loop and shutdown.
//
// Rules and why they hold:
// - A second copy of the program hands over to the first before any file is
//   touched, so two copies never write the same settings or profiles.
// - The window's close button only asks the application (its close handler);
//   the program ends through Engine::quit, or on SIGINT/SIGTERM, and in both
//   cases the exit callback runs and the services are destroyed normally, so
//   the profile and the settings are saved.
// - While minimised the loop waits for events a few milliseconds at a time
//   instead of spinning, since a minimised frame does nothing.
#include "cEngine.h"

#include "cInput.h"
#include "engineServices.h"
#include "iGraphics.h"
#include "iLogic.h"
#include "log.h"
#include "platform/events.h"
#include "platform/network.h"
#include "platform/singleInstance.h"
#include "platformHelpers.h"
#include "textUtils.h"

#include <cctype>
#include <cstdlib>

namespace Engine {
namespace {

constexpr int kMinimizedWaitMs = 5;
// A picture that has not changed for this many frames is still: the loop
// then waits for an event up to kStillWaitMs before the next frame instead
// of running flat out. Frames keep their measured time (well under the
// timer's longest step), so animations and timers keep their pace and the
// first frame that changes brings the full rate back.
constexpr unsigned kStillFrames = 30;
constexpr int kStillWaitMs = 33;

// Destroyed in this order: users before what they use; sound before the
// settings it writes its volumes into; the window last, after the graphics
// device that draws into it.
constexpr eService kDestructionOrder[] = {
    eService::Logic,        eService::StringManager,   eService::SoundManager, eService::Timer,
    eService::Input,        eService::Graphics,        eService::Settings,     eService::Constants,
    eService::ResourceManager, eService::FileManager,  eService::Store,        eService::Achievements,
    eService::ReportHub,    eService::Window,
};

void postQuitEvent()
{
    platform::postQuit();
}

} // namespace

const char* serviceName(eService service)
{
    switch (service) {
    case eService::FileManager: return "file manager";
    case eService::ResourceManager: return "resource manager";
    case eService::Constants: return "constants";
    case eService::Settings: return "settings";
    case eService::Window: return "window";
    case eService::Graphics: return "graphics";
    case eService::Input: return "input";
    case eService::Timer: return "timer";
    case eService::SoundManager: return "sound manager";
    case eService::Logic: return "logic";
    case eService::StringManager: return "string manager";
    case eService::Store: return "store";
    case eService::Achievements: return "achievements";
    case eService::ReportHub: return "report hub";
    case eService::Count: break;
    }
    return "";
}

void iEngine::requestClose()
{
    if (m_closeHandler)
        m_closeHandler(m_closeUserData);
    else
        Engine::quit();
}

bool iEngine::run()
{
    defaultEngineServices().updateStore();
    return true;
}

bool iEngine::onStart()
{
    return m_onStart ? m_onStart(m_userData) : true;
}

bool iEngine::onExit()
{
    return m_onExit ? m_onExit(m_userData) : true;
}

iEngine* createEngine(sEngineParams& params)
{
    return new cEngine(params);
}

cEngine::cEngine(sEngineParams& params) : cEngine(params, defaultEngineServices()) {}

cEngine::cEngine(sEngineParams& params, iEngineServices& services) : m_services(services)
{
    m_onStart = params.m_onStart;
    m_onExit = params.m_onExit;
    m_userData = params.m_userData;
    m_hInstance = params.m_hInstance;
    m_hWnd = params.m_hWnd;

    const std::string exeName = platform::executableName();
    if (!exeName.empty()) {
        std::string name = "korvend_" + exeName;
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        m_className = fromUtf8(name);
    }

    if (!m_className.empty() && params.m_singleInstance) {
        const auto outcome = platform::SingleInstance::acquire(toUtf8(m_className), m_singleInstance);
        if (outcome == platform::SingleInstance::Outcome::HandedOver) {
            log("Another copy is running; it was asked to show its window.");
            std::exit(0);
        }
        if (outcome == platform::SingleInstance::Outcome::Unavailable)
            log("(WW) Could not check for another running copy; starting anyway.");
    }

    const std::string baseFolder = platform::executableFolder() + params.m_dataFolder;

    m_previousQuitHandler = setQuitHandler(&postQuitEvent);
    platform::installTerminationHandlers();

    try {
        createServices(params, baseFolder);
    } catch (...) {
        // Take down what was built, in the usual order, so that nothing is
        // left registered behind a failed start.
        destroyServices();
        setQuitHandler(m_previousQuitHandler);
        throw;
    }
}

void cEngine::createServices(sEngineParams& params, const std::string& baseFolder)
{
    m_services.create(eService::FileManager, params, baseFolder);
    m_services.create(eService::ResourceManager, params, baseFolder);
    m_services.create(eService::Constants, params, baseFolder);
    m_services.create(eService::Settings, params, baseFolder);
    if (!params.m_hWnd) {
        m_services.create(eService::Window, params, baseFolder);
        m_hWnd = params.m_hWnd;
    }
    m_services.create(eService::Graphics, params, baseFolder);
    m_services.create(eService::Input, params, baseFolder);
    m_services.create(eService::Timer, params, baseFolder);
    if (!params.m_noSound)
        m_services.create(eService::SoundManager, params, baseFolder);
    m_services.create(eService::Logic, params, baseFolder);
    m_services.create(eService::StringManager, params, baseFolder);
    m_services.create(eService::Store, params, baseFolder);
    m_services.create(eService::Achievements, params, baseFolder);
    m_services.create(eService::ReportHub, params, baseFolder);
}

void cEngine::destroyServices()
{
    for (eService service : kDestructionOrder)
        m_services.destroy(service);
}

cEngine::~cEngine()
{
    destroyServices();
    m_hWnd = nullptr;
    setQuitHandler(m_previousQuitHandler);
    m_singleInstance.reset();
}

bool cEngine::pumpOnce(bool runFrame)
{
    if (m_singleInstance && m_singleInstance->pollRaiseRequest()) {
        log("Another copy asked for this window; raising it.");
        m_services.raiseWindow();
    }

    iLogic* logic = iLogic::getInstance();
    const bool idle = logic && logic->isMinimized() && !logic->m_runInBackground;
    int waitMs = idle ? kMinimizedWaitMs : 0;
    if (!idle && runFrame && !m_eventSinceFrame)
        if (iGraphics* graphics = iGraphics::getInstance(); graphics && graphics->getUnchangedFrames() >= kStillFrames)
            waitMs = kStillWaitMs;
    platform::Event event;
    const bool got = waitMs > 0 ? platform::waitEvent(event, waitMs) : platform::pollEvent(event);
    if (got) {
        if (event.type == platform::EventType::Quit || event.type == platform::EventType::Terminate) {
            clearQuitRequest();
            return false;
        }
        handleEvent(event);
        m_eventSinceFrame = true;
        return true;
    }
    if (isQuitRequested()) {
        clearQuitRequest();
        return false;
    }
    if (runFrame) {
        m_eventSinceFrame = false;
        if (logic)
            logic->update();
        m_services.updateStore();
    }
    return true;
}

bool cEngine::run()
{
    clearQuitRequest();
    onStart();
    while (pumpOnce(true)) {
    }
    return onExit();
}

void cEngine::processMessages()
{
    while (pumpOnce(false)) {
    }
}

bool cEngine::isNetworkAvailable()
{
    return platform::isNetworkAvailable();
}

void cEngine::activate()
{
    if (auto* input = dynamic_cast<cInput*>(iInput::getInstance()))
        input->acquire();
    if (iLogic* logic = iLogic::getInstance())
        logic->setPause(false);
    m_services.setSoundPaused(false);
    if (iLogic* logic = iLogic::getInstance())
        logic->setMinimized(false);
}

void cEngine::deactivate()
{
    if (auto* input = dynamic_cast<cInput*>(iInput::getInstance()))
        input->unacquire();
    iLogic* logic = iLogic::getInstance();
    if (logic)
        logic->setPause(true);
    if (logic && !logic->m_runInBackground)
        m_services.setSoundPaused(true);
}

void cEngine::maximize()
{
    if (m_services.isWindowMinimized())
        m_services.restoreWindow();
    if (iLogic* logic = iLogic::getInstance())
        logic->setMinimized(false);
    m_services.setSoundPaused(false);
    if (!m_services.canChangeMode())
        return;
    // The maximise box means fullscreen, without the fit check of Alt+Enter.
    if (!m_services.isOnlyWindowed() && !m_services.getFullscreenSetting()) {
        m_services.setFullscreenSetting(true);
        m_services.requestModeChange();
    }
}

void cEngine::toggleFullscreen()
{
    if (!m_services.canChangeMode())
        return;
    const bool fullscreen = m_services.getFullscreenSetting();
    if (m_services.isOnlyWindowed()) {
        // Only the way back to a window is open.
        if (!fullscreen)
            return;
        m_services.setFullscreenSetting(false);
    } else {
        if (!m_services.windowFitsDesktop())
            return;
        m_services.setFullscreenSetting(!fullscreen);
    }
    m_services.requestModeChange();
}

void cEngine::handleEvent(const platform::Event& event)
{
    using platform::EventType;
    iLogic* logic = iLogic::getInstance();
    switch (event.type) {
    case EventType::FocusGained:
        // A window shown again may have lost its picture.
        if (iGraphics* graphics = iGraphics::getInstance())
            graphics->invalidateFrame();
        activate();
        break;
    case EventType::FocusLost:
        deactivate();
        break;
    case EventType::Minimized:
        if (logic)
            logic->setMinimized(true);
        break;
    case EventType::Restored:
        if (iGraphics* graphics = iGraphics::getInstance())
            graphics->invalidateFrame();
        if (logic)
            logic->setMinimized(false);
        m_services.setSoundPaused(false);
        break;
    case EventType::Maximized:
        maximize();
        break;
    case EventType::Exposed:
        if (iGraphics* graphics = iGraphics::getInstance())
            graphics->invalidateFrame();
        break;
    case EventType::CloseRequested:
        requestClose();
        break;
    case EventType::KeyDown:
        if (iInput* input = iInput::getInstance())
            input->pushVirtualKey(event.virtualKey);
        break;
    case EventType::Char:
        if (iInput* input = iInput::getInstance())
            input->pushChar(event.character);
        break;
    case EventType::SysKeyDown:
        // Alt+Enter; a held key repeats, which must not flip the mode back and forth.
        if (event.virtualKey == 0x0D && !event.repeat)
            toggleFullscreen();
        break;
    case EventType::Quit:
    case EventType::Terminate:
    case EventType::None:
        break;
    }
}

} // namespace Engine
