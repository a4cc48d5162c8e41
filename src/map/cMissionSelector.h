#pragma once

#include "game/world/cWorld.h"

#include "Vector2.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {
class iXML;
}
class cDialog;
class cEmitter;
class cPageMarker;
class cSlidePage;
class gfxAnimation2;
class gfxSprite;
class guiManager;

// Screen 2 of the selection screen: the missions of one world on a paged
// grid ("icons_scheme" columns and rows per page) with the world's title,
// stars and score. A mission is open when its stored state says so, when
// it is the first of its world, or when the one before it is done; the next
// mission to play carries a particle marker and the grid opens on its page.
// Choosing an open or done mission makes it the game state's current
// mission (m_world, m_mission) and answers 1; when the saved mission in
// progress is that very mission the player is first asked whether to
// resume it, and a saved mission of any other is deleted.
//
// A world may have its own map drawing ("world_maps", one "map" a world,
// drawn under the buttons) whose "place" children put its missions along
// the drawing, in mission order, as offsets from the screen's centre. A
// world with more missions than places is laid out on the grid.
class cMissionSelector {
public:
    // How the selector reaches the saved mission in progress; without it
    // there is never one.
    struct sSavedMission {
        std::function<bool()> exists;
        std::function<bool(int worldNumber, int mission)> isFor;
        std::function<void()> remove;
    };

    // The layout's root node; not owned, it must outlive the selector.
    explicit cMissionSelector(Engine::iXML* layout);
    virtual ~cMissionSelector();
    cMissionSelector(const cMissionSelector&) = delete;
    cMissionSelector& operator=(const cMissionSelector&) = delete;

    void build(int worldIndex);
    void release();
    // 1 when the chosen mission is to start.
    int update(float dt);
    void draw();
    void askResume();
    bool isAsking() const { return m_resume != nullptr; }
    void reload();

    void setSavedMission(sSavedMission saved) { m_saved = std::move(saved); }

    int getWorldIndex() const { return m_worldIndex; }
    int getMissionCount() const { return m_missionCount; }
    int getMaxStars() const { return m_maxStars; }
    guiManager* getButtons() const { return m_buttons.get(); }
    guiManager* getTexts() const { return m_texts.get(); }
    cSlidePage* getSlidePage() const { return m_slidePage.get(); }
    cPageMarker* getPageMarker() const { return m_pageMarker.get(); }
    cDialog* getResumeQuestion() const { return m_resume.get(); }
    // The mission index the marker sits on, -1 for none.
    int getMarkedMission() const { return m_markedMission; }
    const gfxSprite* getWorldMap() const { return m_worldMap.get(); }

    static void onResumeAccepted(void* selector);
    static void onResumeDeclined(void* selector);

private:
    void readWorldMap(Engine::iXML* node, int worldNumber);

    Engine::iXML* m_layout;
    int m_worldIndex = 0;
    int m_columns = 4;
    int m_rows = 3;
    Vector2 m_padding;
    Vector2 m_delta;
    int m_missionCount = 0;
    int m_maxStars = 0;
    int m_markedMission = -1;
    Vector2 m_markerPosition;
    std::unique_ptr<cEmitter> m_marker;
    std::unique_ptr<cPageMarker> m_pageMarker;
    std::unique_ptr<cSlidePage> m_slidePage;
    std::unique_ptr<cDialog> m_resume;
    std::unique_ptr<guiManager> m_texts;
    std::unique_ptr<guiManager> m_buttons;
    std::unique_ptr<gfxAnimation2> m_icon;
    std::vector<std::unique_ptr<cWorld::sMissionIconConfig>> m_ownIcons;
    std::unique_ptr<gfxSprite> m_worldMap;
    std::vector<Vector2> m_mapPlaces;
    sSavedMission m_saved;
};
