#pragma once

#include "guiButton.h"

// A button with an on and off state: every reported click flips it. The
// checked look is a second sprite set ("out2", "pressed2", "disabled2"
// beside the button's sprites); "state" (non-zero = checked) is the initial
// state.
class guiCheckBox : public guiButton {
public:
    guiCheckBox(int id, Engine::iXML* node);
    guiCheckBox(int id, Engine::iXML* node, const char* child);

    bool onMouseButton(bool down) override;
    void setPosition(const Vector2* position) override;
    void reload() override;

    virtual bool getState() const { return m_checked; }
    virtual void setState(bool checked);
    // Shows the sprite set of the current state.
    void applyState();

private:
    void loadStates(Engine::iXML* node);

    bool m_checked = false;
    bool m_shownState = false;
    std::unique_ptr<gfxSprite> m_out2;
    std::unique_ptr<gfxSprite> m_pressed2;
    std::unique_ptr<gfxSprite> m_disabled2;
};
