#pragma once

#include "cShopPage.h"

#include "Vector2.h"

#include <memory>
#include <vector>

namespace Engine {
class iXML;
}
class cAnimatedText;
class cPageSuppliesSub;
class cPageTowerSub;
class cPriceButton;
class cTowerStars;
class guiManager;
class guiObject;
class guiText;

// The host of the tower pages (one per child of "pages", page i showing
// tower kind i), of the supplies page after them (page number = the number
// of tower pages) and of the info area they share: the stars balance, the
// selected item's title and description, the note that a tower is not
// available yet, the buy button with the price in stars and the rank icon
// of the next sublevel. On the supplies page the info area offers two
// packs: the buy button (pack 0) and a second buy button (pack 1), each
// under the text of its pack.
//
// Layout: the node "page_towers" of the shop's layout, with "info_money",
// "info_title", "info_description", "info_unavailable", "btn_buy_tower",
// "info_stars", "pages", and for the supplies page
// "info_supply_description", "btn_buy_pack_2", "info_pack", "info_pack_2"; the supplies page is the layout's
// "page_supplies" (none without it).
class cPageTower : public cShopPage {
public:
    enum eId : int { ID_BUY = 1, ID_BUY_SECOND = 2 };
    // Stars above which the first visit shows the buy hint: on a tower
    // page, and on the supplies page, whose packs cost more.
    static constexpr int kBuyHintStars = 45;
    static constexpr int kSuppliesBuyHintStars = 100;

    cPageTower(Engine::iXML* layout, const Vector2& origin);
    // Stops the buy hint's tutorial.
    ~cPageTower() override;

    void setVisible(bool, bool) override {}
    void draw() override;
    // True when a click on the buy button bought nothing.
    bool update(float dt) override;

    // Page i < getPageCount() is a tower page, getPageCount() the supplies
    // page when there is one; any other index shows the first page.
    void selectPage(int page, bool immediate);
    void setOrigin(const Vector2& origin);
    // Whether every kind's tree is bought to the end.
    bool isEverythingBought() const;

    unsigned getCurrentPage() const { return m_current; }
    // Tower pages only.
    int getPageCount() const { return int(m_pages.size()); }
    cPageTowerSub* getPage(int index) const;
    cPageSuppliesSub* getSupplies() const { return m_supplies.get(); }
    bool isSuppliesPage() const { return m_supplies && m_current == unsigned(m_pages.size()); }
    guiManager* getInfo() const { return m_info.get(); }
    cAnimatedText* getMoney() const { return m_money; }
    guiText* getTitle() const { return m_title; }
    guiText* getDescription() const { return m_description; }
    guiText* getSupplyDescription() const { return m_supplyDescription; }
    guiText* getUnavailable() const { return m_unavailable; }
    cPriceButton* getBuyButton() const { return m_buy; }
    cPriceButton* getSecondBuyButton() const { return m_buySecond; }
    guiText* getPackText(int pack) const { return pack == 0 ? m_packText : pack == 1 ? m_packTextSecond : nullptr; }
    cTowerStars* getStars() const { return m_stars; }

private:
    void refreshInfo();
    void refreshSuppliesInfo();
    // The info widgets that only the supplies page shows.
    std::vector<guiObject*> supplyWidgets() const;
    void showBuyHint();
    // The pages, the info widgets and the buy clicks: update without the hint.
    bool updatePages(float dt);

    unsigned m_current = 0;
    std::unique_ptr<guiManager> m_info;
    cAnimatedText* m_money = nullptr;     // owned by m_info
    guiText* m_title = nullptr;           // owned by m_info
    guiText* m_description = nullptr;     // owned by m_info
    guiText* m_unavailable = nullptr;     // owned by m_info
    cPriceButton* m_buy = nullptr;        // owned by m_info
    cPriceButton* m_buySecond = nullptr;  // owned by m_info
    guiText* m_supplyDescription = nullptr; // owned by m_info
    guiText* m_packText = nullptr;        // owned by m_info
    guiText* m_packTextSecond = nullptr;  // owned by m_info
    cTowerStars* m_stars = nullptr;       // owned by m_info
    std::vector<std::unique_ptr<cPageTowerSub>> m_pages;
    std::unique_ptr<cPageSuppliesSub> m_supplies;
};
