#pragma once

#include "sSupplyItem.h"

#include "Vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
class cSuppliesButton;
class gfxSprite;
class guiImageBackground;
class guiManager;

// The text of a counter: thousands as "<n>K", smaller counts in decimal.
std::wstring formatCount(int n);

// The shop page of the supplies: one button per supply (ids 3, 4, ... in
// kind order: auto-repair, resurrection, security strike, god hand) with
// the count owned, grayed while the supply is locked. A locked supply is
// sold once at its unlock price and gives its starting amount; an unlocked
// one is sold in packs. Which supply is selected when the page shows comes
// from the profile ("shop_opened_bonus"), so a mission that sends the
// player here for a supply finds it chosen.
//
// Page node ("page_supplies" of the shop's layout): "background",
// "selection" (drawn at the selected supply's "selection_pos"),
// "selection_page" (drawn while the page shows), "icon" (always drawn),
// "bonuses" (one child per supply, one tag name, in kind order: the
// cSuppliesButton keys and the sSupplyItem keys).
class cPageSuppliesSub {
public:
    static constexpr int kFirstButtonId = 3;

    cPageSuppliesSub(Engine::iXML* page, const Vector2& origin);
    virtual ~cPageSuppliesSub();
    cPageSuppliesSub(const cPageSuppliesSub&) = delete;
    cPageSuppliesSub& operator=(const cPageSuppliesSub&) = delete;

    virtual void setVisible(bool visible, bool immediate);
    virtual void draw();
    // True when a supply button was clicked (it is then the selected one).
    virtual bool update(float dt);

    // Stars for pack i of the selected supply: the unlock price while it is
    // locked; 0 for no such pack.
    int getPrice(int pack) const;
    // Units in pack i; 0 for no such pack.
    int getPack(int pack) const;
    // "+" and the starting amount while locked; empty for no such pack.
    std::wstring getPackText(int pack) const;
    // Packs the selected supply offers: its packs, or the one unlock while locked.
    int getOfferCount() const;
    // Buys pack i of the selected supply when the stars cover it; a pack
    // the supply does not have is refused.
    bool buy(int pack);

    const sSupplyItem* getSelectedRecord() const;
    const std::wstring& getSelectedTitle() const;
    const std::wstring& getSelectedDescription() const;
    void setOrigin(const Vector2& origin);

    bool isVisible() const { return m_visible; }
    int getSelected() const { return m_selected; }
    // Whether the supply of that kind is still locked.
    bool isLocked(int kind) const;
    int getSupplyCount() const { return int(m_items.size()); }
    const sSupplyItem& getItem(int kind) const { return *m_items[size_t(kind)]; }
    cSuppliesButton* getButton(int kind) const;
    guiManager* getWidgets() const { return m_widgets.get(); }
    guiImageBackground* getBackground() const { return m_background; }

private:
    void addSupply(Engine::iXML* node);
    void refreshButtons();
    void select(int kind);
    int counter(int kind) const;

    bool m_visible = false;
    int m_selected = 0;
    Vector2 m_origin;
    std::unique_ptr<guiManager> m_widgets;
    guiImageBackground* m_background = nullptr;  // owned by m_widgets
    std::vector<cSuppliesButton*> m_buttons;      // owned by m_widgets, in kind order
    std::unique_ptr<gfxSprite> m_selection;
    std::unique_ptr<gfxSprite> m_selectionPage;
    std::unique_ptr<gfxSprite> m_icon;
    std::vector<std::unique_ptr<sSupplyItem>> m_items;
};
