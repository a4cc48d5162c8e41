// The world: the world table, level files and the mission being played.
//
// Rules that hold here:
// - The world table keeps one entry per world index for everything it reads
//   from "game/worlds.xml" (units files, weather): a world without a node
//   gets an empty entry, so that no later world takes another's file.
// - A mission is checked whole (levelFile::checkMission) before any of it is
//   used; "cell_size" must be above 0. Refusal changes nothing.
// - The level document stays as its file has it. Survival templates are
//   filled in copies of their wave nodes that the world keeps until the level
//   is read again, so a later load of the mission sees the same draws and a
//   save of the document keeps its templates.
#include "cWorld.h"

#include "cBox.h"
#include "cMissionManager.h"
#include "cPath.h"
#include "cWave.h"
#include "game/state/cGameConfig.h"
#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "geometry.h"
#include "iWaveHost.h"
#include "levelFile.h"
#include "system/documents/gameDocument.h"

#include "cSound.h"
#include "cSoundManager.h"
#include "cXML.h"
#include "converters.h"
#include "iFile.h"
#include "iFileManager.h"
#include "iResourceManager.h"
#include "log.h"
#include "mathUtils.h"
#include "platformHelpers.h"
#include "settingNumbers.h"
#include "system/effects/cBackground.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxAnimation.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"

#include <algorithm>
#include <cmath>

namespace {

// Parallel lists indexed by world index. The numbers come from the game config, the other three
// from the world document; a finished load leaves all four equally long.
struct sWorldTable {
    std::vector<int> numbers;
    std::vector<unsigned> holidays;
    std::vector<std::string> weather;
    std::vector<bool> comics;
};

// One table for the whole program, built on first use. The static queries and every cWorld object
// read it.
sWorldTable& worldTable()
{
    static sWorldTable table;
    return table;
}

// Held by pointer so that configs already handed out by getMissionIconConfig stay where they are
// while the vector grows.
std::vector<std::unique_ptr<cWorld::sMissionIconConfig>>& missionIconConfigs()
{
    static std::vector<std::unique_ptr<cWorld::sMissionIconConfig>> configs;
    return configs;
}

// The settings' playing-area size, read once per run.
struct sAreaSettings {
    int width = 1024;
    int height = 768;
};

const sAreaSettings& areaSettings()
{
    // Filled on the first call; a setting changed after that is not seen here.
    static const sAreaSettings settings = [] {
        sAreaSettings s;
        s.width = Engine::readSetting(Engine::settingNumbers::kWidth, s.width);
        s.height = Engine::readSetting(Engine::settingNumbers::kHeight, s.height);
        return s;
    }();
    return settings;
}

// Answers null for an empty path or a file that does not exist. A document obtained here is given
// back with releaseDocument under the same path.
Engine::iXML* holdDocument(const std::string& path)
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (path.empty() || !files || !resources || !files->isExist(path))
        return nullptr;
    return resources->getXML(path);
}

// The manager is told the path, not the pointer, so the path must still be the one the document
// was obtained with. The caller's pointer becomes null, which makes a second call harmless.
void releaseDocument(Engine::iXML*& root, const std::string& path)
{
    if (!root)
        return;
    if (Engine::iResourceManager* resources = Engine::iResourceManager::getInstance())
        resources->release(path);
    root = nullptr;
}

std::string narrow(const std::wstring& text)
{
    std::string out;
    Engine::stringToNarrow(out, text);
    return out;
}

// The level file named by world index i's node of "game/worlds.xml".
std::string levelPathOf(int worldIndex)
{
    // Stays empty when the world document cannot be read. The document is opened just for this
    // call, so the static queries work without a cWorld object.
    std::string path;
    readGameDocument(cWorld::kWorldsPath, [&](Engine::iXML& root) {
        path = readPathAttribute(cWorld::findWorldNode(&root, worldIndex));
    });
    return path;
}

int readCellSize()
{
    // Starts at 0, which cellSizeUsable refuses, so a document without a "cell" node makes every
    // mission unplayable.
    int size = 0;
    readGameDocument(cWorld::kWorldsPath, [&](Engine::iXML& root) {
        Engine::iXML* cell = nullptr;
        if (root.getChild("cell", cell) && cell)
            levelFile::readInt(*cell, "cell_size", size);
    });
    return size;
}

// Guards the divisions by the cell size in the grid code. Sizes above kMaxAreaSide are refused
// too, with the same message.
bool cellSizeUsable(int size)
{
    if (size > 0 && size <= cWorld::kMaxAreaSide)
        return true;
    Engine::log("(EE) %s: \"cell_size\" of \"cell\" must be above 0; no mission can be loaded.", cWorld::kWorldsPath);
    return false;
}

} // namespace

// ---- The world table.

void cWorld::loadWorldTable()
{
    cGameState* state = cGameState::getInstance();
    loadWorldTable(state ? state->getConfig() : nullptr);
    // The lambda captures nothing and calls a static method, so it stays valid when no cWorld
    // object exists.
    if (state)
        state->setMissionCountSource([](int worldIndex) { return getWorldMissionCount(worldIndex); });
}

// Replaces the shared table as a whole. Without a config or a readable "worlds" node the new table
// is empty and getWorldCount answers 0. The shorter list decides the length: six nodes and five
// configured worlds give five entries.
void cWorld::loadWorldTable(const cGameConfig* config)
{
    sWorldTable table;
    readGameDocument(kWorldsPath, [&](Engine::iXML& root) {
        Engine::iXML* worlds = nullptr;
        if (!config || !root.getChild("worlds", worlds) || !worlds)
            return;
        const int count = std::min(worlds->getChildCount(), config->getWorldCount());
        for (int i = 0; i < count; ++i)
            table.numbers.push_back(config->getWorldNumber(i));
        // The numbers are published before the loop because findWorldNode looks the world up
        // through getWorldCount and getWorldNumber, which read the shared table. Without this it
        // would search with the previous numbers, or find nothing on the first load.
        worldTable() = table;
        for (int i = 0; i < count; ++i) {
            unsigned holiday = 0, comics = 0;
            std::string weather;
            if (Engine::iXML* node = findWorldNode(&root, i)) {
                levelFile::readUInt(*node, "holiday_world", holiday);
                levelFile::readUInt(*node, "comics_world", comics);
                weather = narrow(node->getAttribute("weather_name"));
            }
            table.holidays.push_back(holiday);
            table.weather.push_back(weather);
            table.comics.push_back(comics != 0);
        }
    });
    worldTable() = std::move(table);
}

int cWorld::getWorldCount()
{
    return int(worldTable().numbers.size());
}

// An index outside the table is clamped: with four worlds, -1 gives the first number and 9 the
// last. Callers that must notice an unknown world have to check the index against getWorldCount
// themselves.
int cWorld::getWorldNumber(int worldIndex)
{
    const std::vector<int>& numbers = worldTable().numbers;
    if (numbers.empty())
        return 0;
    return numbers[size_t(std::clamp(worldIndex, 0, int(numbers.size()) - 1))];
}

// Clamps like getWorldNumber. 0 is also the entry of a world that has no node.
unsigned cWorld::getHolidayNumber(int worldIndex)
{
    const std::vector<unsigned>& holidays = worldTable().holidays;
    if (holidays.empty())
        return 0;
    return holidays[size_t(std::clamp(worldIndex, 0, int(holidays.size()) - 1))];
}

// Not clamped, unlike the two above: an unknown index is simply no comics world.
bool cWorld::isComicsWorld(int worldIndex)
{
    const std::vector<bool>& comics = worldTable().comics;
    return worldIndex >= 0 && size_t(worldIndex) < comics.size() && comics[size_t(worldIndex)];
}

// The first match wins if a number is listed twice; -1 when there is none.
int cWorld::findWorldIndex(int worldNumber)
{
    const std::vector<int>& numbers = worldTable().numbers;
    for (size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] == worldNumber)
            return int(i);
    return -1;
}

// Matches by world number and not by position, so the nodes may stand in another order than the
// config's worlds. The index is clamped by getWorldNumber. The comparison is made in 64 bits so
// that a large unsigned value cannot wrap round to a negative number and match it.
Engine::iXML* cWorld::findWorldNode(const Engine::iXML* worldsRoot, int worldIndex)
{
    Engine::iXML* worlds = nullptr;
    if (!worldsRoot || getWorldCount() == 0 || !worldsRoot->getChild("worlds", worlds) || !worlds)
        return nullptr;
    const int number = getWorldNumber(worldIndex);
    for (int i = 0; i < worlds->getChildCount(); ++i) {
        Engine::iXML* node = nullptr;
        uint32_t value = 0;
        if (worlds->getChildAt(i, node) && node &&
            levelFile::readUInt(*node, "world_number", value) == levelFile::eValue::Read && int64_t(value) == number)
            return node;
    }
    return nullptr;
}

// Opens the world's level file for the count, so no world needs to be selected. An unreadable file
// counts as 0 missions, and a longer list is cut at kMaxMissions.
int cWorld::getWorldMissionCount(int worldIndex)
{
    int count = 0;
    readGameDocument(levelPathOf(worldIndex), [&](Engine::iXML& root) { count = root.getChildCount(); });
    return std::min(count, cGameState::kMaxMissions);
}

// Tells beforehand whether a mission would pass the checks, without selecting a world or touching
// the game state. It applies the same checkMission as loadMission, but takes the cell size from
// the document because there is no object to ask.
bool cWorld::isMissionPlayable(int worldIndex, int mission)
{
    if (worldIndex < 0 || worldIndex >= getWorldCount() || mission < 0 || mission >= cGameState::kMaxMissions)
        return false;
    if (!cellSizeUsable(readCellSize()))
        return false;
    const std::string path = levelPathOf(worldIndex);
    if (!levelFile::isWellFormed(path))
        return false;
    bool playable = false;
    const bool found = readGameDocument(path, [&](Engine::iXML& root) {
        Engine::iXML* node = nullptr;
        if (!root.getChildAt(mission, node) || !node) {
            Engine::log("(EE) %s: mission %d is missing (the file lists %d).", path.c_str(), mission + 1,
                root.getChildCount());
            return;
        }
        playable = levelFile::checkMission(*node, path, mission);
    });
    if (!found)
        Engine::log("(EE) Level file \"%s\" of world %d not found.", path.c_str(), getWorldNumber(worldIndex));
    return playable;
}

// Frees every config, which ends the life of all pointers getMissionIconConfig has handed out. The
// destructor of cWorld calls it too.
void cWorld::clearMissionIconConfigs()
{
    missionIconConfigs().clear();
}

// ---- One world.

cWorld::cWorld() : m_missionManager(std::make_unique<cMissionManager>())
{
    m_seedSource = [] {
        // Any positive value reseeds; the clock's low bits vary per load.
        const int32_t seed = int32_t(Engine::getTickCount() & 0x7FFFFFFF);
        return seed > 0 ? seed : 1;
    };
    // The table outlives the world objects, so a later world finds it filled and does not read it
    // again.
    if (getWorldCount() == 0)
        loadWorldTable();
    // Sized before the document is opened, so every world index has an entry even when the
    // document is missing.
    m_unitsPaths.assign(size_t(getWorldCount()), std::string());
    m_worldsRoot = holdDocument(kWorldsPath);
    if (!m_worldsRoot)
        return;
    uint32_t color = m_gameOverColor;
    levelFile::readColor(*m_worldsRoot, "game_over_color", color);
    m_gameOverColor = color;
    for (int i = 0; i < getWorldCount(); ++i)
        if (Engine::iXML* node = findWorldNode(m_worldsRoot, i))
            m_unitsPaths[size_t(i)] = narrow(node->getAttribute("units_path"));
    Engine::iXML* cell = nullptr;
    if (m_worldsRoot->getChild("cell", cell) && cell) {
        m_cell = std::make_unique<gfxAnimation2>(cell);
        levelFile::readInt(*cell, "cell_size", m_cellSize);
        sGfxRect rect = m_cell->getRect();
        // Two pixels are cut from the right and bottom of the frame; x and y stay. A rectangle of
        // two pixels or less is left alone, since nothing would remain of it.
        if (!rect.empty && rect.width > 2.0f && rect.height > 2.0f) {
            rect.width -= 2.0f;
            rect.height -= 2.0f;
            m_cell->setRect(rect);
        }
        // Fits the cell image to the grid: a cell size of 32 with an image 64 wide gives a scale
        // of 0.5. It is computed after the trim above, so that it goes by the rectangle really
        // drawn.
        if (m_cell->getWidth() > 0 && m_cellSize > 0)
            m_cellScale = float(m_cellSize) / float(m_cell->getWidth());
    }
    Engine::iXML* point = nullptr;
    if (m_worldsRoot->getChild("point", point) && point)
        m_pointSprite = std::make_unique<gfxSprite>(point);
}

// The two documents are plain pointers on loan from the resource manager, so they must be given
// back by hand. What was built from them goes first.
cWorld::~cWorld()
{
    m_paths.clear();
    clearMissionIconConfigs();
    m_filledWaves.clear();
    m_missionManager.reset();
    releaseLevel();
    releaseDocument(m_worldsRoot, kWorldsPath);
}

// Kept here as well as passed on, because loadMission makes a new mission manager that needs the
// host again.
void cWorld::setHost(iWaveHost* host)
{
    m_host = host;
    m_missionManager->setHost(host);
}

// Must run before m_levelPath changes, since the release goes by that path. The filled wave copies
// go with the document, so the next load of a mission draws its templates anew.
void cWorld::releaseLevel()
{
    m_filledWaves.clear();
    releaseDocument(m_levelRoot, m_levelPath);
}

bool cWorld::selectWorld(int worldIndex, bool force)
{
    // Selecting the current world again keeps its document and its filled waves; force is the way
    // to read it afresh.
    if (!force && worldIndex == m_worldIndex && m_levelRoot)
        return true;
    releaseLevel();
    // Set even if the index turns out to be unknown. No level is held then, so getMissionCount
    // answers 0 and loadMission refuses.
    m_worldIndex = worldIndex;
    if (worldIndex < 0 || worldIndex >= getWorldCount()) {
        Engine::log("World index %d not found.", worldIndex);
        return false;
    }
    m_worldNumber = getWorldNumber(worldIndex);
    Engine::iXML* node = findWorldNode(m_worldsRoot, worldIndex);
    m_levelPath = readPathAttribute(node);
    // Reset first so that the previous world's value cannot remain; -1 marks a level file that
    // gives none.
    m_missionsToOpenNextWorld = -1;
    // A missing or malformed file leaves m_levelRoot null, yet the method still answers true: the
    // result says that the world is listed, not that its level can be played.
    if (levelFile::isWellFormed(m_levelPath))
        m_levelRoot = holdDocument(m_levelPath);
    if (m_levelRoot)
        levelFile::readInt(*m_levelRoot, "missions_to_open_next_world", m_missionsToOpenNextWorld);
    Engine::iXML* title = nullptr;
    if (node && node->getChild("title", title) && title && !title->getAttribute("string").empty())
        m_title = title->getAttribute("string");
    else
        Engine::log("(WW) World title not set.");
    return true;
}

// Reads the level file again from storage. Releasing alone might leave the manager's copy in use,
// so the document is released and then forgotten before the world is selected by force.
void cWorld::reloadLevel()
{
    if (Engine::iResourceManager* resources = Engine::iResourceManager::getInstance()) {
        const std::string path = m_levelPath;
        releaseLevel();
        if (!path.empty())
            resources->forget(path);
    }
    selectWorld(m_worldIndex, true);
}

int cWorld::getMissionCount() const
{
    return m_levelRoot ? std::min(m_levelRoot->getChildCount(), cGameState::kMaxMissions) : 0;
}

// Leaves the survival world out. Each call opens the level file of every other world, so it is not
// meant for every frame.
int cWorld::getTotalMissionCount() const
{
    int total = 0;
    for (int i = 0; i < getWorldCount(); ++i)
        if (getWorldNumber(i) != kSurvivalWorld)
            total += getWorldMissionCount(i);
    return total;
}

// Steps over a survival or special world that directly follows the current one and answers the
// number after it. -1 means that no world is selected or that none is left.
int cWorld::getNextWorldNumber() const
{
    if (m_worldIndex < 0)
        return -1;
    int next = m_worldIndex + 1;
    if (next >= getWorldCount())
        return -1;
    const int number = getWorldNumber(next);
    if (number == kSurvivalWorld || number == kSpecialWorld) {
        if (++next >= getWorldCount())
            return -1;
        return getWorldNumber(next);
    }
    return number;
}

// Clamps the index like getWorldNumber, whereas getWeatherName answers an empty string for an
// unknown one.
std::string cWorld::getUnitsPath(int worldIndex) const
{
    if (m_unitsPaths.empty())
        return std::string();
    return m_unitsPaths[size_t(std::clamp(worldIndex, 0, int(m_unitsPaths.size()) - 1))];
}

std::string cWorld::getWeatherName(int worldIndex) const
{
    const std::vector<std::string>& weather = worldTable().weather;
    if (worldIndex < 0 || size_t(worldIndex) >= weather.size())
        return std::string();
    return weather[size_t(worldIndex)];
}

// Never null: a missing mission or icon gives a config with its default values. Each call adds a
// new one to the shared list, which owns it until clearMissionIconConfigs.
cWorld::sMissionIconConfig* cWorld::getMissionIconConfig(int worldIndex, int mission)
{
    auto config = std::make_unique<sMissionIconConfig>();
    const std::string path = levelPathOf(worldIndex);
    readGameDocument(path, [&](Engine::iXML& root) {
        Engine::iXML* node = nullptr;
        Engine::iXML* icon = nullptr;
        if (mission < 0 || !root.getChildAt(mission, node) || !node || !node->getChild("mission_icon", icon) || !icon)
            return;
        config->icon = std::make_unique<gfxAnimation2>(icon);
        Engine::stringToBool(config->need_show_index, icon->getAttribute("need_show_index"));
        levelFile::readUInt(*icon, "button_anchor", config->button_anchor);
        config->next_mission_marker = narrow(icon->getAttribute("next_mission_marker"));
        levelFile::readPoint(*icon, "icons_padding", config->icons_padding);
    });
    missionIconConfigs().push_back(std::move(config));
    return missionIconConfigs().back().get();
}

void cWorld::playSound(const char* name)
{
    Engine::cSoundManager* sounds = Engine::cSoundManager::getInstance();
    if (!sounds || !name || !*name)
        return;
    // The world owns the sound while it plays. A new one replaces the last, so one sound at a time
    // is held here.
    m_sound.reset(sounds->createSound(name, false));
    if (m_sound)
        sounds->play(m_sound.get());
}

bool cWorld::loadMission(int mission)
{
    Engine::iXML* node = nullptr;
    if (!m_levelRoot || mission < 0 || mission >= cGameState::kMaxMissions ||
        !m_levelRoot->getChildAt(mission, node) || !node) {
        Engine::log("(EE) %s: mission %d is missing (the file lists %d).", m_levelPath.c_str(), mission + 1,
            m_levelRoot ? m_levelRoot->getChildCount() : 0);
        return false;
    }
    // Without a cell animation the size passed is 0, so the mission is refused. Both checks come
    // before the first change to the game state.
    if (!cellSizeUsable(m_cell ? m_cellSize : 0) || !levelFile::checkMission(*node, m_levelPath, mission))
        return false;

    // The temporary string lives until the end of the statement, so the pointer is valid for the
    // call. An empty name plays nothing.
    playSound(narrow(m_levelRoot->getAttribute("sound")).c_str());

    cGameState* state = cGameState::getInstance();
    // Money, lives and star rewards are zeroed before they are read, so a mission that omits one
    // does not inherit it from the mission before.
    m_startMoney = 0;
    levelFile::readInt(*node, "money_start", m_startMoney);
    m_startLives = 0;
    levelFile::readInt(*node, "lives", m_startLives);
    if (state) {
        state->setMoney(m_startMoney);
        state->m_lives = m_startLives;
        state->setInt(getProfileKey(KEY_MISSION_LIVES_START), m_startLives);
    }
    m_starRewards.fill(0);
    m_starRewards.fromString(node->getAttribute("money_finish"));

    // A new manager drops the waves and objects of the previous mission. It has to be in place
    // before the background and the waves are read, as both are stored in it.
    m_missionManager = std::make_unique<cMissionManager>();
    m_missionManager->setHost(m_host);
    m_extraPlaces.clear();

    Engine::iXML* background = nullptr;
    if (node->getChild("background", background) && background) {
        readBackground(*background);
        // readBackground has no result of its own; zero columns are its sign that the grid could
        // not be built.
        if (m_columns == 0)
            return false;
    }
    Engine::iXML* waves = nullptr;
    if (node->getChild("waves", waves) && waves)
        loadWaves(*waves, mission);
    return true;
}

void cWorld::readBackground(Engine::iXML& node)
{
    m_background = std::make_unique<gfxSprite>(&node, "background");
    const float width = float(m_background->getWidth());
    const float height = float(m_background->getHeight());
    // A configured side of 1024 or 768 fixes the playing area at that size; with another setting
    // the area is as large as the background image.
    m_areaWidth = areaSettings().width == 1024 ? 1024.0f : width;
    m_areaHeight = areaSettings().height == 768 ? 768.0f : height;
    // Centres the area on the image: an image 1280 wide with an area of 1024 gives 128. Positions
    // in the level file count from the area's corner, so this offset is added to each of them
    // below.
    m_backgroundOffset = Vector2((width - m_areaWidth) * 0.5f, (height - m_areaHeight) * 0.5f);

    Engine::iXML* places = nullptr;
    if (node.getChild("extra_tower_places", places) && places) {
        for (int i = 0; i < places->getChildCount(); ++i) {
            Engine::iXML* place = nullptr;
            Vector2 position;
            if (places->getChildAt(i, place) && place &&
                levelFile::readPoint(*place, "position", position) == levelFile::eValue::Read)
                m_extraPlaces.push_back(position + m_backgroundOffset);
        }
    }
    // After this the list holds at least one place, taken from the single older attribute if the
    // newer list gave none.
    if (m_extraPlaces.empty()) {
        Vector2 place;
        if (levelFile::readPoint(node, "tower_place_on_box", place) != levelFile::eValue::Absent)
            Engine::log("(WW) Obsolete attribute, see task #10948 for details!");
        m_extraPlaces.push_back(place + m_backgroundOffset);
    }
    // Where updateBaseState lets the base explode.
    m_basePoint = Vector2();
    levelFile::readPoint(node, "box_exploding_pos", m_basePoint);
    m_basePoint += m_backgroundOffset;

    // Both counts are set to 0 and the mask is emptied together, so getMaskBit answers false
    // everywhere. loadMission then stops.
    if (!buildGrid(narrow(node.getAttribute("mask")))) {
        m_columns = m_rows = 0;
        m_mask.clear();
        return;
    }
    m_missionManager->readObjects(node, m_backgroundOffset);
    // Particles are placed relative to the screen, not the playing area, so they get an offset of
    // their own: half of what the image exceeds the screen by, in whole pixels.
    const Vector2 particlesOffset(float((int(width) - gfxRenderer::s_screenWidth) / 2),
        float((int(height) - gfxRenderer::s_screenHeight) / 2));
    m_missionManager->getBackgroundParticles().load(&node, &particlesOffset, true);

    m_paths.clear();
    Engine::iXML* paths = nullptr;
    if (node.getChild("pathes", paths) && paths) {
        for (int i = 0; i < paths->getChildCount(); ++i) {
            Engine::iXML* pathNode = nullptr;
            if (!paths->getChildAt(i, pathNode) || !pathNode)
                continue;
            auto path = std::make_unique<cPath>(pathNode->getChildCount());
            // A path without an id keeps -1.
            int id = -1;
            levelFile::readInt(*pathNode, "id", id);
            path->setId(id);
            for (int p = 0; p < pathNode->getChildCount(); ++p) {
                Engine::iXML* pointNode = nullptr;
                Vector2 point;
                // An unreadable point is left out and its neighbours are joined directly.
                if (pathNode->getChildAt(p, pointNode) && pointNode &&
                    levelFile::readPoint(*pointNode, "point", point) == levelFile::eValue::Read)
                    path->addPoint(point + m_backgroundOffset);
            }
            // Comes after the last point has been added, so that the path is built from all of
            // them.
            path->build();
            m_paths.push_back(std::move(path));
        }
    }
}

// Lays the cell grid over the area and reads which cells can take a tower. Needs a cell size above
// 0, which loadMission has checked. False means that the grid's dimensions are unusable; a missing
// or unsuitable mask file is no failure.
bool cWorld::buildGrid(const std::string& maskPath)
{
    // Written as a negation so that a NaN side is refused too, before the casts to int.
    if (!(m_areaWidth >= 1.0f && m_areaHeight >= 1.0f && m_areaWidth <= float(kMaxAreaSide) &&
            m_areaHeight <= float(kMaxAreaSide))) {
        Engine::log("(EE) %s: the background of the mission is %gx%g; it must be 1 to %d pixels a side.",
            m_levelPath.c_str(), double(m_areaWidth), double(m_areaHeight), kMaxAreaSide);
        return false;
    }
    // Rounded up so that the cells cover the whole area: 1024 by 768 with cells of 60 gives 18
    // columns and 13 rows.
    m_columns = int(std::ceil(m_areaWidth / float(m_cellSize)));
    m_rows = int(std::ceil(m_areaHeight / float(m_cellSize)));
    // Multiplied in 64 bits, because the product of two large counts might not fit an int.
    if (int64_t(m_columns) * m_rows > kMaxCells) {
        Engine::log("(EE) %s: a grid of %dx%d cells is too large.", m_levelPath.c_str(), m_columns, m_rows);
        return false;
    }
    // The grid is centred on the area, and what the rounding added sticks out on both sides. In
    // the example above 18 columns are 1080 wide, so the grid starts 28 pixels left of the area.
    m_gridOrigin = Vector2(m_backgroundOffset.x + float((int(m_areaWidth) - m_cellSize * m_columns) / 2),
        m_backgroundOffset.y + float((int(m_areaHeight) - m_cellSize * m_rows) / 2));
    const size_t cells = size_t(m_columns) * size_t(m_rows);
    // Every cell is placeable until a mask says otherwise. The file holds one byte per cell, row
    // by row, with 0 for a blocked cell. One of another size, or one that cannot be read in full,
    // is ignored as a whole, so a half-read mask is never applied.
    m_mask.assign(cells, true);
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    if (maskPath.empty() || !files || !files->isExist(maskPath))
        return true;
    std::unique_ptr<Engine::iFile> file(files->openFile(maskPath, Engine::GENERIC_READ));
    if (!file || file->getSize() != int32_t(cells))
        return true;
    std::vector<unsigned char> bytes(cells);
    if (file->read(bytes.data(), uint32_t(cells)) != uint32_t(cells))
        return true;
    for (size_t i = 0; i < cells; ++i)
        m_mask[i] = bytes[i] != 0;
    return true;
}

void cWorld::loadWaves(Engine::iXML& waves, int mission)
{
    // Kept per mission, so playing a mission again reuses the copies and their draws.
    auto& filled = m_filledWaves[mission];
    const bool fresh = filled.empty();
    if (fresh) {
        // Seeded once before the first wave. The templates are then filled in wave order from one
        // random sequence, so the same seed gives the same mission. Without a seed source the seed
        // is 1.
        Engine::randomRaw(m_seedSource ? m_seedSource() : 1);
        for (int i = 0; i < waves.getChildCount(); ++i) {
            Engine::iXML* wave = nullptr;
            // Added to the list even if the wave node is missing, so that the position in the list
            // remains the wave index. Such an empty copy has no enemies and is passed over below.
            auto copy = std::make_unique<Engine::cXML>();
            if (waves.getChildAt(i, wave) && wave) {
                if (auto* source = dynamic_cast<Engine::cXML*>(wave))
                    copy->copyFrom(*source);
                m_missionManager->getSurvivalGenerator().fillTemplate(*copy, i, m_host);
            }
            filled.push_back(std::move(copy));
        }
    }
    for (const auto& node : filled) {
        auto wave = std::make_unique<cWave>();
        // A wave that lost all its groups is not added, so the manager's wave numbers can be lower
        // than the positions in the file.
        if (wave->load(*node, m_host, m_levelPath) == 0)
            continue;
        // Needed even before the wave starts: reset notes the movement classes that cWave::has
        // answers from.
        wave->reset(0.0f, m_host);
        m_missionManager->addWave(std::move(wave));
    }
}

// Cells are stored row by row: with 18 columns, column 2 of row 3 is bit 56. Anything outside the
// grid counts as blocked.
bool cWorld::getMaskBit(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
        return false;
    const size_t bit = size_t(row) * size_t(m_columns) + size_t(column);
    return bit < m_mask.size() && m_mask[bit];
}

int cWorld::getPlaceableCellCount() const
{
    return int(std::count(m_mask.begin(), m_mask.end(), true));
}

// The extra places are tried first and count whatever the mask says, even where they lie outside
// the grid.
bool cWorld::isPlaceable(const Vector2& point) const
{
    // An extra place takes in the points less than half a cell away on both axes. With a cell size
    // of 0 none can match.
    const float half = float(m_cellSize) / 2.0f;
    for (const Vector2& place : m_extraPlaces)
        if (std::fabs(point.x - place.x) < half && std::fabs(point.y - place.y) < half)
            return true;
    if (m_cellSize <= 0)
        return false;
    const Vector2 local = point - m_gridOrigin;
    // Tested before the division because a cast to int rounds towards zero: a point slightly left
    // of the grid would otherwise fall into column 0. NaN is refused as well.
    if (!(local.x >= 0.0f && local.y >= 0.0f && local.x < m_areaWidth && local.y < m_areaHeight))
        return false;
    return getMaskBit(int(local.x / float(m_cellSize)), int(local.y / float(m_cellSize)));
}

// Moves the point to the extra place it is near, or else to the centre of its cell. It looks at
// neither the mask nor the grid's edge; whether a tower may stand there is for isPlaceable to say.
void cWorld::snapToPlace(Vector2& point) const
{
    const float half = float(m_cellSize) / 2.0f;
    for (const Vector2& place : m_extraPlaces) {
        if (std::fabs(point.x - place.x) < half && std::fabs(point.y - place.y) < half) {
            point = place;
            return;
        }
    }
    if (m_cellSize <= 0)
        return;
    // With cells of 64, a local x of 100 lies in column 1 and becomes 64 + 32 = 96.
    const Vector2 local = point - m_gridOrigin;
    point.x = m_gridOrigin.x + float(int(local.x / float(m_cellSize)) * m_cellSize + m_cellSize / 2);
    point.y = m_gridOrigin.y + float(int(local.y / float(m_cellSize)) * m_cellSize + m_cellSize / 2);
}

// The world keeps ownership; the pointer is good until the paths are read again or the world is
// destroyed. Null, with a log entry, for an unknown id.
cPath* cWorld::findPath(int id) const
{
    for (const auto& path : m_paths)
        if (path->getId() == id)
            return path.get();
    Engine::log("(EE) Path id %d not found.", id);
    return nullptr;
}

bool cWorld::update(float dt)
{
    m_missionManager->update(dt);
    return m_missionManager->isCurrentWaveDone();
}

// Starts the wave first and then asks about the next one, so the answer is the manager's after the
// change. Class 2 brings the aircraft warning.
void cWorld::startWave(int n)
{
    m_missionManager->startWave(n);
    if (m_missionManager->nextWaveHas(2) && m_host)
        m_host->playSound("wave_start_aircraft");
}

int cWorld::getWaveCount() const
{
    return m_missionManager->getWaveCount();
}

int cWorld::getCurrentWave() const
{
    return m_missionManager->getCurrentWave();
}

bool cWorld::nextWaveHas(int movementClass) const
{
    return m_missionManager->nextWaveHas(movementClass);
}

void cWorld::scaleCurrentWave(float healthFactor, float speedFactor)
{
    m_missionManager->scaleCurrentWave(healthFactor, speedFactor);
}

void cWorld::scaleAndTintCurrentWave(float healthFactor, float speedFactor, uint32_t argb)
{
    m_missionManager->scaleAndTintCurrentWave(healthFactor, speedFactor, argb);
}

void cWorld::updateBaseState()
{
    const cGameState* state = cGameState::getInstance();
    if (!state)
        return;
    // The base shows the share of lives left: 5 of 20 sets the level to 0.25. The test of
    // m_startLives avoids a division by 0. With no lives left the explosion is spawned instead,
    // and again on each further call.
    if (state->m_lives > 0) {
        if (m_startLives > 0)
            m_missionManager->getBox().setLevel(float(state->m_lives) / float(m_startLives));
    } else if (g_explodingManager) {
        g_explodingManager->spawn("box_exploding", &m_basePoint, false);
    }
}

// Colours the background and the manager's objects alike; opaque white takes the tint off again.
void cWorld::setGameOverTint(bool on)
{
    const uint32_t color = on ? m_gameOverColor : 0xFFFFFFFFu;
    if (m_background)
        m_background->setColor(color);
    m_missionManager->setColor(color);
}

// Drawn from back to front: the background, the cells, then the path points. The objects on top
// come from drawObjects.
void cWorld::draw()
{
    if (m_background)
        m_background->draw();
    if (m_cell && m_cellSize > 0) {
        if (m_gridDisplay) {
            m_cell->setFrame(1);
            m_cell->setColor(0xff96ff96);
            // Number of columns that fit between the image's edge and the grid: an origin of 128
            // with cells of 64 gives 2. They are drawn as blocked cells on both sides; an origin
            // of 0 or less gives none.
            const int margin = int(std::ceil(m_gridOrigin.x / float(m_cellSize)));
            for (int r = 0; r < m_rows; ++r) {
                for (int c = 1; c <= margin; ++c) {
                    const float y = m_gridOrigin.y + float(r * m_cellSize);
                    m_cell->drawTransformed(m_gridOrigin.x - float(c * m_cellSize), y, 0.0f, m_cellScale, m_cellScale);
                    m_cell->drawTransformed(m_gridOrigin.x + float((m_columns + c - 1) * m_cellSize), y, 0.0f,
                        m_cellScale, m_cellScale);
                }
            }
            // The cell animation is shared with the grid below, which must not take on the tint.
            m_cell->setColor(0xFFFFFFFFu);
        }
        for (int r = 0; r < m_rows; ++r) {
            for (int c = 0; c < m_columns; ++c) {
                const bool set = getMaskBit(c, r);
                if (!m_gridDisplay && !set)
                    continue;
                // With the grid display on, every cell is drawn, frame 0 for a free one and 1 for
                // a blocked one. Otherwise only free cells appear, in frame 2.
                m_cell->setFrame(m_gridDisplay ? (set ? 0 : 1) : 2);
                m_cell->drawTransformed(m_gridOrigin.x + float(c * m_cellSize),
                    m_gridOrigin.y + float(r * m_cellSize), 0.0f, m_cellScale, m_cellScale);
            }
        }
    }
    if (m_pointSprite) {
        for (const auto& path : m_paths) {
            Vector2 point;
            // Walks the path in steps of 1 until getPosition reports that it has ended.
            for (int s = 0; path->getPosition(float(s), point); ++s)
                m_pointSprite->drawAt(point.x, point.y);
        }
    }
}

void cWorld::drawObjects()
{
    m_missionManager->draw();
    if (!m_gridDisplay || !m_cell)
        return;
    m_cell->setFrame(0);
    // The rectangle is narrowed by one pixel on each side for the extra places. It has to be put
    // back afterwards, because draw uses the same animation and scale.
    const sGfxRect saved = m_cell->getRect();
    sGfxRect inner = saved;
    inner.x += 1.0f;
    inner.y += 1.0f;
    inner.width -= 2.0f;
    inner.height -= 2.0f;
    m_cell->setRect(inner);
    for (const Vector2& place : m_extraPlaces)
        for (int i = 0; i < 3; ++i)
            m_cell->drawAt(place.x - float(m_cellSize / 2), place.y - float(m_cellSize / 2));
    m_cell->setRect(saved);
}

// The mission manager's state is all that goes through save and load; the world itself writes
// nothing, not even which mission is loaded.
bool cWorld::save(Engine::iFile* file)
{
    return m_missionManager->save(file);
}

bool cWorld::load(Engine::iFile* file)
{
    return m_missionManager->load(file);
}
