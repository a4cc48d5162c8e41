#pragma once

#include "cHeroTowerProperties.h"
#include "cSingleton.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class cProfile;
}
class cGameConfig;
class cTutorialManager;
class iPlayerTutorials;
class iProfileUser;

// Difficulty factors the wave loader applies to every enemy group.
struct sDifficultyFactors {
    float health = 1.0f;
    float hitPower = 1.0f;
    float attackSpeed = 1.0f;
    float moveSpeed = 1.0f;
};

// The current player's progress and the live values of the mission in play.
//
// Everything that must survive lives in the engine's player profile as named,
// typed properties; key names come from the key table (profileKeys.h). A few
// values are mirrored by members: read from the profile by load(), written
// back by save(). Every change that must survive is followed by save().
//
// Values read back from a profile are outside input: a negative balance, a
// world or mission index beyond the game, a count larger than the records
// stored are clamped and logged, never used as they stand.
//
// One game state exists at a time (getInstance); the application creates it
// in its first update and deletes it when the player switches profiles.
class cGameState : public Engine::cSingleton<cGameState> {
public:
    // Missions a world may hold; mission indexes are kept below it.
    static constexpr int kMaxMissions = 24;
    // World scores are indexed by world number: no larger table is read.
    static constexpr int kMaxWorldScores = 1000;

    cGameState();
    ~cGameState() override;

    // ---- Typed profile values. A get answers the default when the profile
    // holds no value of that type under the name (a null name included).
    int getInt(const char* name, int defaultValue) const;
    void setInt(const char* name, int value);
    void addInt(const char* name, int delta);
    uint32_t getUInt(const char* name, uint32_t defaultValue) const;
    void setUInt(const char* name, uint32_t value);
    float getFloat(const char* name, float defaultValue) const;
    void setFloat(const char* name, float value);
    // The text in a buffer valid until the next call, or the default pointer
    // itself.
    const char* getString(const char* name, const char* defaultValue) const;
    void setString(const char* name, const char* text);

    // ---- Balances: a value below 1 is stored as 0; answers value >= 0.
    // Nothing else clamps, so a caller that pays checks the balance first.
    bool setMoney(int value);
    bool setStars(int value);
    int getMoney() const { return m_money; }
    int getStars() const { return m_stars; }

    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // Survival plays on the hard difficulty.
    void setSurvivalMode(bool survival);
    bool isSurvivalMode() const { return m_survival; }
    const sDifficultyFactors& getDifficultyFactors() const;

    // Indexed by world number; grows the table (new entries 0). A negative or
    // too large number is refused: 0, nothing stored.
    int getWorldScore(int worldNumber);
    void setWorldScore(int worldNumber, int score);
    const std::vector<int>& getWorldScores() const { return m_worldScores; }

    // Slot keys 1..n are the hero slots; -s holds the tower taken out of slot
    // s while it is being placed. getHeroTower inserts an empty record.
    cHeroTowerProperties& getHeroTower(int key);
    void setHeroTower(int key, const cHeroTowerProperties& record);
    const std::map<int, cHeroTowerProperties>& getHeroTowers() const { return m_heroTowers; }
    // While the mission screen has its towers bar, save() stores the bar's
    // records (slot ids 1..n in list order) instead of the map.
    using tHeroSlotsSource = std::function<std::vector<cHeroTowerProperties>()>;
    void setHeroSlotsSource(tHeroSlotsSource source) { m_heroSlotsSource = std::move(source); }

    // The player's tutorials; the game state owns them.
    cTutorialManager* getTutorialManager() const;
    // The same tutorials as the towers see them.
    iPlayerTutorials* getPlayerTutorials() const { return m_tutorials.get(); }

    // The game configuration's worlds. The game state owns the configuration.
    cGameConfig* getConfig() const { return m_config.get(); }
    int getWorldCount() const;
    bool isWorldComingSoon(int worldIndex) const;
    // The number of world index `m_world`, -1 without a configuration.
    int getCurrentWorldNumber() const;
    bool isHalloweenMission() const;
    std::string getConfigString(const char* name) const;
    bool isFirstLaunch() const;

    // Appends the store's product keys; answers the list's length.
    int getPurchaseKeys(std::list<std::string>& keys) const;
    void initPurchases();

    // The current player profile; creates and saves one for the current user
    // of the players' list (as its backup or the players' files give it when
    // the list is damaged; "user" when no player is stored) when none exists. A
    // profile made here lives in the profile singleton: whoever ends the
    // player's session deletes it (deleteProfile).
    Engine::cProfile* getProfile();
    // The program's start: the stored player is loaded (a first launch makes
    // the player "user"), then saved.
    void startUp();
    static void deleteProfile();

    // Defaults of a new player, into the members and the profile.
    void newProfile();
    void load();
    void save();
    // The options' reset of progress: the current player starts anew, keeping
    // the volumes. With the flag the player's files are removed first.
    void resetProfile(bool removeCurrentUser);

    // Not owned; told when a profile was loaded or reset and before it saves.
    void addProfileUser(iProfileUser* user);
    void removeProfileUser(iProfileUser* user);
    // How many missions world index i has, once the world table can say; until
    // then load() keeps mission indexes below kMaxMissions only.
    using tMissionCountSource = std::function<int(int worldIndex)>;
    void setMissionCountSource(tMissionCountSource source) { m_missionCountSource = std::move(source); }
    // The stars a new profile is given for the newsletter subscription.
    void setSubscribeStarsSource(std::function<int()> source) { m_subscribeStarsSource = std::move(source); }

    // ---- Members the other gameplay and front-end code reads and sets.
    std::vector<std::string> m_purchaseKeys;
    int m_complexity = 0; // 0 easy, 1 hard
    sDifficultyFactors m_difficultyFactors[2];
    int m_lives = 0;
    int m_world = 0;   // index into the world list
    int m_mission = 0; // from 0
    int m_wave = 0;
    int m_speedFactor = 6;
    bool m_speedUp = false;
    bool m_heroCollection = false;
    int m_heroSlot = 0;
    int m_prizeBoxMask = 0;       // bit i: prize box i of world 200 collected
    int m_prizeBoxMaskLoaded = 0; // as read by load()
    int m_prizeBoxMaskLast = 0;   // after the last newly collected box
    bool m_resumingSavedGame = true;
    int m_unitsDestroyed = 0;
    int m_moneySpent = 0;

    // The world number whose prize boxes the game state mirrors.
    static constexpr int kPrizeBoxWorld = 200;
    static constexpr int kHalloweenWorld = 100;

private:
    static void onProfileDefaults();
    void resetMembers();
    void applyVolumes(float music, float sound);
    void reloadProfileUsers();
    void loadHeroTowers();
    void saveHeroTowers();
    // The members read from the profile, checked.
    void loadMirroredValues();

    int m_money = 0;
    int m_stars = 0;
    bool m_paused = false;
    bool m_survival = false;
    std::map<int, cHeroTowerProperties> m_heroTowers;
    std::vector<int> m_worldScores;
    std::vector<iProfileUser*> m_profileUsers;
    tHeroSlotsSource m_heroSlotsSource;
    std::function<int()> m_subscribeStarsSource;
    tMissionCountSource m_missionCountSource;
    std::unique_ptr<cGameConfig> m_config;
    std::unique_ptr<iPlayerTutorials> m_tutorials;
};

// Adds stars, logs it and saves; false when no game state exists.
bool addStars(int n);
// Set bits among the low 8 bits of a prize-box mask.
int countPrizeBoxes(int mask);
