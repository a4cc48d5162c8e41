// The star shop's dialogs: free stars, the promo code with its check
// service, and the beginner's pack that the map offers.
#include "storeFixture.h"

#include "game/state/profileKeys.h"
#include "shop/cBeginersDialog.h"
#include "shop/cBuyStars.h"
#include "shop/cFreeStars.h"
#include "shop/cPromocode.h"
#include "shop/promocodeCheck.h"
#include "system/effects/cAnimatedText.h"
#include "system/widgets/cMessageBox.h"
#include "system/widgets/cSlideControls.h"
#include "system/widgets/guiEditBox.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "cProfile.h"

#include <algorithm>

namespace {

using storetest::StoreFixture;

// The tests change the dialogs' input from outside: layout and list files through replace() and
// remove(), typed codes through type(), and profile values through state(). A replaced layout has
// to be in place before the dialog is created.
class StoreDialogs : public StoreFixture {
protected:
    void replace(const std::string& path, const std::string& text) { services.addFile(path, text); }
    void remove(const std::string& path) { services.files.files.erase(path); }
    // Sets the whole text at once instead of key by key. The frame afterwards gives the dialog the
    // chance to enable or disable its OK button for the new text.
    void type(cPromocode& dialog, const std::string& code)
    {
        dialog.getCodeBox()->setText(Engine::fromUtf8(code));
        frame(dialog);
    }
};

// Makes the smallest layout the free stars dialog needs, with one entry per pair in the given
// order. {"Subscribe", 20} becomes an entry with action='Subscribe' and stars='20'. The order
// matters, because the button ids follow from it. The values go in unescaped, so they must not
// contain quotes or markup characters.
std::string freeStarsLayout(const std::vector<std::pair<std::string, int>>& actions)
{
    std::string text = "<freestars><btnleft><button><out texture='common/button_out.png' position='100 300' "
                       "hotspot='88 26'/></button></btnleft>"
                       "<info_money font='fonts/button.fnt' texture='fonts/button.png' position='10 10'/>"
                       "<list position='20 40' extents='360 240' item_height='48'/><get_buttons>";
    for (const auto& [action, stars] : actions)
        text += "<a action='" + action + "' stars='" + std::to_string(stars) +
                "'><button><out texture='common/list_row.png' position='0 2'/>"
                "<disabled texture='common/list_row_pressed.png' position='0 2'/></button>"
                "<caption font='fonts/button.fnt' texture='fonts/button.png'><stars font='fonts/button.fnt' "
                "texture='fonts/button.png'/></caption></a>";
    return text + "</get_buttons></freestars>";
}

TEST_F(StoreDialogs, FreeStarsButtonsTakeIdsFromOneAndSkipUnknownActions)
{
    // Ids are 100 plus the place in the file, counted from one. The unknown third entry uses up
    // its number without getting a button, so the list has three items with the ids 101, 102 and
    // 104.
    replace(cFreeStars::kLayout, freeStarsLayout({{"tapjoy", 0}, {"FacebookPost", 15}, {"moonwalk", 5}, {"Subscribe", 20}}));
    cFreeStars dialog;
    dialog.show(true);
    ASSERT_NE(dialog.getList(), nullptr);
    EXPECT_EQ(dialog.getList()->getItemCount(), 3u);
    EXPECT_NE(dialog.getButton(101), nullptr);
    EXPECT_NE(dialog.getButton(102), nullptr);
    EXPECT_EQ(dialog.getButton(103), nullptr) << "an unknown action takes no button";
    EXPECT_NE(dialog.getButton(104), nullptr);
    EXPECT_TRUE(dialog.getActions().count(102)) << "FacebookPost is facebookpost";
    EXPECT_EQ(dialog.getButton(102)->getCaption(1)->getText(), L"15");
    EXPECT_TRUE(warned("Unrecognized button action: moonwalk"));
    // Showing the dialog also writes the reward of the subscribe entry to the profile.
    EXPECT_EQ(state().getInt("subscribe_stars", -1), 20);

    click(dialog, dialog.getButton(101), Vector2(40, 20));
    EXPECT_EQ(m_reports.count("tap_tapjoy_in_getstars"), 1);
    EXPECT_EQ(cFreeStars::getActionStars("Subscribe"), 20);
    EXPECT_EQ(cFreeStars::getActionStars("twitter"), 0) << "no such entry";
    // The amount is read from the layout at the time of the call, so with the file gone the same
    // question that gave 20 now gives 0.
    remove(cFreeStars::kLayout);
    EXPECT_EQ(cFreeStars::getActionStars("subscribe"), 0) << "no file";
}

TEST_F(StoreDialogs, AFreeStarsFlagTurningOnCreditsOnceAndDisablesItsButton)
{
    state().setStars(5);
    cFreeStars dialog;
    dialog.show(true);
    const int post = cFreeStars::getFacebookPostStars();
    // With a reward of 0 the later star counts would be the same whether or not anything was
    // credited.
    ASSERT_GT(post, 0);
    guiButton* button = dialog.getButton(101); // the shipped list starts with the Facebook post
    ASSERT_NE(button, nullptr);
    // A frame with the flag still off comes first, since the reward belongs to the change from off
    // to on. The two frames after the change show that the second one adds nothing.
    frame(dialog);
    EXPECT_EQ(state().getStars(), 5);
    state().setInt("is_facebook_posted", 1);
    frame(dialog);
    frame(dialog);
    EXPECT_EQ(state().getStars(), 5 + post);
    EXPECT_FALSE(button->isEnabled());
    // Opened again with the flag on: done before, nothing more.
    dialog.show(false);
    dialog.show(true);
    frame(dialog);
    EXPECT_EQ(state().getStars(), 5 + post);
    EXPECT_FALSE(dialog.getButton(101)->isEnabled());
    click(dialog, dialog.getLeftButton());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(StoreDialogs, ThePromoCheckAcceptsOurCodesWithoutCase)
{
    // Case and surrounding spaces do not matter for the answer, and an empty code gets the same 1
    // as an unlisted one.
    const struct Case {
        const char* code;
        int answer;
    } cases[] = {{"QUILLMARCH", 0}, {" quillmarch ", 0}, {"Parchment-2026", 0}, {"FIRSTMARCH", 3},
                 {"NOTACODE1", 1}, {"", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(checkPromocode(c.code), c.answer) << c.code;
    remove(kPromocodeList);
    // Without the list the answer is 2 and not 1, so a check that could not be made stays apart
    // from a wrong code.
    EXPECT_EQ(checkPromocode("QUILLMARCH"), 2);
}

TEST_F(StoreDialogs, OkNeedsSevenCharactersAndEachErrorShowsItsText)
{
    cPromocode dialog;
    dialog.show(true);
    ASSERT_EQ(dialog.getErrors().size(), 3u);
    type(dialog, "ABCDEF");
    EXPECT_FALSE(dialog.getLeftButton()->isEnabled());
    type(dialog, "ABCDEFG");
    EXPECT_TRUE(dialog.getLeftButton()->isEnabled());
    // Results 1 to 3 show the error text at the place one lower. A result outside that range, such
    // as 7, falls back to the first text.
    const struct Case {
        int result;
        size_t text;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // The callback is static and gets the dialog as its first argument, so the test can hand
        // it any result without going through the check service.
        cPromocode::onCheckResult(&dialog, c.result);
        ASSERT_NE(dialog.getMessageBox(), nullptr);
        EXPECT_EQ(dialog.getMessageBox()->getText(1), dialog.getErrors()[c.text]);
        EXPECT_TRUE(dialog.isVisible());
        // Closing the message removes the box but leaves the dialog open for another try. The box
        // must be gone before the next case, which expects its own.
        click(dialog, dialog.getMessageBox()->getLeftButton());
        EXPECT_EQ(dialog.getMessageBox(), nullptr);
    }
    EXPECT_STREQ(state().getString(getProfileKey(KEY_PROMOCODE), ""), "");
}

TEST_F(StoreDialogs, AnAcceptedCodeIsSavedAtOnceAndShownReadOnlyWithTheButtonsMovedOnce)
{
    cPromocode dialog;
    dialog.show(true);
    // The places are noted before any code is accepted, as they are the reference for both the
    // moved and the restored layout.
    const float left = dialog.getLeftButton()->getPosition().x;
    const float right = dialog.getRightButton()->getPosition().x;
    type(dialog, "QUILLMARCH");
    ASSERT_TRUE(dialog.getLeftButton()->isEnabled());
    // With the log emptied here, a save line found below can only come from accepting the code.
    m_log.clear();
    cPromocode::onCheckResult(&dialog, 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_STREQ(state().getString(getProfileKey(KEY_PROMOCODE), ""), "QUILLMARCH");
    EXPECT_TRUE(cApp::hasPromocode());
    // Saved there and then, before anything else could end the game.
    EXPECT_NE(std::find(m_log.begin(), m_log.end(), "--- SaveGame ---"), m_log.end());

    // The second showing catches a button that is moved again from its moved place. With left 100
    // and right 300 the middle is 200, but a repeated move would end at 150.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        dialog.show(true);
        EXPECT_TRUE(dialog.showsStored());
        EXPECT_TRUE(dialog.getCodeBox()->isLocked());
        EXPECT_EQ(dialog.getCodeBox()->getText(), L"QUILLMARCH");
        EXPECT_FALSE(dialog.getLeftButton()->isVisible());
        EXPECT_FALSE(dialog.getCaption()->isVisible());
        EXPECT_TRUE(dialog.getStoredLabel()->isVisible());
        EXPECT_FLOAT_EQ(dialog.getRightButton()->getPosition().x, (left + right) / 2);
        dialog.show(false);
    }
    // Clearing the stored code must undo the whole read-only look: box unlocked, OK button back,
    // and both buttons at their first places.
    state().setString(getProfileKey(KEY_PROMOCODE), "");
    dialog.show(true);
    EXPECT_FALSE(dialog.showsStored());
    EXPECT_FALSE(dialog.getCodeBox()->isLocked());
    EXPECT_TRUE(dialog.getLeftButton()->isVisible());
    EXPECT_FLOAT_EQ(dialog.getRightButton()->getPosition().x, right);
    EXPECT_FLOAT_EQ(dialog.getLeftButton()->getPosition().x, left);
}

TEST_F(StoreDialogs, TheStarShopShowsThePromoBonusOnceTheCodeIsAccepted)
{
    openStore(false);
    cBuyStars shop;
    shop.show(true);
    EXPECT_EQ(shop.getShownStars("quillmarch.stars.satchel"), 120);
    click(shop, shop.getControl(cBuyStars::ID_PROMOCODE));
    ASSERT_NE(shop.getPromocode(), nullptr);
    type(*shop.getPromocode(), "INKANDQUILL");
    // This time the code goes through the dialog's own OK button and the check, not through a
    // direct call of the callback.
    click(shop, shop.getPromocode()->getLeftButton());
    EXPECT_EQ(shop.getOverlay(), nullptr);
    // The accepted code adds 36 to the 120 stars of this package, so the total is 156 while the
    // button spells out both parts as 120+36.
    EXPECT_EQ(shop.getShownStars("quillmarch.stars.satchel"), 156);
    EXPECT_EQ(shop.getPackageButton(1)->getCaption(1)->getText(), L"120+36");
}

// The beginner's pack with the supply kinds 0 .. available-1 unlocked.
class BeginnersPack : public StoreDialogs {
protected:
    // Writes every kind, 1 for unlocked and -1 for locked, so nothing is left from an earlier
    // call. With 2, the kinds 0 and 1 get 1 and all later ones -1.
    void unlockSupplies(int available)
    {
        for (int kind = 0; kind < SUPPLY_KIND_COUNT; ++kind)
            state().setInt(getProfileKey(suppliesType2Const(kind)), kind < available ? 1 : -1);
    }
    int counter(int kind) { return state().getInt(getProfileKey(suppliesType2Const(kind)), -1); }
    // The state of the offer in the profile: 0 before it was shown, 1 once it has been shown, and
    // 2 when it is over, by a purchase or by closing it without one.
    int pushed() { return state().getInt(getProfileKey(KEY_BEGINNER_DIALOG_PUSHED), 0); }
    void buy(cBeginersDialog& dialog) { click(dialog, dialog.getLeftButton()); }
};

TEST_F(BeginnersPack, ThePackHoldsTheFirstMissingSupplyOrMoreOfEveryOne)
{
    // The pack index equals the number of unlocked kinds. Up to 3 the pack shows the icon of the
    // first locked kind. At 4 nothing is locked, and the icons 4 to 7 for more of each supply
    // appear instead.
    const struct Case {
        int available;
        std::vector<int> icons;
    } cases[] = {{0, {0}}, {2, {2}}, {3, {3}}, {4, {4, 5, 6, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        // The profile is shared by all cases. Values left from the previous purchase, such as the
        // mark that the pack was given, would spoil the next case, so this has to come before
        // unlockSupplies().
        Engine::cProfile::clearValues<int32_t>();
        unlockSupplies(c.available);
        state().setStars(0);
        openStore(false);
        cBeginersDialog dialog;
        dialog.show(true);
        EXPECT_EQ(dialog.getPackIndex(), c.available);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(dialog.getIcon(k)->isVisible(), std::find(c.icons.begin(), c.icons.end(), k) != c.icons.end())
                << "icon " << k;
        buy(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(state().getStars(), dialog.getStars());
        for (int kind = 0; kind < SUPPLY_KIND_COUNT; ++kind) {
            if (c.available == 4) {
                // Each kind started at 1 from unlockSupplies(), and the pack adds the same amount
                // to all of them.
                EXPECT_EQ(counter(kind), 1 + dialog.getAddCount()) << kind;
            } else if (kind == c.available) {
                EXPECT_GT(counter(kind), 0) << "unlocked " << kind;
            } else if (kind > c.available) {
                // The pack unlocks just one kind, so those after it stay locked.
                EXPECT_EQ(counter(kind), -1) << kind;
            }
        }
        // The report counts packs from one while getPackIndex() counts from zero: index 2 is
        // reported as pack-index=3.
        const std::string pack = "pack-index=" + std::to_string(c.available + 1);
        EXPECT_EQ(m_reports.count("buy_beg_pack result=success moment=first time " + pack), 1);
        m_reports.events.clear();
        EXPECT_EQ(pushed(), 2);
    }
}

TEST_F(BeginnersPack, ThePriceAndStarsFillTheFirstPlaceholdersOnly)
{
    replace(cBeginersDialog::kLayout,
        "<b packprice='0.99 USD' packstars='500' packaddcount='2'><btnleft><button><out "
        "texture='common/button_out.png' position='100 300' hotspot='88 26'/></button></btnleft>"
        "<text font='fonts/main.fnt' texture='fonts/main.png' localized='0' string='Only %pr for %st stars, %pr "
        "%st'/></b>");
    cBeginersDialog dialog;
    dialog.show(true);
    // Only the number in front of the space is kept from '0.99 USD'. In the text below, the first
    // %pr and the first %st are filled in, and the second pair stays as it was written.
    EXPECT_EQ(dialog.getPrice(), "0.99");
    EXPECT_EQ(dialog.getText()->getText(), L"Only 0.99 for 500 stars, %pr %st");
    EXPECT_EQ(dialog.getIcon(0)->isVisible(), dialog.getPackIndex() == 0);
}

TEST_F(BeginnersPack, OnlyItsOwnSuccessGivesThePackAndOnlyOnce)
{
    unlockSupplies(4);
    state().setStars(0);
    // With true the store holds its requests in m_waiting, and a result arrives only through
    // report() followed by deliver(). With false, as in the other tests, a purchase is finished by
    // the click itself.
    cPurchaseDispatcher& store = openStore(true);
    cBeginersDialog dialog;
    dialog.show(true);
    buy(dialog);
    ASSERT_TRUE(store.isInProgress(cBeginersDialog::kPurchaseKey));
    EXPECT_FALSE(dialog.getLeftButton()->isEnabled());
    EXPECT_FALSE(dialog.isReady());
    // The click lands on the disabled button, so the list of requests must still have a single
    // entry.
    buy(dialog);
    EXPECT_EQ(m_waiting->requested.size(), 1u) << "no second purchase while one runs";

    // The store reports the results of all purchases, so the dialog has to compare the key. For a
    // foreign one it returns false and goes on waiting for its own.
    EXPECT_FALSE(dialog.onTransactionFinished("quillmarch.stars.pouch", 0, 1));
    EXPECT_FALSE(dialog.isReady()) << "another key changes nothing";
    report(cBeginersDialog::kPurchaseKey, 3);
    store.deliver();
    EXPECT_TRUE(dialog.isReady());
    EXPECT_TRUE(dialog.getLeftButton()->isEnabled()) << "a failure lets the player try again";
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(state().getStars(), 0);

    buy(dialog);
    report(cBeginersDialog::kPurchaseKey, 1);
    store.deliver();
    EXPECT_EQ(state().getStars(), dialog.getStars());
    EXPECT_EQ(state().getInt(getProfileKey(KEY_BEGINNER_PACK_GIVEN), 0), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.isDue());

    // A second success for the key (restored, or bought again) gives nothing.
    dialog.show(true);
    buy(dialog);
    report(cBeginersDialog::kPurchaseKey, 1);
    store.deliver();
    EXPECT_EQ(state().getStars(), dialog.getStars());
    EXPECT_EQ(counter(0), 1 + dialog.getAddCount());
    EXPECT_TRUE(warned("given before"));
}

TEST_F(BeginnersPack, AnUnfinishedPurchaseAsksAgainWhenItsCountdownRunsOut)
{
    // The offer needs at least one finished mission, so the same dialog changes from not due to
    // due when the count goes from 0 to 1.
    state().setInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 0);
    cPurchaseDispatcher& store = openStore(true);
    auto dialog = std::make_unique<cBeginersDialog>();
    EXPECT_FALSE(dialog->isDue()) << "before the first won mission";
    state().setInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 1);
    ASSERT_TRUE(dialog->isDue());
    dialog->show(true);
    EXPECT_EQ(pushed(), 1);
    buy(*dialog);
    report(cBeginersDialog::kPurchaseKey, 5);
    store.deliver();
    // Closing after a purchase that was started but failed does not end the offer. The pushed
    // value stays 1, and a countdown of 2700 seconds begins, during which the offer is not due.
    click(*dialog, dialog->getRightButton());
    EXPECT_FALSE(dialog->isVisible());
    const char* againKey = getProfileKey(KEY_BEGINNER_DIALOG_AGAIN_TIME);
    EXPECT_EQ(state().getUInt(againKey, 0), 2700u);
    EXPECT_EQ(pushed(), 1);
    EXPECT_FALSE(dialog->isDue());

    // The countdown reaches the profile at most once a minute, and at its end.
    const struct Step {
        float dt;
        unsigned stored;
    } steps[] = {{30, 2700}, {30, 2700}, {1, 2639}, {59, 2639}, {2, 2578}, {2578, 0}};
    for (const Step& s : steps) {
        // The dialog is hidden at this point, so the countdown must run in update() whether or not
        // it is shown.
        dialog->update(s.dt);
        EXPECT_EQ(state().getUInt(againKey, 99), s.stored) << "after " << s.dt;
    }
    EXPECT_TRUE(dialog->isDue());
    // A new dialog (a restart) reads the countdown from the profile.
    state().setUInt(againKey, 100);
    dialog = std::make_unique<cBeginersDialog>();
    EXPECT_FLOAT_EQ(dialog->getAgainTime(), 100.0f);
    EXPECT_FALSE(dialog->isDue());
}

TEST_F(BeginnersPack, ClosingWithoutABuyEndsTheOffer)
{
    state().setInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 3);
    openStore(false);
    cBeginersDialog dialog;
    dialog.show(true);
    // Here no purchase was started, and that is the difference from the test before: the same
    // button now sets the pushed value to 2, and the offer does not return even with three
    // finished missions.
    click(dialog, dialog.getRightButton());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(pushed(), 2);
    EXPECT_FALSE(dialog.isDue());
    EXPECT_EQ(m_reports.count("buy_beg_pack result=closed moment=first time"), 1);
}

} // namespace
