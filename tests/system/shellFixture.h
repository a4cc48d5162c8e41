/*
 * Builds an engine in memory around a test: constructing cShellServices brings up the resource
 * manager, graphics and input, and destroying it takes them down again. A test fills the file map,
 * queues button events and sets the cursor and the frame delta, and the shell reads these through
 * the usual engine interfaces. The raw device and input pointers reach into objects the services
 * own, so they must not be used once those services are gone. The clock does not run by itself:
 * its delta and total change only when a test writes them.
 */
#pragma once

// The engine services the shell stands on, with the recording device: a
// windowed 800x600 graphics owner, scripted input, a frame timer the test
// steps, an in-memory file system and the resource manager.

#include "graphics/graphicsFakes.h"
#include "support/memoryFileManager.h"

#include "cGraphics.h"
#include "cInput.h"
#include "cResourceManager.h"
#include "cTexture.h"
#include "cXML.h"
#include "iTime.h"
#include "log.h"
#include "platform/inputDevices.h"
#include "platform/recordingDevice.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

class cScriptedDevices : public platform::InputDevices {
public:
    std::deque<platform::ButtonEvent> mouse, keyboard;
    int cursorX = 0, cursorY = 0;

    bool acquire() override { return true; }
    bool unacquire() override { return true; }
    bool isAcquired() const override { return true; }
    // On entry n is the room in out, on return the number of events copied. With three events
    // queued and n = 2, two are copied and the third waits for the next read; an empty queue gives
    // n = 0 and still Ok.
    platform::ReadResult drain(std::deque<platform::ButtonEvent>& q, platform::ButtonEvent* out, size_t& n)
    {
        size_t i = 0;
        while (i < n && !q.empty()) {
            out[i++] = q.front();
            q.pop_front();
        }
        n = i;
        return platform::ReadResult::Ok;
    }
    platform::ReadResult readKeyboard(platform::ButtonEvent* out, size_t& n) override { return drain(keyboard, out, n); }
    platform::ReadResult readMouseButtons(platform::ButtonEvent* out, size_t& n) override
    {
        return drain(mouse, out, n);
    }
    platform::ReadResult readMouseAxes(int& x, int& y, int& w) override
    {
        x = y = w = 0;
        return platform::ReadResult::Ok;
    }
    void discardMouseEvents() override { mouse.clear(); }
    bool hasJoystick() const override { return false; }
    platform::ReadResult readJoystickButtons(platform::ButtonEvent*, size_t& n) override
    {
        n = 0;
        return platform::ReadResult::Ok;
    }
    platform::ReadResult readJoystickState(platform::JoystickState&) override { return platform::ReadResult::Ok; }
    // Every key reads as up here, so a scripted key press exists only as an event in the keyboard
    // queue.
    void readKeyboardState(uint8_t* state) override
    {
        for (int i = 0; i < 256; ++i)
            state[i] = 0;
    }
    void getCursorPosition(int& x, int& y) override
    {
        x = cursorX;
        y = cursorY;
    }
    void* getSystemCursor() override { return nullptr; }
    void setSystemCursor(void*) override {}
};

class cSteppedTime final : public Engine::iTime {
public:
    float delta = 0;
    double total = 0;
    int resets = 0;
    void update() override {}
    void resetFrame() override { ++resets; }
    float getScaledDelta() const override { return delta; }
    float getDelta() const override { return delta; }
    float getTimeScale() const override { return 1; }
    void setTimeScale(float) override {}
    float getMinFps() const override { return 10; }
    void setMinFps(float) override {}
    float getFps() const override { return 60; }
    double getTotalTime() const override { return total; }
    // Due whatever setRenderDue was told, so frame pacing cannot swallow a frame the test steps.
    bool isRenderDue() override { return true; }
    bool setRenderDue(bool) override { return true; }
};

// The sink holds this object's address, so a capture must stay where it was made. Nested captures
// have to end in reverse order, because each one puts back the sink it found.
struct sLogCapture {
    std::vector<std::string> lines;
    Engine::LogSink previous;
    sLogCapture()
    {
        previous = Engine::setLogSink([this](std::string_view, std::string_view line) { lines.emplace_back(line); });
    }
    ~sLogCapture() { Engine::setLogSink(previous); }
    bool has(const std::string& text) const
    {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Services are made in the engine's order and taken down in reverse.
struct cShellServices {
    // Settings and files are declared ahead of the services, so they are constructed before them
    // and outlive them.
    gfxtest::cFakeSettings settings;
    testsupport::cMemoryFileManager files;
    std::unique_ptr<Engine::cResourceManager> resources;
    platform::cRecordingDevice* device = nullptr;
    std::unique_ptr<Engine::cGraphics> graphics;
    cScriptedDevices* input = nullptr;
    std::unique_ptr<Engine::cInput> inputService;
    cSteppedTime time;

    cShellServices()
    {
        settings.set("graphics", "fullscreen", "0");
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::cTexture::registerKind(*resources);
        graphics = std::make_unique<Engine::cGraphics>(
            std::make_unique<gfxtest::cFakeDisplay>(1920, 1080),
            [this](void*, const platform::PresentParams& p, std::string*) {
                auto dev = std::make_unique<platform::cRecordingDevice>();
                // Applying the parameters may leave calls in the record; clearing them lets the
                // test's list start empty.
                dev->reset(p);
                dev->clearCalls();
                device = dev.get();
                return dev;
            });
        auto devices = std::make_unique<cScriptedDevices>();
        // Taken before the move, which leaves devices null.
        input = devices.get();
        inputService = std::make_unique<Engine::cInput>(std::move(devices));
    }
    ~cShellServices()
    {
        // Resetting here, rather than leaving it to the members' own destruction, ends the
        // services while the clock, declared last, still exists.
        inputService.reset();
        graphics.reset();
        resources.reset();
    }

    void addFile(const std::string& path, const std::string& text)
    {
        // A second file under the same path replaces the first.
        files.files[path] = std::vector<uint8_t>(text.begin(), text.end());
    }
    // Left button at a client point (logical pixels at scale 1).
    void press(int x, int y)
    {
        input->cursorX = x;
        input->cursorY = y;
        input->mouse.push_back({0, true});
    }
    // The cursor stays where the last press put it.
    void release() { input->mouse.push_back({0, false}); }
};

// An XML element parsed from text.
inline std::unique_ptr<Engine::cXML> parseXML(const std::string& text)
{
    return std::make_unique<Engine::cXML>(text.data(), text.size());
}

} // namespace shelltest
