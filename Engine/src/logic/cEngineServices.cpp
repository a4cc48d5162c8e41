// The engine's real services behind the start-up seam. Each service is
// created with new into its singleton (or global pointer) and deleted through
// it; every call on a service is skipped when the service does not exist.
#include "engineServices.h"

#include "Point.h"
#include "Vector2.h"
#include "Rect.h"
#include "cAchievementsSystem.h"
#include "cConstants.h"
#include "cDummyInAppPurchase.h"
#include "cFileManager.h"
#include "cGraphics.h"
#include "cInput.h"
#include "cLogic.h"
#include "cReportSystem.h"
#include "cScavenger.h"
#include "cControl.h"
#include "cQuadBatcher.h"
#include "cResourceManager.h"
#include "cSettings.h"
#include "cSockTransition.h"
#include "cSoundManager.h"
#include "cStringManager.h"
#include "cTimer.h"
#include "log.h"
#include "platform/window.h"
#include "platformHelpers.h"
#include "resourceKinds.h"
#include "textUtils.h"
#include "viewLists.h"

#include <memory>

namespace Engine {
namespace {

// Builds and tears down the engine's services one at a time on request, and forwards the frame
// driver's calls to whichever of them exist. Start-up calls create and destroy with a service id;
// cLogic receives this same object and calls back through it during each frame. The window is the
// one service held here as a member, while the others are looked up again at each call, so a
// destroyed service is simply skipped. The order of creation matters: constants supply the window
// title, the window supplies the handle in the shared parameters, and input must exist before
// logic registers its keys.
class cEngineServices final : public iEngineServices {
public:
    // params carries results between calls: the Window case writes m_hWnd into it, and the
    // Graphics and Input cases pass the same object on. The window therefore has to be created
    // before those two if they are to see its handle.
    void create(eService service, sEngineParams& params, const std::string& baseFolder) override
    {
        switch (service) {
        case eService::FileManager:
            new cFileManager(fromPathBytes(baseFolder), "pack", params.m_packFilter);
            break;
        case eService::ResourceManager:
            // Without its kinds the manager refuses every texture, font,
            // sound, mesh, animation and shader the game asks for.
            registerEngineResourceKinds(*new cResourceManager());
            break;
        case eService::Constants:
            new cConstants("sys/constants.xml");
            break;
        case eService::Settings:
            new cSettings("sys/settings.xml");
            break;
        case eService::Window:
            createWindow(params);
            break;
        case eService::Graphics: {
            // The pointer is kept because the batcher needs the device, the setup and the sprite
            // reserve of the finished graphics object.
            cGraphics* graphics = new cGraphics(params);
            // The engine's own batcher draws on the device the graphics owner
            // made, so it lives exactly as long as that device.
            new cQuadBatcher(*graphics->getDevice(), makeBatcherSetup(*graphics),
                             cQuadBatcher::clampSpriteReserve(graphics->getSpriteReserve()));
            break;
        }
        case eService::Input:
            new cInput(params);
            // The map looks graphics up at each call, so it can be installed whether or not
            // graphics exists yet.
            cInput::setPointerMap(&pointerToLogical);
            break;
        case eService::Timer:
            new cTimer();
            break;
        case eService::SoundManager:
            new cSoundManager();
            break;
        case eService::Logic:
            // cLogic keeps a reference to this object, which must outlive it. Its constructor adds
            // key handlers only if input already exists; created earlier, it would run without the
            // screenshot key.
            new cLogic(*this);
            break;
        case eService::StringManager:
            new cStringManager();
            break;
        case eService::Store:
            setInAppPurchase(new cDummyInAppPurchase());
            break;
        case eService::Achievements:
            setAchievementsSystem(new cAchievementsSystem());
            break;
        case eService::ReportHub:
            setReportSystem(new cReportSystem());
            break;
        case eService::Count:
            break;
        }
    }

    // Deleting a null pointer does nothing, so a service that was never created can be destroyed
    // too. Deletion mostly goes through the interface type, which therefore needs a virtual
    // destructor.
    void destroy(eService service) override
    {
        switch (service) {
        case eService::FileManager: delete iFileManager::getInstance(); break;
        case eService::ResourceManager: delete iResourceManager::getInstance(); break;
        case eService::Constants: delete iConstants::getInstance(); break;
        case eService::Settings: delete iSettings::getInstance(); break;
        case eService::Window: m_window.reset(); break;
        case eService::Graphics:
            // The batcher goes first because it refers to the device that belongs to graphics.
            delete cQuadBatcher::getInstance();
            delete iGraphics::getInstance();
            break;
        case eService::Input:
            // The map is static and would outlast the input object, so it is cleared before the
            // deletion.
            cInput::setPointerMap(nullptr);
            delete iInput::getInstance();
            break;
        case eService::Timer: delete iTime::getInstance(); break;
        case eService::SoundManager: delete cSoundManager::getInstance(); break;
        case eService::Logic: delete iLogic::getInstance(); break;
        case eService::StringManager: delete iStringManager::getInstance(); break;
        case eService::Store: setInAppPurchase(nullptr); break;
        case eService::Achievements: setAchievementsSystem(nullptr); break;
        case eService::ReportHub: setReportSystem(nullptr); break;
        case eService::Count: break;
        }
    }

    // cLogic cuts this to 32 bits and subtracts unsigned values, so a wrap does no harm: from
    // 4294967290 to 4 gives 10 ms.
    uint64_t now() override { return getTickCount(); }
    void updateSockets() override
    {
        // create has no case for the socket transition, so it exists only if other code made it.
        if (cSockTransition* sockets = cSockTransition::getInstance())
            sockets->update();
    }
    // cLogic calls this at the end of a frame and also while minimised, before it may return
    // early, so discarded views do not pile up in the background.
    void flushViews() override { cScavenger::flush(); }
    void updateViews(float scaledDelta) override { runViewPasses(scaledDelta); }

    // The client-area position is already relative to the game area in both
    // modes; only the back-buffer to logical conversion is left.
    void refreshCursor(Vector2& cursor) override
    {
        Point p;
        getCursorPosition(p);
        cursor = Vector2(float(p.x), float(p.y));
        // The vector is both source and target of the conversion. Without graphics it keeps the
        // unconverted client-area position.
        if (iGraphics* graphics = iGraphics::getInstance())
            graphics->screenToLogical(cursor, cursor);
    }

    // cLogic::render calls this after a game's render callback has drawn. Without such a callback
    // it uses drawDefaultFrame instead.
    void present() override
    {
        if (iGraphics* graphics = iGraphics::getInstance())
            graphics->present();
    }

    void drawDefaultFrame() override
    {
        if (iGraphics::getInstance())
            drawViewFrame();
    }

    void updateSound(float elapsed) override
    {
        if (cSoundManager* sound = cSoundManager::getInstance())
            sound->update(elapsed);
    }

    void saveScreenshot() override
    {
        if (iGraphics* graphics = iGraphics::getInstance()) {
            const Rect none(0.0f, 0.0f, 0.0f, 0.0f);
            // The name is fixed, so every capture goes to the same file name.
            graphics->saveScreenshot(L"screenshot.jpg", &none);
        }
    }

    void raiseWindow() override
    {
        if (m_window)
            m_window->restoreOrRaise();
    }

    void restoreWindow() override
    {
        if (m_window)
            m_window->restore();
    }

    // Having no window counts as not minimised.
    bool isWindowMinimized() override { return m_window && m_window->isMinimized(); }

    void setSoundPaused(bool paused) override
    {
        if (cSoundManager* sound = cSoundManager::getInstance())
            sound->setPaused(paused);
    }

    // Both are needed: settings hold the fullscreen choice and graphics takes the request to
    // change mode.
    bool canChangeMode() override { return iSettings::getInstance() && iGraphics::getInstance(); }

    bool getFullscreenSetting() override
    {
        bool fullscreen = false;
        if (iSettings* settings = iSettings::getInstance())
            settings->getBool("graphics", "fullscreen", fullscreen);
        return fullscreen;
    }

    // Only the stored setting changes here; the switch itself is asked for through
    // requestModeChange.
    void setFullscreenSetting(bool fullscreen) override
    {
        if (iSettings* settings = iSettings::getInstance())
            settings->setBool("graphics", "fullscreen", fullscreen);
    }

    bool isOnlyWindowed() override
    {
        bool onlyWindowed = false;
        if (iConstants* constants = iConstants::getInstance())
            constants->getBool("graphics", "only_windowed", onlyWindowed, false);
        return onlyWindowed;
    }

    bool windowFitsDesktop() override
    {
        iGraphics* graphics = iGraphics::getInstance();
        // Without graphics the answer is false, as if the window did not fit.
        return graphics && graphics->windowFitsDesktop();
    }

    void requestModeChange() override
    {
        if (iGraphics* graphics = iGraphics::getInstance())
            graphics->requestModeChange(true);
    }

    void updateStore() override
    {
        if (cInAppPurchase* store = getInAppPurchase())
            store->update();
    }

private:
    // Failure is not thrown but reported through a null params.m_hWnd, which the caller has to
    // check. Without constants the title stays empty.
    void createWindow(sEngineParams& params)
    {
        std::wstring title;
        if (iConstants* constants = iConstants::getInstance())
            constants->getWString("game", "window_title", title);
        std::string error;
        // The new window is created before the assignment releases any earlier one.
        m_window = platform::Window::create(toUtf8(title), error);
        if (!m_window) {
            log("(EE) Can't create the window: %s", error.c_str());
            params.m_hWnd = nullptr;
            return;
        }
        log("Video driver: %s", platform::videoDriverName().c_str());
        params.m_hWnd = m_window->native();
    }

    // Static because cInput is given its plain address. Without graphics it returns true and
    // leaves the point unchanged.
    static bool pointerToLogical(Vector2& point)
    {
        iGraphics* graphics = iGraphics::getInstance();
        return graphics ? graphics->pointerToLogical(point, point) : true;
    }

    std::unique_ptr<platform::Window> m_window;
};

} // namespace

iEngineServices& defaultEngineServices()
{
    // Created on the first call and kept until the program ends, so create and destroy work on the
    // same m_window and the reference held by cLogic stays valid.
    static cEngineServices services;
    return services;
}

} // namespace Engine
