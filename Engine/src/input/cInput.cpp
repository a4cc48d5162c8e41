// The input. Handler calls for button events are gathered into one pending
// list first and only then called, so a handler that adds or removes handlers
// changes the next update, not this one. Codes outside the handler range are
// refused rather than indexing past the lists.
#include "cInput.h"

#include "Vector2.h"
#include "platform/inputDevices.h"
#include "sEngineParams.h"

namespace Engine {
namespace {

// Shared by all cInput objects in the process, since it sits outside the class. While it is null,
// readPointer passes points through unchanged and accepts each of them.
cInput::tPointerMap s_pointerMap = nullptr;

bool validCode(int code)
{
    return code >= 0 && code < kInputCodeCount;
}

} // namespace

void cInput::setPointerMap(tPointerMap map)
{
    s_pointerMap = map;
}

// Fills point even when it returns false, so a caller may ignore the result, as getTouchPosition
// does. The result is the map's verdict on the point, or true without a map; with no devices the
// map is given (0, 0).
bool cInput::readPointer(Vector2& point) const
{
    int x = 0, y = 0;
    if (m_devices)
        m_devices->getCursorPosition(x, y);
    point = Vector2(float(x), float(y));
    return s_pointerMap ? s_pointerMap(point) : true;
}

cInput::cInput(sEngineParams& params) : cInput(platform::createInputDevices(params.m_hWnd)) {}

cInput::cInput(std::unique_ptr<platform::InputDevices> devices) : m_devices(std::move(devices))
{
    if (m_devices)
        m_startCursor = m_devices->getSystemCursor();
    buildKeyNames();
    clearAllKeyHandlers();
}

cInput::~cInput()
{
    if (m_devices) {
        m_devices->unacquire();
        m_devices->setSystemCursor(m_startCursor);
    }
}

// Handlers are keyed by function and instance together, so removal must pass the same pair that
// was added. A null function is refused here because update calls entries without checking them.
// An out-of-range code is ignored without notice.
void cInput::addKeyHandler(int code, tKeyHandler function, void* instance)
{
    if (function && validCode(code))
        m_keyHandlers[size_t(code)].insert({function, instance});
}

void cInput::removeKeyHandler(int code, tKeyHandler function, void* instance)
{
    if (function && validCode(code))
        m_keyHandlers[size_t(code)].erase({function, instance});
}

void cInput::clearKeyHandlers(int code)
{
    if (validCode(code))
        m_keyHandlers[size_t(code)].clear();
}

void cInput::clearAllKeyHandlers()
{
    for (auto& list : m_keyHandlers)
        list.clear();
}

void cInput::addCharHandler(tCharHandler function, void* instance)
{
    if (function)
        m_charHandlers.insert({function, instance});
}

void cInput::clearCharHandlers()
{
    m_charHandlers.clear();
}

void cInput::removeCharHandler(tCharHandler function, void* instance)
{
    m_charHandlers.erase({function, instance});
}

const std::wstring& cInput::getTextInput()
{
    static const std::wstring empty;
    return empty;
}

void cInput::addMouseAxisHandler(tAxisHandler function, void* instance)
{
    if (function)
        m_mouseAxisHandlers.insert({function, instance});
}

void cInput::removeMouseAxisHandler(tAxisHandler function, void* instance)
{
    m_mouseAxisHandlers.erase({function, instance});
}

void cInput::addVirtualKeyHandler(tVirtualKeyHandler function, void* instance)
{
    if (function)
        m_virtualKeyHandlers.insert({function, instance});
}

void cInput::removeVirtualKeyHandler(tVirtualKeyHandler function, void* instance)
{
    m_virtualKeyHandlers.erase({function, instance});
}

void cInput::clearVirtualKeyHandlers()
{
    m_virtualKeyHandlers.clear();
}

void cInput::addJoystickAxisHandler(tAxisHandler function, void* instance)
{
    if (function)
        m_joystickAxisHandlers.insert({function, instance});
}

void cInput::removeJoystickAxisHandler(tAxisHandler function, void* instance)
{
    m_joystickAxisHandlers.erase({function, instance});
}

// Characters wait here until update hands them out. Once kQueueSize are waiting, further ones are
// dropped and the earlier ones kept.
void cInput::pushChar(uint16_t character)
{
    if (m_charCount < kQueueSize)
        m_chars[m_charCount++] = character;
}

void cInput::pushVirtualKey(int virtualKey)
{
    // Set before the room check, so a key still counts as typed when the queue is full and its
    // code is dropped.
    m_keyTypedPending = true;
    if (m_virtualKeyCount < kQueueSize)
        m_virtualKeys[m_virtualKeyCount++] = virtualKey;
}

// Appends the handlers for this code, then the kAnyButton ones, so for one event the specific
// handlers run first. update calls this for releases as well as presses, so a kAnyButton handler
// runs for both halves of a click.
void cInput::gather(int code, std::vector<tKeyEntry>& pending) const
{
    if (!validCode(code))
        return;
    pending.insert(pending.end(), m_keyHandlers[size_t(code)].begin(), m_keyHandlers[size_t(code)].end());
    pending.insert(pending.end(), m_keyHandlers[kAnyButton].begin(), m_keyHandlers[kAnyButton].end());
}

void cInput::update()
{
    // Character and virtual-key handlers must not change their own lists while
    // they run; they are walked in place.
    if (!m_charHandlers.empty()) {
        for (uint32_t i = 0; i < m_charCount; ++i)
            for (const tCharEntry& h : m_charHandlers)
                h.m_function(int(m_chars[i]), h.m_instance);
    }
    m_charCount = 0;
    if (!m_virtualKeyHandlers.empty()) {
        for (uint32_t i = 0; i < m_virtualKeyCount; ++i)
            for (const tVirtualKeyEntry& h : m_virtualKeyHandlers)
                h.m_function(m_virtualKeys[i], h.m_instance);
    }
    m_virtualKeyCount = 0;
    // Moving the flag makes m_keyTyped cover the keys pushed since the previous update and hold
    // for one update.
    m_keyTyped = m_keyTypedPending;
    m_keyTypedPending = false;

    std::vector<tKeyEntry> pending;
    m_keysPressed.reset();
    if (m_devices) {
        std::array<platform::ButtonEvent, platform::InputDevices::kBufferSize> events;
        // count goes in as the buffer's capacity and comes back as the number of events read, so
        // it is set again before each of the later button reads.
        size_t count = events.size();
        platform::ReadResult r = m_devices->readKeyboard(events.data(), count);
        if (r == platform::ReadResult::Ok) {
            for (size_t i = 0; i < count; ++i) {
                const int scan = events[i].button & 0xFF;
                if (events[i].pressed)
                    m_keysPressed.set(size_t(scan));
                gather(scan + (events[i].pressed ? kKeyPressed : kKeyReleased), pending);
            }
        } else if (r == platform::ReadResult::NotAcquired) {
            m_devices->acquire();
        }

        // A click that was pressed and released within the last update was
        // shown as a touch for that one frame; it ends now.
        if (m_touchReleasePending) {
            m_touchReleasePending = false;
            m_touchDown = false;
        }
        count = events.size();
        r = m_devices->readMouseButtons(events.data(), count);
        if (r == platform::ReadResult::Ok) {
            // pressedNow tells a release that follows its press in this same batch from one whose
            // press came in an earlier update. Press and release together leave m_touchDown true
            // with the release pending, and the next update clears both before reading. A release
            // alone falls to the last branch and ends the touch at once.
            bool pressedNow = false;
            for (size_t i = 0; i < count; ++i) {
                if (events[i].button < 0 || events[i].button > 7)
                    continue;
                const int code = (events[i].pressed ? kMousePressed : kMouseReleased) + events[i].button;
                if (code == kMousePressed) {
                    // A press on a bar beside the picture touches nothing.
                    Vector2 at;
                    if (readPointer(at)) {
                        m_touchDown = true;
                        pressedNow = true;
                        // With press, release, press in one batch, the second press cancels the
                        // pending release, so the touch stays down past the next update.
                        m_touchReleasePending = false;
                    }
                } else if (code == kMouseReleased && pressedNow && m_touchDown) {
                    // Screens poll the touch once a frame: a quick click must
                    // be seen down for one frame or it is lost.
                    m_touchReleasePending = true;
                } else {
                    m_touchDown = false;
                    m_touchReleasePending = false;
                }
                // Runs for a press off the picture too: the pointer map limits the touch state,
                // not the handler calls.
                gather(code, pending);
            }
        } else if (r == platform::ReadResult::NotAcquired) {
            m_devices->acquire();
        }

        if (m_devices->hasJoystick()) {
            count = events.size();
            r = m_devices->readJoystickButtons(events.data(), count);
            if (r == platform::ReadResult::Ok) {
                for (size_t i = 0; i < count; ++i) {
                    if (events[i].button < 0 || events[i].button > 31)
                        continue;
                    gather((events[i].pressed ? kJoystickPressed : kJoystickReleased) + events[i].button, pending);
                }
            } else if (r == platform::ReadResult::NotAcquired) {
                m_devices->acquire();
            }
        }
    }

    // Adds the press and release lists directly, without gather, so kAnyButton handlers do not run
    // and the touch state is unchanged. Clearing the flag before the handlers are called limits
    // one request to one click.
    if (m_emulateClick) {
        m_emulateClick = false;
        pending.insert(pending.end(), m_keyHandlers[kMousePressed].begin(), m_keyHandlers[kMousePressed].end());
        pending.insert(pending.end(), m_keyHandlers[kMouseReleased].begin(), m_keyHandlers[kMouseReleased].end());
    }

    // Entries are copies, so a handler removed during this loop still gets the calls already
    // gathered; its instance must stay alive until the loop ends.
    for (const tKeyEntry& h : pending)
        h.m_function(h.m_instance);

    if (m_wheelReset) {
        m_wheelReset = false;
        // The set is copied so a handler can add or remove axis handlers without disturbing the
        // walk.
        const std::set<tAxisEntry> handlers = m_mouseAxisHandlers;
        for (const tAxisEntry& h : handlers)
            h.m_function(kMouseWheel, 0, h.m_instance);
    }

    if (m_devices) {
        int dx = 0, dy = 0, wheel = 0;
        const platform::ReadResult r = m_devices->readMouseAxes(dx, dy, wheel);
        if (r == platform::ReadResult::Ok) {
            const std::set<tAxisEntry> handlers = m_mouseAxisHandlers;
            for (const tAxisEntry& h : handlers) {
                if (dx != 0)
                    h.m_function(kMouseAxisX, dx, h.m_instance);
                if (dy != 0)
                    h.m_function(kMouseAxisY, dy, h.m_instance);
                if (wheel != 0)
                    h.m_function(kMouseWheel, wheel, h.m_instance);
            }
        } else if (r == platform::ReadResult::NotAcquired) {
            m_devices->acquire();
        }

        if (m_devices->hasJoystick()) {
            platform::JoystickState state;
            const platform::ReadResult j = m_devices->readJoystickState(state);
            if (j == platform::ReadResult::Ok) {
                const std::set<tAxisEntry> handlers = m_joystickAxisHandlers;
                for (const tAxisEntry& h : handlers) {
                    // Unlike the mouse, all eight axes are sent on every successful read, even
                    // when unchanged. A hat reading 0xFFFFFFFF is skipped.
                    for (int a = 0; a < 8; ++a)
                        h.m_function(kJoystickAxis + a, state.axes[a], h.m_instance);
                    for (int hat = 0; hat < 4; ++hat)
                        if (state.hats[hat] != 0xFFFFFFFFu)
                            h.m_function(kJoystickHat + hat, int(state.hats[hat]), h.m_instance);
                }
            } else if (j == platform::ReadResult::NotAcquired) {
                m_devices->acquire();
            }
        }
    }

    // Drops the snapshot at the end, so the first isKeyDown after this update reads the keyboard
    // anew. A handler that asks during the update may still get the snapshot taken before it.
    m_keyboardStateRead = false;
}

void cInput::readKeyboardState()
{
    m_keyboardState.fill(0);
    if (m_devices)
        m_devices->readKeyboardState(m_keyboardState.data());
    m_keyboardStateRead = true;
}

// Reads the whole keyboard on the first query after an update and answers later queries from that
// snapshot, so queries in one frame agree.
bool cInput::isKeyDown(int scanCode)
{
    if (scanCode < 0 || scanCode > 255)
        return false;
    if (!m_keyboardStateRead)
        readKeyboardState();
    return (m_keyboardState[size_t(scanCode)] & 0x80) != 0;
}

// True for a press event seen in the latest update, even if the key was released in the same
// batch, which isKeyDown could miss.
bool cInput::wasKeyPressed(int scanCode)
{
    return scanCode >= 0 && scanCode < 256 && m_keysPressed.test(size_t(scanCode));
}

const std::string& cInput::getKeyName(int scanCode) const
{
    static const std::string empty;
    const auto it = m_keyNames.find(scanCode);
    return it == m_keyNames.end() ? empty : it->second;
}

void cInput::setMouseExclusive(bool exclusive)
{
    if (exclusive == m_mouseExclusive)
        return;
    m_mouseExclusive = exclusive;
}

bool cInput::hasJoystick() const
{
    return m_devices && m_devices->hasJoystick();
}

void cInput::setJoystickExclusive(bool exclusive)
{
    if (!hasJoystick() || exclusive == m_joystickExclusive)
        return;
    m_joystickExclusive = exclusive;
}

// Only pointer 0 is answered here. A null out asks just whether the touch is down.
bool cInput::getTouchPosition(int pointer, Vector2* out) const
{
    if (pointer != 0 || !m_touchDown)
        return false;
    if (!out)
        return true;
    // Held on the picture while the pointer strays onto a bar.
    Vector2 at;
    readPointer(at);
    // The cast drops the fraction toward zero, so 10.7 becomes 10.
    out->x = float(int(at.x));
    out->y = float(int(at.y));
    return true;
}

void cInput::setCursor(void* cursor)
{
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    if (m_devices)
        m_devices->setSystemCursor(cursor);
}

void cInput::restoreCursor()
{
    m_cursor = m_startCursor;
    if (m_devices)
        m_devices->setSystemCursor(m_startCursor);
}

bool cInput::acquire()
{
    if (!m_devices)
        return false;
    const bool ok = m_devices->acquire();
    // Runs even when acquire fails. Mouse events still queued from before would otherwise be read
    // by the next update as fresh clicks.
    m_devices->discardMouseEvents();
    return ok;
}

bool cInput::unacquire()
{
    return m_devices && m_devices->unacquire();
}

} // namespace Engine
