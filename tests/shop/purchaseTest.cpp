// Store purchases: the dispatcher over the engine's store facade, the
// purchase dialog, the star shop's packages and what a finished purchase
// credits, the payment method, and the shop's way into the star shop.
#include "storeFixture.h"

#include "game/state/cPerks.h"
#include "game/state/profileKeys.h"
#include "game/towers/cTowersHierarchy.h"
#include "shop/cBuyStars.h"
#include "shop/cSelectPaymentMethod.h"
#include "shop/cShop.h"
#include "shop/cShopScreen.h"
#include "shop/cTransactionDelegate.h"
#include "shop/cTransactions.h"
#include "system/effects/cAnimatedText.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include <optional>

namespace {

using storetest::StoreFixture;

constexpr const char* kSatchel = "quillmarch.stars.satchel"; // 120 stars, the second package
constexpr const char* kPouch = "quillmarch.stars.pouch";     // 50 stars, the first

// Hears every result of its keys.
class cRecordingDelegate : public cTransactionDelegate {
public:
    // Writes a result as "key error quantity", the form the tables below compare with, for example
    // "quillmarch.stars.satchel 0 3" for three units bought without error.
    bool onTransactionFinished(const std::string& key, int error, int quantity) override
    {
        results.push_back(key + " " + std::to_string(error) + " " + std::to_string(quantity));
        return true;
    }
    std::vector<std::string> results;
};

// With openStore(true) a purchase stays in progress until report() gives its result and deliver()
// hands it to the delegates. With openStore(false) the tap alone brings the purchase to its end,
// so those tests call neither.
class Purchases : public StoreFixture {};

TEST_F(Purchases, EachStoreStatusEndsThePurchaseOnceAndTellsOnlyItsKeysDelegates)
{
    cPurchaseDispatcher& store = openStore(true);
    cRecordingDelegate satchel, pouch;
    satchel.addProductKey(kSatchel);
    satchel.addProductKey(kSatchel);
    EXPECT_EQ(satchel.getProductKeys().size(), 1u) << "a key is listed once";
    pouch.addProductKey(kPouch);
    store.addDelegate(&satchel);
    store.addDelegate(&pouch);
    // Status 1 is success and reaches the delegate as error 0; 3, 4 and 5 arrive as errors 1, 2
    // and 3. The end texts do not follow the error numbers: error 1 shows text 2 and error 2 shows
    // text 1. A quantity of -1 or 0 is heard as 1, while 3 stays 3.
    const struct Case {
        int status;
        int quantity;
        const char* heard; // null: the purchase still runs
        int endText;       // the purchase dialog's end text, -1 for the begin text
    } cases[] = {
        {1, -1, "quillmarch.stars.satchel 0 1", 0},
        {1, 3, "quillmarch.stars.satchel 0 3", 0},
        {1, 0, "quillmarch.stars.satchel 0 1", 0},
        {2, -1, nullptr, -1},
        {3, -1, "quillmarch.stars.satchel 1 1", 2},
        {4, -1, "quillmarch.stars.satchel 2 1", 1},
        {5, -1, "quillmarch.stars.satchel 3 1", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " quantity " << c.quantity);
        satchel.results.clear();
        ASSERT_TRUE(store.buy(kSatchel));
        EXPECT_TRUE(store.isInProgress(kSatchel));
        EXPECT_FALSE(store.buy(kSatchel)) << "one purchase of a key at a time";
        EXPECT_TRUE(report(kSatchel, c.status, c.quantity));
        store.deliver();
        cTransactions& dialog = *store.getTransactions();
        EXPECT_TRUE(dialog.isVisible());
        const std::wstring shown = dialog.getDescription()->getText();
        if (!c.heard) {
            EXPECT_TRUE(satchel.results.empty());
            EXPECT_TRUE(store.isInProgress(kSatchel));
            EXPECT_EQ(shown, dialog.getBeginText(0));
            // Status 2 leaves the purchase running, so it is cancelled here; otherwise buy() would
            // refuse the same key in the next round.
            report(kSatchel, 5);
            store.deliver();
            continue;
        }
        ASSERT_EQ(satchel.results.size(), 1u);
        EXPECT_EQ(satchel.results[0], c.heard);
        EXPECT_FALSE(store.isInProgress(kSatchel));
        EXPECT_EQ(shown, dialog.getEndText(c.endText));
        // The same result again finds no purchase: nothing is handed on.
        EXPECT_FALSE(report(kSatchel, c.status == 2 ? 1 : c.status, c.quantity));
        store.deliver();
        EXPECT_EQ(satchel.results.size(), 1u);
        // Hidden so that the visibility check of the next round needs a new showing.
        dialog.show(false);
    }
    EXPECT_TRUE(pouch.results.empty()) << "another key's delegate hears nothing";
    EXPECT_TRUE(warned("no purchase of it in progress"));
    // One request for each of the seven rows: the second buy() in a round was turned down before
    // it reached the store.
    EXPECT_EQ(m_waiting->requested.size(), std::size(cases));
}

TEST_F(Purchases, AResultNobodyAskedForIsRefusedAndADelegateGoneHearsNothing)
{
    cPurchaseDispatcher& store = openStore(true);
    auto delegate = std::make_unique<cRecordingDelegate>();
    delegate->addProductKey(kPouch);
    store.addDelegate(delegate.get());
    EXPECT_FALSE(report(kPouch, 1)) << "no purchase started";
    // A key outside the store's products is refused as well, whatever status comes with it.
    EXPECT_FALSE(report("quillmarch.stars.unknown", 1)) << "not a product of the store";
    store.deliver();
    EXPECT_TRUE(delegate->results.empty());
    EXPECT_TRUE(warned("quillmarch.stars.pouch"));

    ASSERT_TRUE(store.buy(kPouch));
    // The delegate is deleted between the purchase and its result, and the dispatcher was given
    // only a bare pointer. The result is still accepted and still ends the purchase.
    delegate.reset();
    EXPECT_TRUE(report(kPouch, 1));
    store.deliver(); // must not reach the deleted delegate
    EXPECT_FALSE(store.isInProgress(kPouch));
}

TEST_F(Purchases, ThePurchaseDialogOpensOnStatusTwoLoadsOnceAndClosesOnAClick)
{
    cTransactions dialog;
    // Only status 2 opens the dialog. A final status that finds it hidden leaves it hidden.
    for (int status : {0, 1, 3, 4, 5}) {
        EXPECT_FALSE(dialog.onTransactionState(kSatchel, status, 0));
        EXPECT_FALSE(dialog.isVisible()) << status;
    }
    EXPECT_FALSE(dialog.onTransactionState(kSatchel, 2, 0));
    EXPECT_TRUE(dialog.isVisible());
    // A second status 2 finds the dialog already open and must not load it again.
    EXPECT_FALSE(dialog.onTransactionState(kSatchel, 2, 0));
    EXPECT_EQ(dialog.getLoadCount(), 1);
    EXPECT_EQ(dialog.getBeginText(3), L"Contacting the store...");
    EXPECT_EQ(dialog.getEndText(3), L"The purchase was cancelled.");
    frame(dialog);
    EXPECT_TRUE(dialog.isVisible()) << "a frame without a click leaves it open";
    click(dialog, dialog.getLeftButton());
    EXPECT_FALSE(dialog.isVisible());
    // Only one purchase dialog may exist at a time; a second is refused by throwing a string.
    EXPECT_THROW(cTransactions second, const char*);
}

// The star shop's credit, one case per line: what the satchel's button shows
// and what buying it gives.
TEST_F(Purchases, AFinishedPurchaseCreditsWhatTheButtonShowedForEveryUnit)
{
    // The caption shows the base and the extra for one unit, and the credit is their sum times the
    // quantity. The extras are percentages of the base that are added up, not applied one on
    // another: 20 percent of 120 is 24, 10 percent is 12, the promo code gives 36, together 72, so
    // 192 are credited. Three units with the promo code give 3 * 156 = 468.
    struct Case {
        const char* name;
        sStarOffers offers;
        bool promocode;
        int status;
        int quantity;
        const char* caption;
        int credited;
    };
    const sStarOffers none;
    sStarOffers bonus;
    bonus.bonus = {true, 20};
    sStarOffers both = bonus;
    both.christmas = {true, 10};
    sStarOffers stopped;
    // The flag decides, not the number: an offer that is off adds nothing even though its 20 is
    // still there.
    stopped.bonus = {false, 20};
    const Case cases[] = {
        {"no offer", none, false, 1, -1, "120", 120},
        {"promo code alone", none, true, 1, -1, "120+36", 156},
        {"bonus offer", bonus, false, 1, -1, "120+24", 144},
        {"both offers and the promo code", both, true, 1, -1, "120+72", 192},
        {"an offer that stopped", stopped, false, 1, -1, "120", 120},
        {"quantity 0", none, false, 1, 0, "120", 120},
        {"quantity 1", none, false, 1, 1, "120", 120},
        {"quantity 3", none, false, 1, 3, "120", 360},
        {"quantity 3 with the promo code", none, true, 1, 3, "120+36", 468},
        {"failed", bonus, false, 3, -1, "120+24", 0},
        {"cancelled", none, true, 5, -1, "120+36", 0},
    };
    cPurchaseDispatcher& store = openStore(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offers and the promo code are set before the shop is shown, because the package
        // buttons get their captions then.
        store.setOffersSource([offers = c.offers] { return offers; });
        state().setString(getProfileKey(KEY_PROMOCODE), c.promocode ? "QUILLMARCH" : "");
        // Starting from 10 shows that the credit is added to the balance and does not replace it.
        state().setStars(10);
        cBuyStars shop;
        shop.show(true);
        ASSERT_EQ(shop.getPackageCount(), 5);
        ASSERT_EQ(shop.getPackageKey(1), kSatchel);
        EXPECT_EQ(shop.getPackageButton(1)->getCaption(1)->getText(), Engine::fromUtf8(c.caption));
        EXPECT_EQ(shop.getPackageButton(1)->getCaption(0)->getText(), L"$1.99");
        click(shop, shop.getPackageButton(1));
        ASSERT_TRUE(store.isInProgress(kSatchel));
        // The shop takes no further package tap until the result is delivered, whether it is a
        // success or a failure.
        EXPECT_FALSE(shop.isReady());
        report(kSatchel, c.status, c.quantity);
        store.deliver();
        EXPECT_TRUE(shop.isReady());
        EXPECT_EQ(state().getStars(), 10 + c.credited);
        // The balance text counts towards the same total that the state already holds.
        EXPECT_EQ(shop.getMoney()->getTarget(), 10 + c.credited);
        store.getTransactions()->show(false);
    }
}

TEST_F(Purchases, OnlyTheFirstCreditedPurchaseReportsTheFirstStarsAndOtherKeysGiveNothing)
{
    cPurchaseDispatcher& store = openStore(false);
    cBuyStars shop;
    shop.show(true);
    store.addDelegate(&shop);
    state().setStars(0);
    // A foreign key is answered with true although it credits nothing, even with a successful
    // result.
    EXPECT_TRUE(shop.onTransactionFinished("BegPack", 0, 1));
    EXPECT_EQ(state().getStars(), 0) << "the beginner's pack is not a star package";
    for (int i = 0; i < 2; ++i) {
        store.getTransactions()->show(false);
        click(shop, shop.getPackageButton(0));
    }
    // Two pouches of 50 each.
    EXPECT_EQ(state().getStars(), 100);
    EXPECT_EQ(state().getInt(getProfileKey(KEY_BUY_STARS_COUNT), 0), 2);
    // The first-stars report comes once, while the counting report comes for every purchase with
    // the number kept in the profile, 1 and then 2.
    EXPECT_EQ(m_reports.count("buy_first_stars mission=0 package=quillmarch.stars.pouch"), 1);
    EXPECT_EQ(m_reports.count("buy_stars_count count=1 package=quillmarch.stars.pouch"), 1);
    EXPECT_EQ(m_reports.count("buy_stars_count count=2 package=quillmarch.stars.pouch"), 1);
    EXPECT_EQ(m_reports.count("tap_buy_package1_stars"), 2);
    EXPECT_EQ(m_reports.count("buy_stars_package_quillmarch.stars.pouch bonus_action=no christmas_action=no "
                              "place=game_shop"),
        2);
}

TEST_F(Purchases, NoPackageTapCountsWhileAPurchaseRunsButTheCloseButtonDoes)
{
    cPurchaseDispatcher& store = openStore(true);
    cBuyStars shop;
    shop.show(true);
    click(shop, shop.getPackageButton(0));
    ASSERT_TRUE(store.isInProgress(kPouch));
    click(shop, shop.getPackageButton(2));
    EXPECT_EQ(m_waiting->requested.size(), 1u) << "the second tap started nothing";
    // Closing hides the shop and drops its packages, but the running purchase goes on.
    click(shop, shop.getLeftButton());
    EXPECT_FALSE(shop.isVisible());
    EXPECT_FALSE(shop.isBuilt());
    // The result still arrives and credits, with the shop hidden.
    state().setStars(0);
    report(kPouch, 1);
    store.deliver();
    EXPECT_EQ(state().getStars(), 50);
    // The result came in while the shop was hidden, so it is ready again when shown.
    shop.show(true);
    EXPECT_TRUE(shop.isReady());
    EXPECT_EQ(shop.getPackageCount(), 5) << "a showing rebuilds the packages";
}

TEST_F(Purchases, TheMessagePaymentBuysTheMessagePackageAndTheCardGoesBack)
{
    cPurchaseDispatcher& store = openStore(false);
    cBuyStars shop;
    shop.show(true);
    store.addDelegate(&shop);
    state().setStars(0);
    ASSERT_FALSE(shop.getSmsKey().empty());
    // The card comes first on purpose: it buys nothing, so the stars counted after the loop come
    // from the message package alone.
    for (int choice : {cSelectPaymentMethod::ID_CARD, cSelectPaymentMethod::ID_SMS}) {
        SCOPED_TRACE(choice);
        click(shop, shop.getControl(cBuyStars::ID_SMS));
        ASSERT_NE(shop.getPaymentMethod(), nullptr);
        ASSERT_EQ(shop.getOverlay(), shop.getPaymentMethod());
        cSelectPaymentMethod& payment = *shop.getPaymentMethod();
        click(shop, choice == cSelectPaymentMethod::ID_SMS ? payment.getSmsButton() : payment.getCardButton());
        // Either choice takes the payment window off the shop, but the window object lives on,
        // which is why payment can still be asked below.
        EXPECT_EQ(shop.getOverlay(), nullptr);
        EXPECT_FALSE(payment.isVisible());
        store.getTransactions()->show(false);
    }
    EXPECT_EQ(state().getStars(), m_prices->getPrice(shop.getSmsKey()));
    // The tap is counted when the payment window is opened, so the round that ended with the card
    // counts too.
    EXPECT_EQ(m_reports.count("tap_buy_stars_by_sms"), 2);
}

// The shop with its screen, as the shell opens it.
class ShopEntry : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        m_perks = std::make_unique<cPerks>();
        m_tree = std::make_unique<cTowersHierarchy>(false);
        m_tree->loadSublevels();
        // The shop's code finds the hierarchy through this global, so it is set before a screen is
        // built, with the sublevels already loaded.
        g_towersHierarchy = m_tree.get();
    }
    void TearDown() override
    {
        // The screen goes before the perks and the hierarchy it was built over, and the global is
        // cleared before the hierarchy it points to is deleted.
        m_screen.reset();
        g_towersHierarchy = nullptr;
        m_tree.reset();
        m_perks.reset();
        StoreFixture::TearDown();
    }
    cShop& open()
    {
        cApp::s_shopReturnMode = APP_MODE_SELECTION;
        m_screen = std::make_unique<cShopScreen>();
        m_screen->prepare();
        // Loading runs in steps until loadStep() returns true. The limit of 100 keeps a screen
        // that never finishes from hanging the test.
        for (int step = 0; step < 100 && !m_screen->loadStep(); ++step) {
        }
        return *m_screen->getShop();
    }
    void tapShop(const guiObject* widget)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(widget, nullptr);
        const Vector2 at = pointOf(widget);
        // The press and the release each get their own input and update, so the screen sees the
        // button go down in one frame and up in the next.
        services.press(int(at.x), int(at.y));
        input();
        m_screen->update(0.02f);
        services.release();
        input();
        m_screen->update(0.02f);
    }
    std::unique_ptr<cPerks> m_perks;
    std::unique_ptr<cTowersHierarchy> m_tree;
    std::unique_ptr<cShopScreen> m_screen;
};

TEST_F(ShopEntry, TheStarByTheBalanceOpensTheStarShopOnlyWithAStore)
{
    {
        // Without a store the shop has neither the star button nor a star shop behind it. The
        // block keeps this reference from being used after the screen is reset.
        cShop& shop = open();
        EXPECT_EQ(shop.getControl(cShop::ID_BUY_STARS), nullptr);
        EXPECT_EQ(shop.getBuyStars(), nullptr);
        m_screen.reset();
    }
    openStore(false);
    cShop& shop = open();
    // The first tap creates the star shop, so getBuyStars() is asked only after it.
    tapShop(shop.getControl(cShop::ID_BUY_STARS));
    ASSERT_NE(shop.getBuyStars(), nullptr);
    cBuyStars& stars = *shop.getBuyStars();
    ASSERT_TRUE(stars.isVisible());
    m_dispatcher->addDelegate(&stars);
    state().setStars(0);
    tapShop(stars.getPackageButton(1));
    EXPECT_EQ(state().getStars(), 120);
    // The back request closes the star shop, not the shop under it.
    cApp::s_backPressed = true;
    m_screen->update(0.02f);
    EXPECT_FALSE(stars.isVisible());
    EXPECT_TRUE(shop.isVisible());
}

} // namespace
