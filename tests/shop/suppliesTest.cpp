// The shop's supplies page: unlocking and buying packs for stars on small
// page fixtures and the shipped layout, what a visit leaves in the profile,
// and how the page is reached.
#include "map/mapFixture.h"

#include "game/hud/cPriceButton.h"
#include "game/state/cGameState.h"
#include "game/state/cPerks.h"
#include "game/state/cSuppliesControl.h"
#include "game/state/profileKeys.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/tutorials/cTutorial.h"
#include "game/tutorials/cTutorialManager.h"
#include "shop/cPageSuppliesSub.h"
#include "shop/cPageTower.h"
#include "shop/cPageTowerSub.h"
#include "shop/cShop.h"
#include "shop/cShopScreen.h"
#include "shop/cSuppliesButton.h"
#include "shop/sSupplyItem.h"
#include "system/app/appScreens.h"
#include "system/app/cApp.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxFont.h"
#include "system/widgets/guiText.h"

#include "cProfile.h"
#include "cReportSystem.h"
#include "cXML.h"
#include "log.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using maptest::MapFixture;

// The profile key of the resurrection counter, spelled exactly as the id in the page's XML.
// Reports and log lines spell the supply "resurrection", so the two spellings can't be swapped.
constexpr const char* kCounter = "ressurections";

// Every report with its key/value list, as "name k=v k=v".
class cRecordingReports : public Engine::iReportDelegate {
public:
    bool init() override { return true; }
    void onSystemCommand1() override {}
    void onSystemCommand2() override {}
    void logEvent(const char* name) override { events.push_back(name); }
    // Numbered events are dropped here, so an exact comparison of `events` covers only plain
    // events and events with parameters.
    void logNumberedEvent(const char*, va_list*) override {}
    // Reads the arguments in pairs until a null key. The arguments "supply", "resurrection",
    // "from", "game", null after the name "buy_supply" become "buy_supply supply=resurrection
    // from=game". A key whose value is null ends the list and is left out.
    void logEventWithParams(const char* name, va_list* args) override
    {
        std::string text = name;
        while (const char* key = va_arg(*args, const char*)) {
            const char* value = va_arg(*args, const char*);
            if (!value)
                break;
            text += std::string(" ") + key + "=" + value;
        }
        events.push_back(text);
    }
    void endTimedEvent(const char*) override {}
    void startTimedEvent(const char*, va_list*) override {}
    void startTimedEventNoParams(const char*) override {}
    void endTimedEventWithParams(const char*, va_list*) override {}

    std::vector<std::string> events;
};

// Sets up the game state, perks, tower tree and recorders that the supplies tests share. A test
// then either builds a page straight from XML or calls open() for the whole shop screen. State
// goes in through the profile and cApp's statics, and has to be set before the page or screen is
// created.
class Supplies : public MapFixture {
protected:
    void SetUp() override
    {
        m_strings = std::make_unique<Engine::cStringManager>();
        cApp::createGameState();
        // Made only when no control exists yet. Otherwise m_supplies stays null and its reset in
        // TearDown does nothing, so the fixture destroys only a control it created itself.
        if (!cSuppliesControl::getInstance())
            m_supplies = std::make_unique<cSuppliesControl>();
        m_perks = std::make_unique<cPerks>();
        m_tree = std::make_unique<cTowersHierarchy>(false);
        m_tree->loadSublevels();
        // The global merely borrows the tree; m_tree keeps the ownership.
        g_towersHierarchy = m_tree.get();
        auto* hub = new Engine::cReportSystem();
        Engine::setReportSystem(hub);
        // The hub is given the address of a fixture member, so TearDown has to take the delegate
        // out before the fixture is destroyed.
        hub->addDelegate("recorder", &m_reports);
        // The sink captures `this` and must be replaced before the fixture goes. Each line is
        // copied into a string, because the view need not stay valid after the call.
        m_previousSink = Engine::setLogSink([this](std::string_view, std::string_view line) {
            m_log.emplace_back(line);
        });
    }
    void TearDown() override
    {
        // The former sink comes back first, so whatever the rest of the teardown logs no longer
        // reaches m_log.
        Engine::setLogSink(m_previousSink);
        if (Engine::cReportSystem* hub = Engine::getReportSystem())
            hub->removeDelegate("recorder");
        Engine::setReportSystem(nullptr);
        // The screen goes before the tree, the perks and the supplies control, so its pages are
        // never left alive over destroyed game objects.
        m_screen.reset();
        m_tree.reset();
        m_perks.reset();
        m_supplies.reset();
        // These statics outlive the fixture. Without the reset, a test that opened the shop from a
        // mission would hand its return mode to the next one.
        cApp::s_shopShowContinue = false;
        cApp::s_shopReturnMode = APP_MODE_SELECTION;
        MapFixture::TearDown();
    }
    static cGameState& state() { return *cGameState::getInstance(); }
    // The player's whole numbers as a fresh profile has them: none, so every
    // supply counter is absent.
    static void forgetCounters() { Engine::cProfile::clearValues<int32_t>(); }
    static const sSupplyParams& params(int kind) { return cSuppliesControl::getInstance()->getParams(kind); }

    // Opens the shop as if entered from `returnMode`; only a mission makes it offer to continue.
    // Both statics are set before the screen is constructed. A test that opens the shop twice
    // unloads the first screen itself, since assigning m_screen only destroys the old object.
    cShop& open(int returnMode = APP_MODE_SELECTION)
    {
        cApp::s_shopShowContinue = returnMode == APP_MODE_MISSION;
        cApp::s_shopReturnMode = returnMode;
        m_screen = std::make_unique<cShopScreen>();
        m_screen->prepare();
        bool done = false;
        // Loading advances one step per call. The limit of 100 turns a load that never finishes
        // into a failed expectation instead of an endless loop.
        for (int step = 0; step < 100 && !done; ++step)
            done = m_screen->loadStep();
        EXPECT_TRUE(done);
        return *m_screen->getShop();
    }
    // Runs one frame of 0.02 s in the order input, update, draw, and returns what update gave, so
    // a caller can tell whether the screen asked for something.
    int frame()
    {
        input();
        const int r = m_screen->update(0.02f);
        gfxRenderer::getInstance()->beginFrame();
        m_screen->draw();
        gfxRenderer::getInstance()->endFrame();
        return r;
    }
    // Press and release fall in separate frames, so the widgets see both states. The results are
    // or-ed: a nonzero answer from either frame survives, and 0 means both frames returned 0.
    int tapAt(Vector2 at)
    {
        services.press(int(at.x), int(at.y));
        int r = frame();
        services.release();
        r |= frame();
        return r;
    }
    static Vector2 pointOf(const guiButton* button) { return button->getPosition() + button->getOrigin(); }
    // Reads the tab's place by building a throwaway button from the same shop.xml in the in-memory
    // files, so the tap follows the layout when a tab is moved there.
    Vector2 tabPoint(const char* tab)
    {
        auto& bytes = services.files.files["shop/shop.xml"];
        Engine::cXML xml(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        guiButton button(0, &xml, tab);
        return button.getPosition();
    }
    // Valid only after open(), because the screen pointer is dereferenced unchecked; supplies()
    // below depends on it too.
    cPageTower& pages() { return *m_screen->getShop()->getTowerPages(); }
    cPageSuppliesSub& supplies() { return *pages().getSupplies(); }
    // Only lines that begin with the "(WW)" mark count, so the same words in an information line
    // don't pass for a warning.
    bool warned(const std::string& part) const
    {
        for (const std::string& line : m_log)
            if (line.rfind("(WW)", 0) == 0 && line.find(part) != std::string::npos)
                return true;
        return false;
    }

    cRecordingReports m_reports;
    std::vector<std::string> m_log;
    Engine::LogSink m_previousSink;
    std::unique_ptr<cSuppliesControl> m_supplies;
    std::unique_ptr<cPerks> m_perks;
    std::unique_ptr<cTowersHierarchy> m_tree;
    std::unique_ptr<cShopScreen> m_screen;
};

// A page of two supplies: auto-repair with one pack, resurrection with two.
const char kTwoSupplies[] = R"(<page_supplies>
  <bonuses>
    <bonus id="autorepairs" selection_pos="100 100" price="10" pack="3">
      <caption font="fonts/small.fnt" texture="fonts/small.png"/><pack_text string="three"/>
    </bonus>
    <bonus id="ressurections" selection_pos="200 100" price="6" pack="1" price_2="20" pack_2="4">
      <caption font="fonts/small.fnt" texture="fonts/small.png"/><pack_text string="one"/><pack_text_2 string="four"/>
    </bonus>
  </bonuses>
</page_supplies>)";

TEST_F(Supplies, BuyingUnlocksALockedSupplyOrAddsAPackForItsPrice)
{
    const sSupplyParams& resurrection = params(SUPPLY_RESURRECTION);
    // The table relies on both being positive: with a price of 0, "one star too few" would mean -1
    // stars, and a start of 0 would be no gain to see.
    ASSERT_GT(resurrection.price_unlock_now, 0u);
    ASSERT_GT(resurrection.starting_value, 0u);
    const int unlock = int(resurrection.price_unlock_now);
    const int start = int(resurrection.starting_value);
    const struct Case {
        const char* name;
        int kind;
        std::optional<int> counter; // none: absent from the profile
        // Decides the report's "from" word, which doesn't follow the constants' names:
        // APP_MODE_SELECTION is reported as "mission" and APP_MODE_MISSION as "game".
        int returnMode;
        // Counted from 0, so 1 is the second pack; -1 tries an index below the range.
        int pack;
        int stars;
        bool bought;
        int counterAfter;           // -1: still locked
        int starsAfter;
        const char* event;          // null: none
    } cases[] = {
        {"locked: the unlock gives the starting amount", 1, std::nullopt, APP_MODE_SELECTION, 0, unlock, true, start,
         0, "unlock_supply supply=resurrection finished_mission_count=0"},
        {"locked at -1, too few stars", 1, -1, APP_MODE_SELECTION, 0, unlock - 1, false, -1, unlock - 1, nullptr},
        {"locked: only the unlock is on offer", 1, std::nullopt, APP_MODE_SELECTION, 1, 1000, false, -1, 1000,
         nullptr},
        {"first pack, from the map", 1, 0, APP_MODE_SELECTION, 0, 6, true, 1, 0,
         "buy_supply supply=resurrection from=mission"},
        {"second pack, from a mission", 1, 3, APP_MODE_MISSION, 1, 25, true, 7, 5,
         "buy_supply supply=resurrection from=game"},
        {"too few stars for the second pack", 1, 3, APP_MODE_MISSION, 1, 19, false, 3, 19, nullptr},
        {"a one-pack supply has no second pack", 0, 2, APP_MODE_SELECTION, 1, 1000, false, 2, 1000, nullptr},
        {"a one-pack supply, locked: no free unlock", 0, std::nullopt, APP_MODE_SELECTION, 1, 1000, false, -1, 1000,
         nullptr},
        {"no pack before the first", 1, 3, APP_MODE_SELECTION, -1, 1000, false, 3, 1000, nullptr},
    };
    // The array's terminating zero is not part of the document, hence the minus one. Every case
    // builds its page from this one parsed XML.
    Engine::cXML xml(kTwoSupplies, sizeof kTwoSupplies - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* key = c.kind == 0 ? "autorepairs" : kCounter;
        forgetCounters();
        if (c.counter)
            state().setInt(key, *c.counter);
        // The page takes its selected supply from this value, so it is stored before the page is
        // constructed.
        state().setInt("shop_opened_bonus", c.kind);
        state().setStars(c.stars);
        cApp::s_shopReturnMode = c.returnMode;
        // Emptied for each case, so that the exact event list and the warning check below see
        // nothing from the case before.
        m_reports.events.clear();
        m_log.clear();

        cPageSuppliesSub page(&xml, Vector2());
        page.setVisible(true, true);
        ASSERT_EQ(page.getSelected(), c.kind);
        // Absent and negative both mean locked. Offer 0 is then the unlock with its own price and
        // starting amount, not the first pack from the XML, which for resurrection would be 6
        // stars for 1.
        if (!c.counter || *c.counter < 0) {
            EXPECT_TRUE(page.getButton(c.kind)->isGrayed());
            EXPECT_EQ(page.getPrice(0), int(params(c.kind).price_unlock_now));
            EXPECT_EQ(page.getPackText(0), L"+" + std::to_wstring(params(c.kind).starting_value));
        }

        // In the case of the second pack from a mission, 25 stars less price_2 of 20 leave 5, and
        // a counter of 3 plus pack_2 of 4 gives 7. With 19 stars the same purchase is refused and
        // nothing changes.
        EXPECT_EQ(page.buy(c.pack), c.bought);
        // The default of -1 makes an absent counter and a stored -1 look alike, so one expected
        // value covers both locked forms.
        EXPECT_EQ(state().getInt(key, -1), c.counterAfter);
        EXPECT_EQ(state().getStars(), c.starsAfter);
        if (c.event)
            EXPECT_EQ(m_reports.events, std::vector<std::string>{c.event});
        else
            EXPECT_TRUE(m_reports.events.empty());
        if (c.bought) {
            EXPECT_FALSE(page.getButton(c.kind)->isGrayed());
            ASSERT_NE(page.getButton(c.kind)->getCaption(0), nullptr);
            EXPECT_EQ(page.getButton(c.kind)->getCaption(0)->getText(), formatCount(c.counterAfter));
        }
        // Asked for a pack the supply does not offer, the page says so.
        const bool outside = c.pack < 0 || c.pack >= page.getOfferCount();
        // Lack of stars brings no such warning: pack 1 at 19 stars is within the two offers. Pack
        // 1 of a locked supply is outside, as the unlock is its single offer.
        EXPECT_EQ(warned("no pack " + std::to_string(c.pack)), outside && !c.bought);
    }
}

// The XML skips pack 3, so reading stops after two and the fourth pack's 99s must not show up in
// either list. The id keeps only its first word.
TEST_F(Supplies, PacksEndAtTheFirstPackWithoutTextAndCountsShortenToThousands)
{
    const char page[] = R"(<bonus id="godhands extra" price="5" pack="1" price_2="9" pack_2="2" price_4="99" pack_4="99">
        <pack_text string="a"/><pack_text_2 string="b"/><pack_text_4 string="d"/>
    </bonus>)";
    Engine::cXML xml(page, sizeof page - 1);
    const sSupplyItem item = sSupplyItem::read(&xml);
    EXPECT_EQ(item.id, "godhands");
    EXPECT_EQ(item.packCount, 2);
    EXPECT_EQ(item.prices, (std::vector<int>{5, 9}));
    EXPECT_EQ(item.packs, (std::vector<int>{1, 2}));

    // Thousands are cut, not rounded: 2500 shows as "2K", and 999 is the last count written in
    // full.
    const struct {
        int n;
        const wchar_t* text;
    } counts[] = {{0, L"0"}, {999, L"999"}, {1000, L"1K"}, {2500, L"2K"}};
    for (const auto& c : counts)
        EXPECT_EQ(formatCount(c.n), c.text) << c.n;
}

TEST_F(Supplies, AVisitToTheShopUnlocksNothing)
{
    for (std::optional<int> stored : {std::optional<int>{}, std::optional<int>{-1}}) {
        SCOPED_TRACE(stored ? "stored -1" : "absent");
        forgetCounters();
        if (stored)
            state().setInt(kCounter, *stored);
        state().setInt("shop_last_opened_page", 4);
        open();
        frame();
        EXPECT_TRUE(supplies().getButton(SUPPLY_RESURRECTION)->isGrayed());
        // Unloading comes before the check, so a write made while leaving the shop would be caught
        // as well.
        m_screen->unload();
        // A default of -99 can't be confused with a stored -1, so this also proves that an absent
        // counter was not created.
        EXPECT_EQ(state().getInt(kCounter, -99), stored ? *stored : -99);
        EXPECT_FALSE(cSuppliesControl::getInstance()->isAvailable(SUPPLY_RESURRECTION, true));
    }
}

TEST_F(Supplies, TheStoredPageAndTheTabOpenTheSuppliesPage)
{
    state().setInt("shop_last_opened_page", 4);
    state().setInt("shop_opened_bonus", SUPPLY_RESURRECTION);
    open(APP_MODE_MISSION);
    EXPECT_EQ(pages().getCurrentPage(), 4u);
    EXPECT_TRUE(supplies().isVisible());
    EXPECT_EQ(supplies().getSelected(), SUPPLY_RESURRECTION);
    // The supplies page is number 4 but is reached through getSupplies(); the pages that getPage()
    // returns must all be hidden while it shows.
    for (int kind = 0; kind < pages().getPageCount(); ++kind)
        EXPECT_FALSE(pages().getPage(kind)->isVisible()) << kind;
    EXPECT_EQ(pages().getTitle()->getText(), supplies().getSelectedTitle());
    m_screen->unload();

    state().setInt("shop_last_opened_page", 0);
    open();
    frame();
    EXPECT_FALSE(supplies().isVisible());
    EXPECT_FALSE(pages().getSecondBuyButton()->isVisible());
    EXPECT_EQ(tapAt(tabPoint("btnsupplies")), 0);
    EXPECT_EQ(pages().getCurrentPage(), 4u);
    // Read while the shop is still open: the tap itself stores the page number, without waiting
    // for unload.
    EXPECT_EQ(state().getInt("shop_last_opened_page", -1), 4);
    EXPECT_TRUE(supplies().isVisible());
    EXPECT_FALSE(pages().getPage(0)->isVisible());
    // And back to a tower page: the supplies' second offer leaves with it.
    EXPECT_EQ(tapAt(tabPoint("btntower_b")), 0);
    EXPECT_FALSE(supplies().isVisible());
    EXPECT_FALSE(pages().getSecondBuyButton()->isVisible());
    EXPECT_FALSE(pages().getPackText(0)->isVisible());
}

TEST_F(Supplies, TheInfoAreaSellsTheChosenSuppliesPacks)
{
    // A counter of 0 is unlocked but used up, so packs are on offer; the -1 below is locked and
    // leaves only the unlock.
    state().setInt(kCounter, 0);
    state().setInt("autorepairs", -1);
    state().setInt("shop_last_opened_page", 4);
    state().setInt("shop_opened_bonus", SUPPLY_AUTO_REPAIR);
    open();
    frame();
    // Locked: one offer, the unlock.
    EXPECT_FALSE(pages().getSecondBuyButton()->isVisible());
    EXPECT_EQ(pages().getBuyButton()->getPrice(), int(params(SUPPLY_AUTO_REPAIR).price_unlock_now));

    ASSERT_EQ(tapAt(pointOf(supplies().getButton(SUPPLY_RESURRECTION))), 0);
    ASSERT_EQ(supplies().getSelected(), SUPPLY_RESURRECTION);
    const sSupplyItem& item = supplies().getItem(SUPPLY_RESURRECTION);
    // Asserted, not merely expected, because the lines below index the second entry of the prices,
    // texts and packs.
    ASSERT_EQ(item.packCount, 2);
    ASSERT_TRUE(pages().getSecondBuyButton()->isVisible());
    EXPECT_EQ(pages().getSecondBuyButton()->getPrice(), item.prices[1]);
    EXPECT_EQ(pages().getPackText(1)->getText(), item.packTexts[1]);
    EXPECT_EQ(pages().getTitle()->getText(), item.title);

    // Exactly the price, which shows that an equal amount is enough and leaves 0 stars. The
    // counter started at 0, so it ends at the pack's size.
    state().setStars(item.prices[1]);
    EXPECT_EQ(tapAt(pointOf(pages().getSecondBuyButton())), 0);
    EXPECT_EQ(state().getInt(kCounter, -1), item.packs[1]);
    EXPECT_EQ(state().getStars(), 0);
    bool logged = false;
    // The log counts packs from 0, so "pack 1" is the second one just bought. Only the start of
    // the line is compared; what follows may vary.
    for (const std::string& line : m_log)
        logged |= line.rfind("(II) Shop: supply resurrection, pack 1", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST_F(Supplies, TheBuyHintWaitsForMoreStarsOnTheSuppliesPage)
{
    cTutorialManager* tutorials = cApp::getTutorialManager();
    ASSERT_NE(tutorials, nullptr);
    // The limit itself is not enough: the hint starts only above it, which the second opening
    // shows with one star more.
    state().setStars(cPageTower::kSuppliesBuyHintStars);
    state().setInt("shop_last_opened_page", 4);
    open();
    frame();
    EXPECT_FALSE(tutorials->isStarted(cTutorial::SHOP_BUY_UPGRADE));
    m_screen->unload();
    state().setStars(cPageTower::kSuppliesBuyHintStars + 1);
    open();
    frame();
    EXPECT_TRUE(tutorials->isStarted(cTutorial::SHOP_BUY_UPGRADE));
}

// Each shipped supply has its picture, its texts, two packs with their
// prices, and a description that keeps above the second pack's text.
TEST_F(Supplies, TheShippedPageCoversEverySupply)
{
    state().setInt("shop_last_opened_page", 4);
    open();
    // Checked first, since the loop uses every kind as an index into the page's supplies.
    ASSERT_EQ(supplies().getSupplyCount(), SUPPLY_KIND_COUNT);
    guiText* description = pages().getSupplyDescription();
    guiText* secondPack = pages().getPackText(1);
    for (int kind = 0; kind < SUPPLY_KIND_COUNT; ++kind) {
        SCOPED_TRACE(kind);
        const sSupplyItem& item = supplies().getItem(kind);
        const int key = suppliesType2Const(kind);
        // The layout's id must equal the profile key of the same kind, which also fixes the order
        // of the supplies in the XML.
        EXPECT_EQ(item.id, getProfileKey(key));
        EXPECT_NE(supplies().getButton(kind)->getOutSprite(), nullptr);
        EXPECT_NE(supplies().getButton(kind)->getGrayedSprite(), nullptr);
        EXPECT_FALSE(item.title.empty());
        EXPECT_FALSE(item.description.empty());
        EXPECT_EQ(item.packCount, 2);
        for (int pack = 0; pack < item.packCount; ++pack) {
            EXPECT_GT(item.prices[size_t(pack)], 0);
            EXPECT_GT(item.packs[size_t(pack)], 0);
        }
        // One text widget serves all supplies, so each description is put into it in turn and
        // measured with the real font and box.
        description->setText(item.description);
        gfxFont* font = description->getFont();
        ASSERT_NE(font, nullptr);
        EXPECT_LE(font->measureHeight(font->getText()), font->getSize().y) << "the description is cut";
        // With y growing downwards, the box's bottom must stay above the pack text's position less
        // one line. A box at 100 with height 60 ends at 160, which clears a text at 200 with a
        // line height of 20, as 160 is less than 180.
        EXPECT_LT(font->getPosition()->y + font->getSize().y,
                  secondPack->getFont()->getPosition()->y - secondPack->getFont()->getLineHeight());
    }
}

} // namespace
