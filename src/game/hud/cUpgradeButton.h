#pragma once

#include "cPriceButton.h"

class gfxAnimation2;

// An upgrade button of the tower panel: a price button that also shows the
// icon of the tower type the upgrade leads to (frame 0 enabled, 1 disabled).
// The icon belongs to the perk table.
class cUpgradeButton : public cPriceButton {
public:
    cUpgradeButton(int id, Engine::iXML* node, const char* child);
    ~cUpgradeButton() override;

    void draw() override;
    void setIcon(gfxAnimation2* icon) { m_icon = icon; }
    gfxAnimation2* getIcon() const { return m_icon; }

private:
    gfxAnimation2* m_icon = nullptr;
};
