// The shop: tower sublevels bought for stars on the shipped data, what the
// profile keeps of them, the tabs, the close buttons and what a mission
// can build afterwards.
#include "map/mapFixture.h"

#include "game/hud/cPriceButton.h"
#include "game/state/cGameState.h"
#include "game/state/cPerks.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/tutorials/cTutorial.h"
#include "game/tutorials/cTutorialManager.h"
#include "game/world/cNode.h"
#include "shop/cPageTower.h"
#include "shop/cPageTowerSub.h"
#include "shop/cShop.h"
#include "shop/cShopScreen.h"
#include "shop/cTowerLevelButton.h"
#include "shop/cTowerStars.h"
#include "shop/guiImageBackground.h"
#include "system/app/cApp.h"
#include "system/effects/cAnimatedText.h"
#include "system/render/gfxRenderer.h"
#include "system/widgets/cNotification.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "cXML.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using maptest::MapFixture;

// The place in the array is the tower kind, the same number that page() and selectPage() take.
// Each name is also a child of shop/shop.xml, which is how layoutPoint() finds where to tap.
const char* const kTabNames[] = {"btntower_a", "btntower_b", "btntower_c", "btntower_d"};

// Index 0 is the root of a kind, and 1 and 2 are its two branches, so child 1 of root 3 has index
// 2. For example, kind 2 and index 1 give "tower_2_level_1_max_sublevel".
std::string sublevelKey(int kind, int index)
{
    return "tower_" + std::to_string(kind) + "_level_" + std::to_string(index) + "_max_sublevel";
}

// The tests drive the shop by taps and direct calls, then compare three places: the widgets, the
// profile values behind state() and the nodes of m_tree. Because g_towersHierarchy points at
// m_tree, a purchase in the shop shows up on the nodes a test already holds.
class Shop : public MapFixture {
protected:
    // The game state has to exist before loadSublevels(), which takes the sublevels from the
    // profile. A test that writes sublevel keys later and needs the tree to agree must call
    // loadSublevels() again.
    void SetUp() override
    {
        m_strings = std::make_unique<Engine::cStringManager>();
        cApp::createGameState();
        m_perks = std::make_unique<cPerks>();
        m_tree = std::make_unique<cTowersHierarchy>(false);
        m_tree->loadSublevels();
        g_towersHierarchy = m_tree.get();
    }
    // The screen goes first because its buttons hold nodes of the tree. The continue flag is
    // static and would otherwise carry over into the next test.
    void TearDown() override
    {
        m_screen.reset();
        m_tree.reset();
        m_perks.reset();
        cApp::s_shopShowContinue = false;
        MapFixture::TearDown();
    }
    static cGameState& state() { return *cGameState::getInstance(); }

    // The shop opened as the shell opens it.
    cShop& open(bool showContinue = false, int returnMode = 2)
    {
        // Both requests are statics, set before the screen exists, and the finished shop reports
        // them through getShowContinue() and getReturnMode().
        cApp::s_shopShowContinue = showContinue;
        cApp::s_shopReturnMode = returnMode;
        // The new screen is constructed before the assignment destroys the old one, so tests that
        // open the shop again call unload() on the old screen first.
        m_screen = std::make_unique<cShopScreen>();
        m_screen->prepare();
        bool done = false;
        // Loading advances one piece per call until loadStep() returns true. The limit of 100
        // turns a load that never ends into a failed expectation instead of a hanging test.
        for (int step = 0; step < 100 && !done; ++step)
            done = m_screen->loadStep();
        EXPECT_TRUE(done);
        return *m_screen->getShop();
    }
    // One game frame of 0.02 s in the order input, update, draw. Timed effects are waited for by
    // counting calls: 12 frames make 0.24 s.
    int frame()
    {
        input();
        const int r = m_screen->update(0.02f);
        gfxRenderer::getInstance()->beginFrame();
        m_screen->draw();
        gfxRenderer::getInstance()->endFrame();
        return r;
    }
    // A press held for a frame, then its release; the shop's result (1 closes).
    int tapAt(Vector2 at)
    {
        services.press(int(at.x), int(at.y));
        int r = frame();
        services.release();
        // The closing result may come from the press or from the release, so the two are joined: 0
        // | 1 is 1, and 0 means that neither frame closed the shop.
        r |= frame();
        return r;
    }
    Vector2 buttonPoint(const guiButton* button)
    {
        return button->getPosition() + button->getOrigin();
    }
    // Reads the place straight from the layout, not from a live widget, so a test can also tap
    // where a button would be when the shop did not create it.
    Vector2 layoutPoint(const char* child)
    {
        auto& bytes = services.files.files["shop/shop.xml"];
        Engine::cXML xml(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        guiButton button(0, &xml, child);
        return button.getPosition();
    }
    cPageTower& pages() { return *m_screen->getShop()->getTowerPages(); }
    cPageTowerSub& page(int kind) { return *pages().getPage(kind); }
    // The tap goes to a screen position, so the page of this kind must already be the current one.
    // A failed ASSERT leaves just this helper, and the calling test goes on.
    void select(int kind, int index)
    {
        cTowerLevelButton* button = page(kind).getButton(index);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(tapAt(buttonPoint(button)), 0);
        ASSERT_EQ(page(kind).getSelectedIndex(), index);
    }
    int buy() { return tapAt(buttonPoint(pages().getBuyButton())); }
    // The default of -99 stands for a key that was never written. It differs from the values the
    // tests expect or store: -1 for a closed branch, 0 for an open one without ranks, and the
    // damaged -5.
    int stored(int kind, int index) { return state().getInt(sublevelKey(kind, index).c_str(), -99); }
    // Gives the kinds in queue order, and an empty list when there is no notification object at
    // all.
    std::vector<int> queuedNotifications()
    {
        std::vector<int> kinds;
        if (cNotification* n = cApp::getNotification())
            for (const auto& item : n->getQueue())
                kinds.push_back(item.kind);
        return kinds;
    }

    std::unique_ptr<cPerks> m_perks;
    std::unique_ptr<cTowersHierarchy> m_tree;
    std::unique_ptr<cShopScreen> m_screen;
};

// The profile has no sublevel keys here, so the values come from the defaults: 1 for a root and -1
// for a branch. The last check in the loop makes sure that these defaults are not written back
// just by showing them.
TEST_F(Shop, ANewPlayerSeesEachRootAtItsFirstRankAndTheBranchesClosed)
{
    open();
    ASSERT_EQ(pages().getPageCount(), 4);
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        pages().selectPage(kind, true);
        cPageTowerSub& sub = page(kind);
        ASSERT_EQ(sub.getButtonCount(), 3);
        EXPECT_EQ(sub.getButton(0)->getSublevel(), 1);
        const cNode* root = sub.getButton(0)->getNode();
        // The price index is the sublevel already reached: a root at 1 asks getShopPrice(1) for
        // the step to 2.
        EXPECT_EQ(pages().getBuyButton()->getPrice(), root->getShopPrice(1));
        EXPECT_TRUE(pages().getBuyButton()->isEnabled());
        EXPECT_FALSE(pages().getUnavailable()->isVisible());
        EXPECT_EQ(pages().getTitle()->getText(), sub.getButton(0)->getTitle());
        EXPECT_EQ(pages().getDescription()->getText(), sub.getButton(0)->getDescription(1));
        EXPECT_EQ(pages().getStars()->getFirst(), 1);
        EXPECT_EQ(pages().getStars()->getCount(), 1);
        for (int i = 1; i < 3; ++i) {
            select(kind, i);
            EXPECT_EQ(sub.getButton(i)->getSublevel(), -1);
            EXPECT_TRUE(pages().getUnavailable()->isVisible());
            EXPECT_FALSE(pages().getBuyButton()->isEnabled());
            // For a closed branch the buy button stays in view but disabled. It is hidden only in
            // the other case, when a tower is complete.
            EXPECT_TRUE(pages().getBuyButton()->isVisible());
            EXPECT_EQ(pages().getDescription()->getText(), sub.getButton(i)->getDescription(0));
        }
        // Nothing was stored by looking.
        EXPECT_EQ(stored(kind, 0), -99);
    }
}

TEST_F(Shop, BuyingTheRootToTheEndOpensBothBranches)
{
    open();
    cNode* root = page(0).getButton(0)->getNode();
    // A root starts at sublevel 1 and ends at 3, so two purchases finish it: price 1 leads to 2
    // and price 2 leads to 3. The extra 7 stars must be exactly what is left over.
    const int cost = root->getShopPrice(1) + root->getShopPrice(2);
    state().setStars(cost + 7);
    select(0, 0);

    EXPECT_EQ(buy(), 0);
    EXPECT_EQ(stored(0, 0), 2);
    EXPECT_EQ(state().getStars(), cost + 7 - root->getShopPrice(1));
    // One step is not enough to open the branches: their keys are still absent while the root
    // stands at 2.
    EXPECT_EQ(stored(0, 1), -99);
    EXPECT_EQ(pages().getBuyButton()->getPrice(), root->getShopPrice(2));

    EXPECT_EQ(buy(), 0);
    EXPECT_EQ(stored(0, 0), 3);
    EXPECT_EQ(state().getStars(), 7);
    EXPECT_EQ(root->getPurchasedSublevels(), 3);
    for (int i = 1; i < 3; ++i) {
        // Finishing the root writes 0 for both branches, which means open with no rank bought.
        // Their first price is therefore at index 0, while a root starts paying at index 1.
        EXPECT_EQ(stored(0, i), 0);
        EXPECT_EQ(page(0).getButton(i)->getSublevel(), 0);
    }
    // Complete: nothing left to buy on the root.
    EXPECT_FALSE(pages().getBuyButton()->isVisible());
    EXPECT_EQ(pages().getStars()->getCount(), 0);
    // A finished root is no reason for an announcement, because the branches of this kind are
    // still unbought.
    EXPECT_TRUE(queuedNotifications().empty());
    // The other kinds are untouched.
    EXPECT_EQ(stored(1, 0), -99);

    // A branch is now for sale at its first price.
    select(0, 2);
    EXPECT_FALSE(pages().getUnavailable()->isVisible());
    EXPECT_TRUE(pages().getBuyButton()->isEnabled());
    EXPECT_EQ(pages().getBuyButton()->getPrice(), page(0).getButton(2)->getNode()->getShopPrice(0));
}

TEST_F(Shop, WithoutEnoughStarsOrForAClosedTowerNothingIsBought)
{
    open();
    cNode* root = page(1).getButton(0)->getNode();
    // With a price of 0 the next line would store -1 stars, and the test would no longer show a
    // player who is just one star short.
    ASSERT_GT(root->getShopPrice(1), 0);
    state().setStars(root->getShopPrice(1) - 1);
    pages().selectPage(1, true);
    select(1, 0);
    EXPECT_EQ(buy(), 0);
    EXPECT_EQ(stored(1, 0), -99);
    // The node counts the free first rank although the profile has no key for it, so 1 here and
    // -99 in the profile belong together.
    EXPECT_EQ(root->getPurchasedSublevels(), 1);
    EXPECT_EQ(state().getStars(), root->getShopPrice(1) - 1);
    // The page host tells that the click bought nothing.
    EXPECT_FALSE(page(1).buyLevel());

    // A closed branch is not for sale, whatever the stars.
    state().setStars(1000);
    select(1, 1);
    // Calling buyLevel() directly goes past the disabled button, so the refusal has to come from
    // the page itself.
    EXPECT_FALSE(page(1).buyLevel());
    EXPECT_EQ(stored(1, 1), -99);
    EXPECT_EQ(page(1).getButton(1)->getSublevel(), -1);
    EXPECT_EQ(state().getStars(), 1000);
}

TEST_F(Shop, DamagedSublevelsInTheProfileSellNothing)
{
    // The tree was loaded in SetUp() before these keys existed and is not reloaded by the test, so
    // the shop has to take the damaged values from the profile itself.
    state().setInt(sublevelKey(2, 0).c_str(), 99);
    state().setInt(sublevelKey(2, 1).c_str(), -5);
    state().setStars(1000);
    open();
    pages().selectPage(2, true);
    frame();
    // Beyond the last rank: complete, nothing for sale.
    EXPECT_FALSE(pages().getBuyButton()->isVisible());
    EXPECT_EQ(pages().getStars()->getCount(), 0);
    EXPECT_FALSE(page(2).buyLevel());
    // Below "not open": still not open.
    select(2, 1);
    EXPECT_TRUE(pages().getUnavailable()->isVisible());
    EXPECT_FALSE(pages().getBuyButton()->isEnabled());
    EXPECT_FALSE(page(2).buyLevel());
    EXPECT_EQ(state().getStars(), 1000);
    // The bad value is still there: the shop treats it as closed but does not repair it in the
    // profile.
    EXPECT_EQ(stored(2, 1), -5);
}

TEST_F(Shop, AKindBoughtWholeAndEverythingBoughtAreAnnounced)
{
    // Every kind but the last complete, and the last one's root and first
    // branch too: its second branch at 2.
    for (int kind = 0; kind < 4; ++kind)
        for (int i = 0; i < 3; ++i)
            state().setInt(sublevelKey(kind, i).c_str(), kind == 3 && i == 2 ? 2 : 3);
    m_tree->loadSublevels();
    cNode* last = m_tree->getRoot(3)->getChild(1);
    // The stars match the last price exactly, which also proves that a player with no star to
    // spare can buy.
    state().setStars(last->getShopPrice(2));
    open();
    pages().selectPage(3, true);
    select(3, 2);
    ASSERT_TRUE(pages().getBuyButton()->isVisible());
    EXPECT_EQ(buy(), 0);
    EXPECT_EQ(stored(3, 2), 3);
    EXPECT_EQ(state().getStars(), 0);
    // One purchase finishes both the kind and the whole shop, so it must queue two notifications,
    // in this order.
    EXPECT_EQ(queuedNotifications(), (std::vector<int>{10, 11}));
    EXPECT_TRUE(pages().isEverythingBought());
}

TEST_F(Shop, TheLastPageShownIsKeptAndATabStoresIt)
{
    const struct Case {
        const char* name;
        int stored;
        unsigned shown;
    } cases[] = {{"third page", 2, 2u}, {"beyond the tabs", 9, 0u}, {"negative", -3, 0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state().setInt("shop_last_opened_page", c.stored);
        cShop& shop = open();
        EXPECT_EQ(pages().getCurrentPage(), c.shown);
        // A stored page outside 0 to 3 falls back to page 0, and the corrected number is written
        // to the profile: 9 and -3 both become 0.
        EXPECT_EQ(state().getInt("shop_last_opened_page", -1), int(c.shown));
        for (int kind = 0; kind < 4; ++kind)
            EXPECT_EQ(page(kind).isVisible(), unsigned(kind) == c.shown);
        m_screen->unload();
        // The reference is still valid after unload(), because the screen keeps its shop object
        // and gives up what was built in it.
        EXPECT_FALSE(shop.isBuilt());
    }

    open();
    frame();
    EXPECT_EQ(tapAt(layoutPoint(kTabNames[3])), 0);
    EXPECT_EQ(pages().getCurrentPage(), 3u);
    EXPECT_EQ(state().getInt("shop_last_opened_page", -1), 3);
    // The switch fades: the new page's background comes in over 0.2 s.
    guiImageBackground* background = page(3).getImages().front();
    // The tap took two frames, at most 0.04 s of the fade, so the new background cannot be fully
    // opaque yet. The 12 frames below add 0.24 s and carry it past the end.
    EXPECT_LT(background->getAlpha(), 1.0f);
    for (int i = 0; i < 12; ++i)
        frame();
    EXPECT_EQ(background->getAlpha(), 1.0f);
    EXPECT_EQ(page(0).getImages().front()->getAlpha(), 0.0f);
}

TEST_F(Shop, TheBuyHintComesOnceAtTheFirstVisitWithMoreThan45Stars)
{
    cTutorialManager* tutorials = cApp::getTutorialManager();
    ASSERT_NE(tutorials, nullptr);
    const int type = cTutorial::SHOP_BUY_UPGRADE;
    // The limit itself is not enough: with exactly kBuyHintStars no hint starts, and one star more
    // starts it at the next opening.
    state().setStars(cPageTower::kBuyHintStars);
    open();
    frame();
    EXPECT_FALSE(tutorials->isStarted(type));
    EXPECT_FALSE(pages().getBuyButton()->isGlowing());
    m_screen->unload();

    state().setStars(cPageTower::kBuyHintStars + 1);
    open();
    frame();
    EXPECT_TRUE(tutorials->isStarted(type));
    EXPECT_TRUE(pages().getBuyButton()->isGlowing());
    // The hint starts in the first frame and counts as done in the second, but the button's glow
    // lasts until the click.
    frame();
    EXPECT_TRUE(tutorials->isDone(type));
    // The click on the glowing button puts the glow out.
    EXPECT_EQ(buy(), 0);
    EXPECT_EQ(stored(0, 0), 2);
    EXPECT_FALSE(pages().getBuyButton()->isGlowing());
    m_screen->unload();

    open();
    frame();
    EXPECT_FALSE(pages().getBuyButton()->isGlowing());
}

TEST_F(Shop, ContinueOnlyWhenAskedAndEitherButtonCloses)
{
    const struct Case {
        const char* name;
        bool showContinue;
        const char* button;
    } cases[] = {
        {"back, from the map", false, "btnback"},
        {"back, before the next mission", true, "btnback"},
        {"continue, before the next mission", true, "btncontinue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cShop& shop = open(c.showContinue, c.showContinue ? 3 : 2);
        EXPECT_EQ(shop.getShowContinue(), c.showContinue);
        EXPECT_EQ(shop.getReturnMode(), c.showContinue ? 3 : 2);
        int closers = 0;
        // The back and continue buttons share ID_CLOSE, so counting that id tells how many ways
        // out were built, and either one gives the result 1.
        for (size_t i = 0; i < shop.getManager()->size(); ++i)
            closers += shop.getManager()->at(i)->getId() == cShop::ID_CLOSE;
        EXPECT_EQ(closers, c.showContinue ? 2 : 1);
        frame();
        EXPECT_EQ(tapAt(layoutPoint(c.button)), 1);
        m_screen->unload();
    }
    // Without the request, the continue button's place is empty.
    open(false);
    frame();
    EXPECT_EQ(tapAt(layoutPoint("btncontinue")), 0);
}

TEST_F(Shop, TheLevelBoughtIsTheLevelAMissionCanBuild)
{
    open();
    // This is the same node the shop sells from, so its answers change with each purchase without
    // a reload.
    cNode* root = m_tree->getRoot(0);
    // A new player's machine gun stops at level 0.
    EXPECT_FALSE(root->hasNextLevel(0));
    state().setStars(root->getShopPrice(1) + root->getShopPrice(2));
    select(0, 0);
    EXPECT_EQ(buy(), 0);
    // A level can be followed by the next one once the purchased sublevel is at least two above
    // it: sublevel 2 allows the step from level 0, and sublevel 3 also the step from level 1.
    EXPECT_TRUE(root->hasNextLevel(0));
    EXPECT_FALSE(root->hasNextLevel(1));
    EXPECT_EQ(buy(), 0);
    m_screen->unload();

    // The mission reads the tree again from the profile before it starts:
    // a tree the shop never saw agrees.
    cTowersHierarchy reloaded(false);
    reloaded.loadSublevels();
    cNode* again = reloaded.getRoot(0);
    EXPECT_TRUE(again->hasNextLevel(0));
    EXPECT_TRUE(again->hasNextLevel(1));
    // The branches are open but none of their ranks is bought yet.
    EXPECT_EQ(again->getChild(0)->getPurchasedSublevels(), 0);
    // After level 2 the way leads into a branch, and with both branches at 0 there is nothing to
    // build there.
    EXPECT_FALSE(again->hasNextLevel(2));
    // Leaves the global on the fixture's tree, as the local one ends with this test.
    g_towersHierarchy = m_tree.get();
}

// Every tree node of the shipped trees has its button, texts and icons on
// its kind's page; the particle and sound the page plays exist.
TEST_F(Shop, TheLayoutCoversEveryTowerOfTheShippedTrees)
{
    auto& bytes = services.files.files["shop/shop.xml"];
    Engine::cXML xml(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Engine::iXML* pagesNode = nullptr;
    Engine::iXML* towersPage = nullptr;
    ASSERT_TRUE(xml.getChild("page_towers", towersPage) && towersPage);
    ASSERT_TRUE(towersPage->getChild("pages", pagesNode) && pagesNode);
    for (bool survival : {false, true}) {
        cTowersHierarchy tree(survival);
        // Trees and layout are matched by position: root number kind belongs to child number kind
        // of the pages node, so the counts must agree before the loop.
        ASSERT_EQ(tree.getRootCount(), pagesNode->getChildCount());
        for (int kind = 0; kind < tree.getRootCount(); ++kind) {
            Engine::iXML* pageNode = nullptr;
            ASSERT_TRUE(pagesNode->getChildAt(kind, pageNode) && pageNode);
            Engine::iXML* towers = nullptr;
            ASSERT_TRUE(pageNode->getChild("towers", towers) && towers);
            // The lambda calls itself for both children, which needs a std::function with a name
            // to capture. A null child ends the descent.
            std::function<void(const cNode*)> visit = [&](const cNode* node) {
                if (!node)
                    return;
                SCOPED_TRACE(node->getIconName());
                Engine::iXML* own = nullptr;
                EXPECT_TRUE(towers->getChild(node->getIconName().c_str(), own) && own);
                cTowerLevelButton button(3, const_cast<cNode*>(node), towers, node->getIconName(), false);
                EXPECT_NE(button.getOutSprite(), nullptr);
                EXPECT_FALSE(button.getTitle().empty());
                for (int i = 0; i < 3; ++i)
                    EXPECT_FALSE(button.getDescription(i).empty());
                EXPECT_NE(m_perks->getShopIcon(node->getIconName()), nullptr);
                EXPECT_NE(m_perks->getRankIcon(node->getIconName(), RANK_ICON_MEDIUM), nullptr);
                visit(node->getChild(0));
                visit(node->getChild(1));
            };
            visit(tree.getRoot(kind));
        }
    }
    g_towersHierarchy = m_tree.get();

    std::set<std::string> effects;
    for (int kind = 0; kind < pagesNode->getChildCount(); ++kind) {
        Engine::iXML* pageNode = nullptr;
        pagesNode->getChildAt(kind, pageNode);
        // No node and no layout are given, since this button serves just to read the effect names
        // from the page's settings.
        cTowerLevelButton button(3, nullptr, nullptr, "", false);
        button.loadPageSettings(pageNode);
        effects.insert(button.getStarsEffect());
        effects.insert(button.getIconsEffect());
    }
    // Each effect name is looked up in all three files, because the same name has to exist as a
    // particle in both particle sets and as a sound.
    for (const char* catalogue : {"particles/particles.xml", "particlesSimplified/particles.xml",
                                  "game/soundmanager.xml"}) {
        const auto& text = services.files.files[catalogue];
        const std::string body(text.begin(), text.end());
        for (const std::string& name : effects) {
            SCOPED_TRACE(std::string(catalogue) + ": " + name);
            EXPECT_FALSE(name.empty());
            // The quotes are part of the searched text, so a name that is merely the beginning of
            // a longer one does not count as found.
            EXPECT_NE(body.find("name=\"" + name + "\""), std::string::npos);
        }
    }
}

} // namespace
