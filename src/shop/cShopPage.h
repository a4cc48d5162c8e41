#pragma once

// A page of the shop: shown and hidden with a fade (or at once), drawn and
// updated by its host. update answers true when the page wants the host to
// act on something (see the page).
class cShopPage {
public:
    virtual ~cShopPage() = default;
    virtual void setVisible(bool visible, bool immediate) = 0;
    virtual void draw() = 0;
    virtual bool update(float dt) = 0;
};
