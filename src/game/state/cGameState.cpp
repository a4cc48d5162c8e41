// The game state keeps the player's progress in the engine's profile.
//
// Rules:
// - Keys come from the key table only; world keys take the world number,
//   except "last_world", which holds the world's index.
// - The profile's values live in the profile's maps whether or not a profile
//   object exists; the object only decides which player's files they are
//   read from and written to. So the defaults hook may run before the files
//   are read, and load() then mirrors what the files held.
// - Whatever comes back from a profile file is checked before it is used as
//   an index or a count: files get damaged and edited.
#include "cGameState.h"

#include "cGameConfig.h"
#include "cProfile.h"
#include "cSoundManager.h"
#include "converters.h"
#include "iPlayerTutorials.h"
#include "iProfileUser.h"
#include "iXML.h"
#include "log.h"
#include "profileKeys.h"
#include "settingNumbers.h"
#include "system/documents/gameDocument.h"

#include <algorithm>
#include <bit>

namespace {

// Names of the values that members mirror, outside the key table.
const char kStars[] = "shop_money";
const char kLastWorld[] = "last_world";
const char kLastMission[] = "last_mission";
const char kComplexity[] = "complexity";
const char kMusic[] = "Music";
const char kSound[] = "Sound";
const char kSubscribeStars[] = "subscribe_stars";
const char kPurchasesPath[] = "common/purchases.xml";

// Holds the text behind the pointer getString() returns. It is shared by those calls, so the next
// getString() that finds a value overwrites the earlier result; copy the text to keep it longer.
std::string s_stringBuffer;

float clampVolume(const char* name, float value)
{
    // Written as an in-range test so that a NaN, for which both comparisons are false, does not
    // pass. 1.5 becomes 1 and -0.2 becomes 0.
    if (value >= 0.0f && value <= 1.0f)
        return value;
    Engine::log("(WW) Volume \"%s\" %g out of range; clamped.", name, double(value));
    return value > 1.0f ? 1.0f : 0.0f; // NaN lands here too
}

// First whitespace-delimited word of an attribute, as UTF-8.
std::string attributeWord(Engine::iXML* node, const char* name)
{
    std::string word;
    Engine::stringToNarrow(word, node->getAttribute(name));
    return word;
}

} // namespace

// ---- life ----------------------------------------------------------------

cGameState::cGameState()
{
    // The old instance goes before the new one is made, so two configurations never exist side by
    // side.
    if (cGameConfig* leftover = cGameConfig::getInstance()) {
        Engine::log("(WW) A game configuration outlived its game state; replaced.");
        delete leftover;
    }
    m_config = std::make_unique<cGameConfig>(this);
    // The tutorials are registered before the defaults callback is set, so a callback run already
    // finds them in the user list.
    m_tutorials = makePlayerTutorials();
    addProfileUser(m_tutorials.get());
    Engine::cProfile::setDefaultsCallback(&cGameState::onProfileDefaults);
    // A player already loaded keeps the values of their files: writing the
    // defaults over them now would make load() mirror the defaults and the
    // next save lose the player's stars.
    if (Engine::cProfile::getInstance())
        resetMembers();
    else
        newProfile();
    // Needed after either branch, since neither resetMembers() nor newProfile() tells the profile
    // users to read again.
    m_tutorials->reloadFromProfile();
    initPurchases();
}

cGameState::~cGameState()
{
    // Cleared first, so that the profile cannot call back into a state that is being destroyed.
    Engine::cProfile::setDefaultsCallback(nullptr);
    // The tutorials go first and alone: their ghost towers tell the manager
    // of their end, which must then find none.
    removeProfileUser(m_tutorials.get());
    // The user list holds bare pointers, so the entry is removed before the object dies. reset()
    // empties the smart pointer before destroying its object, which is why getTutorialManager()
    // already returns null while the tutorials are being torn down.
    m_tutorials.reset();
}

cTutorialManager* cGameState::getTutorialManager() const
{
    return m_tutorials ? m_tutorials->getManager() : nullptr;
}

// Has no object of its own when the profile calls it, so it goes through the singleton and does
// nothing when no state exists. The users read again before newProfile() puts the default values
// in place.
void cGameState::onProfileDefaults()
{
    cGameState* state = getInstance();
    if (!state)
        return;
    state->reloadProfileUsers();
    state->newProfile();
}

// A user is listed once however often it is added, so save() calls it once. Null is ignored, and
// the list does not own its entries: a user must be removed before it is destroyed.
void cGameState::addProfileUser(iProfileUser* user)
{
    if (user && std::find(m_profileUsers.begin(), m_profileUsers.end(), user) == m_profileUsers.end())
        m_profileUsers.push_back(user);
}

void cGameState::removeProfileUser(iProfileUser* user)
{
    m_profileUsers.erase(std::remove(m_profileUsers.begin(), m_profileUsers.end(), user), m_profileUsers.end());
}

void cGameState::reloadProfileUsers()
{
    for (iProfileUser* user : m_profileUsers)
        user->reloadFromProfile();
}

// ---- typed values ----------------------------------------------------------

int cGameState::getInt(const char* name, int defaultValue) const
{
    // Asking for presence first keeps a stored 0 apart from a missing value; only the latter gives
    // the default. The other typed getters work the same way.
    if (!name || !Engine::cProfile::hasValue<int32_t>(name))
        return defaultValue;
    return Engine::cProfile::getValue<int32_t>(name);
}

void cGameState::setInt(const char* name, int value)
{
    if (name)
        Engine::cProfile::setValue<int32_t>(name, value);
}

// A missing value counts as 0, so adding 3 to an unset name stores 3. A null name changes nothing.
void cGameState::addInt(const char* name, int delta) { setInt(name, getInt(name, 0) + delta); }

uint32_t cGameState::getUInt(const char* name, uint32_t defaultValue) const
{
    if (!name || !Engine::cProfile::hasValue<uint32_t>(name))
        return defaultValue;
    return Engine::cProfile::getValue<uint32_t>(name);
}

void cGameState::setUInt(const char* name, uint32_t value)
{
    if (name)
        Engine::cProfile::setValue<uint32_t>(name, value);
}

float cGameState::getFloat(const char* name, float defaultValue) const
{
    if (!name || !Engine::cProfile::hasValue<float>(name))
        return defaultValue;
    return Engine::cProfile::getValue<float>(name);
}

void cGameState::setFloat(const char* name, float value)
{
    if (name)
        Engine::cProfile::setValue<float>(name, value);
}

// The default is handed back as the caller's own pointer, null included, and leaves the shared
// buffer untouched; a stored value is copied into that buffer.
const char* cGameState::getString(const char* name, const char* defaultValue) const
{
    if (!name || !Engine::cProfile::hasValue<std::string>(name))
        return defaultValue;
    s_stringBuffer = Engine::cProfile::getValue<std::string>(name);
    return s_stringBuffer.c_str();
}

void cGameState::setString(const char* name, const char* text)
{
    // A null text is stored as an empty string, because a std::string cannot be built from null.
    if (name)
        Engine::cProfile::setValue<std::string>(name, text ? text : "");
}

// ---- members -----------------------------------------------------------------

bool cGameState::setMoney(int value)
{
    m_money = value < 1 ? 0 : value;
    return value >= 0;
}

// Clamps and reports as setMoney() does. Only the member changes; the profile gets the new balance
// at the next save().
bool cGameState::setStars(int value)
{
    m_stars = value < 1 ? 0 : value;
    return value >= 0;
}

void cGameState::setPaused(bool paused) { m_paused = paused; }

// Also overwrites the difficulty: 1 on entering survival, 0 on leaving it. A difficulty chosen
// earlier is lost, so one that should hold has to be set after this call.
void cGameState::setSurvivalMode(bool survival)
{
    m_survival = survival;
    m_complexity = survival ? 1 : 0;
}

const sDifficultyFactors& cGameState::getDifficultyFactors() const
{
    return m_difficultyFactors[m_complexity == 1 ? 1 : 0];
}

// Reading can lengthen the list: asking for world 4 on an empty list creates five zero scores, and
// save() then stores a count of 5. The upper bound keeps a wild number from causing a huge
// allocation.
int cGameState::getWorldScore(int worldNumber)
{
    if (worldNumber < 0 || worldNumber >= kMaxWorldScores) {
        Engine::log("(EE) World score of world %d refused.", worldNumber);
        return 0;
    }
    if (m_worldScores.size() <= size_t(worldNumber))
        m_worldScores.resize(size_t(worldNumber) + 1, 0);
    return m_worldScores[size_t(worldNumber)];
}

void cGameState::setWorldScore(int worldNumber, int score)
{
    if (worldNumber < 0 || worldNumber >= kMaxWorldScores) {
        Engine::log("(EE) World score of world %d refused.", worldNumber);
        return;
    }
    if (m_worldScores.size() <= size_t(worldNumber))
        m_worldScores.resize(size_t(worldNumber) + 1, 0);
    m_worldScores[size_t(worldNumber)] = score;
}

// Looking up an unknown key creates a default record under it. That record counts as a hero tower
// from then on, and saveHeroTowers() writes it when no slots source is set.
cHeroTowerProperties& cGameState::getHeroTower(int key) { return m_heroTowers[key]; }

void cGameState::setHeroTower(int key, const cHeroTowerProperties& record) { m_heroTowers[key] = record; }

int cGameState::getWorldCount() const { return m_config ? m_config->getWorldCount() : 0; }

bool cGameState::isWorldComingSoon(int worldIndex) const
{
    return m_config && m_config->isComingSoon(worldIndex);
}

// Returns -1 without any worlds, because the configuration's own answer for an empty list is 0,
// which is also a valid world number.
int cGameState::getCurrentWorldNumber() const
{
    return m_config && m_config->getWorldCount() > 0 ? m_config->getWorldNumber(m_world) : -1;
}

// Compares the world's number, not its index, so reordering the world list does not matter.
// Mission indices start at 0, so this is the world's second mission.
bool cGameState::isHalloweenMission() const
{
    return getCurrentWorldNumber() == kHalloweenWorld && m_mission == 1;
}

std::string cGameState::getConfigString(const char*) const { return std::string(); }

// A player's own files count even when the list that names them is lost:
// the first-launch step would otherwise make a new player over them.
bool cGameState::isFirstLaunch() const { return !Engine::cProfile::hasStoredPlayers(); }

// Appends to what the caller passes in, and the result is the length of the whole list: two keys
// already there plus three purchases give 5.
int cGameState::getPurchaseKeys(std::list<std::string>& keys) const
{
    keys.insert(keys.end(), m_purchaseKeys.begin(), m_purchaseKeys.end());
    return int(keys.size());
}

void cGameState::initPurchases()
{
    const bool read = readGameDocument(kPurchasesPath, [this](Engine::iXML& root) {
        m_purchaseKeys.clear();
        // The section named "full", else the last one.
        Engine::iXML* section = nullptr;
        // Each child becomes the candidate before its name is tested, so the loop leaves the last
        // one selected when no name matches.
        for (int i = 0; i < root.getChildCount(); ++i) {
            Engine::iXML* child = nullptr;
            if (!root.getChildAt(i, child) || !child)
                break;
            section = child;
            if (attributeWord(child, "name") == "full")
                break;
        }
        if (section) {
            for (int i = 0; i < section->getChildCount(); ++i) {
                Engine::iXML* item = nullptr;
                if (!section->getChildAt(i, item) || !item)
                    break;
                m_purchaseKeys.push_back(attributeWord(item, "key"));
            }
        }
        Engine::log("add %d initPurchases", int(m_purchaseKeys.size()));
    });
    if (!read)
        Engine::log("initPurchases failt: NOT INITIALIZED");
}

// ---- profile ---------------------------------------------------------------

Engine::cProfile* cGameState::getProfile()
{
    Engine::cProfile* profile = Engine::cProfile::getInstance();
    if (!profile) {
        // Read as the profile reads the list (its backup, else the players'
        // files), so that a restored list's player is the one playing.
        std::string name = Engine::cProfile::readStartUpUser();
        if (name.empty())
            name = "user";
        profile = new Engine::cProfile(name.c_str());
        profile->save();
        Engine::log(" --- Using profile %s", name.c_str());
    }
    return profile;
}

// Without a profile this deletes a null pointer, which does nothing.
void cGameState::deleteProfile() { delete Engine::cProfile::getInstance(); }

// On a first launch there is nothing to read, so save() alone creates the player from the defaults
// already in place. Otherwise load() must come first, or save() would write the members' starting
// values over the stored ones.
void cGameState::startUp()
{
    if (!isFirstLaunch())
        load();
    save();
}

// Clamps its own copies only: the profile keeps the value it held. Without a sound manager a bad
// value is still logged, but nothing is set.
void cGameState::applyVolumes(float music, float sound)
{
    music = clampVolume(kMusic, music);
    sound = clampVolume(kSound, sound);
    if (Engine::cSoundManager* sounds = Engine::cSoundManager::getInstance()) {
        sounds->setMusicVolume(music);
        sounds->setSoundVolume(sound);
    }
}

// Touches members only and writes nothing to the profile, which lets the constructor use it while
// a player's values are already loaded.
void cGameState::resetMembers()
{
    m_money = 0;
    m_stars = 0;
    m_lives = 0;
    m_world = 0;
    m_mission = 0;
    m_wave = 0;
    m_worldScores.clear();
    m_speedFactor = 6;
    m_speedUp = false;
    m_paused = false;
    m_heroCollection = false;
    m_heroSlot = 0;
    m_prizeBoxMask = m_prizeBoxMaskLoaded = m_prizeBoxMaskLast = 0;
    m_complexity = 0;
    m_heroTowers.clear();
}

// Writes the defaults into the profile's values but not to its files; that takes a later save of
// the profile.
void cGameState::newProfile()
{
    resetMembers();
    setInt(kStars, 0);
    setInt(kLastWorld, 0);
    setInt(kLastMission, 0);
    setInt(getProfileKey(KEY_UNLOCKED_WORLDS), 1);
    // A count of 0 is enough to retire older slot records, since loadHeroTowers() reads no further
    // than the count.
    setInt(getProfileKey(KEY_HERO_TOWERS_COUNT), 0);
    setInt(getProfileKey(KEY_SHOP_LAST_OPENED_PAGE), 0);
    setInt(getProfileKey(KEY_ENEMY_SOLDIERS_DIED), 0);

    // A new player's volumes come from the engine settings, with full volume where a setting is
    // absent, not from the previous player's profile.
    const float sound = Engine::readSetting(Engine::settingNumbers::kSoundVolume, 1.0f);
    const float music = Engine::readSetting(Engine::settingNumbers::kMusicVolume, 1.0f);
    applyVolumes(music, sound);
    setFloat(kSound, sound);
    setFloat(kMusic, music);
    Engine::log(" --- New profile has been created.");
}

// Copies profile values into members, replacing those that are out of range. The profile itself is
// not corrected here; the next save() writes the corrected members back. The world has to be
// settled before the mission, whose limit depends on it.
void cGameState::loadMirroredValues()
{
    int stars = getInt(kStars, 0);
    if (stars < 0) {
        Engine::log("(WW) Profile: star balance %d below 0; 0 used.", stars);
        stars = 0;
    }
    m_stars = stars;

    const int worlds = getWorldCount();
    int world = getInt(kLastWorld, 0);
    // With three worlds, 0 to 2 pass. With an empty world list only 0 passes, since no other index
    // could name a world.
    if (world < 0 || (worlds > 0 && world >= worlds) || (worlds == 0 && world != 0)) {
        Engine::log("(WW) Profile: world index %d outside the %d worlds; world 0 used.", world, worlds);
        world = 0;
    }
    m_world = world;

    int missions = kMaxMissions;
    // The source receives the world index already checked. Its answer is held to at least 1 so
    // that mission 0 stays valid even if it reports none; without a source only the general limit
    // applies.
    if (m_missionCountSource)
        missions = std::clamp(m_missionCountSource(world), 1, kMaxMissions);
    int mission = getInt(kLastMission, 0);
    if (mission < 0 || mission >= missions) {
        Engine::log("(WW) Profile: mission index %d outside the world's %d missions; mission 0 used.", mission,
            missions);
        mission = 0;
    }
    m_mission = mission;

    int complexity = getInt(kComplexity, 0);
    if (complexity != 0 && complexity != 1) {
        Engine::log("(WW) Profile: difficulty %d unknown; easy used.", complexity);
        complexity = 0;
    }
    m_complexity = complexity;

    m_worldScores.clear();
    int count = getInt(getProfileKey(KEY_WORLDS_SCORE_COUNT), 0);
    // Bounding the count before the loop keeps a damaged file from making it run for billions of
    // rounds, and keeps each index within what setWorldScore() accepts.
    if (count < 0 || count > kMaxWorldScores) {
        Engine::log("(WW) Profile: %d world scores refused; clamped.", count);
        count = count < 0 ? 0 : kMaxWorldScores;
    }
    for (int i = 0; i < count; ++i) {
        int score = getInt(formatProfileKey(KEY_WORLD_SCORE, i), 0);
        if (score < 0) {
            Engine::log("(WW) Profile: score %d of world %d below 0; 0 used.", score, i);
            score = 0;
        }
        setWorldScore(i, score);
    }
}

void cGameState::loadHeroTowers()
{
    m_heroTowers.clear();
    const int count = getInt(getProfileKey(KEY_HERO_TOWERS_COUNT), 0);
    if (count < 0)
        Engine::log("(WW) Profile: hero tower count %d below 0; none read.", count);
    // Records are numbered from 0 without gaps: the first one missing ends
    // them, whatever the count claims.
    int shift = 0;
    // A negative count never enters the loop, so the list simply stays empty.
    for (int i = 0; i < count; ++i) {
        const char* slot = formatProfileKey(KEY_HERO_TOWER_SLOT, i);
        if (!Engine::cProfile::hasValue<std::string>(slot)) {
            Engine::log("(WW) Profile: %d hero towers counted, %d stored.", count, i);
            break;
        }
        cHeroTowerProperties record;
        // The null default cannot be returned here, because the value's presence was checked just
        // above.
        record.fromString(getString(slot, nullptr));
        const int id = getInt(formatProfileKey(KEY_HERO_TOWER_SLOT_ID, i), 0);
        // Slot ids count from 1; records written with id 0 move up by one.
        if (id == 0)
            shift = 1;
        // The shift stays at 1 once an id of 0 has been met, so stored ids 0, 1, 2 become keys 1,
        // 2, 3. Moving only the first would make it collide with the second.
        m_heroTowers[id + shift] = record;
    }
}

// The profile must exist before anything is read, or the values would not be the current player's.
// Users registered with the state read last, once the members hold checked values.
void cGameState::load()
{
    getProfile();
    applyVolumes(getFloat(kMusic, 1.0f), getFloat(kSound, 1.0f));
    loadMirroredValues();
    loadHeroTowers();
    reloadProfileUsers();
    // All three copies start equal, at 0, and are filled from the profile only when the
    // configuration lists the prize-box world.
    m_prizeBoxMask = m_prizeBoxMaskLoaded = m_prizeBoxMaskLast = 0;
    if (m_config && m_config->findWorldIndex(kPrizeBoxWorld) >= 0) {
        const int mask = getInt(formatProfileKey(KEY_PRIZE_BOX_STATE, kPrizeBoxWorld), 0);
        m_prizeBoxMask = m_prizeBoxMaskLoaded = m_prizeBoxMaskLast = mask;
    }
    Engine::log(" --- Profile has been loaded.");
}

// Stores hero towers as records numbered from 0 without gaps, each beside its own id, because
// loadHeroTowers() stops at the first missing record. Two towers with keys 2 and 5 take record
// numbers 0 and 1 and keep 2 and 5 as ids.
void cGameState::saveHeroTowers()
{
    int written = 0;
    auto write = [this, &written](int id, const cHeroTowerProperties& record) {
        setInt(formatProfileKey(KEY_HERO_TOWER_SLOT_ID, written), id);
        setString(formatProfileKey(KEY_HERO_TOWER_SLOT, written), record.toString().c_str());
        ++written;
    };
    // A slots source, when set, wins over the map and its entries get ids from 1 in order. The map
    // is not updated from it.
    if (m_heroSlotsSource) {
        const std::vector<cHeroTowerProperties> slots = m_heroSlotsSource();
        for (size_t i = 0; i < slots.size(); ++i)
            write(int(i) + 1, slots[i]);
    } else {
        for (const auto& [key, record] : m_heroTowers)
            write(key, record);
    }
    // The count says how many records there are to read back, so it is the
    // number just written, never another list's size.
    setInt(getProfileKey(KEY_HERO_TOWERS_COUNT), written);
}

// Members go into the profile's values first, then each registered user adds its own, and only
// then are the files written. A value set after profile->save() waits for the next save.
void cGameState::save()
{
    Engine::log("--- SaveGame ---");
    Engine::cProfile* profile = getProfile();
    setInt(kStars, m_stars);
    setInt(kLastWorld, m_world);
    setInt(kLastMission, m_mission);
    setInt(kComplexity, m_complexity);
    setInt(getProfileKey(KEY_WORLDS_SCORE_COUNT), int(m_worldScores.size()));
    for (size_t i = 0; i < m_worldScores.size(); ++i)
        setInt(formatProfileKey(KEY_WORLD_SCORE, int(i)), m_worldScores[i]);
    saveHeroTowers();
    for (iProfileUser* user : m_profileUsers)
        user->saveToProfile();
    profile->save();
    Engine::log(" --- Profile has been stored.");
}

void cGameState::resetProfile(bool removeCurrentUser)
{
    // Read before anything is replaced, because newProfile() below overwrites both volumes. They
    // are put back afterwards, so a reset keeps the player's sound settings.
    const float music = getFloat(kMusic, 0.5f);
    const float sound = getFloat(kSound, 0.5f);

    Engine::cProfile* profile = Engine::cProfile::getInstance();
    if (!profile)
        profile = new Engine::cProfile("user");
    // Copied, not referenced: the profile that holds the name is deleted before the name is used
    // again.
    const std::string name = profile->m_currentUser;
    if (removeCurrentUser)
        profile->removeProfile(name.c_str());
    else
        profile->setSaveLocked(true);
    delete profile;
    // The new object is not stored here; it registers itself as the instance, which the save at
    // the end relies on. The old one has to be gone by then.
    new Engine::cProfile(name.c_str());

    newProfile();
    setFloat(kMusic, music);
    setFloat(kSound, sound);
    applyVolumes(music, sound);
    setInt(kSubscribeStars, m_subscribeStarsSource ? m_subscribeStarsSource() : 0);
    // The users read again only after the defaults are in place, so they do not carry the old
    // player's progress into the save that follows.
    reloadProfileUsers();
    Engine::cProfile::getInstance()->save();
}

// ---- free functions ----------------------------------------------------------

bool addStars(int n)
{
    cGameState* state = cGameState::getInstance();
    if (!state)
        return false;
    state->setStars(state->getStars() + n);
    Engine::log("(II) Stars added: %d", n);
    state->save();
    return true;
}

// Counts the set bits among the lowest eight and ignores higher ones: 0x105 gives 2, and -1 gives
// 8. The cast is needed because std::popcount accepts unsigned types only.
int countPrizeBoxes(int mask) { return std::popcount(unsigned(mask) & 0xFFu); }
