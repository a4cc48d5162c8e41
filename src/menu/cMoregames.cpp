/*
 * Shows a row of linked entries split into pages that dragging turns, and opens the link of an
 * entry whose picture is tapped. Both constructors end in init, which makes the widgets and the
 * slide page and lets build fill them from the layout. After that the slide page holds the current
 * page and the drag offset. layOut turns these into entry positions, which update tests taps
 * against and draw places pictures by. update answers true to ask for closing but hides nothing
 * itself; the owner calls show(false).
 */
#include "cMoregames.h"

#include "menuLinks.h"

#include "game/state/cGameState.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/render/gfxFont.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/render/layoutNodes.h"
#include "system/widgets/cPageMarker.h"
#include "system/widgets/cSlidePage.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// The default link source. Without a game state each id gives an empty link, so build leaves out
// all entries.
std::string configLink(const std::string& id)
{
    const cGameState* state = cGameState::getInstance();
    return state ? state->getConfigString(id.c_str()) : std::string();
}

// The attribute in UTF-8 up to its first blank.
std::string firstWord(Engine::iXML* node, const char* name)
{
    const std::string text = Engine::toUtf8(node->getAttribute(name));
    // With no blank in the text, find_first_of gives npos and substr returns it whole; a text that
    // starts with a blank gives an empty string.
    return text.substr(0, text.find_first_of(" \t\r\n"));
}

// Calls make for each child that can be fetched. A null node counts as having no children, so a
// child looked up by name can be passed in untested.
template <typename T>
void eachChild(Engine::iXML* node, T&& make)
{
    const int count = node ? node->getChildCount() : 0;
    for (int i = 0; i < count; ++i) {
        Engine::iXML* child = nullptr;
        if (node->getChildAt(i, child) && child)
            make(child);
    }
}

} // namespace

sMoreGamesEntry::sMoreGamesEntry() = default;
sMoreGamesEntry::~sMoreGamesEntry() = default;

cMoregames::cMoregames(tLinkSource links)
{
    Engine::iXML* document = acquireLayout(kLayout);
    const bool usable = document && (document->getChildCount() > 0 || document->getAttributeCount() > 0);
    if (!usable)
        Engine::log("(EE) More games: \"%s\" is missing or empty; nothing to show.", kLayout);
    init(usable ? document : nullptr, std::move(links));
    // Given back only after init, because build reads its nodes.
    releaseLayout(&document);
}

cMoregames::cMoregames(Engine::iXML* layout, tLinkSource links) { init(layout, std::move(links)); }

void cMoregames::init(Engine::iXML* layout, tLinkSource links)
{
    m_widgets = std::make_unique<guiManager>();
    m_slidePage = std::make_unique<cSlidePage>();
    // Set before build, which lets the layout's "slider_speed" and "slider_threshold" replace
    // them.
    m_slidePage->m_speed = 3000.0f;
    m_slidePage->m_threshold = 100.0f;
    // An empty link source selects configLink. Without a layout no back button is made, and the
    // back key is what closes the screen.
    if (layout)
        build(layout, links ? links : tLinkSource(&configLink));
}

cMoregames::~cMoregames()
{
    if (m_widgets)
        m_widgets->hide();
}

void cMoregames::build(Engine::iXML* layout, const tLinkSource& links)
{
    m_background = spriteOf(layout, "background");
    m_widgets->add(new guiButton(BTN_BACK, layout, "btnback"));
    if (childOf(layout, "title"))
        m_title = std::make_unique<guiText>(TXT_TITLE, layout, "title");

    Engine::iXML* selector = childOf(layout, "game_selector");
    if (selector) {
        // Parsed into a local and checked before it is stored: m_entriesPerPage divides the entry
        // count below, so it must be at least 1.
        int32_t perPage = m_entriesPerPage;
        Engine::stringToInt(perPage, selector->getAttribute("icons_per_page"));
        Engine::stringToFloat(m_slidePage->m_speed, selector->getAttribute("slider_speed"));
        Engine::stringToFloat(m_entryDistance, selector->getAttribute("icons_delta"));
        Engine::stringToFloat(m_slidePage->m_threshold, selector->getAttribute("slider_threshold"));
        if (perPage < 1) {
            Engine::log("(EE) More games: \"icons_per_page\" %d is refused; 1 entry per page.", perPage);
            perPage = 1;
        }
        m_entriesPerPage = perPage;
    }

    eachChild(childOf(layout, "gameslist"), [&](Engine::iXML* game) {
        auto entry = std::make_unique<sMoreGamesEntry>();
        // The link is looked up first, so an entry that is left out makes no pictures or fonts.
        entry->link = links(firstWord(game, "id"));
        if (entry->link.empty())
            return;
        eachChild(childOf(game, "images"),
                  [&](Engine::iXML* image) { entry->images.push_back(std::make_unique<gfxSprite>(image)); });
        eachChild(childOf(game, "texts"),
                  [&](Engine::iXML* text) { entry->texts.push_back(std::make_unique<gfxFont>(text)); });
        m_entries.push_back(std::move(entry));
    });

    // A page width below one pixel (or beyond an int) would turn no page:
    // such a layout shows every entry on one page.
    const float width = float(m_entriesPerPage) * m_entryDistance;
    // The range is tested before the cast because converting a float that an int cannot hold is
    // undefined; a NaN fails the comparisons too. Three entries 200 apart give a page width of
    // 600.
    const bool pagesUsable = width >= 1.0f && width < 1.0e9f && m_slidePage->setPageWidth(int(width));
    if (!pagesUsable) {
        Engine::log("(EE) More games: a page width of %g is refused; one page.", double(width));
        m_entriesPerPage = std::max<int>(1, int(m_entries.size()));
    }
    // Rounded up so that a partly filled last page counts: 7 entries at 3 per page make 3 pages,
    // and no entries make 0.
    const int pages = int(std::ceil(float(m_entries.size()) / float(m_entriesPerPage)));
    m_slidePage->m_pageCount = pages;
    m_slidePage->m_currentPage = 0;
    if (pages > 1) {
        m_pageMarker = std::make_unique<cPageMarker>(selector);
        m_pageMarker->m_pageCount = pages;
    }
}

int cMoregames::getPageCount() const { return m_slidePage ? m_slidePage->m_pageCount : 0; }

void cMoregames::show(bool visible)
{
    m_visible = visible;
    if (visible)
        m_widgets->show();
    else
        m_widgets->hide();
}

void cMoregames::layOut()
{
    const float w = float(gfxRenderer::s_screenWidth), h = float(gfxRenderer::s_screenHeight);
    const float k = float(m_entriesPerPage), d = m_entryDistance;
    // Centres the current page's entries, then shifts the row by whole pages and by the drag. On a
    // screen 1024 wide with 3 entries 200 apart, page 0 starts at (1024 - 400) / 2 = 312, so its
    // entries stand at 312, 512 and 712. On page 1 the row starts 600 further left, which brings
    // the fourth entry to 312.
    float x = (w - (k - 1.0f) * d) * 0.5f - k * d * float(m_slidePage->m_currentPage) + m_slidePage->m_offset;
    for (const auto& entry : m_entries) {
        entry->position = Vector2(x, h * 0.5f);
        x += d;
    }
}

bool cMoregames::update(float dt)
{
    if (!m_visible)
        return true;
    bool active = false;
    const int clicked = m_widgets->update(dt, &active);
    if (clicked == BTN_BACK)
        return true;
    // The request is cleared once it is answered, so that the same key press does not also close
    // what lies behind this screen.
    if (clicked == 0 && cApp::isBackRequested()) {
        cApp::clearBackRequest();
        return true;
    }
    // The slide page is updated before its tap is asked for. A tap is dropped while a widget is
    // active or the row is still sliding.
    const bool sliding = m_slidePage->update(dt);
    Vector2 tap;
    if (active || sliding || !m_slidePage->getTap(&tap))
        return false;
    // Where the entries are drawn now, whether or not a frame was drawn yet.
    layOut();
    for (const auto& entry : m_entries) {
        // The pictures alone take taps, not the texts. The first entry hit wins, so overlapping
        // pictures open one link.
        const bool hit = std::any_of(entry->images.begin(), entry->images.end(),
                                     [&](const auto& image) { return image->hitTestAt(tap, entry->position); });
        if (!hit)
            continue;
        m_selectedPage = m_slidePage->m_currentPage;
        openMenuLink(entry->link);
        break;
    }
    return false;
}

void cMoregames::draw()
{
    if (!m_visible)
        return;
    if (m_background)
        m_background->draw();
    layOut();
    // Entries of all pages are drawn; those of other pages are merely placed further along the
    // row.
    for (const auto& entry : m_entries) {
        for (const auto& image : entry->images) {
            // A picture's own position is an offset from its entry's position, and the same holds
            // for the texts.
            const Vector2 own = *image->getPosition();
            image->drawTransformed(entry->position.x + own.x, entry->position.y + own.y, 0.0f, 1.0f, 1.0f);
        }
        for (const auto& text : entry->texts) {
            const Vector2 own = *text->getPosition();
            const Vector2 at(entry->position.x + own.x, entry->position.y + own.y);
            text->drawAt(&at);
        }
    }
    if (m_pageMarker) {
        m_pageMarker->m_currentPage = m_slidePage->m_currentPage;
        m_pageMarker->draw();
    }
    m_widgets->draw();
    if (m_title)
        m_title->draw();
}

void cMoregames::reload()
{
    if (m_background)
        m_background->reload();
    for (const auto& entry : m_entries) {
        for (const auto& image : entry->images)
            image->reload();
        for (const auto& text : entry->texts)
            text->reload();
    }
    if (m_pageMarker)
        m_pageMarker->reload();
    m_widgets->reload();
    if (m_title)
        m_title->reload();
}
