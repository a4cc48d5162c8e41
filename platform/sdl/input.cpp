// Keyboard, mouse and first joystick of the window, buffered the way the
// engine's input reads them. An event watch sees every event as SDL queues it,
// so the buffers fill whoever drains the SDL queue. SDL already applies the
// desktop's mouse-button swap, so buttons arrive as the user means them.
#include "platform/events.h"
#include "platform/inputDevices.h"

#include <SDL.h>

#include <deque>

namespace platform {
namespace {

// Keeps buffered button changes and summed mouse movement between reads. The event watch fills
// them and the read methods empty them, both only while m_acquired is true; focus events, acquire
// and unacquire switch that flag. At most one joystick is open at a time, and it can come and go
// while the object lives.
class SdlInputDevices final : public InputDevices {
public:
    explicit SdlInputDevices(SDL_Window* window) : m_window(window)
    {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
            m_joystickSystem = true;
            SDL_JoystickEventState(SDL_ENABLE);
            // Goes on to the next index when one fails to open, and stops at the first that
            // succeeds.
            for (int i = 0; i < SDL_NumJoysticks() && !m_joystick; ++i)
                openJoystick(i);
        }
        SDL_AddEventWatch(&SdlInputDevices::watch, this);
    }

    ~SdlInputDevices() override
    {
        // The watch goes first, so that no event reaches an object being torn down; the joystick
        // must be closed before its subsystem quits.
        SDL_DelEventWatch(&SdlInputDevices::watch, this);
        if (m_joystick)
            SDL_JoystickClose(m_joystick);
        if (m_joystickSystem)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    bool acquire() override
    {
        // Keyboard or mouse focus is enough, and a null window needs neither. Without focus an
        // earlier acquisition still stands.
        if (!m_window || SDL_GetKeyboardFocus() == m_window || SDL_GetMouseFocus() == m_window)
            m_acquired = true;
        return m_acquired;
    }

    bool unacquire() override
    {
        // The flag is cleared along with all that is buffered, so input from before a focus loss
        // cannot turn up after the next acquire.
        m_acquired = false;
        m_keyboard.clear();
        m_mouse.clear();
        m_joystickButtons.clear();
        m_dx = m_dy = m_wheel = 0;
        return true;
    }

    bool isAcquired() const override { return m_acquired; }

    ReadResult readKeyboard(ButtonEvent* out, size_t& count) override { return drain(m_keyboard, out, count); }
    ReadResult readMouseButtons(ButtonEvent* out, size_t& count) override { return drain(m_mouse, out, count); }

    ReadResult readMouseAxes(int& dx, int& dy, int& wheel) override
    {
        dx = dy = wheel = 0;
        if (!m_acquired)
            return ReadResult::NotAcquired;
        dx = m_dx;
        dy = m_dy;
        wheel = m_wheel;
        // The sums restart at each read: moves of 3 and -1 since the last one are returned as 2,
        // then 0.
        m_dx = m_dy = m_wheel = 0;
        return ReadResult::Ok;
    }

    void discardMouseEvents() override
    {
        m_mouse.clear();
        m_dx = m_dy = m_wheel = 0;
    }

    bool hasJoystick() const override { return m_joystick != nullptr; }

    ReadResult readJoystickButtons(ButtonEvent* out, size_t& count) override
    {
        if (!m_joystick) {
            count = 0;
            return ReadResult::Failed;
        }
        return drain(m_joystickButtons, out, count);
    }

    ReadResult readJoystickState(JoystickState& state) override
    {
        state = JoystickState{};
        if (!m_joystick)
            return ReadResult::Failed;
        if (!m_acquired)
            return ReadResult::NotAcquired;
        // Axes and hats are polled here rather than collected from events, so the device is
        // refreshed first.
        SDL_JoystickUpdate();
        const int axes = SDL_JoystickNumAxes(m_joystick);
        for (int i = 0; i < 8 && i < axes; ++i) {
            const int v = SDL_JoystickGetAxis(m_joystick, i);
            // SDL's range is -32768 to 32767; stretching the top by one makes both ends equally
            // far from 0.
            state.axes[i] = v == 32767 ? 32768 : v;
        }
        const int hats = SDL_JoystickNumHats(m_joystick);
        for (int i = 0; i < 4 && i < hats; ++i)
            state.hats[i] = hatAngle(SDL_JoystickGetHat(m_joystick, i));
        return ReadResult::Ok;
    }

    // Reads the keys held now, not the buffered changes, and works without acquisition. state must
    // have room for 256 bytes; a held key is marked 0x80 at its scan code.
    void readKeyboardState(uint8_t* state) override
    {
        for (int i = 0; i < 256; ++i)
            state[i] = 0;
        int n = 0;
        const Uint8* keys = SDL_GetKeyboardState(&n);
        for (int sc = 0; sc < n; ++sc) {
            if (!keys[sc])
                continue;
            // Two SDL keys can share a code, such as the two mapped to 183; the entry is set if
            // either is held.
            if (const int code = scanCodeFromScancode(sc))
                state[code] = 0x80;
        }
    }

    void getCursorPosition(int& x, int& y) override { SDL_GetMouseState(&x, &y); }
    void* getSystemCursor() override { return SDL_GetCursor(); }
    void setSystemCursor(void* cursor) override
    {
        if (cursor)
            SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
    }

private:
    // Angles are hundredths of a degree clockwise from up: right is 90 degrees, 9000.
    static uint32_t hatAngle(Uint8 hat)
    {
        switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        // Centred, which cannot be 0 because that means up.
        default: return 0xFFFFFFFFu;
        }
    }

    // count is the room in out on entry and the number written on return. What does not fit waits
    // for the next call: with 5 buffered and room for 3, 2 remain.
    ReadResult drain(std::deque<ButtonEvent>& buffer, ButtonEvent* out, size_t& count)
    {
        if (!m_acquired) {
            count = 0;
            return ReadResult::NotAcquired;
        }
        size_t n = 0;
        while (n < count && !buffer.empty()) {
            out[n++] = buffer.front();
            buffer.pop_front();
        }
        count = n;
        return ReadResult::Ok;
    }

    void add(std::deque<ButtonEvent>& buffer, int button, bool pressed)
    {
        // When full, the newest change is dropped and the older ones keep their order.
        if (!m_acquired || buffer.size() >= kBufferSize)
            return;
        buffer.push_back(ButtonEvent{button, pressed});
    }

    void openJoystick(int index)
    {
        m_joystick = SDL_JoystickOpen(index);
        // An instance id stays with a device while it is connected, unlike its index; later events
        // are matched by id.
        m_joystickId = m_joystick ? SDL_JoystickInstanceID(m_joystick) : -1;
    }

    static int watch(void* self, SDL_Event* e)
    {
        static_cast<SdlInputDevices*>(self)->onEvent(*e);
        return 0;
    }

    void onEvent(const SDL_Event& e)
    {
        switch (e.type) {
        case SDL_WINDOWEVENT:
            // Focus changes are seen here in order with the device events, so
            // the keys that follow a focus change are never lost to a race
            // with the engine's own acquire.
            if (e.window.windowID == SDL_GetWindowID(m_window)) {
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    m_acquired = true;
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    unacquire();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The keyboard reports changes of state, not auto-repeat.
            if (!e.key.repeat) {
                if (const int code = scanCodeFromScancode(e.key.keysym.scancode))
                    add(m_keyboard, code, e.type == SDL_KEYDOWN);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = -1;
            switch (e.button.button) {
            case SDL_BUTTON_LEFT: button = 0; break;
            case SDL_BUTTON_RIGHT: button = 1; break;
            case SDL_BUTTON_MIDDLE: button = 2; break;
            case SDL_BUTTON_X1: button = 3; break;
            case SDL_BUTTON_X2: button = 4; break;
            default:
                // Further buttons close up behind the fifth: 6 becomes 5 and 8 becomes 7. Others
                // keep -1 and are dropped.
                if (e.button.button >= 6 && e.button.button <= 8)
                    button = e.button.button - 1;
                break;
            }
            if (button >= 0)
                add(m_mouse, button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEMOTION:
            if (m_acquired) {
                m_dx += e.motion.xrel;
                m_dy += e.motion.yrel;
            }
            break;
        case SDL_MOUSEWHEEL:
            // One notch is 120 units, as the game's wheel handlers expect.
            if (m_acquired) {
                // A flipped wheel reports the opposite sign, so it is turned back: y of -1 gives
                // one notch, 120.
                const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                m_wheel += notches * 120;
            }
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (m_joystick && e.jbutton.which == m_joystickId && e.jbutton.button < 32)
                add(m_joystickButtons, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
            break;
        case SDL_JOYDEVICEADDED:
            // For this event which is a device index, as openJoystick expects; the button and
            // removal events carry the instance id instead.
            if (!m_joystick)
                openJoystick(e.jdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            if (m_joystick && e.jdevice.which == m_joystickId) {
                SDL_JoystickClose(m_joystick);
                m_joystick = nullptr;
                m_joystickId = -1;
                // Changes from the lost device must not be read as those of the next one.
                m_joystickButtons.clear();
            }
            break;
        default:
            break;
        }
    }

    SDL_Window* m_window;
    bool m_acquired = false;
    bool m_joystickSystem = false;
    SDL_Joystick* m_joystick = nullptr;
    SDL_JoystickID m_joystickId = -1;
    std::deque<ButtonEvent> m_keyboard;
    std::deque<ButtonEvent> m_mouse;
    std::deque<ButtonEvent> m_joystickButtons;
    int m_dx = 0;
    int m_dy = 0;
    int m_wheel = 0;
};

} // namespace

std::unique_ptr<InputDevices> createInputDevices(void* window)
{
    return std::make_unique<SdlInputDevices>(static_cast<SDL_Window*>(window));
}

} // namespace platform
