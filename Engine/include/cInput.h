#pragma once

#include "iInput.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {
class InputDevices;
}

namespace Engine {

struct sEngineParams;
struct Vector2;

// A handler: a plain function and the instance handed back to it. Lists keep
// them ordered by the function's address, then the instance's.
template <class F>
struct sHandlerEntry {
    F m_function;
    void* m_instance;

    bool operator<(const sHandlerEntry& other) const
    {
        const auto f = reinterpret_cast<uintptr_t>(m_function);
        const auto g = reinterpret_cast<uintptr_t>(other.m_function);
        if (f != g)
            return f < g;
        return reinterpret_cast<uintptr_t>(m_instance) < reinterpret_cast<uintptr_t>(other.m_instance);
    }
};

// Keyboard, mouse and the first game controller. Device events are buffered by
// the platform between frames and turned into handler calls by update, in a
// fixed order: characters, virtual keys, then button events (keyboard, mouse,
// joystick, emulated click) each to its code's handlers and then to the
// every-button handlers, then the wheel reset, the mouse axes and the
// joystick axes.
class cInput : public iInput {
public:
    // Turns a window point into the logical point under it, held on the
    // picture; false when the window point lies beside the picture.
    using tPointerMap = bool (*)(Vector2& point);
    static constexpr size_t kQueueSize = 1024;

    // The devices of the window in params.m_hWnd.
    explicit cInput(sEngineParams& params);
    explicit cInput(std::unique_ptr<platform::InputDevices> devices);
    ~cInput() override;

    void addKeyHandler(int code, tKeyHandler function, void* instance) override;
    void removeKeyHandler(int code, tKeyHandler function, void* instance) override;
    void clearKeyHandlers(int code) override;
    void clearAllKeyHandlers() override;
    void addCharHandler(tCharHandler function, void* instance) override;
    void clearCharHandlers() override;
    void removeCharHandler(tCharHandler function, void* instance) override;
    void showTextInput(int, tTextInputHandler, void*) override {}
    const std::wstring& getTextInput() override;
    void setTextInputText(const std::wstring&) override {}
    void addMouseAxisHandler(tAxisHandler function, void* instance) override;
    void removeMouseAxisHandler(tAxisHandler function, void* instance) override;
    void addVirtualKeyHandler(tVirtualKeyHandler function, void* instance) override;
    void removeVirtualKeyHandler(tVirtualKeyHandler function, void* instance) override;
    void clearVirtualKeyHandlers() override;
    void addJoystickAxisHandler(tAxisHandler function, void* instance) override;
    void removeJoystickAxisHandler(tAxisHandler function, void* instance) override;
    void pushChar(uint16_t character) override;
    void pushVirtualKey(int virtualKey) override;
    void emulateLeftClick() override { m_emulateClick = true; }
    void requestWheelReset() override { m_wheelReset = true; }
    void update() override;
    bool isKeyDown(int scanCode) override;
    bool wasKeyPressed(int scanCode) override;
    bool wasKeyTyped() override { return m_keyTyped; }
    const std::string& getKeyName(int scanCode) const override;
    bool isMouseExclusive() const override { return m_mouseExclusive; }
    void setMouseExclusive(bool exclusive) override;
    bool hasJoystick() const override;
    bool isTouchDown() const override { return m_touchDown; }
    void setCursor(void* cursor) override;
    void restoreCursor() override;
    void* getCursor() const override { return m_cursor; }

    bool isJoystickExclusive() const { return m_joystickExclusive; }
    void setJoystickExclusive(bool exclusive);
    // Pointer 0 is the mouse while its left button is down: the cursor in
    // logical pixels (client pixels divided by the graphics scale, truncated).
    bool getTouchPosition(int pointer, Vector2* out) const;
    void clearTouch()
    {
        m_touchDown = false;
        m_touchReleasePending = false;
    }
    void reservedA(int, int, int) {}
    void reservedB(int, int, int) {}

    bool acquire();
    bool unacquire();

    // How the pointer reaches logical points; without a map window points
    // are logical points.
    static void setPointerMap(tPointerMap map);

private:
    bool readPointer(Vector2& point) const;

    using tKeyEntry = sHandlerEntry<tKeyHandler>;
    using tCharEntry = sHandlerEntry<tCharHandler>;
    using tVirtualKeyEntry = sHandlerEntry<tVirtualKeyHandler>;
    using tAxisEntry = sHandlerEntry<tAxisHandler>;

    void buildKeyNames();
    void readKeyboardState();
    void gather(int code, std::vector<tKeyEntry>& pending) const;

    bool m_keyTyped = false;
    bool m_keyTypedPending = false;
    std::unique_ptr<platform::InputDevices> m_devices;
    std::array<uint16_t, kQueueSize> m_chars{};
    uint32_t m_charCount = 0;
    std::array<int32_t, kQueueSize> m_virtualKeys{};
    uint32_t m_virtualKeyCount = 0;
    std::array<std::set<tKeyEntry>, kInputCodeCount> m_keyHandlers;
    std::set<tAxisEntry> m_mouseAxisHandlers;
    std::set<tCharEntry> m_charHandlers;
    std::set<tVirtualKeyEntry> m_virtualKeyHandlers;
    std::set<tAxisEntry> m_joystickAxisHandlers;
    std::array<uint8_t, 256> m_keyboardState{};
    std::bitset<256> m_keysPressed;
    bool m_keyboardStateRead = false;
    std::map<int, std::string> m_keyNames;
    bool m_mouseExclusive = false;
    bool m_joystickExclusive = false;
    bool m_touchDown = false;
    bool m_touchReleasePending = false;
    void* m_cursor = nullptr;
    void* m_startCursor = nullptr;
    bool m_emulateClick = false;
    bool m_wheelReset = false;
};

} // namespace Engine
