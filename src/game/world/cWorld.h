#pragma once

#include "game/state/cArray.h"
#include "game/state/iSerializable.h"

#include "Vector2.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
class cXML;
class cSound;
} // namespace Engine
class cGameConfig;
class cMissionManager;
class cPath;
class gfxAnimation2;
class gfxSprite;
class iWaveHost;

// The worlds of the game and the mission being played.
//
// The world table (one for the run) joins the game configuration's world
// list with "game/worlds.xml" by world number. Each world has one level
// file whose root children are its missions, in the XML child order (tag
// names in byte order, then document order). Loading a mission sets the
// start money and lives, builds the background, the tower places (grid cells
// whose mask byte is set, plus the extra places), the paths, the decorations,
// the base box and the waves.
//
// Level files are outside input: a mission is checked whole before anything
// of it is used, and a damaged one is refused with "(EE)" lines naming the
// file, the mission and the key (it is also what the mission selector asks,
// through isMissionPlayable).
class cWorld : public iSerializable {
public:
    struct sMissionIconConfig {
        std::unique_ptr<gfxAnimation2> icon; // null without "mission_icon"
        bool need_show_index = false;
        uint32_t button_anchor = 0;
        std::string next_mission_marker;
        Vector2 icons_padding;
    };

    static constexpr const char* kWorldsPath = "game/worlds.xml";
    static constexpr int kSurvivalWorld = 300;
    static constexpr int kSpecialWorld = 400;

    // ---- The world table.
    // Builds it from the game state's configuration and "game/worlds.xml"
    // and tells the game state how many missions each world has.
    static void loadWorldTable();
    // The same from a given configuration (tools and tests without a player).
    static void loadWorldTable(const cGameConfig* config);
    static int getWorldCount();
    // Both clamp the index to the last world (0 for an empty table).
    static int getWorldNumber(int worldIndex);
    static unsigned getHolidayNumber(int worldIndex);
    // A comics world has no missions: its medallion opens the promo comics.
    static bool isComicsWorld(int worldIndex);
    // -1 when no world has that number.
    static int findWorldIndex(int worldNumber);
    // The child of "worlds" whose "world_number" is the number of world
    // index i; null when none. The node belongs to the caller's document.
    static Engine::iXML* findWorldNode(const Engine::iXML* worldsRoot, int worldIndex);
    // Missions in the level file of world index i (0 without one).
    static int getWorldMissionCount(int worldIndex);
    // Whether mission m of world index i loads: the file, the mission and
    // "cell_size" are checked as loadMission checks them.
    static bool isMissionPlayable(int worldIndex, int mission);
    static void clearMissionIconConfigs();

    cWorld();
    virtual ~cWorld();
    cWorld(const cWorld&) = delete;
    cWorld& operator=(const cWorld&) = delete;

    // Not owned: the mission screen's bridge to its enemy manager, entry
    // markers and sounds.
    void setHost(iWaveHost* host);
    // Where the seed of the random draws of survival templates comes from:
    // the clock unless a test sets it.
    void setSeedSource(std::function<int32_t()> source) { m_seedSource = std::move(source); }

    bool selectWorld(int worldIndex, bool force);
    bool loadMission(int mission);
    void reloadLevel();
    int getMissionCount() const;
    int getTotalMissionCount() const;
    int getNextWorldNumber() const;
    std::string getUnitsPath(int worldIndex) const;
    std::string getWeatherName(int worldIndex) const;
    // A record kept in the shared list until clearMissionIconConfigs.
    sMissionIconConfig* getMissionIconConfig(int worldIndex, int mission);

    int getWorldIndex() const { return m_worldIndex; }
    int getWorldNumberValue() const { return m_worldNumber; }
    const std::string& getLevelPath() const { return m_levelPath; }
    const std::wstring& getTitle() const { return m_title; }
    int getMissionsToOpenNextWorld() const { return m_missionsToOpenNextWorld; }

    float getWorldWidth() const { return m_areaWidth; }
    float getWorldHeight() const { return m_areaHeight; }
    Vector2 getBackgroundOffset() const { return m_backgroundOffset; }
    gfxSprite* getBackground() const { return m_background.get(); }

    bool isPlaceable(const Vector2& point) const;
    void snapToPlace(Vector2& point) const;
    const std::vector<Vector2>& getTowerPlaces() const { return m_extraPlaces; }
    cPath* findPath(int id) const;
    const std::vector<std::unique_ptr<cPath>>& getPaths() const { return m_paths; }
    Vector2 getBasePoint() const { return m_basePoint; }
    int getColumns() const { return m_columns; }
    int getRows() const { return m_rows; }
    int getCellSize() const { return m_cellSize; }
    Vector2 getGridOrigin() const { return m_gridOrigin; }
    bool getMaskBit(int column, int row) const;
    int getPlaceableCellCount() const;

    int getStartLives() const { return m_startLives; }
    int getStartMoney() const { return m_startMoney; }
    const cArray<int, 3>& getStarRewards() const { return m_starRewards; }

    // Waves (forwarded to the mission manager).
    bool update(float dt);
    void startWave(int n);
    int getWaveCount() const;
    int getCurrentWave() const;
    bool nextWaveHas(int movementClass) const;
    void scaleCurrentWave(float healthFactor, float speedFactor);
    void scaleAndTintCurrentWave(float healthFactor, float speedFactor, uint32_t argb);
    cMissionManager* getMissionManager() const { return m_missionManager.get(); }

    void updateBaseState();
    void setGameOverTint(bool on);
    void draw();
    void drawObjects();
    void setGridDisplay(bool on) { m_gridDisplay = on; }

    bool save(Engine::iFile* file) override;
    bool load(Engine::iFile* file) override;

    // Limits on outside input: a playing area or grid larger than these is
    // refused.
    static constexpr int kMaxAreaSide = 8192;
    static constexpr int kMaxCells = 1 << 20;

private:
    void releaseLevel();
    bool buildGrid(const std::string& maskPath);
    void readBackground(Engine::iXML& background);
    void loadWaves(Engine::iXML& waves, int mission);
    void playSound(const char* name);

    int m_worldNumber = -1;
    int m_worldIndex = -1;
    Engine::iXML* m_worldsRoot = nullptr;
    Engine::iXML* m_levelRoot = nullptr;
    std::string m_levelPath;
    bool m_gridDisplay = false;
    uint32_t m_gameOverColor = 0xFFFFFFFFu;
    int m_columns = 0;
    int m_rows = 0;
    int m_cellSize = 0;
    float m_cellScale = 1.0f;
    int m_startLives = 0;
    int m_missionsToOpenNextWorld = -1;
    cArray<int, 3> m_starRewards;
    int m_startMoney = 0;
    std::vector<std::string> m_unitsPaths; // one per world index
    std::unique_ptr<gfxSprite> m_background;
    std::unique_ptr<cMissionManager> m_missionManager;
    std::vector<Vector2> m_extraPlaces;
    Vector2 m_basePoint;
    std::unique_ptr<gfxSprite> m_pointSprite;
    std::unique_ptr<gfxAnimation2> m_cell;
    Vector2 m_gridOrigin;
    std::vector<bool> m_mask;
    std::vector<std::unique_ptr<cPath>> m_paths;
    std::wstring m_title;
    std::unique_ptr<Engine::cSound> m_sound;

    float m_areaWidth = 0.0f;
    float m_areaHeight = 0.0f;
    Vector2 m_backgroundOffset;
    iWaveHost* m_host = nullptr;
    std::function<int32_t()> m_seedSource;
    // Survival templates filled for a mission, kept apart from the level
    // document (which the level editor saves) until the level is read anew.
    std::map<int, std::vector<std::unique_ptr<Engine::cXML>>> m_filledWaves;
};
