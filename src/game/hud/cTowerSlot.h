#pragma once

#include "cPriceButton.h"

// The buy button of one tower kind on the towers bar. It reports its click on
// the press, so that a drag can start from it, checks the money from the
// start, and while the player cannot afford it shows the price in a second
// font (child "price_disabled"; without it no label shows while disabled).
class cTowerSlot : public cPriceButton {
public:
    cTowerSlot(int id, Engine::iXML* node, const char* child);
    cTowerSlot(int id, Engine::iXML* node);
    ~cTowerSlot() override;

    void draw() override;
    bool onMouseButton(bool down) override;
    void setPrice(int value) override;
    // Where the tower's tip points: the middle of the current sprite's top
    // edge on screen. Nothing without a sprite or an output.
    virtual void getTipAnchor(Vector2* point) const;

    gfxFont* getDisabledFont() const { return m_disabledFont.get(); }

private:
    void loadSlot(Engine::iXML* node);

    std::unique_ptr<gfxFont> m_disabledFont;
};
