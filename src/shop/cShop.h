#pragma once

#include "system/loading/cResourceLoader.h"
#include "system/widgets/cDialog.h"

#include <memory>

namespace Engine {
class iXML;
}
class cBuyStars;
class cPageTower;
class gfxSprite;

// The shop, where stars buy tower sublevels and supplies: a background,
// the back button (and a continue button when the mission asks for one),
// one tab per tower kind and one for the supplies, and the pages. The last tab shown is kept in the profile
// ("shop_last_opened_page"). The application opens it over the selection
// screen or a mission, which stays loaded and is drawn under it, and purges
// it when update answers true.
//
// Widget ids: 1 back and continue (both close), 2 to 5 the tabs of tower
// kinds 0 to 3, 6 the supplies tab (page 4), 7 the star by the balance,
// which opens the star shop over the shop while the game has a store.
// Layout "shop/shop.xml": the cDialog keys, "background", "btnback",
// "btncontinue", "btntower_a" to "btntower_d", "btnsupplies",
// "btnbuystars", "page_towers", "page_supplies".
class cShop : public cDialog, public cResourceLoader {
public:
    enum eId : int { ID_CLOSE = 1, ID_FIRST_TAB = 2, ID_LAST_TAB = 6, ID_BUY_STARS = 7 };

    cShop();
    ~cShop() override;

    void draw() override;
    // True when the shop is to close.
    bool update(float dt) override;

    void prepareResources() override;
    // Builds the shop on the step that completes the preload.
    bool loadStep() override;
    // Takes the widgets and pages down and saves the player's state.
    void unloadResources() override;

    // Stores the page in the profile and shows it.
    void selectPage(int page, bool immediate);

    // Written by the application before it opens the shop.
    void setReturnMode(int mode) { m_returnMode = mode; }
    int getReturnMode() const { return m_returnMode; }
    void setShowContinue(bool show) { m_showContinue = show; }
    bool getShowContinue() const { return m_showContinue; }

    cPageTower* getTowerPages() const { return m_towers.get(); }
    bool isBuilt() const { return m_towers != nullptr; }
    // Null while the game has no store.
    cBuyStars* getBuyStars() const { return m_buyStars.get(); }

private:
    void build();
    // The tower pages and the supplies page.
    int pageCount() const;

    Engine::iXML* m_layout = nullptr;
    int m_returnMode = 2;
    bool m_showContinue = false;
    // The layout never opened: the shop closes at once rather than trap the player.
    bool m_empty = false;
    std::unique_ptr<gfxSprite> m_background;
    std::unique_ptr<cPageTower> m_towers;
    std::unique_ptr<cBuyStars> m_buyStars;
};
