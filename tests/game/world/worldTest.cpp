// The world table, level files and mission loading, through the real file
// and resource managers.
#include "game/gameFixture.h"
#include "game/waveHost.h"

#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "game/world/cBox.h"
#include "game/world/cMissionManager.h"
#include "game/world/cPath.h"
#include "game/world/cWave.h"
#include "game/world/cWorld.h"

#include "iFile.h"
#include "cXML.h"
#include "iResourceManager.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using gametest::cScriptHost;
using gametest::GameFixture;

// A growing byte buffer read back from its start.
class cBufferFile : public Engine::iFile {
public:
    // The size of all that was written, wherever the read position stands.
    int32_t getSize() override { return int32_t(bytes.size()); }
    // The origin argument is ignored: the offset counts from the start of the buffer.
    int32_t seek(int32_t offset, int) override
    {
        position = size_t(offset);
        return 0;
    }
    uint32_t read(void* buffer, uint32_t count) override
    {
        // Clamping the position to the size keeps the unsigned subtraction from wrapping. Asking
        // for 10 bytes with 4 left gives 4, and at the end it gives 0.
        const uint32_t n = uint32_t(std::min<size_t>(count, bytes.size() - std::min(position, bytes.size())));
        std::memcpy(buffer, bytes.data() + position, n);
        position += n;
        return n;
    }
    uint32_t write(const void* buffer, uint32_t count) override
    {
        // Writing appends and leaves the read position alone.
        bytes.append(static_cast<const char*>(buffer), count);
        return count;
    }
    void close() override {}

    std::string bytes;
    size_t position = 0;
};

// The order of these entries sets the world index, so number 300 has index 2 and comes before
// number 2.
const char kConfigs[] = R"(<game_configs><worlds>
    <world world_number="0"/><world world_number="1"/><world world_number="300"/><world world_number="2"/>
</worlds></game_configs>)";

// World 1 has no node: later worlds must keep their own files.
const char kWorlds[] = R"(<w game_over_color="FF808080">
    <cell texture="c.png" rect="0 0 66 66" frames="3" cell_size="64"/>
    <worlds>
        <world world_number="0" path="game/w0.xml" units_path="game/units0.xml"><title string="T0"/></world>
        <world world_number="300" path="game/w300.xml" units_path="game/units300.xml"/>
        <world world_number="2" path="game/w2.xml" units_path="game/units2.xml"/>
    </worlds></w>)";

// The background text starts inside the opening tag: it supplies the attributes of the background
// element, the closing bracket and then its children.
std::string mission(const std::string& attributes, const std::string& background, const std::string& waves)
{
    return "<mission " + attributes + "><background " + background + "</background><waves>" + waves +
           "</waves></mission>";
}

// The 1024 by 768 picture with cells of 64 gives a grid of 16 columns and 12 rows. Path 3 has just
// the three points a path needs, so removing one makes it invalid. The object ids run past the
// three prototypes on purpose.
const char kGoodBackground[] = R"(mask="game/w0.mask" box_exploding_pos="900 400">
    <background texture="map.png" rect="0 0 1024 768"/>
    <extra_tower_places><p position="960 400"/></extra_tower_places>
    <pathes>
        <path id="0"><p point="-50 100"/><p point="100 100"/><p point="500 100"/><p point="900 400"/></path>
        <path id="3"><p point="0 -60"/><p point="0 300"/><p point="900 400"/></path>
    </pathes>
    <objectslist><o texture="tree.png"/><o texture="rock.png"/><o texture="hut.png"/></objectslist>
    <objects><o id="1" position="10 10"/><o id="4" position="20 20"/></objects>
    <base count="3" timeout="0.25"><box texture="b.png" rect="0 0 80 80"/></base>
)";

// The middle wave holds only an unknown unit, so two of the three waves remain after loading.
const char kGoodWaves[] = R"(
    <wave><enemies><g enemy_id="soldier" count="5" delta_time="1"/><g enemy_id="fighter" count="2" path_id="3"/></enemies></wave>
    <wave><enemies><g enemy_id="dragon" count="5"/></enemies></wave>
    <wave><enemies><g enemy_id="tank_heavy" count="1" boss="1"/></enemies></wave>
)";

class WorldTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Only the files are written here. The engine starts in start(), so a test can add or
        // replace files before anything reads them.
        writeData("game/game_configs.xml", kConfigs);
        writeData("game/worlds.xml", kWorlds);
    }
    void TearDown() override
    {
        // The world goes before the state and the engine it works with.
        m_world.reset();
        m_state.reset();
        GameFixture::TearDown();
    }
    // Call it once the test's files are in place. The world table is static and is read again at
    // each start, before a cWorld is built on it.
    void start()
    {
        startEngine();
        m_state = std::make_unique<cGameState>();
        cWorld::loadWorldTable();
        m_world = std::make_unique<cWorld>();
        m_world->setHost(&m_host);
        // A fixed seed makes the survival draws the same on every run.
        m_world->setSeedSource([] { return 4242; });
    }
    // Writes a mask with one byte for each cell, row by row, so setCell is row * 16 + column. Only
    // that cell is placeable.
    void writeMask(const std::string& path, int setCell)
    {
        std::string bytes(16 * 12, '\0');
        bytes[size_t(setCell)] = 1;
        writeData(path, bytes);
    }

    // The world is given its address in start(), and TearDown resets the world while this still
    // exists.
    cScriptHost m_host;
    std::unique_ptr<cGameState> m_state;
    std::unique_ptr<cWorld> m_world;
};

TEST_F(WorldTest, WorldTableKeepsOneEntryPerWorldIndex)
{
    writeData("game/w0.xml", "<r/>");
    start();
    // The table follows the configured order 0, 1, 300, 2 but holds only as many entries as
    // worlds.xml has: index 2 is world 300, and world 2 falls off the end.
    ASSERT_EQ(cWorld::getWorldCount(), 3) << "three worlds.xml entries, four configured";
    EXPECT_EQ(cWorld::getWorldNumber(2), 300);
    EXPECT_EQ(cWorld::getWorldNumber(9), 300) << "clamped to the last";
    EXPECT_EQ(cWorld::findWorldIndex(300), 2);
    EXPECT_EQ(cWorld::findWorldIndex(2), -1);
    EXPECT_EQ(m_world->getUnitsPath(0), "game/units0.xml");
    EXPECT_EQ(m_world->getUnitsPath(1), "") << "world 1 has no node";
    EXPECT_EQ(m_world->getUnitsPath(2), "game/units300.xml") << "not shifted onto world 1";

    ASSERT_TRUE(m_world->selectWorld(0, false));
    EXPECT_EQ(m_world->getTitle(), L"T0");
    EXPECT_EQ(m_world->getNextWorldNumber(), 1);
    m_world->selectWorld(1, false);
    EXPECT_EQ(m_world->getNextWorldNumber(), -1) << "300 is passed over; nothing after it in the table";
    // Index 3 equals the count, the first one out of range. Unlike getWorldNumber, selecting does
    // not clamp.
    EXPECT_FALSE(m_world->selectWorld(3, false));
    EXPECT_TRUE(logged("World index 3 not found."));
}

TEST_F(WorldTest, LoadingAMissionSetsEverythingItNames)
{
    writeData("game/w0.xml", "<root sound=\"\">" +
                                 mission(R"(lives="12" money_start="450" money_finish="5 3 1")", kGoodBackground,
                                     kGoodWaves) +
                                 "</root>");
    // Row 2, column 5, which is byte 37 of 192.
    writeMask("game/w0.mask", 2 * 16 + 5);
    start();
    ASSERT_TRUE(m_world->selectWorld(0, false));
    ASSERT_EQ(m_world->getMissionCount(), 1);
    ASSERT_TRUE(m_world->loadMission(0));

    EXPECT_EQ(m_state->getMoney(), 450);
    EXPECT_EQ(m_state->m_lives, 12);
    // The starting lives are also kept in the state, apart from m_lives, which falls during play.
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_MISSION_LIVES_START), 0), 12);
    EXPECT_EQ(m_world->getStarRewards().get(0), 5);
    EXPECT_EQ(m_world->getStarRewards().get(2), 1);

    EXPECT_EQ(m_world->getColumns(), 16);
    EXPECT_EQ(m_world->getRows(), 12);
    // The extra tower place is not a cell and does not count here.
    EXPECT_EQ(m_world->getPlaceableCellCount(), 1);
    // 330 / 64 gives column 5 and 188 / 64 gives row 2, the cell set in the mask. The next check
    // is one column to the right.
    EXPECT_TRUE(m_world->isPlaceable(Vector2(5 * 64 + 10, 2 * 64 + 60)));
    EXPECT_FALSE(m_world->isPlaceable(Vector2(6 * 64 + 10, 2 * 64 + 10)));
    // The extra place: strictly within half a cell.
    EXPECT_TRUE(m_world->isPlaceable(Vector2(960 + 31.9f, 400)));
    EXPECT_FALSE(m_world->isPlaceable(Vector2(960 + 32, 400)));
    Vector2 point(5 * 64 + 3, 2 * 64 + 3);
    // Moves the point to the centre of its cell, here (352, 160).
    m_world->snapToPlace(point);
    EXPECT_FLOAT_EQ(point.x, 5 * 64 + 32);
    EXPECT_FLOAT_EQ(point.y, 2 * 64 + 32);

    ASSERT_NE(m_world->findPath(3), nullptr);
    // Three points are turned into a dense run of samples.
    EXPECT_GT(m_world->findPath(3)->getSampleCount(), 100);
    EXPECT_EQ(m_world->findPath(7), nullptr);
    EXPECT_TRUE(logged("(EE) Path id 7 not found."));
    EXPECT_EQ(m_world->getWaveCount(), 2) << "a wave of unknown units is dropped";
    EXPECT_EQ(m_world->getMissionManager()->getPlacementCount(), 2u);
    // Object id 1 is within the three prototypes, and id 4 gives 4 % 3 = 1.
    EXPECT_EQ(m_world->getMissionManager()->getPlacementPrototype(0), 1);
    EXPECT_EQ(m_world->getMissionManager()->getPlacementPrototype(1), 1) << "ids wrap over the prototypes";

    m_world->startWave(0);
    // Sixty steps bring the clock to the soldier due at 1 s; the second fighter has not left by
    // then.
    for (int i = 0; i < 60; ++i)
        m_world->update(1.0f / 60.0f);
    EXPECT_EQ(m_host.spawns.size(), 3u) << "a soldier at 0 and 1 s, a fighter at 0";
}

TEST_F(WorldTest, AMaskOfTheWrongSizeLeavesEveryCellPlaceable)
{
    writeData("game/w0.xml", "<root>" + mission(R"(lives="1")", kGoodBackground, kGoodWaves) + "</root>");
    // Ten bytes instead of 192. The mask is then not used, but the mission still loads.
    writeData("game/w0.mask", std::string(10, '\1'));
    start();
    m_world->selectWorld(0, false);
    ASSERT_TRUE(m_world->loadMission(0));
    EXPECT_EQ(m_world->getPlaceableCellCount(), 16 * 12);
}

TEST_F(WorldTest, MissionsAreIndexedInTagOrder)
{
    // Builds a mission under another tag by renaming the closing tag, found from the end, and the
    // seven letters after the opening bracket.
    auto tagged = [](const std::string& tag, const char* lives) {
        std::string text = mission(lives, kGoodBackground, kGoodWaves);
        text.replace(text.rfind("</mission>"), 10, "</" + tag + ">");
        return text.replace(1, 7, tag);
    };
    writeData("game/w0.xml", "<root>" + tagged("b", R"(lives="7")") + tagged("a", R"(lives="3")") + "</root>");
    start();
    m_world->selectWorld(0, false);
    ASSERT_TRUE(m_world->loadMission(0));
    // The mission tagged a has index 0, although b comes first in the file.
    EXPECT_EQ(m_state->m_lives, 3);
}

TEST_F(WorldTest, ACellSizeOfZeroRefusesEveryMission)
{
    std::string worlds = kWorlds;
    // The 14 characters are the whole attribute with its quotes. The grid is the picture divided
    // by the cell size, so zero gives no grid.
    worlds.replace(worlds.find("cell_size=\"64\""), 14, "cell_size=\"0\"");
    writeData("game/worlds.xml", worlds);
    writeData("game/w0.xml", "<root>" + mission(R"(lives="5")", kGoodBackground, kGoodWaves) + "</root>");
    start();
    m_world->selectWorld(0, false);
    EXPECT_FALSE(m_world->loadMission(0));
    // The check without loading must agree with loadMission.
    EXPECT_FALSE(cWorld::isMissionPlayable(0, 0));
    EXPECT_TRUE(logged("\"cell_size\""));
}

struct sDamage {
    const char* name;
    // The complete text of the level file, root element included.
    std::string level;
    const char* logs; // part of the (EE) line
};

TEST_F(WorldTest, DamagedLevelsAreRefusedNamingFileAndKey)
{
    const std::string good = mission(R"(lives="5" money_start="100")", kGoodBackground, kGoodWaves);
    // Swaps the first match in a copy of the good mission, so each case has a single fault. The
    // check names the search text if it is no longer in the sample.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return "<root>" + text.replace(at, from.size(), to) + "</root>";
    };
    // Messages count missions from 1, so index 0 is reported as mission 1. An empty last field
    // accepts any error line that names the file; the two cases using it get their level text in
    // the loop.
    const sDamage cases[] = {
        {"truncated", "<root>" + good.substr(0, good.size() / 2), "mission 1 is missing"},
        {"no missions", "<root/>", "mission 1 is missing"},
        {"no lives", with(R"(lives="5")", ""), "\"lives\" is missing"},
        {"zero lives", with(R"(lives="5")", R"(lives="0")"), "\"lives\" must be above 0"},
        {"lives not a number", with(R"(lives="5")", R"(lives="many")"), "\"lives\" is not a number"},
        {"negative money", with(R"(money_start="100")", R"(money_start="-5")"), "\"money_start\" is out of range"},
        {"no background", "<root><mission lives=\"3\"><waves>" + std::string(kGoodWaves) + "</waves></mission></root>",
            "\"background\" is missing"},
        {"no picture", with(R"(<background texture="map.png" rect="0 0 1024 768"/>)", ""), "has no picture"},
        {"no paths", with(R"(<pathes>)", R"(<pathes_gone>)").replace(0, 0, ""), ""},
        {"short path", with(R"(<p point="0 300"/>)", ""), "needs three or more points"},
        {"bad point", with(R"(point="0 300")", R"(point="0 x")"), "\"point\" is not two numbers"},
        {"same path id", with(R"(<path id="3">)", R"(<path id="0">)"), "\"id\" is used by an earlier path"},
        {"path id out of range", with(R"(path_id="3")", R"(path_id="9")"), "\"path_id\" names no path"},
        {"zero health factor", with(R"(count="5")", R"(count="5" factor_health="0")"), "\"factor_health\" must be above 0"},
        {"count not a number", with(R"(count="5")", R"(count="five")"), "\"count\" is not a number"},
        {"no waves", with("<waves>", "<waves_gone>"), ""},
        {"zero blink timeout", with(R"(timeout="0.25")", R"(timeout="0")"), "\"timeout\" must be"},
    };
    for (const sDamage& c : cases) {
        SCOPED_TRACE(c.name);
        std::string level = c.level;
        if (std::string(c.name) == "no paths") {
            // Both the opening and the closing tag are renamed, so the document stays well formed
            // and only lacks the element.
            level = with("<pathes>", "<elsewhere>");
            level.replace(level.find("</pathes>"), 9, "</elsewhere>");
        }
        if (std::string(c.name) == "no waves") {
            level = with("<waves>", "<elsewhere>");
            level.replace(level.find("</waves>"), 8, "</elsewhere>");
        }
        writeData("game/w0.xml", level);
        // Cleared so that a line from an earlier case cannot satisfy this one.
        m_log.clear();
        start();
        EXPECT_FALSE(cWorld::isMissionPlayable(0, 0));
        m_world->selectWorld(0, true);
        EXPECT_FALSE(m_world->loadMission(0));
        bool named = false;
        // File name and key must be in the same line, with the file name right after the error
        // mark.
        for (const std::string& line : m_log)
            named = named || (line.rfind("(EE) game/w0.xml", 0) == 0 && line.find(c.logs) != std::string::npos);
        EXPECT_TRUE(named) << "no (EE) line naming the file and " << c.logs << "; log:\n" << [&] { std::string all; for (const auto& l : m_log) all += l + "\n"; return all; }();
        // World, state and engine go in this order, and the next case starts anew and reads its
        // own level. TearDown then finds the pointers already empty.
        m_world.reset();
        m_state.reset();
        stopEngine();
    }
}

TEST_F(WorldTest, SurvivalDrawsStayOutOfTheLevelDocument)
{
    const std::string templated = R"(<wave><enemies><g random="1" enemy_id="%" path_id="%" count="%" delta_time="%" factor_health="%"/></enemies></wave>)";
    std::string background = kGoodBackground;
    // The level then has paths 0 and 1, the ones the generator assigns to ground and flying units.
    background.replace(background.find(R"(<path id="3">)"), 13, R"(<path id="1">)");
    writeData("game/w0.xml", "<root>" + mission(R"(lives="5")", background, templated) + "</root>");
    start();
    m_world->selectWorld(0, false);
    ASSERT_TRUE(m_world->loadMission(0));
    ASSERT_EQ(m_world->getWaveCount(), 1);
    const int kind = m_world->getMissionManager()->getWave(0)->getGroups()[0].kind;
    // With random 1 only ground units are drawn, kinds 0 to 5; the fighter, kind 6, is the first
    // that must not appear.
    EXPECT_GE(kind, 0);
    EXPECT_LT(kind, 6);

    // The cached document still holds its templates: saving it keeps them.
    Engine::iXML* root = Engine::iResourceManager::getInstance()->getXML("game/w0.xml");
    std::string text;
    static_cast<Engine::cXML*>(root)->write(text, 0, "root");
    Engine::iResourceManager::getInstance()->release("game/w0.xml");
    EXPECT_NE(text.find(R"(enemy_id="%")"), std::string::npos);

    // A later load of the mission sees the same draws until the level is read again.
    m_world->setSeedSource([] { return 777; });
    ASSERT_TRUE(m_world->loadMission(0));
    EXPECT_EQ(m_world->getMissionManager()->getWave(0)->getGroups()[0].kind, kind);
}

TEST_F(WorldTest, BaseBoxBlinksThreeTimesAfterALostLife)
{
    writeData("game/w0.xml", "<root>" + mission(R"(lives="4")", kGoodBackground, kGoodWaves) + "</root>");
    start();
    m_world->selectWorld(0, false);
    ASSERT_TRUE(m_world->loadMission(0));
    cBox& box = m_world->getMissionManager()->getBox();
    ASSERT_TRUE(box.isLoaded());
    m_state->m_lives = 3;
    // The box level is the lives left over the starting lives: 3 of 4 gives 0.75. Changing m_lives
    // has no effect on the box until this call.
    m_world->updateBaseState();
    EXPECT_FLOAT_EQ(box.getLevel(), 0.75f);
    EXPECT_TRUE(box.isBlinking());
    float elapsed = 0.0f;
    int peaks = 0;
    float lastAlpha = 0.0f;
    bool rising = true;
    // The limit of 5 s ends the loop if the blinking never stops.
    while (box.isBlinking() && elapsed < 5.0f) {
        box.update(0.01f);
        elapsed += 0.01f;
        // A peak is counted when the alpha first falls after rising, and the next one only after
        // it has risen again.
        if (rising && box.getOverlayAlpha() < lastAlpha) {
            ++peaks;
            rising = false;
        } else if (!rising && box.getOverlayAlpha() > lastAlpha) {
            rising = true;
        }
        lastAlpha = box.getOverlayAlpha();
        // The window is one step wide, so the second loss comes about once, early in the sequence.
        // If it restarted the blinking, the end would come near 1.8 s and miss the check below.
        if (elapsed > 0.3f && elapsed < 0.31f) {
            // A life lost while blinking: the level changes, the blinking goes on.
            m_state->m_lives = 2;
            m_world->updateBaseState();
        }
    }
    // Three blinks, each 0.25 s up and 0.25 s down, with two steps of tolerance.
    EXPECT_NEAR(elapsed, 1.5f, 0.02f);
    EXPECT_EQ(peaks, 3);
    EXPECT_FLOAT_EQ(box.getLevel(), 0.5f);

    // A saved level below the present one starts a blinking sequence.
    cBufferFile file;
    ASSERT_TRUE(m_world->save(&file));
    // Loading the mission again puts the lives back to 4 and the box to full, so the saved level
    // of 0.5 is a drop.
    ASSERT_TRUE(m_world->loadMission(0));
    // Reading has to begin at the first byte that save wrote.
    file.seek(0, 0);
    ASSERT_TRUE(m_world->load(&file));
    // The box is fetched again instead of relying on the reference taken before the mission was
    // reloaded.
    EXPECT_TRUE(m_world->getMissionManager()->getBox().isBlinking());
    EXPECT_FLOAT_EQ(m_world->getMissionManager()->getBox().getLevel(), 0.5f);
}

} // namespace
