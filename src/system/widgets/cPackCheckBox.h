#pragma once

#include "cPackButton.h"

// A pack tile with an on/off state: a click flips it and swaps in the
// second face set ("out2", "pressed2", "disabled2" beside the faces; the
// child "button"'s "state", non-zero for on, is the initial state). While
// the lock icon shows, the state still flips but the pictures stay; the
// next setState after the lock is hidden shows the state again.
class cPackCheckBox : public cPackButton {
public:
    cPackCheckBox(int id, Engine::iXML* node);
    cPackCheckBox(int id, Engine::iXML* node, const char* child);
    ~cPackCheckBox() override;

    bool onMouseButton(bool down) override;
    void reload() override;

    virtual bool getState() const { return m_state; }
    virtual void setState(bool state);

private:
    void readStates(Engine::iXML* node);
    void applyState();

    bool m_state = false;
    bool m_appliedState = false;
    std::unique_ptr<gfxSprite> m_out2;
    std::unique_ptr<gfxSprite> m_pressed2;
    std::unique_ptr<gfxSprite> m_disabled2;
};
