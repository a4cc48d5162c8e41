#pragma once

#include "cCountDown.h"
#include "guiText.h"

#include <memory>
#include <string>

class gfxSprite;

// A text entry field: typed characters (UTF-16 units as the engine's input
// delivers them to its character handlers) are appended while the font can
// draw them, the optional filter ("filter": the characters allowed) accepts
// them and every line of the text still fits the box's width; 8 deletes the
// last character, 10 and 13 are ignored. A cursor sprite (child "cursor",
// blinking every "flash" seconds) marks the end of the text.
//
// The box listens for characters only while shown (between onShow and
// onHide of its manager) and not locked.
class guiEditBox : public guiText {
public:
    guiEditBox(int id, Engine::iXML* node, const char* child);
    ~guiEditBox() override;

    void draw() override;
    void update(float dt) override;
    void onShow() override;
    void onHide() override;
    bool isInside(const Vector2* point) override;
    void setOrigin(const Vector2* origin) override;
    void setPosition(const Vector2* position) override;
    void setText(const std::wstring& text) override;

    virtual bool isLocked() const { return m_locked; }
    virtual void setLocked(bool locked) { m_locked = locked; }
    // The same switch under its other name: a read-only box ignores pointer
    // and character input.
    void setReadOnly(bool readOnly) { setLocked(readOnly); }

    void onChar(int character);
    // The platform's text prompt finished: its text replaces the box's.
    void onTextInput();
    void placeCursor();

    bool isListening() const { return m_listening; }
    bool isCursorShown() const { return m_cursor && !m_locked && m_blink.m_userValue > 0; }
    gfxSprite* getCursor() const { return m_cursor.get(); }

private:
    bool accepts(wchar_t c) const;
    // The widest line of the text as it would be shown.
    float widestLine(const std::wstring& text) const;

    std::wstring m_filter;
    cCountDown m_blink{0.5f};
    std::unique_ptr<gfxSprite> m_cursor;
    bool m_locked = false;
    bool m_listening = false;
};
