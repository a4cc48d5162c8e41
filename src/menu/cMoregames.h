#pragma once

#include "sMoreGamesEntry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
class cPageMarker;
class cSlidePage;
class gfxSprite;
class guiManager;
class guiText;

// The more-games screen ("mainmenu/moregames.xml"): a row of entries paged
// by dragging, "icons_per_page" entries "icons_delta" apart on a page, with
// page dots, a title and a back button. Each entry ("gameslist") names by
// its "id" the configuration string that holds its page; an entry whose
// page is not defined is left out, so with no pages defined the row is
// empty. A tap on an entry's picture opens its page (menuLinks.h).
//
// No screen shows it yet: its owner shows it, calls update and draw each
// frame, and closes it when update answers true.
class cMoregames {
public:
    static constexpr const char* kLayout = "mainmenu/moregames.xml";
    enum : int { BTN_BACK = 1, TXT_TITLE = 100 };
    // The page of a link id; the default asks cGameState::getConfigString.
    using tLinkSource = std::function<std::string(const std::string& id)>;

    explicit cMoregames(tLinkSource links = {});
    // From a layout of that form (not kept); a null node shows nothing.
    cMoregames(Engine::iXML* layout, tLinkSource links);
    virtual ~cMoregames();
    cMoregames(const cMoregames&) = delete;
    cMoregames& operator=(const cMoregames&) = delete;

    void show(bool visible);
    bool isVisible() const { return m_visible; }
    // True when the screen is to close: the back button, the back key, or
    // while it is hidden.
    bool update(float dt);
    void draw();
    void reload();

    const std::vector<std::unique_ptr<sMoreGamesEntry>>& getEntries() const { return m_entries; }
    int getSelectedPage() const { return m_selectedPage; }
    int getPageCount() const;
    int getEntriesPerPage() const { return m_entriesPerPage; }
    float getEntryDistance() const { return m_entryDistance; }
    cSlidePage* getSlidePage() const { return m_slidePage.get(); }
    cPageMarker* getPageMarker() const { return m_pageMarker.get(); }
    guiManager* getWidgets() const { return m_widgets.get(); }
    guiText* getTitle() const { return m_title.get(); }

private:
    void init(Engine::iXML* layout, tLinkSource links);
    void build(Engine::iXML* layout, const tLinkSource& links);
    // The entries' positions for the slide page's current page and offset.
    void layOut();

    bool m_visible = false;
    int m_selectedPage = 0;
    float m_entryDistance = 200.0f;
    int m_entriesPerPage = 1;
    std::vector<std::unique_ptr<sMoreGamesEntry>> m_entries;
    std::unique_ptr<guiManager> m_widgets;
    std::unique_ptr<gfxSprite> m_background;
    std::unique_ptr<cSlidePage> m_slidePage;
    std::unique_ptr<cPageMarker> m_pageMarker;
    std::unique_ptr<guiText> m_title;
};
