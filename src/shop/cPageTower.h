#pragma once

#include "cShopPage.h"

#include "Vector2.h"

#include <memory>
#include <vector>

namespace Engine {
class iXML;
}
class cAnimatedText;
class cPageTowerSub;
class cPriceButton;
class cTowerStars;
class guiManager;
class guiText;

// The host of the tower pages (one per child of "pages", page i showing
// tower kind i) and of the info area they share: the stars balance, the
// selected tower's title and description, the note that it is not
// available yet, the buy button with the next sublevel's price in stars
// and the rank icon of that sublevel.
//
// Layout: the node "page_towers" of the shop's layout, with "info_money",
// "info_title", "info_description", "info_unavailable", "btn_buy_tower",
// "info_stars" and "pages".
class cPageTower : public cShopPage {
public:
    enum eId : int { ID_BUY = 1 };
    // Stars above which the first visit shows the buy hint.
    static constexpr int kBuyHintStars = 45;

    cPageTower(Engine::iXML* layout, const Vector2& origin);
    // Stops the buy hint's tutorial.
    ~cPageTower() override;

    void setVisible(bool, bool) override {}
    void draw() override;
    // True when a click on the buy button bought nothing.
    bool update(float dt) override;

    // An index beyond the pages shows the first one.
    void selectPage(int page, bool immediate);
    void setOrigin(const Vector2& origin);
    // Whether every kind's tree is bought to the end.
    bool isEverythingBought() const;

    unsigned getCurrentPage() const { return m_current; }
    int getPageCount() const { return int(m_pages.size()); }
    cPageTowerSub* getPage(int index) const;
    guiManager* getInfo() const { return m_info.get(); }
    cAnimatedText* getMoney() const { return m_money; }
    guiText* getTitle() const { return m_title; }
    guiText* getDescription() const { return m_description; }
    guiText* getUnavailable() const { return m_unavailable; }
    cPriceButton* getBuyButton() const { return m_buy; }
    cTowerStars* getStars() const { return m_stars; }

private:
    void refreshInfo();
    void showBuyHint();

    unsigned m_current = 0;
    std::unique_ptr<guiManager> m_info;
    cAnimatedText* m_money = nullptr;     // owned by m_info
    guiText* m_title = nullptr;           // owned by m_info
    guiText* m_description = nullptr;     // owned by m_info
    guiText* m_unavailable = nullptr;     // owned by m_info
    cPriceButton* m_buy = nullptr;        // owned by m_info
    cTowerStars* m_stars = nullptr;       // owned by m_info
    std::vector<std::unique_ptr<cPageTowerSub>> m_pages;
};
