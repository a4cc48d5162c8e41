// The more-games screen over the game's data: entries without a page left
// out, paging by drag, a tap opening the tapped entry's page and the back
// button closing; and the menu's links (more games, promo comics), which
// never open an empty address.
#include "menuFixture.h"

#include "menu/cMoregames.h"
#include "menu/cPromoComics.h"
#include "menu/menuLinks.h"
#include "system/render/gfxRenderer.h"
#include "system/widgets/cPageMarker.h"
#include "system/widgets/cSlidePage.h"
#include "system/widgets/guiText.h"

#include <map>

using namespace menutest;

namespace {

std::vector<std::string> s_opened;
bool recordUrl(const std::string& url)
{
    s_opened.push_back(url);
    return true;
}

const std::map<std::string, std::string> kPages = {
    {"moregames_home", "https://quillmarch.example/"},
    {"moregames_maps", "https://quillmarch.example/maps"},
    {"moregames_news", "https://quillmarch.example/news"},
};

class MoreGames : public MenuScreen {
protected:
    void SetUp() override
    {
        MenuScreen::SetUp();
        s_opened.clear();
        setMenuUrlOpener(&recordUrl);
    }
    void TearDown() override
    {
        setMenuUrlOpener(nullptr);
        MenuScreen::TearDown();
    }
    // One frame of the screen over the running menu (which has no button
    // where these cases touch): input, update, draw.
    bool step(cMoregames& more)
    {
        services->inputService->update();
        cApp::update(0.0f);
        const bool close = more.update(0.02f);
        gfxRenderer::getInstance()->beginFrame();
        more.draw();
        gfxRenderer::getInstance()->endFrame();
        return close;
    }
    void press(int x, int y)
    {
        services->input->cursorX = x;
        services->input->cursorY = y;
        services->input->mouse.push_back({0, true});
    }
    void release() { services->input->mouse.push_back({0, false}); }
    // A touch without movement, and the frames after it.
    bool tap(cMoregames& more, int x, int y)
    {
        press(x, y);
        bool close = step(more);
        release();
        for (int i = 0; i < 3; ++i)
            close = step(more) || close;
        return close;
    }
};

cMoregames::tLinkSource pagesWithout(const std::string& missing)
{
    return [missing](const std::string& id) {
        const auto it = kPages.find(id);
        return it == kPages.end() || id == missing ? std::string() : it->second;
    };
}

TEST_F(MoreGames, ShippedWithoutPagesItShowsNoEntryAndOpensNothing)
{
    startMenu();
    cMoregames more; // the pages come from the configuration strings: none defined
    EXPECT_TRUE(more.getEntries().empty());
    EXPECT_EQ(more.getPageCount(), 0);
    EXPECT_EQ(more.getPageMarker(), nullptr);
    ASSERT_NE(more.getTitle(), nullptr);
    EXPECT_EQ(more.getTitle()->getText(), L"More from the Team");

    EXPECT_TRUE(step(more)); // hidden: closes at once
    more.show(true);
    EXPECT_FALSE(step(more));
    EXPECT_FALSE(tap(more, 270, 300));
    EXPECT_TRUE(s_opened.empty());
    EXPECT_TRUE(tap(more, 400, 560)); // back
}

TEST_F(MoreGames, EntriesArePagedByDragAndATapOpensItsPage)
{
    startMenu();
    cMoregames more(pagesWithout(""));
    ASSERT_EQ(more.getEntries().size(), 3u);
    // Two a page, 260 apart: pages 520 wide, two pages with their dots.
    EXPECT_EQ(more.getEntriesPerPage(), 2);
    EXPECT_EQ(more.getPageCount(), 2);
    EXPECT_EQ(more.getSlidePage()->m_pageWidth, 520);
    ASSERT_NE(more.getPageMarker(), nullptr);
    EXPECT_EQ(more.getPageMarker()->m_pageCount, 2);
    for (const auto& entry : more.getEntries()) {
        EXPECT_EQ(entry->images.size(), 1u);
        EXPECT_EQ(entry->texts.size(), 2u);
    }
    more.show(true);
    step(more);

    // Page 0: cards centred at 270 and 530.
    EXPECT_FALSE(tap(more, 530, 300));
    EXPECT_EQ(s_opened, std::vector<std::string>{"https://quillmarch.example/maps"});
    EXPECT_FALSE(tap(more, 400, 300)); // between the cards
    EXPECT_FALSE(tap(more, 270, 380)); // under the card, on its text
    EXPECT_EQ(s_opened.size(), 1u);

    // A drag to the left turns to page 1, where the third card is first.
    press(530, 300);
    step(more);
    services->input->cursorX = 330;
    step(more);
    release();
    for (int i = 0; i < 30 && more.getSlidePage()->m_currentPage == 0; ++i)
        step(more);
    ASSERT_EQ(more.getSlidePage()->m_currentPage, 1);
    EXPECT_TRUE(s_opened.size() == 1u); // a drag is no tap
    for (int i = 0; i < 5; ++i)
        step(more);
    EXPECT_EQ(more.getPageMarker()->m_currentPage, 1);
    EXPECT_FALSE(tap(more, 270, 300));
    EXPECT_EQ(s_opened.back(), "https://quillmarch.example/news");
    EXPECT_EQ(more.getSelectedPage(), 1);

    EXPECT_TRUE(tap(more, 400, 560)); // back
}

TEST_F(MoreGames, AnEntryWithoutItsPageIsLeftOut)
{
    startMenu();
    cMoregames more(pagesWithout("moregames_maps"));
    ASSERT_EQ(more.getEntries().size(), 2u);
    EXPECT_EQ(more.getEntries()[0]->link, "https://quillmarch.example/");
    EXPECT_EQ(more.getEntries()[1]->link, "https://quillmarch.example/news");
    EXPECT_EQ(more.getPageCount(), 1);
    EXPECT_EQ(more.getPageMarker(), nullptr); // no dots for one page
    more.show(true);
    step(more);
    EXPECT_FALSE(tap(more, 530, 300));
    EXPECT_EQ(s_opened, std::vector<std::string>{"https://quillmarch.example/news"});
}

TEST_F(MoreGames, LinksOpenOnlyWebAddressesAndNeverAnEmptyOne)
{
    EXPECT_FALSE(openMenuLink(""));
    EXPECT_TRUE(s_opened.empty());
    EXPECT_TRUE(openMenuLink("https://quillmarch.example/"));
    EXPECT_EQ(s_opened.size(), 1u);

    // The engine's opener refuses anything but http and https.
    setMenuUrlOpener(nullptr);
    shelltest::sLogCapture log;
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "https://a b"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(openMenuLink(url));
    }
    EXPECT_TRUE(log.has("(WW) openUrl: refused"));
}

TEST_F(MoreGames, ThePromoComicsPageButtonWithoutAPageOnlyCloses)
{
    startMenu();
    cPromoComics comics;
    comics.show(true);
    EXPECT_TRUE(comics.getLink().empty()); // no page is defined for it
    comics.update(10.0f);
    comics.update(10.0f);
    ASSERT_TRUE(comics.isLastFrameReached());
    Vector2 at;
    ASSERT_TRUE(findInside(comics.getButtons()->findById(cPromoComics::BTN_OPEN_PAGE), at));
    press(int(at.x), int(at.y));
    services->inputService->update();
    comics.update(0.02f);
    release();
    services->inputService->update();
    comics.update(0.02f);
    EXPECT_FALSE(comics.isVisible());
    EXPECT_TRUE(s_opened.empty());
}

TEST_F(MoreGames, BrokenLayoutsAreRefusedWithoutHarm)
{
    startMenu();
    const std::string games = R"(<gameslist>
        <game id="moregames_home"><images><card texture="common/game_card.png" hotspot="80 60"/></images></game>
        <game id="moregames_maps"><images/></game>
        <game id="moregames_news"><images><card texture="common/game_card.png" hotspot="80 60"/></images></game>
    </gameslist>)";
    struct sCase {
        const char* what;
        std::string selector;
        int perPage, pages;
    };
    const sCase cases[] = {
        {"no entries a page", R"(<game_selector icons_per_page="0" icons_delta="260"/>)", 1, 3},
        {"no distance between entries", R"(<game_selector icons_per_page="2" icons_delta="0"/>)", 3, 1},
        {"a negative distance", R"(<game_selector icons_per_page="2" icons_delta="-260"/>)", 3, 1},
        {"no selector: defaults", "", 1, 3},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto layout = shelltest::parseXML("<moregames>" + c.selector + games + "</moregames>");
        shelltest::sLogCapture log;
        cMoregames more(layout.get(), pagesWithout(""));
        ASSERT_EQ(more.getEntries().size(), 3u);
        EXPECT_EQ(more.getEntriesPerPage(), c.perPage);
        EXPECT_EQ(more.getPageCount(), c.pages);
        if (!c.selector.empty()) {
            EXPECT_TRUE(log.has("(EE) More games"));
        }
        more.show(true);
        step(more);
        // An entry without pictures cannot be tapped; the others still can.
        for (int x = 10; x < 800; x += 20)
            tap(more, x, 300);
        for (const std::string& url : s_opened)
            EXPECT_NE(url, "https://quillmarch.example/maps");
        EXPECT_FALSE(s_opened.empty());
        s_opened.clear();
    }

    // Without a layout: nothing to show, and the screen still closes.
    cMoregames none(nullptr, pagesWithout(""));
    none.show(true);
    EXPECT_FALSE(step(none));
    EXPECT_TRUE(none.getEntries().empty());
    cApp::s_backPressed = true;
    EXPECT_TRUE(none.update(0.02f));
    EXPECT_FALSE(cApp::isBackRequested());
}

} // namespace
