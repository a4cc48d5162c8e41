#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// One buffered button event: a keyboard scan code (0-255), a mouse button
// (0 left, 1 right, 2 middle, 3-7 extra) or a joystick button (0-31).
struct ButtonEvent {
    int button = 0;
    bool pressed = false;
};

enum class ReadResult { Ok, NotAcquired, Failed };

struct JoystickState {
    // X, Y, Z, X rotation, Y rotation, Z rotation, slider 0, slider 1;
    // each -32768..32768.
    int32_t axes[8] = {};
    // Hundredths of a degree clockwise from north; 0xFFFFFFFF when centred.
    uint32_t hats[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

// Keyboard, mouse and first game controller of one window. Devices are
// foreground devices: while not acquired they buffer nothing. Each buffer keeps
// at most 1024 events; reads take them out in arrival order.
class InputDevices {
public:
    static constexpr size_t kBufferSize = 1024;

    virtual ~InputDevices() = default;

    // True when every device could be acquired (the window has focus).
    virtual bool acquire() = 0;
    virtual bool unacquire() = 0;
    virtual bool isAcquired() const = 0;
    virtual ReadResult readKeyboard(ButtonEvent* out, size_t& count) = 0;
    virtual ReadResult readMouseButtons(ButtonEvent* out, size_t& count) = 0;
    // Movement and wheel since the previous read.
    virtual ReadResult readMouseAxes(int& dx, int& dy, int& wheel) = 0;
    virtual void discardMouseEvents() = 0;
    virtual bool hasJoystick() const = 0;
    virtual ReadResult readJoystickButtons(ButtonEvent* out, size_t& count) = 0;
    virtual ReadResult readJoystickState(JoystickState& state) = 0;
    // 256 bytes, bit 7 set for a key held down, indexed by scan code.
    virtual void readKeyboardState(uint8_t* state) = 0;
    // Cursor position in the window's client area, in pixels.
    virtual void getCursorPosition(int& x, int& y) = 0;
    virtual void* getSystemCursor() = 0;
    virtual void setSystemCursor(void* cursor) = 0;
};

// The devices of the window (an SDL_Window*).
std::unique_ptr<InputDevices> createInputDevices(void* window);

} // namespace platform
