// The saved mission's file, in order: [version 10701], world number, mission;
// mission state, wave; base box level; built towers (count, records);
// destroyed towers (count, records); autorepair left and duration, god hand
// left and duration; [evil-view byte]; money, money spent, lives, units
// destroyed; hero slots (count, hero records); {towers built}. Ints and
// floats are 4 bytes, flags 1 byte, little-endian, no padding.
//
// Version 10700 is the same without the braced field: the victory statistics
// then count the towers the save holds, built and destroyed, since the
// number built before the quit was not kept. Both versions are read; the
// current one is written.
//
// Tower record: kind, hero record, [node depth], level, ready byte,
// autorepair byte, x, y, health, experience, radius, radius squared.
// Hero record: int length, then that many bytes of its text form.
//
// The bracketed fields are absent from the older layout, which has no version:
// its first int is the world number. A first int above 9999 is a version.
#include "savedGame.h"

#include "game/state/cGameState.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/world/cNode.h"
#include "game/world/cWorld.h"

#include "cMemoryFile.h"
#include "cProfile.h"
#include "fileNames.h"
#include "iConstants.h"
#include "iFileManager.h"
#include "log.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

// put and get copy values exactly as they lie in memory, with no byte swapping, so the documented
// layout holds only on a little-endian processor.
static_assert(std::endian::native == std::endian::little, "the saved mission is written in the processor's order");

namespace {

constexpr const char* kDefaultProfilesFolder = "profiles";
// Tells the two layouts apart by the first int: 9999 or less is a world number of the older
// layout, 10000 or more a version. World numbers must therefore stay below this value.
constexpr int kOldestVersionedValue = 10000;
// The first versioned layout: node depths and the evil-view flag.
constexpr int kFirstVersion = 10700;
// Kind, hero length, level, two flags, six floats: the least a tower record
// of the older layout takes; the current one adds the depth.
constexpr size_t kMinTowerRecord = 4 + 4 + 4 + 1 + 1 + 6 * 4;
constexpr size_t kMinHeroRecord = 4;

// Lives in memory only and is not a field of the save. It shows in the file indirectly, through
// the wave that getWaveToSave chooses, and deleteSavedGame clears it.
bool s_prizeBoxTaken = false;

// Builds the byte image in memory. The type of the argument decides how many bytes are written, so
// callers cast ints to int32_t to keep the field at 4 bytes whatever the member's own type is.
class cWriter {
public:
    template <class T>
    void put(const T& value)
    {
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }
    void putFlag(bool value) { put(uint8_t(value ? 1 : 0)); }
    void putHero(const cHeroTowerProperties& hero)
    {
        // The text goes out without a terminator; the length in front of it is what lets the
        // reader find the next field.
        const std::string text = hero.toString();
        put(int32_t(text.size()));
        m_bytes += text;
    }
    std::string& bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

// The bytes an object's own save writes.
class cByteSink : public Engine::iFile {
public:
    int32_t getSize() override { return int32_t(m_bytes.size()); }
    // The sink only appends: seeking fails and reading gives nothing, so an object saved into it
    // must write its data straight through, without going back to patch an earlier field.
    int32_t seek(int32_t, int) override { return -1; }
    uint32_t read(void*, uint32_t) override { return 0; }
    uint32_t write(const void* buffer, uint32_t count) override
    {
        m_bytes.append(static_cast<const char*>(buffer), count);
        return count;
    }
    void close() override {}
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Reads over a memory block; every failure names itself once.
class cReader {
public:
    // Works through the block from front to back. The getters return false on failure, so calls
    // can be chained with || and the first bad field ends the parse.
    cReader(const void* data, size_t size)
        : m_file(data, uint32_t(size))
    {
    }

    size_t left() { return size_t(m_file.getSize()) - m_file.getPosition(); }

    template <class T>
    bool get(T& value, const char* what)
    {
        if (m_file.read(&value, sizeof(value)) == sizeof(value))
            return true;
        // The name of the field goes into the reason, so the log tells where a cut-off file
        // stopped.
        return fail(std::string("ends early at the ") + what);
    }
    bool getFlag(bool& value, const char* what)
    {
        uint8_t byte = 0;
        if (!get(byte, what))
            return false;
        value = byte != 0;
        return true;
    }
    bool getFinite(float& value, const char* what)
    {
        if (!get(value, what))
            return false;
        // Infinities are refused as well as NaN. Range checks such as "health < 0" are false for
        // NaN, so they rely on this test having come first.
        return std::isfinite(value) || fail(std::string("the ") + what + " is not a number");
    }
    bool getHero(cHeroTowerProperties& hero)
    {
        // The record checks its length and reads itself.
        cHeroTowerProperties read;
        if (!read.load(&m_file))
            return fail("a hero record was refused");
        // The record is read into a local first, so a refused one leaves the caller's hero as it
        // was.
        hero = read;
        return true;
    }
    // A count that is negative, above the limit or more than the bytes left
    // could hold is refused before anything is allocated for it.
    bool getCount(int32_t& count, int32_t limit, size_t minRecord, const char* what)
    {
        if (!get(count, what))
            return false;
        // The sign is tested before the conversion to size_t below, where a negative count would
        // turn into a huge one.
        if (count < 0 || count > limit)
            return fail(std::string(what) + " count " + std::to_string(count) + " out of range");
        // For example, 100 towers of the current layout need at least 100 * 42 = 4200 bytes; with
        // only 4000 left the count is refused, although it may be within the limit.
        if (size_t(count) * minRecord > left())
            return fail(std::string(what) + " count " + std::to_string(count) + " larger than the file");
        return true;
    }

    // Keeps only the first reason, which is the closest to the cause, and always returns false so
    // that a caller can write "return in.fail(...)".
    bool fail(const std::string& reason)
    {
        if (m_reason.empty())
            m_reason = reason;
        return false;
    }
    const std::string& reason() const { return m_reason; }

private:
    Engine::cMemoryFile m_file;
    std::string m_reason;
};

// Reads one tower in exactly the order writeTower puts it. Fields go partly straight into the
// target, so after a failure it may be half filled; both callers read into temporary lists and
// drop them then.
bool readTower(cReader& in, int version, const sSavedMissionLimits& limits, sSavedTower& tower)
{
    int32_t kind = 0, depth = 0, level = 0;
    uint8_t ready = 0, autorepair = 0;
    if (!in.get(kind, "tower kind"))
        return false;
    if (kind < 0 || kind >= limits.towerKinds)
        return in.fail("tower kind out of range: " + std::to_string(kind));
    if (!in.getHero(tower.hero))
        return false;
    if (version >= kOldestVersionedValue) {
        if (!in.get(depth, "tower depth"))
            return false;
        // Depth must stay below kMaxDepth, while the level further down may equal kMaxLevel: the
        // first limit is exclusive, the second inclusive.
        if (depth < 0 || depth >= cHeroTowerProperties::kMaxDepth)
            return in.fail("tower depth out of range: " + std::to_string(depth));
    }
    if (!in.get(level, "tower level") || !in.get(ready, "tower flags") || !in.get(autorepair, "tower flags"))
        return false;
    if (level < 0 || level > cTowerBase::kMaxLevel)
        return in.fail("tower level out of range: " + std::to_string(level));
    if (!in.getFinite(tower.position.x, "tower position") || !in.getFinite(tower.position.y, "tower position") ||
        !in.getFinite(tower.health, "tower health") || !in.getFinite(tower.experience, "tower experience") ||
        !in.getFinite(tower.radius, "tower radius") || !in.getFinite(tower.radiusSquared, "tower radius"))
        return false;
    // The coordinates may be negative, so only health, experience and radius are held at zero or
    // above. The squared radius is taken as stored and is not compared with the radius.
    if (tower.health < 0.0f || tower.experience < 0.0f || tower.radius < 0.0f)
        return in.fail("negative tower health, experience or radius");
    tower.kind = kind;
    tower.depth = depth;
    tower.level = level;
    tower.ready = ready != 0;
    tower.autorepair = autorepair != 0;
    return true;
}

bool readTowers(cReader& in, int version, const sSavedMissionLimits& limits, std::vector<sSavedTower>& towers,
                const char* what)
{
    int32_t count = 0;
    // The older record takes at least 4+4+4+1+1+24 = 38 bytes, the versioned one 42 with its
    // depth. A hero's text only adds to that, so this is a lower bound and refuses no valid file.
    const size_t minRecord = kMinTowerRecord + (version >= kOldestVersionedValue ? 4 : 0);
    if (!in.getCount(count, limits.maxTowers, minRecord, what))
        return false;
    towers.assign(size_t(count), sSavedTower());
    for (sSavedTower& tower : towers)
        if (!readTower(in, version, limits, tower))
            return false;
    return true;
}

void writeTowers(cWriter& out, const sSavedMission& save);

// The order and widths here must match readTower. The depth is always written, so these bytes can
// be read back only as a versioned layout.
void writeTower(cWriter& out, const sSavedTower& tower)
{
    out.put(int32_t(tower.kind));
    out.putHero(tower.hero);
    out.put(int32_t(tower.depth));
    out.put(int32_t(tower.level));
    out.putFlag(tower.ready);
    out.putFlag(tower.autorepair);
    out.put(tower.position.x);
    out.put(tower.position.y);
    out.put(tower.health);
    out.put(tower.experience);
    out.put(tower.radius);
    out.put(tower.radiusSquared);
}

// Writes the two lists back to back, each behind its own count. The same block serves the save
// file and restoreSavedTowers, so a change here also changes what the towers manager is given to
// load.
void writeTowers(cWriter& out, const sSavedMission& save)
{
    out.put(int32_t(save.towers.size()));
    for (const sSavedTower& tower : save.towers)
        writeTower(out, tower);
    out.put(int32_t(save.destroyedTowers.size()));
    for (const sSavedTower& tower : save.destroyedTowers)
        writeTower(out, tower);
}

// Reads the whole save into a local and moves it to out only after the last check, so a refused
// file leaves the caller's data untouched. Fields have no tags: one that is skipped or read at the
// wrong width shifts everything after it.
bool parse(cReader& in, const sSavedMissionLimits& limits, sSavedMission& out)
{
    sSavedMission save;
    int32_t first = 0, mission = 0;
    if (!in.get(first, "version"))
        return false;
    if (first >= kOldestVersionedValue) {
        // Versions are matched exactly, not as a range: 10700 and the current one pass, and any
        // other value from 10000 up is refused, since its layout is not known here.
        if (first != kSavedGameVersion && first != kFirstVersion)
            return in.fail("unknown version " + std::to_string(first));
        save.version = first;
        if (!in.get(save.worldNumber, "world number"))
            return false;
    } else {
        save.version = 0;
        save.worldNumber = first;
    }
    if (!in.get(mission, "mission"))
        return false;
    save.mission = mission;
    // Checked before the rest because the other limits, such as wave and tower counts, were worked
    // out for this one mission and mean nothing for another.
    if (save.worldNumber != limits.worldNumber || save.mission != limits.mission)
        return in.fail("belongs to world " + std::to_string(save.worldNumber) + " mission " + std::to_string(save.mission));

    if (!in.get(save.state, "mission state") || !in.get(save.wave, "wave"))
        return false;
    // The wave is an index from zero: with 20 waves, 19 is the last one accepted. A wave count of
    // 0 means no upper bound, which is how survival is described.
    if (save.wave < 0 || (limits.waveCount > 0 && save.wave >= limits.waveCount))
        return in.fail("wave out of range: " + std::to_string(save.wave));
    if (!in.getFinite(save.baseLevel, "base box level"))
        return false;
    if (!readTowers(in, save.version, limits, save.towers, "tower") ||
        !readTowers(in, save.version, limits, save.destroyedTowers, "destroyed tower"))
        return false;
    if (!in.getFinite(save.autorepairLeft, "supply time") || !in.getFinite(save.autorepairTime, "supply time") ||
        !in.getFinite(save.godHandLeft, "supply time") || !in.getFinite(save.godHandTime, "supply time"))
        return false;
    // A save of the older layout has no such byte, so the flag keeps the default from
    // sSavedMission.
    if (save.version >= kFirstVersion && !in.getFlag(save.evilFlag, "evil-view flag"))
        return false;
    if (!in.get(save.money, "money") || !in.get(save.moneySpent, "money spent") || !in.get(save.lives, "lives") ||
        !in.get(save.unitsDestroyed, "units destroyed"))
        return false;
    // Money itself is left out of this check; a negative amount is accepted.
    if (save.moneySpent < 0 || save.lives < 0 || save.unitsDestroyed < 0)
        return in.fail("negative money spent, lives or units destroyed");

    int32_t slots = 0;
    if (!in.getCount(slots, limits.maxHeroSlots, kMinHeroRecord, "hero slot"))
        return false;
    save.heroSlots.assign(size_t(slots), cHeroTowerProperties());
    for (cHeroTowerProperties& hero : save.heroSlots)
        if (!in.getHero(hero))
            return false;
    if (save.version >= kSavedGameVersion) {
        if (!in.get(save.towersBuilt, "towers built"))
            return false;
        if (save.towersBuilt < 0)
            return in.fail("negative towers built");
    } else {
        // With 6 towers standing and 2 destroyed this gives 8. Both lists have been read by now,
        // so the sum is complete.
        save.towersBuilt = int(save.towers.size() + save.destroyedTowers.size());
    }
    // Leftover bytes mean that the file and this layout disagree somewhere, even if each value
    // passed its own check.
    if (in.left() != 0)
        return in.fail(std::to_string(in.left()) + " bytes follow the end");
    out = std::move(save);
    return true;
}

// The whole file, or false when it is missing or unreadable.
bool readFile(const std::string& path, std::string& bytes)
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    if (!files || path.empty() || !files->isExist(path))
        return false;
    std::unique_ptr<Engine::iFile> file(files->openFile(path, Engine::GENERIC_READ));
    if (!file)
        return false;
    const int32_t size = file->getSize();
    if (size < 0)
        return false;
    bytes.assign(size_t(size), '\0');
    // An empty file counts as read. It then fails in the parser at its first field, so it is
    // treated as damaged rather than as missing.
    return size == 0 || file->read(bytes.data(), uint32_t(size)) == uint32_t(size);
}

void refuse(const std::string& path, const std::string& reason)
{
    Engine::log("(WW) Saved mission \"%s\" %s; deleted, the mission starts afresh.", path.c_str(), reason.c_str());
    // Also clears the prize-box flag, since the deletion goes through deleteSavedGame.
    deleteSavedGame();
}

} // namespace

// Gathers the bounds that parse checks a save against. They come from the world as it is loaded
// now, so the world must be set up for this mission before the call.
sSavedMissionLimits getSavedMissionLimits(const cWorld& world, int mission, int maxHeroSlots)
{
    const cGameState* state = cGameState::getInstance();
    sSavedMissionLimits limits;
    limits.worldNumber = world.getWorldNumberValue();
    limits.mission = mission;
    // Survival has no last wave, so 0 switches the upper check off.
    limits.waveCount = state && state->isSurvivalMode() ? 0 : world.getWaveCount();
    // The bound is every placeable cell plus every fixed tower place. It is applied to the
    // standing and to the destroyed towers separately, not to their sum.
    limits.maxTowers = world.getPlaceableCellCount() + int(world.getTowerPlaces().size());
    limits.maxHeroSlots = maxHeroSlots;
    return limits;
}

// Builds the path from the profiles folder and the current profile's id, so each profile has one
// save. For example, folder "Profiles" and id "Ab1" give "profiles/ab1.save". An empty result
// means there is no usable profile, and the callers then act as if there were no save.
std::string getSavedGamePath()
{
    Engine::cProfile* profile = Engine::cProfile::getInstance();
    if (!profile)
        return std::string();
    std::string id;
    try {
        // A C string thrown here ends in the empty path instead of reaching the callers.
        id = profile->getCurrentProfileId();
    } catch (const char*) {
        return std::string();
    }
    std::string folder;
    Engine::iConstants* constants = Engine::iConstants::getInstance();
    if (!constants || !constants->getString("game", "profiles", folder) || folder.empty()) {
        Engine::log("(WW) The constant \"profiles\" of \"game\" is missing; saved missions go to \"%s\".",
                    kDefaultProfilesFolder);
        folder = kDefaultProfilesFolder;
    }
    if (folder.back() != '/')
        folder += '/';
    return Engine::toLowerAscii(folder + id + ".save");
}

bool hasSavedGame()
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    const std::string path = getSavedGamePath();
    return files && !path.empty() && files->isExist(path);
}

// Writes the fields in the order parse reads them, always in the current layout, whatever
// save.version says. A field added here needs a new version number and a matching branch in parse,
// or older saves would be misread.
std::string serializeSavedGame(const sSavedMission& save)
{
    cWriter out;
    out.put(int32_t(kSavedGameVersion));
    out.put(int32_t(save.worldNumber));
    out.put(int32_t(save.mission));
    out.put(int32_t(save.state));
    out.put(int32_t(save.wave));
    out.put(save.baseLevel);
    writeTowers(out, save);
    out.put(save.autorepairLeft);
    out.put(save.autorepairTime);
    out.put(save.godHandLeft);
    out.put(save.godHandTime);
    out.putFlag(save.evilFlag);
    out.put(int32_t(save.money));
    out.put(int32_t(save.moneySpent));
    out.put(int32_t(save.lives));
    out.put(int32_t(save.unitsDestroyed));
    out.put(int32_t(save.heroSlots.size()));
    for (const cHeroTowerProperties& hero : save.heroSlots)
        out.putHero(hero);
    out.put(int32_t(save.towersBuilt));
    // bytes() returns a reference, so without the move the whole buffer would be copied.
    return std::move(out.bytes());
}

// Returns false when there is no profile path, the file cannot be created or a write comes up
// short. Only exceptions of type std::string are turned into false; others pass through to the
// caller.
bool writeSavedGame(const sSavedMission& save)
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    const std::string path = getSavedGamePath();
    if (!files || path.empty())
        return false;
    // The image is complete before the file is created, so a problem while building it cannot
    // leave a half-written stream.
    const std::string bytes = serializeSavedGame(save);
    try {
        // The file manager puts the new file in place only when the stream
        // closes after every write succeeded.
        std::unique_ptr<Engine::iFile> file(files->createFile(path, true));
        if (!file)
            return false;
        if (file->write(bytes.data(), uint32_t(bytes.size())) != uint32_t(bytes.size())) {
            Engine::log("(EE) Saved mission \"%s\": the write failed; the previous save stays.", path.c_str());
            return false;
        }
    } catch (const std::string& error) {
        Engine::log("(EE) Saved mission \"%s\" not written: %s", path.c_str(), error.c_str());
        return false;
    }
    // The stream went out of scope with the try block, so it has been released before success is
    // reported.
    return true;
}

// Parses a block from memory and only logs a refusal. Unlike readSavedGame it does not touch the
// file on disk.
bool parseSavedGame(const void* data, size_t size, const sSavedMissionLimits& limits, sSavedMission& out)
{
    cReader in(data, size);
    if (parse(in, limits, out))
        return true;
    Engine::log("(EE) Saved mission refused: %s.", in.reason().c_str());
    return false;
}

// Has four outcomes: none when there is nothing to read, otherMission when the save belongs
// elsewhere and stays on disk, damaged when it was refused and deleted, and loaded. Only the last
// one fills out.
eSavedGameRead readSavedGame(const sSavedMissionLimits& limits, sSavedMission& out)
{
    const std::string path = getSavedGamePath();
    std::string bytes;
    if (!readFile(path, bytes))
        return eSavedGameRead::none;
    int worldNumber = 0, mission = 0;
    // This test must come before parse. parse would refuse another mission's save too, but that
    // path deletes the file, and the player would lose a save that is still good for its own
    // mission.
    if (readSavedGameHeader(worldNumber, mission) &&
        (worldNumber != limits.worldNumber || mission != limits.mission)) {
        Engine::log("(WW) Saved mission \"%s\" is for world %d mission %d, not world %d mission %d; not applied.",
                    path.c_str(), worldNumber, mission, limits.worldNumber, limits.mission);
        return eSavedGameRead::otherMission;
    }
    cReader in(bytes.data(), bytes.size());
    if (!parse(in, limits, out)) {
        refuse(path, in.reason());
        return eSavedGameRead::damaged;
    }
    return eSavedGameRead::loaded;
}

// Reads just enough to tell whose save it is. The version is not checked against the known ones,
// so true does not promise that the rest will parse. Both results are set only on success.
bool readSavedGameHeader(int& worldNumber, int& mission)
{
    std::string bytes;
    if (!readFile(getSavedGamePath(), bytes))
        return false;
    cReader in(bytes.data(), bytes.size());
    int32_t first = 0, world = 0, index = 0;
    if (!in.get(first, "version"))
        return false;
    if (first >= kOldestVersionedValue) {
        if (!in.get(world, "world number"))
            return false;
    } else {
        world = first;
    }
    if (!in.get(index, "mission"))
        return false;
    worldNumber = world;
    mission = index;
    return true;
}

// Opens and reads the file on each call, so the result is worth keeping rather than asking for in
// every frame.
bool isSavedGameFor(int worldNumber, int mission)
{
    int savedWorld = 0, savedMission = 0;
    return readSavedGameHeader(savedWorld, savedMission) && savedWorld == worldNumber && savedMission == mission;
}

void deleteSavedGame()
{
    // Reset even when no file exists, so a flag from the dropped mission cannot shift the wave of
    // the next save.
    s_prizeBoxTaken = false;
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    const std::string path = getSavedGamePath();
    if (files && !path.empty() && files->isExist(path))
        files->deleteFile(path);
}

void setPrizeBoxTaken(bool taken) { s_prizeBoxTaken = taken; }
bool isPrizeBoxTaken() { return s_prizeBoxTaken; }
// With the flag set, wave 5 is saved as 4. Wave 0 stays 0, because parse refuses a negative wave.
int getWaveToSave(int currentWave) { return s_prizeBoxTaken && currentWave > 0 ? currentWave - 1 : currentWave; }

// Has the manager write itself into memory and reads those bytes back with the file's own parser.
// The manager must therefore write the current tower layout, depth included, and its towers pass
// the same checks as those from a file.
bool captureSavedTowers(iSerializable& towersManager, const sSavedMissionLimits& limits, sSavedMission& save)
{
    cByteSink sink;
    if (!towersManager.save(&sink)) {
        Engine::log("(EE) Saved mission: the towers could not be written.");
        return false;
    }
    cReader in(sink.bytes().data(), sink.bytes().size());
    std::vector<sSavedTower> built, destroyed;
    // Both lists go into locals first, so a refusal in the second one does not leave save with new
    // standing towers and old destroyed ones.
    if (!readTowers(in, kSavedGameVersion, limits, built, "tower") ||
        !readTowers(in, kSavedGameVersion, limits, destroyed, "destroyed tower") ||
        (in.left() != 0 && in.fail(std::to_string(in.left()) + " bytes follow the towers"))) {
        Engine::log("(EE) Saved mission: the towers refused: %s.", in.reason().c_str());
        return false;
    }
    save.towers = std::move(built);
    save.destroyedTowers = std::move(destroyed);
    return true;
}

// The reverse of captureSavedTowers: the lists are turned back into the manager's own byte form
// and it loads them as if from a file.
bool restoreSavedTowers(const sSavedMission& save, iSerializable& towersManager)
{
    cWriter out;
    writeTowers(out, save);
    Engine::cMemoryFile file(out.bytes().data(), uint32_t(out.bytes().size()));
    return towersManager.load(&file);
}

bool captureBaseLevel(iSerializable& world, sSavedMission& save)
{
    cByteSink sink;
    float level = 0.0f;
    // The world must write exactly one float. Any other size means that its format has changed,
    // and the bytes are not interpreted.
    if (!world.save(&sink) || sink.bytes().size() != sizeof(level))
        return false;
    std::memcpy(&level, sink.bytes().data(), sizeof(level));
    if (!std::isfinite(level))
        return false;
    save.baseLevel = level;
    return true;
}

bool restoreBaseLevel(const sSavedMission& save, iSerializable& world)
{
    Engine::cMemoryFile file(&save.baseLevel, sizeof(save.baseLevel));
    return world.load(&file);
}

// Game state numbers hero slots from 1 and the list from 0, so slot 1 becomes element 0. Without a
// game state the list is left empty.
void fillSavedHeroSlots(sSavedMission& save, int count)
{
    save.heroSlots.clear();
    cGameState* state = cGameState::getInstance();
    if (!state)
        return;
    for (int slot = 1; slot <= count; ++slot)
        save.heroSlots.push_back(state->getHeroTower(slot));
}

void applySavedHeroSlots(const sSavedMission& save)
{
    cGameState* state = cGameState::getInstance();
    if (!state)
        return;
    // Sets as many slots as the save holds; slots beyond that keep their present heroes.
    for (size_t i = 0; i < save.heroSlots.size(); ++i)
        state->setHeroTower(int(i) + 1, save.heroSlots[i]);
}

sSavedTower makeSavedTower(const cTowerBase& tower)
{
    sSavedTower saved;
    saved.kind = tower.getKind();
    saved.hero = tower.getHeroProperties();
    // A tower without a node is stored with depth 0, which findSavedTowerNode resolves to the root
    // of its kind.
    saved.depth = tower.getNode() ? tower.getNode()->getDepth() : 0;
    saved.level = tower.getLevel();
    saved.ready = tower.isReady();
    saved.autorepair = tower.isAutorepair();
    saved.position = tower.getPosition();
    saved.health = tower.getHealth();
    saved.experience = tower.getExperience();
    saved.radius = tower.getRadius();
    saved.radiusSquared = tower.getRadiusSquared();
    return saved;
}

// Puts the saved values into a tower that already exists. Kind and depth are not applied here, so
// the tower must have been made from the right node first, which findSavedTowerNode finds.
bool applySavedTower(const sSavedTower& saved, cTowerBase& tower)
{
    // The tower's own reader checks its values and puts back what follows
    // from them (reload period, burn stage).
    cWriter out;
    // These are the fields of a tower record from the level on, in the same order as in
    // writeTower.
    out.put(int32_t(saved.level));
    out.putFlag(saved.ready);
    out.putFlag(saved.autorepair);
    out.put(saved.position.x);
    out.put(saved.position.y);
    out.put(saved.health);
    out.put(saved.experience);
    out.put(saved.radius);
    out.put(saved.radiusSquared);
    Engine::cMemoryFile file(out.bytes().data(), uint32_t(out.bytes().size()));
    if (!tower.load(&file))
        return false;
    // Set only after the load succeeded, so a refused record does not change the tower's hero.
    tower.getHeroProperties() = saved.hero;
    return true;
}

// Walks down from the root of the kind, taking one digit of the hero record per level. With depth
// 2 and digits 0 and 2 it goes to child 0 and then to that node's child 2. An unknown kind may
// give null, so callers must check the result.
const cNode* findSavedTowerNode(const cTowersHierarchy& tree, const sSavedTower& saved)
{
    const cNode* node = tree.getRoot(saved.kind);
    for (int step = 0; node && step < saved.depth; ++step) {
        const int digit = saved.hero.getDigit(step);
        const cNode* child = node->getChild(digit < 1 ? 0 : digit);
        // If the tree has no such branch, the deepest node reached is used, so the tower comes
        // back in a less developed form instead of being lost.
        if (!child)
            break;
        node = child;
    }
    return node;
}
