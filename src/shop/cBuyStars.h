#pragma once

#include "cTransactionDelegate.h"
#include "sStarOffers.h"

#include "system/widgets/cDialog.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class cAnimatedText;
class cFreeStars;
class cPromocode;
class cSelectPaymentMethod;
class cSlideControls;
class guiButton;

// The star shop: one button per star package of "shop/buystars.xml" with
// its price, an arrow and the stars it gives, plus the bonus of the running
// timed offers and of a stored promo code ("120+36"); the star balance; the
// ways to free stars, to a promo code and to the other payment method.
//
// A package tap starts the store purchase of its key; no other tap counts
// until the result arrives. A successful result credits the stars its button
// showed, times the units bought.
//
// Widget ids: 1 close, 100 "info_money", 102 "info_buy", 103
// "info_buy_bonus", 104 "info_bonus", 105 "btn_pay_by_SMS" (opens the payment
// method), 106 + i package i of "buy_buttons" (each with "default_price",
// "purchase_key", "stars" and an "arrow" picture), 200 "btn_free_stars",
// 201 "btn_promocode". The free stars, the promo code and the payment
// method open over the shop and take its input while they show.
class cBuyStars : public cDialog, public cTransactionDelegate {
public:
    static constexpr const char* kLayout = "shop/buystars.xml";
    enum eId : int {
        ID_CLOSE = 1,
        ID_MONEY = 100,
        ID_INFO_BUY = 102,
        ID_INFO_BUY_BONUS = 103,
        ID_INFO_BONUS = 104,
        ID_SMS = 105,
        ID_FIRST_PACKAGE = 106,
        ID_FREE_STARS = 200,
        ID_PROMOCODE = 201
    };

    cBuyStars();
    ~cBuyStars() override;

    void draw() override;
    // True only when the close button hid the shop.
    bool update(float dt) override;
    void show(bool visible) override;

    void build();
    void release();
    bool onTransactionFinished(const std::string& key, int error, int quantity) override;
    // Adds the stars of one finished purchase and reports it.
    void creditPurchase(int quantity, const std::string& key);

    // The star caption of a package of `stars` with these offers and promo
    // code: "120" or "120+36".
    static std::wstring starCaption(int stars, const sStarOffers& offers, bool promocode);
    // The stars that caption promises.
    static int shownStars(int stars, const sStarOffers& offers, bool promocode);

    bool isBuilt() const { return m_built; }
    bool isReady() const { return m_ready; }
    int getPackageCount() const { return int(m_packageKeys.size()); }
    guiButton* getPackageButton(int index) const;
    const std::string& getPackageKey(int index) const;
    // The stars the package's button shows; 0 for an unknown key.
    int getShownStars(const std::string& key) const;
    const std::string& getSmsKey() const { return m_smsKey; }
    cAnimatedText* getMoney() const { return m_money; }
    // The dialog open over the shop, or null.
    cDialog* getOverlay() const { return m_overlay; }
    cFreeStars* getFreeStars() const { return m_freeStars.get(); }
    cPromocode* getPromocode() const { return m_promocode.get(); }
    cSelectPaymentMethod* getPaymentMethod() const { return m_payment.get(); }
    void openOverlay(int id);

private:
    void startPurchase(const std::string& key);
    void updateOverlay(float dt);
    void reportTap(int id);

    bool m_built = false;
    bool m_hasList = false;
    bool m_ready = true;
    cSlideControls* m_list = nullptr; // owned by the widget manager
    cAnimatedText* m_money = nullptr; // owned by the widget manager
    guiButton* m_smsButton = nullptr; // owned by the widget manager
    std::string m_smsKey;
    std::map<std::string, int> m_packageStars;
    // What each package's button shows, offers and promo code included.
    std::map<std::string, int> m_shownStars;
    std::vector<std::string> m_packageKeys; // by package index
    std::unique_ptr<cFreeStars> m_freeStars;
    std::unique_ptr<cPromocode> m_promocode;
    std::unique_ptr<cSelectPaymentMethod> m_payment;
    cDialog* m_overlay = nullptr; // one of the three above while it shows
};
