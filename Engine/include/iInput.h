#pragma once

#include "cSingleton.h"

#include <cstdint>
#include <string>

namespace Engine {

// Input codes, one number space shared by every device.
enum eInputCode : int {
    kKeyReleased = 0,          // + scan code (0-255)
    kKeyPressed = 256,         // + scan code
    kMouseReleased = 512,      // + button (0 left, 1 right, 2 middle)
    kMousePressed = 520,       // + button
    kMouseAxisX = 528,
    kMouseAxisY = 529,
    kMouseWheel = 530,
    kJoystickReleased = 1024,  // + button (0-31)
    kJoystickPressed = 1056,   // + button
    kJoystickAxis = 1088,      // X, Y, Z, RX, RY, RZ, slider 0, slider 1
    kJoystickHat = 1096,       // + hat (0-3)
    kAnyButton = 1100,         // every button event, pressed or released
    kInputCodeCount = 1101,
};

// Keyboard, mouse and joystick turned into calls of registered handlers once
// per frame (update). Handler lists are sets of distinct (function, instance)
// pairs called in ascending address order, never in registration order.
// Codes outside 0-1100 and scan codes outside 0-255 are refused.
class iInput : public cSingleton<iInput> {
public:
    using tKeyHandler = void (*)(void* instance);
    using tCharHandler = void (*)(int character, void* instance);
    using tVirtualKeyHandler = void (*)(int virtualKey, void* instance);
    using tAxisHandler = void (*)(int code, int value, void* instance);
    using tTextInputHandler = void (*)(void* instance);

    ~iInput() override = default;

    virtual void addKeyHandler(int code, tKeyHandler function, void* instance) = 0;
    virtual void removeKeyHandler(int code, tKeyHandler function, void* instance) = 0;
    virtual void clearKeyHandlers(int code) = 0;
    virtual void clearAllKeyHandlers() = 0;
    virtual void addCharHandler(tCharHandler function, void* instance) = 0;
    virtual void clearCharHandlers() = 0;
    virtual void removeCharHandler(tCharHandler function, void* instance) = 0;
    virtual void requestTextInput(int mode, tTextInputHandler function, void* instance, const std::wstring& text)
    {
        setTextInputText(text);
        showTextInput(mode, function, instance);
    }
    // No text-entry prompt on this platform: the completion is never called.
    virtual void showTextInput(int mode, tTextInputHandler function, void* instance) = 0;
    virtual const std::wstring& getTextInput() = 0;
    virtual void setTextInputText(const std::wstring& text) = 0;
    virtual void addMouseAxisHandler(tAxisHandler function, void* instance) = 0;
    virtual void removeMouseAxisHandler(tAxisHandler function, void* instance) = 0;
    virtual void addVirtualKeyHandler(tVirtualKeyHandler function, void* instance) = 0;
    virtual void removeVirtualKeyHandler(tVirtualKeyHandler function, void* instance) = 0;
    virtual void clearVirtualKeyHandlers() = 0;
    virtual void addJoystickAxisHandler(tAxisHandler function, void* instance) = 0;
    virtual void removeJoystickAxisHandler(tAxisHandler function, void* instance) = 0;
    // At most 1024 of each are queued per frame; further ones are dropped.
    virtual void pushChar(uint16_t character) = 0;
    virtual void pushVirtualKey(int virtualKey) = 0;
    virtual void emulateLeftClick() = 0;
    virtual void requestWheelReset() = 0;
    virtual void update() = 0;
    virtual bool isKeyDown(int scanCode) = 0;
    // Pressed since the update before the last one: a press released again
    // before the update still counts, which the key's state alone misses.
    virtual bool wasKeyPressed(int) { return false; }
    virtual bool wasKeyTyped() { return false; }
    virtual const std::string& getKeyName(int scanCode) const = 0;
    virtual bool isMouseExclusive() const = 0;
    virtual void setMouseExclusive(bool exclusive) = 0;
    virtual bool hasJoystick() const = 0;
    virtual bool isTouchDown() const = 0;
    // Cursor handles are the platform's (an SDL_Cursor* here); null is none.
    virtual void setCursor(void* cursor) = 0;
    virtual void restoreCursor() = 0;
    virtual void* getCursor() const = 0;
};

} // namespace Engine
