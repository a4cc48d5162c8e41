#pragma once

#include "system/widgets/guiButton.h"

#include <memory>

class gfxSprite;

// The button of one supply: a guiButton that can be shown grayed (a supply
// not yet unlocked, a prize not won) and still be clicked. It keeps no
// state of the shop, so other screens use it for their supply buttons too.
//
// Layout: the guiButton keys, with "button" also holding "grayed".
class cSuppliesButton : public guiButton {
public:
    cSuppliesButton(int id, Engine::iXML* node);
    ~cSuppliesButton() override;

    void draw() override;
    void updateSprite() override;

    void setGrayed(bool grayed);
    bool isGrayed() const { return m_grayed; }
    gfxSprite* getGrayedSprite() const { return m_grayedSprite.get(); }

private:
    std::unique_ptr<gfxSprite> m_grayedSprite;
    bool m_grayed = false;
};
