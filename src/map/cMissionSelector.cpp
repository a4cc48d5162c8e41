/*
 * Lays out the missions of one world as pages of buttons, lets the player slide between them and
 * reports when a mission is to be started. build() reads the world's texts, icons and optional
 * map, then places one button for each mission and a marker on the open one. update() moves the
 * pages and handles a click: it stores the choice in the game state and answers 1 to start, or
 * first asks about a saved battle. While that question is open, the rest of the screen takes no
 * updates. A change of screen size makes draw() build everything again.
 */
#include "cMissionSelector.h"
#include "system/render/layoutNodes.h"

#include "cMissionButton.h"
#include "mapLevels.h"
#include "mapText.h"

#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "game/world/cWorld.h"
#include "game/world/geometry.h"
#include "system/documents/gameDocument.h"
#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxAnimation.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/widgets/cDialog.h"
#include "system/widgets/cPageMarker.h"
#include "system/widgets/cSlidePage.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kResumeLayout = "game/resume_saved_game_confirmation.xml";

struct sWorldTexts {
    std::wstring title;
    std::wstring tip;
    std::string levelPath;
};

// Takes the first entry with the wanted number. When there is none, all the strings stay empty,
// and build() goes on with an empty level path.
sWorldTexts readWorldTexts(int worldNumber)
{
    sWorldTexts texts;
    readGameDocument(cWorld::kWorldsPath, [&](Engine::iXML& root) {
        Engine::iXML* worlds = childOf(&root, "worlds");
        for (int i = 0; worlds && i < worlds->getChildCount(); ++i) {
            Engine::iXML* world = nullptr;
            int32_t number = -1;
            if (!worlds->getChildAt(i, world) || !world)
                continue;
            Engine::stringToInt(number, world->getAttribute("world_number"));
            // The test for an empty attribute keeps an entry without a number from matching
            // through the preset -1.
            if (number != worldNumber || world->getAttribute("world_number").empty())
                continue;
            if (Engine::iXML* title = childOf(world, "title"))
                texts.title = title->getAttribute("string");
            texts.tip = world->getAttribute("tip_of_feast");
            texts.levelPath = readPathAttribute(world);
            return;
        }
    });
    return texts;
}

// The state a mission shows: a stored state, or open when it is the
// world's first or follows a mission that is done. Shown only, never stored.
int shownState(const cGameState* state, int worldNumber, int mission)
{
    // Without a game state only the first mission is shown open.
    if (!state)
        return mission == 0 ? 1 : 0;
    const int stored = state->getInt(formatProfileKey2(KEY_MISSION_STATE, worldNumber, mission), 0);
    // A stored value wins over the derived one but is kept within the icon's frames: 7 shows as 4,
    // -2 as 0.
    if (stored != 0)
        return std::clamp(stored, 0, 4);
    if (mission == 0)
        return 1;
    // A previous mission stored as 2 or more is done and opens this one; a previous mission stored
    // as 1 is merely open and leaves this one closed.
    return state->getInt(formatProfileKey2(KEY_MISSION_STATE, worldNumber, mission - 1), 0) >= 2 ? 1 : 0;
}

} // namespace

cMissionSelector::cMissionSelector(Engine::iXML* layout) : m_layout(layout) {}

cMissionSelector::~cMissionSelector() = default;

void cMissionSelector::release()
{
    // The buttons go first, because they hold plain pointers to the animations in m_icon and
    // m_ownIcons. An open resume question is not touched here.
    m_buttons.reset();
    m_texts.reset();
    m_icon.reset();
    m_ownIcons.clear();
    m_worldMap.reset();
    m_mapPlaces.clear();
    m_marker.reset();
    m_pageMarker.reset();
    m_slidePage.reset();
    m_markedMission = -1;
}

void cMissionSelector::build(int worldIndex)
{
    release();
    m_worldIndex = worldIndex;
    m_texts = std::make_unique<guiManager>();
    m_buttons = std::make_unique<guiManager>();
    const int worldNumber = cWorld::getWorldNumber(worldIndex);
    const sWorldTexts texts = readWorldTexts(worldNumber);
    const sLevelSummary level = readLevelSummary(texts.levelPath);
    m_missionCount = level.missions;
    m_maxStars = level.maxStars;
    m_ownIcons = readMissionIcons(texts.levelPath);

    Engine::iXML* node = childOf(m_layout, "mission_selector");
    if (!node) {
        Engine::log("(EE) Mission selector: the layout has no \"mission_selector\"; no missions to show.");
        // update() returns at once unless the slide page and both managers exist, so an empty page
        // is made even here. What stays null is tested before use in update(), draw() and
        // reload().
        m_slidePage = std::make_unique<cSlidePage>();
        return;
    }
    const float w = float(gfxRenderer::s_screenWidth), h = float(gfxRenderer::s_screenHeight);

    m_icon = std::make_unique<gfxAnimation2>(node, "icons");
    readWorldMap(node, worldNumber);
    // A drawing made for fewer missions than the world has cannot hold them.
    if (m_mapPlaces.size() < size_t(m_missionCount))
        m_mapPlaces.clear();
    auto* title = new guiText(0, node, "world_title");
    title->setText(texts.title);
    m_texts->add(title);
    if (!texts.tip.empty()) {
        auto* tip = new guiText(0, node, "additional_text");
        tip->setText(texts.tip);
        m_texts->add(tip);
    }
    m_pageMarker = std::make_unique<cPageMarker>(node);
    m_slidePage = std::make_unique<cSlidePage>();
    m_slidePage->m_speed = 3000.0f;
    m_slidePage->m_threshold = 100.0f;
    Engine::stringToFloat(m_slidePage->m_speed, node->getAttribute("slider_speed"));
    Engine::stringToFloat(m_slidePage->m_threshold, node->getAttribute("slider_threshold"));
    m_slidePage->setPageWidth(int(w));

    m_columns = 4;
    m_rows = 3;
    Vector2 scheme(4, 3);
    Engine::stringToVector2(scheme, node->getAttribute("icons_scheme"));
    // The bounds keep perPage at 1 or more for the division below, and keep the conversion to int
    // in range. "0 3" and "200 3" are refused and leave the 4 by 3 set above; 4.5 columns become
    // 4.
    if (scheme.x >= 1.0f && scheme.y >= 1.0f && scheme.x <= 100.0f && scheme.y <= 100.0f) {
        m_columns = int(scheme.x);
        m_rows = int(scheme.y);
    } else {
        Engine::log("(EE) Mission selector: \"icons_scheme\" %g %g is refused; 4 by 3.", double(scheme.x),
                    double(scheme.y));
    }
    m_padding = Vector2();
    m_delta = Vector2();
    Engine::stringToVector2(m_padding, node->getAttribute("icons_padding"));
    Engine::stringToVector2(m_delta, node->getAttribute("icons_delta"));

    cGameState* state = cGameState::getInstance();
    auto* stars = new guiText(0, node, "info_stars");
    const int won = state ? state->getInt(formatProfileKey(KEY_WORLD_STARS, worldNumber), 0) : 0;
    // The text from the layout serves as the pattern into which the two numbers are put.
    stars->setText(formatInts(stars->getText(), {won, m_maxStars}));
    m_texts->add(stars);
    auto* score = new guiText(0, node, "info_score");
    score->setText(formatInts(score->getText(), {state ? state->getWorldScore(worldNumber) : 0}));
    m_texts->add(score);

    const int perPage = m_columns * m_rows;
    // Rounded up so that a partly filled page counts: 25 missions at 12 a page give 3 pages, and
    // no missions give none.
    const int pages = int(std::ceil(float(m_missionCount) / float(perPage)));
    m_pageMarker->m_pageCount = pages;
    m_slidePage->m_pageCount = pages;

    const bool currentWorld = state && state->m_world == worldIndex;
    Vector2 padding = m_padding;
    int m = 0;
    int left = m_missionCount;
    for (int page = 0; left > 0; ++page) {
        const int rowsUsed = std::min(left, m_rows);
        for (int row = 0; row < rowsUsed && left > 0; ++row) {
            // A short last row is centred by its own length: five missions in four columns give a
            // row of four and a single button in the middle.
            const int columnsUsed = std::min(left, m_columns);
            for (int column = 0; column < columnsUsed; ++column, ++m, --left) {
                const int s = shownState(state, worldNumber, m);
                // Missions beyond the end of the icon list, or with an empty entry in it, use the
                // shared icon.
                cWorld::sMissionIconConfig* config = size_t(m) < m_ownIcons.size() ? m_ownIcons[size_t(m)].get() : nullptr;
                if (config && (config->icons_padding.x != 0.0f || config->icons_padding.y != 0.0f))
                    padding = config->icons_padding;
                std::string markerName = "next_mission_marker";
                if (config && !config->next_mission_marker.empty())
                    markerName = config->next_mission_marker;

                // Centres the row on the screen and shifts it by whole screens for later pages.
                // With a width of 1000, four columns and a padding of 200, the first button is at
                // (1000 - 600) / 2 = 200 and the others at 400, 600 and 800; on page 1 the first
                // is at 1200, before m_delta.
                Vector2 at(std::floor((w - float(columnsUsed - 1) * padding.x) * 0.5f + float(column) * padding.x +
                                      w * float(page)) +
                               m_delta.x,
                           std::floor((h - float(rowsUsed - 1) * padding.y) * 0.5f + float(row) * padding.y) +
                               m_delta.y);
                // A place from the world map replaces the grid position; its coordinates count
                // from the middle of the screen.
                if (size_t(m) < m_mapPlaces.size())
                    at = Vector2(std::floor(w * 0.5f) + m_mapPlaces[size_t(m)].x + w * float(page),
                                 std::floor(h * 0.5f) + m_mapPlaces[size_t(m)].y);
                cMissionButton* button = nullptr;
                if (config && config->icon) {
                    button = new cMissionButton(m + 1, config->icon.get(), s);
                    if (config->need_show_index)
                        button->setNumber(m, node);
                    // An anchored icon brings its own position, which replaces both the grid and
                    // the map place.
                    if (config->icon->getAnchor() != 0) {
                        at = *config->icon->getPosition();
                        applyAnchor(int(config->button_anchor), at.x, at.y, gfxRenderer::s_screenWidth,
                                    gfxRenderer::s_screenHeight, Vector2());
                    }
                } else {
                    button = new cMissionButton(m + 1, m_icon.get(), s);
                    button->setNumber(m, node);
                }
                m_buttons->add(button);
                button->setPosition(&at);

                // The page with the open mission of the current world is the one shown first. If
                // several missions are open, each later one replaces the page and the marker, so
                // the last one keeps them.
                if (currentWorld && s == 1) {
                    m_pageMarker->m_currentPage = page;
                    m_slidePage->m_currentPage = page;
                    m_markedMission = m;
                    m_markerPosition = at;
                    m_marker.reset(g_explodingManager
                                       ? g_explodingManager->spawnExternal(markerName.c_str(), nullptr, false)
                                       : nullptr);
                    if (m_marker)
                        m_marker->moveTo(at);
                }
            }
        }
    }
}

void cMissionSelector::readWorldMap(Engine::iXML* node, int worldNumber)
{
    Engine::iXML* maps = childOf(node, "world_maps");
    for (int i = 0; maps && i < maps->getChildCount(); ++i) {
        Engine::iXML* map = nullptr;
        int32_t number = -1;
        if (!maps->getChildAt(i, map) || !map || map->getAttribute("world_number").empty())
            continue;
        Engine::stringToInt(number, map->getAttribute("world_number"));
        if (number != worldNumber)
            continue;
        m_worldMap = std::make_unique<gfxSprite>(map);
        for (int j = 0; j < map->getChildCount(); ++j) {
            Engine::iXML* place = nullptr;
            Vector2 at;
            // Places without a position are left out and the later ones move up, so an index in
            // m_mapPlaces counts the kept places, not the children of the node.
            if (!map->getChildAt(j, place) || !place || place->getAttribute("position").empty())
                continue;
            m_mapPlaces.push_back(Engine::stringToVector2(at, place->getAttribute("position")));
        }
        return;
    }
}

int cMissionSelector::update(float dt)
{
    // The question is modal: until it is answered nothing below runs. Both "yes" and "no" end in
    // 1, which starts the mission, and only back returns to the map. The result has to be read
    // before the dialog is destroyed.
    if (m_resume) {
        if (m_resume->update(dt)) {
            const bool play = m_resume->getResult() != cDialog::kClosedByBack;
            m_resume.reset();
            return play ? 1 : 0;
        }
        return 0;
    }
    if (!m_slidePage || !m_buttons || !m_texts)
        return 0;
    const bool sliding = m_slidePage->update(dt);
    // Forgets hover and press while the page is displaced, so that a drag begun on a button does
    // not end as a click on it.
    if (m_slidePage->m_offset != 0.0f) {
        m_texts->reset();
        m_buttons->reset();
    }
    if (!sliding) {
        m_texts->update(dt);
        // A button's id is its mission index + 1, so a result above 0 is a click and c - 1 the
        // mission.
        const int c = m_buttons->update(dt);
        // A mission whose level data is damaged is not started: the mission
        // screen could not load it (the reasons are logged).
        if (c > 0 && !cWorld::isMissionPlayable(m_worldIndex, c - 1)) {
            Engine::log("(EE) Mission selector: mission %d of world %d cannot be played.", c,
                        cWorld::getWorldNumber(m_worldIndex));
        } else if (c > 0) {
            cGameState* state = cGameState::getInstance();
            const int mission = c - 1;
            Engine::log("(II) Map: mission %d of world %d chosen.", c, cWorld::getWorldNumber(m_worldIndex));
            if (state) {
                // Stored before the saved battle is looked at, so the choice is already in place
                // when the answer to the question arrives in a later update.
                state->m_world = m_worldIndex;
                state->m_mission = mission;
            }
            if (!m_saved.exists || !m_saved.exists())
                return 1;
            // A saved battle of this very mission is offered to the player; one of another mission
            // is removed below, and the new mission starts at once.
            if (m_saved.isFor && m_saved.isFor(cWorld::getWorldNumber(m_worldIndex), mission)) {
                askResume();
                return 0;
            }
            if (m_saved.remove)
                m_saved.remove();
            return 1;
        }
    }
    // Buttons were placed at page times width, so the whole set is shifted back by the current
    // page: page 2 of width 1000 with a slide of 30 gives -1970.
    const Vector2 origin(m_slidePage->m_offset - float(m_slidePage->m_currentPage * m_slidePage->m_pageWidth), 0);
    m_buttons->setOrigin(&origin);
    if (m_pageMarker)
        m_pageMarker->m_currentPage = m_slidePage->m_currentPage;
    // Computed from the position kept by build(), not from the last one, so the shifts do not add
    // up from frame to frame.
    if (m_marker)
        m_marker->moveTo(m_markerPosition + origin);
    return 0;
}

void cMissionSelector::draw()
{
    // The positions were worked out from the old screen size, so the world is laid out anew.
    // m_texts tells whether build() has run at all.
    if (gfxRenderer::s_screenChanged && m_texts) {
        const int world = m_worldIndex;
        release();
        build(world);
    }
    if (m_worldMap)
        m_worldMap->draw();
    if (m_texts)
        m_texts->draw();
    if (m_pageMarker)
        m_pageMarker->draw();
    if (m_buttons)
        m_buttons->draw();
    if (m_marker)
        m_marker->draw(-1);
    // Drawn last so that the question covers the map, the buttons and the marker.
    if (m_resume)
        m_resume->draw();
}

void cMissionSelector::askResume()
{
    m_resume = std::make_unique<cDialog>(kResumeLayout);
    m_resume->setLeftCallback(&cMissionSelector::onResumeAccepted, this);
    m_resume->setRightCallback(&cMissionSelector::onResumeDeclined, this);
    // Its "no" deletes the saved battle and starts afresh: back only closes
    // the question and keeps the battle for later.
    m_resume->setBackResult(cDialog::kClosedByBack);
    m_resume->show(true);
    Engine::log("(II) Map: the saved battle is offered.");
}

// Only hides the dialog and leaves the saved battle alone; the start itself comes from update(),
// once the dialog reports that it is finished.
void cMissionSelector::onResumeAccepted(void* selector)
{
    auto* self = static_cast<cMissionSelector*>(selector);
    if (self && self->m_resume)
        self->m_resume->show(false);
}

void cMissionSelector::onResumeDeclined(void* selector)
{
    auto* self = static_cast<cMissionSelector*>(selector);
    if (!self)
        return;
    // The battle is removed before the dialog closes, so it is gone by the time update() answers 1
    // and the mission starts afresh.
    if (self->m_saved.remove)
        self->m_saved.remove();
    if (self->m_resume)
        self->m_resume->show(false);
}

// Each pointer is tested because it is null before build(), and some stay null when the layout has
// no "mission_selector" or the world has no map.
void cMissionSelector::reload()
{
    if (m_texts)
        m_texts->reload();
    if (m_buttons)
        m_buttons->reload();
    if (m_pageMarker)
        m_pageMarker->reload();
    if (m_icon)
        m_icon->reload();
    if (m_worldMap)
        m_worldMap->reload();
    if (m_marker)
        m_marker->reload();
}
