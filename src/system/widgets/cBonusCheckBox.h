#pragma once

#include "cBonusButton.h"

#include <memory>

// A flying bonus star with a check state: every click flips it and swaps in
// the second sprite set ("out2", "pressed2", "disabled2" of the child
// "button", whose "state" is the initial state).
class cBonusCheckBox : public cBonusButton {
public:
    cBonusCheckBox(int id, Engine::iXML* node, const char* child);
    cBonusCheckBox(int id, Engine::iXML* node);
    ~cBonusCheckBox() override;

    bool onMouseButton(bool down) override;

    virtual bool getState() const { return m_state; }
    virtual void setState(bool state);

private:
    void readStates(Engine::iXML* node);
    void applyState();

    bool m_state = false;
    bool m_shownState = false;
    std::unique_ptr<gfxSprite> m_out2;
    std::unique_ptr<gfxSprite> m_pressed2;
    std::unique_ptr<gfxSprite> m_disabled2;
};
