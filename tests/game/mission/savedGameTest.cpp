// The saved mission: its path, a save read back exactly, saves of another
// mission left alone, the older layout, damaged files refused and deleted,
// and a tower's values carried over into a new tower.
#include "game/gameFixture.h"
#include "game/towerTestHost.h"

#include "game/waveHost.h"

#include "game/mission/savedGame.h"
#include "game/state/cGameState.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/towers/cTowersManager.h"
#include "game/world/cWorld.h"

#include "cProfile.h"
#include "iFileManager.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

using gametest::GameFixture;

// Builds a saved tower from the values the tests vary. The rest is fixed so that two records
// differ only where a test wants it. The vertical position is x plus 0.5, so swapped coordinates
// would show up: x 100 gives y 100.5.
sSavedTower tower(int kind, const char* hero, int depth, int level, float x, float health)
{
    sSavedTower t;
    t.kind = kind;
    t.hero.fromString(hero);
    t.depth = depth;
    t.level = level;
    t.ready = true;
    // Only kind 1 gets autorepair, so the two built towers of the sample hold different values in
    // this flag and a reader that mixes up neighbouring flags cannot pass by luck.
    t.autorepair = kind == 1;
    t.position = Vector2(x, x + 0.5f);
    t.health = health;
    // The radius and its square are both stored fields, so they are given as a matching pair, 20
    // and 400.
    t.experience = 12.25f;
    t.radius = 20.0f;
    t.radiusSquared = 400.0f;
    return t;
}

// The record most tests here write and damage. Its counts and text lengths fix the byte offsets in
// the damaged-file test, so adding a tower or changing the first hero text moves those offsets
// too.
sSavedMission sample()
{
    sSavedMission s;
    s.worldNumber = 1;
    s.mission = 2;
    s.wave = 3;
    s.baseLevel = 0.75f;
    // Two built towers and one destroyed tower: an older save without a count of its own must
    // therefore answer three towers built, while this record says five.
    s.towers = {tower(0, "0 40 2 1 12", 2, 1, 100.0f, 55.5f), tower(1, "1 0 0 0 ", 0, 0, 300.0f, 80.0f)};
    s.destroyedTowers = {tower(3, "3 5 1 0 2", 1, 2, 50.0f, 0.0f)};
    s.autorepairLeft = 0.5f;
    s.autorepairTime = 1.0f;
    s.godHandLeft = -1.0f;
    s.godHandTime = 1.0f;
    s.evilFlag = true;
    s.money = 1234;
    s.moneySpent = 850;
    s.lives = 17;
    s.unitsDestroyed = 96;
    s.towersBuilt = 5;
    // One filled slot and one empty one, so both must survive the trip through the file. The digit
    // set below gives the filled slot something beyond its constructor values to carry.
    s.heroSlots = {cHeroTowerProperties(2, 300, 1, 2), cHeroTowerProperties()};
    s.heroSlots[0].setDigit(0, 1);
    return s;
}

// The bounds a save is checked against, for a mission the caller names. limitsFor(1, 2) matches
// the sample; any other pair stands for a different mission.
sSavedMissionLimits limitsFor(int world, int mission)
{
    sSavedMissionLimits limits;
    limits.worldNumber = world;
    limits.mission = mission;
    // Waves count from 0, so 9 is the last one accepted and 10 is refused.
    limits.waveCount = 10;
    // The limit itself is allowed: 16 towers pass this check and 17 do not. A count that passes
    // can still be refused for not fitting in the file.
    limits.maxTowers = 16;
    limits.maxHeroSlots = 4;
    return limits;
}

// Compares every stored field with exact equality, floats included: a save copies values and does
// not recompute them, so no tolerance is wanted. The hero record goes through its own comparison
// and is printed as text when it differs.
void expectTowerEq(const sSavedTower& a, const sSavedTower& b)
{
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_TRUE(a.hero == b.hero) << a.hero.toString() << " vs " << b.hero.toString();
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.ready, b.ready);
    EXPECT_EQ(a.autorepair, b.autorepair);
    EXPECT_EQ(a.position.x, b.position.x);
    EXPECT_EQ(a.position.y, b.position.y);
    EXPECT_EQ(a.health, b.health);
    EXPECT_EQ(a.experience, b.experience);
    EXPECT_EQ(a.radius, b.radius);
    EXPECT_EQ(a.radiusSquared, b.radiusSquared);
}

// Appends the raw bytes of a value in the machine's own order and without padding. The width comes
// from T, so callers name the type: put<int32_t> adds 4 bytes whatever the literal's type is.
template <class T>
void put(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Gives each test a running engine and a current player profile, which the path of the save
// depends on.
class SavedGameTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // The engine comes up before the profile is made; the test that swaps the constants takes
        // them down in the reverse order.
        startEngine();
        // The pointer is not kept because the profile is reached through getInstance from then on.
        new Engine::cProfile("Ada");
    }

    // The file's bytes as the mission code sees them, through the file manager.
    void writeRaw(const std::string& bytes)
    {
        // The file object is released at the end of this function, so the bytes are complete
        // before a test reads them back. The assertions below leave only this helper, not the
        // calling test.
        std::unique_ptr<Engine::iFile> file(Engine::iFileManager::getInstance()->createFile(getSavedGamePath(), true));
        ASSERT_TRUE(file);
        ASSERT_EQ(file->write(bytes.data(), uint32_t(bytes.size())), uint32_t(bytes.size()));
    }
};

TEST_F(SavedGameTest, PathIsThePlayersIdInTheProfilesFolder)
{
    const std::string path = getSavedGamePath();
    // The length check fixes the player's id at eight characters without tying the test to one id.
    // It comes first so that the substr below has enough text to cut from.
    ASSERT_EQ(path.size(), std::string("profiles/00000000.save").size()) << path;
    // rfind with position 0 looks at the start of the text only, which makes it a prefix test.
    EXPECT_EQ(path.rfind("profiles/", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 5), ".save");
    EXPECT_FALSE(hasSavedGame());
}

TEST_F(SavedGameTest, AMissingProfilesConstantFallsBackToTheDefaultFolder)
{
    // The profile goes before the engine that it was created under, and a new one is made once the
    // engine is back.
    delete Engine::cProfile::getInstance();
    stopEngine();
    // The constants are replaced while the engine is down, so the next start finds a file that has
    // no profiles folder in it.
    writeData("sys/constants.xml", "<root><game app_directory=\"QMGameTest\"/></root>");
    startEngine();
    new Engine::cProfile("Ada");
    // Clearing the log here means the warning checked below has to come from asking for the path,
    // not from the engine's start.
    m_log.clear();
    const std::string path = getSavedGamePath();
    EXPECT_EQ(path.rfind("profiles/", 0), 0u) << path;
    EXPECT_TRUE(logged("(WW)") && logged("\"profiles\""));
    // The fallback folder must be usable and not just named: a save has to go in and come out
    // again.
    ASSERT_TRUE(writeSavedGame(sample()));
    sSavedMission read;
    EXPECT_EQ(readSavedGame(limitsFor(1, 2), read), eSavedGameRead::loaded);
}

TEST_F(SavedGameTest, ASaveReadsBackExactly)
{
    const sSavedMission saved = sample();
    ASSERT_TRUE(writeSavedGame(saved));
    ASSERT_TRUE(hasSavedGame());
    EXPECT_TRUE(isSavedGameFor(1, 2));

    // Read into a fresh record, so each value checked below comes from the file or is a default,
    // never left over from the saved one.
    sSavedMission read;
    ASSERT_EQ(readSavedGame(limitsFor(1, 2), read), eSavedGameRead::loaded);
    EXPECT_EQ(read.version, kSavedGameVersion);
    EXPECT_EQ(read.worldNumber, 1);
    EXPECT_EQ(read.mission, 2);
    // The sample leaves the state alone, so this is the default value carried through the file.
    EXPECT_EQ(read.state, 0);
    EXPECT_EQ(read.wave, 3);
    EXPECT_EQ(read.baseLevel, 0.75f);
    ASSERT_EQ(read.towers.size(), 2u);
    for (size_t i = 0; i < read.towers.size(); ++i)
        expectTowerEq(read.towers[i], saved.towers[i]);
    ASSERT_EQ(read.destroyedTowers.size(), 1u);
    expectTowerEq(read.destroyedTowers[0], saved.destroyedTowers[0]);
    EXPECT_EQ(read.autorepairLeft, 0.5f);
    EXPECT_EQ(read.godHandLeft, -1.0f);
    EXPECT_TRUE(read.evilFlag);
    EXPECT_EQ(read.money, 1234);
    EXPECT_EQ(read.moneySpent, 850);
    EXPECT_EQ(read.lives, 17);
    EXPECT_EQ(read.unitsDestroyed, 96);
    ASSERT_EQ(read.heroSlots.size(), 2u);
    EXPECT_TRUE(read.heroSlots[0] == saved.heroSlots[0]);
    EXPECT_TRUE(read.heroSlots[1].isEmpty());
    EXPECT_EQ(read.towersBuilt, 5);
    // Reading keeps the file: the mission writes it again at the next wave.
    EXPECT_TRUE(hasSavedGame());
}

// Writing a save must not touch the old file until the new bytes are complete. A child process
// dies in the middle of a write, and the parent then has to find the earlier save whole.
TEST_F(SavedGameTest, AWriteKilledHalfwayLeavesThePreviousSave)
{
    ASSERT_TRUE(writeSavedGame(sample()));
    sSavedMission next = sample();
    // Wave and money differ from the first save, so the checks can tell which one was read: 3 and
    // 1234 for the old, 4 and 99 for the new.
    next.wave = 4;
    next.money = 99;
    const std::string bytes = serializeSavedGame(next);
    // A separate process is needed because the kill must end the writer without ending the test.
    // The child inherits the engine and the profile, so it opens the same path.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The stream a save writes through, killed with half its bytes out.
        Engine::iFile* file = Engine::iFileManager::getInstance()->createFile(getSavedGamePath(), true);
        file->write(bytes.data(), uint32_t(bytes.size() / 2));
        // SIGKILL cannot be caught, so no destructor, flush or close runs for the open file.
        kill(getpid(), SIGKILL);
        // Reached only if the signal could not be sent. A normal exit then fails the WIFSIGNALED
        // check in the parent, and _exit keeps the child from running on into the rest of the
        // test.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    sSavedMission read;
    ASSERT_EQ(readSavedGame(limitsFor(1, 2), read), eSavedGameRead::loaded);
    EXPECT_EQ(read.wave, 3);
    EXPECT_EQ(read.money, 1234);
    // Whatever the killed write left behind must not block the next complete save.
    ASSERT_TRUE(writeSavedGame(next));
    ASSERT_EQ(readSavedGame(limitsFor(1, 2), read), eSavedGameRead::loaded);
    EXPECT_EQ(read.money, 99);
}

TEST_F(SavedGameTest, ASaveOfAnotherMissionIsNotApplied)
{
    ASSERT_TRUE(writeSavedGame(sample()));
    // The three differ from the saved world 1, mission 2 in the mission only, in the world only,
    // and in both, so each number has to be compared by itself.
    const sSavedMissionLimits others[] = {limitsFor(1, 3), limitsFor(2, 2), limitsFor(0, 0)};
    for (const sSavedMissionLimits& limits : others) {
        sSavedMission read;
        // A marker no save here contains: if it is still there afterwards, the record was not
        // written to.
        read.money = -5;
        EXPECT_EQ(readSavedGame(limits, read), eSavedGameRead::otherMission);
        EXPECT_EQ(read.money, -5) << "nothing of the other mission is handed out";
        EXPECT_FALSE(isSavedGameFor(limits.worldNumber, limits.mission));
    }
    EXPECT_TRUE(hasSavedGame()) << "the mission selector decides what becomes of it";
}

TEST_F(SavedGameTest, TheOlderLayoutHasNoVersionDepthOrEvilFlag)
{
    // A current save first: nothing of its version may carry over.
    ASSERT_TRUE(writeSavedGame(sample()));
    // The same record is used for both reads, so a version, evil flag or slot that the older
    // layout lacks must be reset by the reader and not kept from this first save.
    sSavedMission read;
    ASSERT_EQ(readSavedGame(limitsFor(1, 2), read), eSavedGameRead::loaded);

    // The old bytes are put together by hand, since the current writer puts out only the current
    // layout. The order of these lines is the file format itself.
    std::string bytes;
    put<int32_t>(bytes, 9); // world number
    put<int32_t>(bytes, 0); // mission
    put<int32_t>(bytes, 0); // state
    put<int32_t>(bytes, 4); // wave
    put<float>(bytes, 0.5f);
    put<int32_t>(bytes, 1); // one tower: no depth field
    // The tower's kind. In the current layout the depth would come between the hero text and the
    // level; here the level follows the text at once.
    put<int32_t>(bytes, 2);
    put<int32_t>(bytes, 0); // empty hero text
    put<int32_t>(bytes, 2); // level
    bytes += '\1';
    bytes += '\0';
    // Position x and y, health, experience, radius and its square. The checks below find 30 as the
    // health, the third of the six.
    for (float v : {10.0f, 20.0f, 30.0f, 4.0f, 20.0f, 400.0f})
        put<float>(bytes, v);
    put<int32_t>(bytes, 0); // destroyed towers
    // What is left and the full time for autorepair, then the same pair for the god hand.
    for (float v : {-1.0f, 1.0f, -1.0f, 1.0f})
        put<float>(bytes, v);
    // No evil-view byte.
    for (int32_t v : {500, 20, 8, 30, 0})
        put<int32_t>(bytes, v);
    writeRaw(bytes);

    int world = -1, mission = -1;
    // The header alone names the mission, without any limits. The first number of this file is
    // already the world, where a current save has its version, so the reader must tell the two
    // layouts apart by that number.
    ASSERT_TRUE(readSavedGameHeader(world, mission));
    EXPECT_EQ(world, 9);
    EXPECT_EQ(mission, 0);
    ASSERT_EQ(readSavedGame(limitsFor(9, 0), read), eSavedGameRead::loaded);
    EXPECT_EQ(read.version, 0);
    EXPECT_EQ(read.wave, 4);
    ASSERT_EQ(read.towers.size(), 1u);
    EXPECT_EQ(read.towers[0].kind, 2);
    EXPECT_EQ(read.towers[0].depth, 0);
    EXPECT_EQ(read.towers[0].level, 2);
    EXPECT_EQ(read.towers[0].health, 30.0f);
    EXPECT_FALSE(read.evilFlag);
    EXPECT_EQ(read.money, 500);
    EXPECT_EQ(read.lives, 8);
    EXPECT_TRUE(read.heroSlots.empty());
    EXPECT_EQ(read.towersBuilt, 1) << "the towers the save holds";

    // Written again, it takes the current layout.
    read.worldNumber = 9;
    ASSERT_TRUE(writeSavedGame(read));
    sSavedMission again;
    ASSERT_EQ(readSavedGame(limitsFor(9, 0), again), eSavedGameRead::loaded);
    EXPECT_EQ(again.version, kSavedGameVersion);
    EXPECT_EQ(again.towers[0].health, 30.0f);
}

// The first versioned layout ends with the hero slots: it is read, and the
// towers it holds stand for the towers built.
TEST_F(SavedGameTest, TheFirstVersionHasNoTowersBuilt)
{
    // Made from a current save by changing its two ends: the version at the front and the last
    // field at the back. Everything between is the same in both layouts.
    std::string bytes = serializeSavedGame(sample());
    const int32_t first = 10700;
    std::memcpy(bytes.data(), &first, sizeof(first));
    // The towers built are the last 4 bytes. With the current version the same cut would be
    // refused as a file that ends early.
    bytes.resize(bytes.size() - 4);
    writeRaw(bytes);
    sSavedMission read;
    ASSERT_EQ(readSavedGame(limitsFor(1, 2), read), eSavedGameRead::loaded);
    EXPECT_EQ(read.version, 10700);
    EXPECT_TRUE(read.evilFlag);
    EXPECT_EQ(read.heroSlots.size(), 2u);
    // Two built plus one destroyed. The sample's own figure of 5 was cut off with the last field.
    EXPECT_EQ(read.towersBuilt, 3);
}

TEST_F(SavedGameTest, DamagedSavesAreDeletedAndTheMissionStartsAfresh)
{
    const std::string good = serializeSavedGame(sample());
    // Offsets into the sample's bytes: version, world, mission, state, wave,
    // base level, then the built-tower count.
    constexpr size_t kTowerCount = 24;
    // Seven fields of 4 bytes come before it: six header fields fill bytes 0 to 23 and the count
    // fills 24 to 27.
    constexpr size_t kFirstTowerKind = 28;
    // Answers a copy of the good save with one value overwritten in place. The value's type
    // decides how many bytes change, which is why the cases spell out int32_t; a wider type would
    // spoil the next field as well.
    const auto with = [&](size_t offset, auto value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + offset, &value, sizeof(value));
        return bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A hero text is stored as a 4-byte length and then its characters: 4 + 11 = 15 bytes for the
    // first tower.
    const size_t heroLength = 4 + std::string("0 40 2 1 12").size();
    // Kind, hero text and depth come before the level: 28 + 4 + 15 + 4 = 51. The health case adds
    // 6 for the level and the two flags and 8 for the position, which lands on byte 65.
    const size_t firstTowerLevel = kFirstTowerKind + 4 + heroLength + 4;

    // Each case carries a part of the warning it must cause, so a file refused for some other
    // reason does not count as a pass.
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Some cases differ only in which check stops them. Of 16 allowed towers, 17 breaks the limit,
    // while 15 keeps it but needs more bytes than the file has. Cutting 7 bytes takes the 4 of the
    // last field and 3 of the last hero slot; cutting 2 leaves the slots whole.
    const Case cases[] = {
        {"empty", std::string(), "ends early at the version"},
        {"truncated in the header", good.substr(0, 6), "ends early at the world number"},
        {"truncated in a tower", good.substr(0, kFirstTowerKind + 10), "tower count 2 larger than the file"},
        {"truncated in the hero slots", good.substr(0, good.size() - 7), "hero record"},
        {"truncated in the towers built", good.substr(0, good.size() - 2), "towers built"},
        {"negative towers built", with(good.size() - 4, int32_t(-1)), "negative towers built"},
        {"unknown version", with(0, int32_t(10702)), "unknown version 10702"},
        {"negative tower count", with(kTowerCount, int32_t(-1)), "tower count -1 out of range"},
        {"tower count above the places", with(kTowerCount, int32_t(17)), "tower count 17 out of range"},
        {"tower count beyond the file", with(kTowerCount, int32_t(15)), "larger than the file"},
        {"wave beyond the mission", with(16, int32_t(10)), "wave out of range: 10"},
        {"negative wave", with(16, int32_t(-1)), "wave out of range: -1"},
        {"tower kind unknown", with(kFirstTowerKind, int32_t(4)), "tower kind out of range: 4"},
        {"hero text too long", with(kFirstTowerKind + 4, int32_t(1 << 30)), "hero record"},
        {"tower level 3", with(firstTowerLevel, int32_t(3)), "tower level out of range: 3"},
        {"tower health not a number", with(firstTowerLevel + 6 + 8, nan), "tower health is not a number"},
        {"trailing bytes", good + "x", "1 bytes follow the end"},
    };
    // Each round writes its own file, because the refusal in the round before has deleted the last
    // one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.bytes);
        // Without this a warning from an earlier case could satisfy the check.
        m_log.clear();
        sSavedMission read;
        read.money = -5;
        EXPECT_EQ(readSavedGame(limitsFor(1, 2), read), eSavedGameRead::damaged);
        EXPECT_EQ(read.money, -5);
        EXPECT_FALSE(hasSavedGame());
        EXPECT_TRUE(logged("(WW)") && logged(c.reason)) << (m_log.empty() ? std::string() : m_log.back());
    }

    // Every shorter piece of a good file is refused, never read past its end.
    const sSavedMissionLimits limits = limitsFor(1, 2);
    // Parsed from memory with a shortened size, so every possible cut is tried without touching
    // the disk, from no bytes at all to all but the last one.
    for (size_t size = 0; size < good.size(); ++size) {
        sSavedMission read;
        EXPECT_FALSE(parseSavedGame(good.data(), size, limits, read)) << size;
    }
    sSavedMission read;
    // The full size passes with the same limits, which shows that the refusals above came from the
    // length alone.
    EXPECT_TRUE(parseSavedGame(good.data(), good.size(), limits, read));
}

TEST_F(SavedGameTest, HeroSlotsComeFromAndGoBackToTheGameState)
{
    // The fill and apply functions are not handed the state but find the live one themselves, so
    // it has to exist before they are called.
    cGameState state;
    state.setHeroTower(1, cHeroTowerProperties(2, 300, 1, 2));
    state.setHeroTower(2, cHeroTowerProperties(0, 10, 0, 1));
    sSavedMission save;
    // Slots are numbered from 1 in the state and from 0 in the record: slot 1 goes to
    // heroSlots[0]. Asking for three saves slot 3 as an empty entry instead of leaving it out.
    fillSavedHeroSlots(save, 3);
    ASSERT_EQ(save.heroSlots.size(), 3u);
    EXPECT_EQ(save.heroSlots[0].m_experience, 300u);
    EXPECT_TRUE(save.heroSlots[2].isEmpty());
    ASSERT_TRUE(writeSavedGame(save));

    // One slot is emptied and the other gets a different hero, so the values checked at the end
    // can only have come from the save.
    state.setHeroTower(1, cHeroTowerProperties());
    state.setHeroTower(2, cHeroTowerProperties(3, 1, 0, 0));
    sSavedMission read;
    // The record's world and mission were never set, so the limits take them from it; otherwise
    // the save would count as one of another mission.
    sSavedMissionLimits limits = limitsFor(save.worldNumber, save.mission);
    ASSERT_EQ(readSavedGame(limits, read), eSavedGameRead::loaded);
    applySavedHeroSlots(read);
    EXPECT_TRUE(state.getHeroTower(1) == cHeroTowerProperties(2, 300, 1, 2));
    EXPECT_TRUE(state.getHeroTower(2) == cHeroTowerProperties(0, 10, 0, 1));

    // More slots than the towers bar has: the save is refused.
    limits.maxHeroSlots = 2;
    EXPECT_EQ(readSavedGame(limits, read), eSavedGameRead::damaged);
}

TEST_F(SavedGameTest, DeletingClearsThePrizeBoxFlag)
{
    setPrizeBoxTaken(true);
    // While the flag is set, the wave before the current one is saved: 5 gives 4. Wave 0 has none
    // before it and stays 0.
    EXPECT_EQ(getWaveToSave(5), 4);
    EXPECT_EQ(getWaveToSave(0), 0);
    ASSERT_TRUE(writeSavedGame(sample()));
    deleteSavedGame();
    EXPECT_FALSE(hasSavedGame());
    EXPECT_FALSE(isPrizeBoxTaken());
    // With the flag gone the current wave is saved again, so deleting a save also ends its effect
    // on the next one.
    EXPECT_EQ(getWaveToSave(5), 5);
}

TEST(SavedTowerTest, ATowerComesBackOnItsNodeWithItsValues)
{
    const auto tree = towertest::parse(R"(<root><towers sell_coefficient="0.5" repair_coefficient="0.5">
        <a tower_name="gun" health="200 300 400" attack_speed="1 1 1" attack_radius="90 100 110">
          <a tower_name="gun2" health="250 350 450" attack_speed="1 1 1" attack_radius="90 100 110">
            <a tower_name="gun3" health="1 1 1"/><b tower_name="gun4" health="500 600 700"/></a>
          <b tower_name="gun5" health="1 1 1"/></a>
        </towers></root>)");
    cTowersHierarchy hierarchy(tree.get());
    // The path to "gun4": from the root "gun" to its first child "gun2", then to that one's second
    // child. Two steps below the root give depth 2.
    const cNode* deep = hierarchy.getRoot(0)->getChild(0)->getChild(1);
    ASSERT_TRUE(deep);

    cTowerBase original(nullptr, 0, deep);
    original.getHeroProperties().fromString("0 70 2 1 01");
    original.setLevel(1);
    original.setPosition(Vector2(64.0f, 96.0f));
    // The damage takes the health below its full value, so a restored tower that was merely set up
    // anew at level 1 would not match.
    original.hit(100.0f, Vector2(64.0f, 96.0f));
    const sSavedTower saved = makeSavedTower(original);
    EXPECT_EQ(saved.depth, 2);

    // The digits "01": the first below 1 takes child 0, then child 1.
    const cNode* node = findSavedTowerNode(hierarchy, saved);
    EXPECT_EQ(node, deep);
    cTowerBase restored(nullptr, saved.kind, node);
    // The node is chosen first and the tower is made on it; applying the save then fills in the
    // level, health, position and hero values.
    ASSERT_TRUE(applySavedTower(saved, restored));
    EXPECT_EQ(restored.getLevel(), 1);
    EXPECT_EQ(restored.getHealth(), original.getHealth());
    EXPECT_EQ(restored.getPosition().x, 64.0f);
    EXPECT_TRUE(restored.getHeroProperties() == original.getHeroProperties());

    sSavedTower bad = saved;
    // Each node lists three values per attribute, so levels run from 0 to 2. The refused record
    // must leave the tower at the level it had.
    bad.level = 5;
    EXPECT_FALSE(applySavedTower(bad, restored));
    EXPECT_EQ(restored.getLevel(), 1);
    sSavedTower other = saved;
    // The tree has a single root, kind 0, so kind 3 has nowhere to stand and the lookup answers
    // null.
    other.kind = 3;
    EXPECT_EQ(findSavedTowerNode(hierarchy, other), nullptr);
}

// The towers manager's own save and load carry its towers into the record and
// back; an older save's towers reach it with depth 0, on their kind's root.
TEST(SavedTowersManagerTest, TowersGoThroughTheManagersOwnShare)
{
    const auto tree = towertest::parse(R"(<root><towers sell_coefficient="0.5" repair_coefficient="0.5">
        <a tower_name="gun" health="200 300 400" attack_speed="1 1 1" attack_radius="90 100 110">
          <a tower_name="gun2" health="250 350 450" attack_speed="1 1 1" attack_radius="90 100 110">
            <a tower_name="gun3" health="1 1 1"/><b tower_name="gun4" health="500 600 700"/></a></a>
        <b tower_name="frost" health="100 100 100" attack_speed="1 1 1" attack_radius="80 80 80"/>
        </towers></root>)");
    cTowersHierarchy hierarchy(tree.get());
    // The manager is not given the hierarchy, so restored towers find their nodes through this
    // global. It points at a local object and is cleared again before that object goes.
    g_towersHierarchy = &hierarchy;
    // Log output is swallowed for the length of the test, and the earlier sink is kept so that it
    // can be put back.
    const Engine::LogSink previous = Engine::setLogSink([](std::string_view, std::string_view) {});
    {
        sSavedMission save;
        // The first tower sits two steps deep on the path "01". The second has no digits and depth
        // 0, so it belongs on the root of kind 1.
        save.towers = {tower(0, "0 70 2 1 01", 2, 1, 96.0f, 420.0f), tower(1, "1 0 0 0 ", 0, 2, 160.0f, 55.0f)};
        save.destroyedTowers = {tower(0, "0 0 0 0 ", 0, 0, 32.0f, 0.0f)};
        cTowersManager manager(nullptr, nullptr);
        ASSERT_TRUE(restoreSavedTowers(save, manager));
        ASSERT_EQ(manager.getBuiltTowers().size(), 2u);
        EXPECT_EQ(manager.getBuiltTowers()[0]->getNode(), hierarchy.getRoot(0)->getChild(0)->getChild(1));

        sSavedMissionLimits limits;
        limits.maxTowers = 8;
        sSavedMission again;
        // The towers are read back out of the manager into an empty record, so a match with the
        // first record proves both directions at once.
        ASSERT_TRUE(captureSavedTowers(manager, limits, again));
        ASSERT_EQ(again.towers.size(), 2u);
        ASSERT_EQ(again.destroyedTowers.size(), 1u);
        for (size_t i = 0; i < 2; ++i)
            expectTowerEq(again.towers[i], save.towers[i]);
        expectTowerEq(again.destroyedTowers[0], save.destroyedTowers[0]);

        // More towers than the mission has places: refused, record unchanged.
        limits.maxTowers = 1;
        EXPECT_FALSE(captureSavedTowers(manager, limits, again));
        EXPECT_EQ(again.towers.size(), 2u);
    }
    Engine::setLogSink(previous);
    g_towersHierarchy = nullptr;
}

// The limits a save is checked against come from the mission the world has
// loaded: the shipped first mission of the first world.
class SavedMissionLimitsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // The shipped files are copied into the test's own data folder before the engine starts,
        // so the limits are checked on real mission data.
        for (const char* path : {"game/game_configs.xml", "game/worlds.xml", "game/survival_mode_params.xml",
                                 "game/levels/world_0.xml"}) {
            std::ifstream in(std::string(QM_SOURCE_DIR) + "/data/" + path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            writeData(path, text.str());
        }
        startEngine();
        m_state = std::make_unique<cGameState>();
        // The world table is read through the running engine, so this comes last.
        cWorld::loadWorldTable();
    }
    void TearDown() override
    {
        // The state is released while the engine still runs; left to the member's destructor it
        // would go only after the base class had shut down.
        m_state.reset();
        GameFixture::TearDown();
    }
    std::unique_ptr<cGameState> m_state;
};

TEST_F(SavedMissionLimitsTest, LimitsComeFromTheLoadedMission)
{
    // Declared before the world, so it outlives the world that holds a pointer to it.
    gametest::cScriptHost host;
    cWorld world;
    world.setHost(&host);
    // The world is selected first, because a mission number means something only within a world.
    ASSERT_TRUE(world.selectWorld(0, false));
    ASSERT_TRUE(world.loadMission(1));
    const sSavedMissionLimits limits = getSavedMissionLimits(world, 1, 4);
    EXPECT_EQ(limits.worldNumber, world.getWorldNumberValue());
    EXPECT_EQ(limits.mission, 1);
    EXPECT_EQ(limits.waveCount, world.getWaveCount());
    EXPECT_GT(limits.waveCount, 0);
    // Towers may stand on free cells and on the fixed places, so the limit is the sum of both.
    EXPECT_EQ(limits.maxTowers, world.getPlaceableCellCount() + int(world.getTowerPlaces().size()));
    EXPECT_GT(limits.maxTowers, 0);
    EXPECT_EQ(limits.maxHeroSlots, 4);

    m_state->setSurvivalMode(true);
    // A count of 0 means that there is no upper limit for the wave, not that no wave is allowed.
    EXPECT_EQ(getSavedMissionLimits(world, 1, 4).waveCount, 0) << "survival waves never run out";
}

} // namespace
