/*
 * Turns the commands given to the services into lines of text, so a test can compare their order
 * with a plain list of strings. Questions such as isOnlyWindowed() or now() are answered from
 * public fields that the test sets, and leave no line behind. Creation and destruction are tied
 * together through one flag per service, and a subclass can override a single call to make it fail
 * or count.
 */
#pragma once

#include "Vector2.h"
#include "engineServices.h"

#include <string>
#include <vector>

// Stands in for every engine service: records what the engine and the frame
// driver ask of them, in order.
class cRecordingServices : public Engine::iEngineServices {
public:
    std::vector<std::string> calls;
    bool created[size_t(Engine::eService::Count)] = {};
    std::vector<uint64_t> clock; // readings handed out by now(), last one repeats
    size_t clockIndex = 0;
    bool fullscreen = false;
    bool onlyWindowed = false;
    bool fits = true;
    bool modeChangePossible = true;
    bool minimizedWindow = false;

    void create(Engine::eService s, Engine::sEngineParams& params, const std::string&) override
    {
        calls.push_back(std::string("create ") + Engine::serviceName(s));
        created[size_t(s)] = true;
        // The object's own address serves as a window handle that is not null and that a test can
        // recognise.
        if (s == Engine::eService::Window)
            params.m_hWnd = this;
    }
    // A service that was not created, or is already destroyed, leaves no line, so the recorded
    // list names just the services that were really there.
    void destroy(Engine::eService s) override
    {
        if (!created[size_t(s)])
            return;
        created[size_t(s)] = false;
        calls.push_back(std::string("destroy ") + Engine::serviceName(s));
    }
    uint64_t now() override
    {
        if (clock.empty())
            return 0;
        // The index keeps growing and is held at the last reading: a clock of {5, 8} answers 5, 8,
        // 8 and so on. An empty clock answers 0 above.
        const uint64_t v = clock[clockIndex < clock.size() ? clockIndex : clock.size() - 1];
        ++clockIndex;
        return v;
    }
    void updateSockets() override { calls.push_back("sockets"); }
    void flushViews() override { calls.push_back("flush"); }
    void updateViews(float) override { calls.push_back("views"); }
    void refreshCursor(Engine::Vector2& c) override
    {
        calls.push_back("cursor");
        c = Engine::Vector2(12.0f, 34.0f);
    }
    void present() override { calls.push_back("present"); }
    void drawDefaultFrame() override { calls.push_back("default frame"); }
    void updateSound(float) override { calls.push_back("sound"); }
    void saveScreenshot() override { calls.push_back("screenshot"); }
    void raiseWindow() override { calls.push_back("raise"); }
    void restoreWindow() override { calls.push_back("restore window"); }
    bool isWindowMinimized() override { return minimizedWindow; }
    void setSoundPaused(bool p) override { calls.push_back(p ? "sound paused" : "sound resumed"); }
    bool canChangeMode() override { return modeChangePossible; }
    bool getFullscreenSetting() override { return fullscreen; }
    void setFullscreenSetting(bool f) override
    {
        // Stored as well as recorded, so the next getFullscreenSetting() sees the change.
        fullscreen = f;
        calls.push_back(f ? "fullscreen on" : "fullscreen off");
    }
    bool isOnlyWindowed() override { return onlyWindowed; }
    bool windowFitsDesktop() override { return fits; }
    void requestModeChange() override { calls.push_back("mode change"); }
    void updateStore() override { calls.push_back("store"); }
};
