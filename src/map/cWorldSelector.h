#pragma once

#include <memory>
#include <vector>

namespace Engine {
class iXML;
}
class cDialog;
class cPageMarker;
class cSlidePage;
class cWorldIcon;
class gfxSprite;
class guiManager;

// Screen 1 of the selection screen: a row of world icons paged by dragging
// ("icons_per_page" icons "icons_delta" apart on a page), with page dots
// and overlays on locked and coming-soon worlds. Reads the node
// "world_selector" of the selection layout; a missing node keeps the
// defaults. The page chosen last is kept in the profile
// ("last_selected_page").
class cWorldSelector {
public:
    enum eResult : int { RESULT_NONE = 0, RESULT_WORLD = 1, RESULT_SURVIVAL = 2, RESULT_COMICS = 3 };

    // The layout's root node; not owned, it must outlive the selector.
    explicit cWorldSelector(Engine::iXML* layout);
    virtual ~cWorldSelector();
    cWorldSelector(const cWorldSelector&) = delete;
    cWorldSelector& operator=(const cWorldSelector&) = delete;

    void build();
    void release();
    void draw();
    // One of eResult.
    int update(float dt);
    // Every world and every mission of it open (a cheat for testers).
    void unlockAll();
    void reload();

    int getSelectedWorld() const { return m_selectedWorld; }
    int getSelectedPage() const { return m_selectedPage; }
    int getPageCount() const;
    cSlidePage* getSlidePage() const { return m_slidePage.get(); }
    cPageMarker* getPageMarker() const { return m_pageMarker.get(); }
    guiManager* getWidgets() const { return m_widgets.get(); }
    cDialog* getOverlay() const { return m_overlay.get(); }
    const std::vector<std::unique_ptr<cWorldIcon>>& getIcons() const { return m_icons; }
    float getIconDistance() const { return m_iconDistance; }
    int getIconsPerPage() const { return m_iconsPerPage; }

private:
    Engine::iXML* m_layout;
    int m_selectedPage = 0;
    int m_selectedWorld = 0;
    int m_loggedPage = -1; // the page the log last named
    float m_iconDistance = 200.0f;
    int m_iconsPerPage = 1;
    float m_zeroScale = 0;
    bool m_hasPageMarker = false;
    std::unique_ptr<cPageMarker> m_pageMarker;
    std::unique_ptr<cSlidePage> m_slidePage;
    std::unique_ptr<cDialog> m_overlay;
    std::unique_ptr<guiManager> m_widgets;
    std::unique_ptr<gfxSprite> m_lock;
    std::unique_ptr<gfxSprite> m_comingSoon;
    std::vector<std::unique_ptr<cWorldIcon>> m_icons;
};
