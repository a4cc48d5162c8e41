#pragma once

#include <cstdint>

namespace platform {

// Window and keyboard events, in the shape the engine's message handling
// expects: key-down as Windows virtual-key codes, text as UTF-16 units, and
// the control characters a Windows character message carries (8 backspace,
// 9 tab, 13 enter, 27 escape, Ctrl+letter 1-26) produced from key-down.
enum class EventType {
    None,
    Quit,            // the program asked to end (postQuit)
    Terminate,       // SIGINT or SIGTERM
    CloseRequested,  // the window's close button or the window manager
    FocusGained,
    FocusLost,
    Minimized,
    Restored,
    Maximized,
    Exposed,         // the window's picture must be shown again (uncovered, resized)
    KeyDown,         // virtualKey; not sent while Alt is held or for F10
    SysKeyDown,      // virtualKey; a key pressed with Alt, Alt itself, or F10
    Char,            // character: one UTF-16 unit
};

struct Event {
    EventType type = EventType::None;
    int virtualKey = 0;
    uint16_t character = 0;
    bool repeat = false;
};

// False when no event is waiting. Device events (keys, buttons, axes) are
// taken by the input devices and are not reported here except as the
// KeyDown/SysKeyDown/Char forms above.
bool pollEvent(Event& event);
// As pollEvent, but waits up to timeoutMs for an event first.
bool waitEvent(Event& event, int timeoutMs);
// Queues a Quit event; safe from any thread of the process.
void postQuit();
// SIGINT and SIGTERM become one Terminate event instead of ending the process.
void installTerminationHandlers();

// Windows virtual-key code for an SDL scancode; 0 when it has none.
int virtualKeyFromScancode(int sdlScancode);
// PC keyboard scan code (set 1, extended keys + 128; 0-255) for an SDL
// scancode; 0 when it has none.
int scanCodeFromScancode(int sdlScancode);

} // namespace platform
