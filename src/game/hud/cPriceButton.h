#pragma once

#include "system/widgets/guiButton.h"

#include <memory>
#include <string>

class cGlow;
class gfxFont;

// A push button that shows a price beside its picture and, when asked to,
// enables itself while the player's money covers the price.
//
// Layout: the button's own keys, plus an optional child "price" (a font node
// with "string_before" and "string_after" around the number). Without it the
// button draws no label and the price is only stored.
class cPriceButton : public guiButton {
public:
    cPriceButton(int id, Engine::iXML* node, const char* child);
    cPriceButton(int id, Engine::iXML* node);
    ~cPriceButton() override;

    void draw() override;
    void update(float dt) override;

    // A negative price is stored as 0.
    virtual void setPrice(int value);
    virtual int getPrice() const { return m_price; }
    virtual void setCheckMoney(bool check) { m_checkMoney = check; }
    virtual void setGlow(bool on);
    // The middle of the current sprite's top edge on screen; unchanged
    // without a sprite.
    virtual void getTopCenter(Vector2& point) const;

    bool isCheckingMoney() const { return m_checkMoney; }
    gfxFont* getPriceFont() const { return m_priceFont.get(); }
    bool isGlowing() const;

protected:
    void loadPrice(Engine::iXML* node);
    // The current sprite's layout position plus the origin, through its
    // anchor: where the labels are measured from.
    Vector2 anchoredSpritePoint() const;
    static bool moneyCovers(int price);
    std::wstring priceText(const gfxFont& font) const;

    int m_price = 0;
    bool m_checkMoney = false;
    std::unique_ptr<gfxFont> m_priceFont;
    std::unique_ptr<cGlow> m_glow;
    std::wstring m_textBefore;
    std::wstring m_textAfter;
};
