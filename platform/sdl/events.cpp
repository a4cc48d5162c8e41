// Window events in the shape of the engine's message handling. One SDL event
// can become several (a key-down that also carries a control character, a
// text of several UTF-16 units), so translated events wait in a short queue.
#include "platform/events.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <deque>

namespace platform {
namespace {

// Shared with a signal handler, so it has a type that may be written there; all other work waits
// until takePending sees the flag.
volatile std::sig_atomic_t s_terminateRequested = 0;
bool s_terminateReported = false;
std::deque<Event> s_pending;

// The number is asked for once, on first use, and is Uint32(-1) when SDL has none left.
Uint32 quitEventType()
{
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void onTerminationSignal(int)
{
    s_terminateRequested = 1;
}

void push(EventType type, int virtualKey = 0, uint16_t character = 0, bool repeat = false)
{
    Event e;
    e.type = type;
    e.virtualKey = virtualKey;
    e.character = character;
    e.repeat = repeat;
    s_pending.push_back(e);
}

// A Windows character message carries these for keys that SDL gives no text for.
uint16_t controlCharacter(const SDL_Keysym& key)
{
    const Uint16 mod = key.mod;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    switch (key.scancode) {
    case SDL_SCANCODE_BACKSPACE: return ctrl ? 127 : 8;
    case SDL_SCANCODE_TAB: return ctrl ? 0 : 9;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return ctrl ? 10 : 13;
    case SDL_SCANCODE_ESCAPE: return 27;
    default: break;
    }
    // Ctrl with a letter gives its place in the alphabet: Ctrl+C is 1 + 2 = 3.
    if (ctrl && key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        return uint16_t(1 + (key.scancode - SDL_SCANCODE_A));
    return 0;
}

// Decodes UTF-8 and queues one Char event for each UTF-16 unit. A byte that cannot start a
// character is skipped, and decoding goes on with what follows.
void pushText(const char* text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t cp;
        int extra;
        if (*p < 0x80) {
            cp = *p;
            extra = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            cp = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            cp = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            cp = *p & 0x07;
            extra = 3;
        } else {
            ++p;
            continue;
        }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            // The byte is not consumed, so it is tried next as the start of a character. The
            // closing zero also fails this test, which keeps a cut-off sequence from reading past
            // the end.
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
            ++p;
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            continue;
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits 0x3D give
            // 0xD83D and lower ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            push(EventType::Char, 0, uint16_t(0xD800 + (cp >> 10)));
            push(EventType::Char, 0, uint16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            push(EventType::Char, 0, uint16_t(cp));
        }
    }
}

void translate(const SDL_Event& e)
{
    if (e.type == quitEventType()) {
        push(EventType::Quit);
        return;
    }
    switch (e.type) {
    case SDL_QUIT:
        push(EventType::Terminate);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: push(EventType::CloseRequested); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: push(EventType::FocusGained); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: push(EventType::FocusLost); break;
        case SDL_WINDOWEVENT_MINIMIZED: push(EventType::Minimized); break;
        case SDL_WINDOWEVENT_RESTORED: push(EventType::Restored); break;
        case SDL_WINDOWEVENT_MAXIMIZED: push(EventType::Maximized); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: push(EventType::Exposed); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN: {
        const SDL_Keysym& key = e.key.keysym;
        const int vk = virtualKeyFromScancode(key.scancode);
        const bool alt = (key.mod & KMOD_ALT) != 0;
        // Ctrl held with Alt makes the combination an ordinary key again; the Alt keys themselves
        // and F10 stay system keys regardless.
        const bool ctrl = (key.mod & KMOD_CTRL) != 0;
        // Alt combinations and F10 are system keys: no key-down and no character.
        if ((alt && !ctrl) || key.scancode == SDL_SCANCODE_LALT || key.scancode == SDL_SCANCODE_RALT ||
            key.scancode == SDL_SCANCODE_F10) {
            if (vk)
                push(EventType::SysKeyDown, vk, 0, e.key.repeat != 0);
            break;
        }
        if (vk)
            push(EventType::KeyDown, vk, 0, e.key.repeat != 0);
        // Follows the key-down, so a handler sees the key before its character. Printable ones
        // arrive separately as SDL_TEXTINPUT.
        if (const uint16_t c = controlCharacter(key))
            push(EventType::Char, 0, c, e.key.repeat != 0);
        break;
    }
    case SDL_TEXTINPUT:
        pushText(e.text.text);
        break;
    default:
        break;
    }
}

bool takePending(Event& event)
{
    // A signal goes ahead of everything queued and is reported once, however often it is raised.
    if (s_terminateRequested && !s_terminateReported) {
        s_terminateReported = true;
        event = Event{};
        event.type = EventType::Terminate;
        return true;
    }
    if (s_pending.empty())
        return false;
    event = s_pending.front();
    s_pending.pop_front();
    return true;
}

} // namespace

bool pollEvent(Event& event)
{
    if (takePending(event))
        return true;
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        translate(e);
        if (takePending(event))
            return true;
    }
    return false;
}

bool waitEvent(Event& event, int timeoutMs)
{
    if (pollEvent(event))
        return true;
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        // Without SDL events there is nothing to wait on; the sleep keeps a calling loop from
        // spinning.
        SDL_Delay(Uint32(timeoutMs > 0 ? timeoutMs : 0));
        return pollEvent(event);
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs)) {
        translate(e);
        // An SDL event that translates to nothing also ends the wait, so false can come back
        // before the timeout has passed.
        return takePending(event) || pollEvent(event);
    }
    // A signal sets only a flag and queues nothing, so it is looked for again after the timeout.
    return pollEvent(event);
}

void postQuit()
{
    // Goes through SDL's own queue, so events posted earlier are delivered first.
    SDL_Event e;
    SDL_zero(e);
    e.type = quitEventType();
    if (e.type != Uint32(-1))
        SDL_PushEvent(&e);
}

void installTerminationHandlers()
{
    // Must be set before SDL starts its event subsystem, which would otherwise install handlers of
    // its own for these signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace platform
