// The shipped worlds and levels, through the real readers: every mission of
// every world loads, and the data make the game the design asks for.
#include "game/gameFixture.h"
#include "game/waveHost.h"

#include "game/state/cGameConfig.h"
#include "game/state/cGameState.h"
#include "game/world/cBox.h"
#include "game/world/cMissionManager.h"
#include "game/world/cPath.h"
#include "game/world/cWave.h"
#include "game/world/cWorld.h"

#include "cXML.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using gametest::cScriptHost;
using gametest::GameFixture;

// Reads from the source tree, in binary so that line ends stay as they are for the byte comparison
// below. A file that cannot be opened gives an empty string.
std::string readSource(const std::string& path)
{
    std::ifstream in(std::string(QM_SOURCE_DIR) + "/data/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What one mission offers the player and sends against them, gathered by load() so that missions
// can be compared after the world has moved on to another.
struct sMissionFacts {
    int world = 0;
    int mission = 0;
    int money = 0;
    int lives = 0;
    int places = 0;
    int paths = 0;
    int waves = 0;
    double threat = 0; // units sent, by their toughness and health factor
};

// A rough toughness of each unit kind beside a soldier's, to weigh what a
// mission sends (the units file sets the real health).
const double kToughness[10] = {1, 3, 2, 5, 10, 6, 3, 8, 6, 0};

// Copies the shipped data into the test's directory and reads it with the real world code. Only
// the wave host is scripted, so unit ids are looked up in its fixed table and not in the units
// file.
class ShippedLevelsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        namespace fs = std::filesystem;
        for (const char* path : {"game/game_configs.xml", "game/worlds.xml", "game/survival_mode_params.xml"})
            writeData(path, readSource(path));
        // The names gathered here also drive the tests on the raw level files. The directory's
        // order is not fixed, so no test may depend on it.
        for (const auto& entry : fs::directory_iterator(std::string(QM_SOURCE_DIR) + "/data/game/levels")) {
            const std::string name = "game/levels/" + entry.path().filename().string();
            m_levelFiles.push_back(name);
            writeData(name, readSource(name));
        }
        // The files are in place before the engine starts, and the state comes before the world
        // that fills it with money and lives.
        startEngine();
        m_state = std::make_unique<cGameState>();
        cWorld::loadWorldTable();
        m_world = std::make_unique<cWorld>();
        m_world->setHost(&m_host);
        // A constant seed makes the randomly drawn waves the same on every run, so a failure can
        // be repeated.
        m_world->setSeedSource([] { return 300; });
    }
    void TearDown() override
    {
        m_world.reset();
        m_state.reset();
        GameFixture::TearDown();
    }

    // Lines of our readers: textures are not loaded here (no display).
    std::vector<std::string> problems() const
    {
        std::vector<std::string> out;
        for (const std::string& line : m_log)
            if ((line.rfind("(EE)", 0) == 0 || line.rfind("(WW)", 0) == 0) && line.find("Texture '") == std::string::npos)
                out.push_back(line);
        return out;
    }

    // Loads a mission of the world already selected. The first parameter only labels the result,
    // so callers have to call selectWorld with the same index first. Missions count from 0 here
    // and from 1 in the messages.
    sMissionFacts load(int world, int mission)
    {
        sMissionFacts facts;
        facts.world = cWorld::getWorldNumber(world);
        facts.mission = mission;
        EXPECT_TRUE(m_world->loadMission(mission)) << "world " << facts.world << " mission " << mission + 1;
        // Loading sets the money and lives in the game state, so they are read after it and belong
        // to this mission.
        facts.money = m_state->getMoney();
        facts.lives = m_state->m_lives;
        facts.places = m_world->getPlaceableCellCount();
        facts.paths = int(m_world->getPaths().size());
        facts.waves = m_world->getWaveCount();
        for (int w = 0; w < facts.waves; ++w)
            for (const sWaveUnits& group : m_world->getMissionManager()->getWave(w)->getGroups()) {
                // Three units of kind 4 with health factor 2 add 10 x 3 x 2 = 60. Kind 9 weighs 0,
                // so prize boxes do not make a mission count as harder.
                facts.threat += kToughness[group.kind] * double(group.count) * group.factors.health;
                // The set grows over all loads of one test, which lets the campaign test ask at
                // its end whether every kind turned up.
                m_kinds.insert(group.kind);
                EXPECT_NE(m_world->findPath(int(group.pathId)), nullptr);
            }
        for (const auto& path : m_world->getPaths()) {
            // Index 1 is the level's own first point only because loading has built the path. It
            // must lie outside the background, or units would appear in plain view.
            const Vector2 start = path->getBasePoints()[1]; // after the mirrored point
            EXPECT_TRUE(start.x < 0 || start.y < 0 || start.x > m_world->getWorldWidth() ||
                        start.y > m_world->getWorldHeight())
                << "world " << facts.world << " mission " << mission + 1 << " path " << path->getId()
                << " starts on screen";
            // Samples are at least half a pixel apart, so more than 500 of them mean a path of 250
            // pixels or more.
            EXPECT_GT(path->getSampleCount(), 500);
        }
        return facts;
    }

    cScriptHost m_host;
    std::unique_ptr<cGameState> m_state;
    std::unique_ptr<cWorld> m_world;
    std::vector<std::string> m_levelFiles;
    std::set<int> m_kinds;
};

TEST_F(ShippedLevelsTest, EveryCampaignMissionLoadsAndTheyGrowHarder)
{
    const cGameConfig* config = m_state->getConfig();
    int campaignWorlds = 0;
    std::vector<sMissionFacts> all;
    for (int w = 0; w < cWorld::getWorldCount(); ++w) {
        const int number = cWorld::getWorldNumber(w);
        const bool feast = cWorld::getHolidayNumber(w) != 0;
        // The special number is kept for holiday worlds; an ordinary world that takes it fails
        // here.
        EXPECT_TRUE(number != cWorld::kSpecialWorld || feast) << "special world numbers stay free";
        // Worlds not yet open, survival, holiday and comics worlds are no part of the climb in
        // difficulty, so they stay out of the comparison and of the kinds seen.
        if (config->isComingSoon(w) || number == cWorld::kSurvivalWorld || feast || cWorld::isComicsWorld(w))
            continue;
        ASSERT_TRUE(m_world->selectWorld(w, false));
        EXPECT_FALSE(m_world->getTitle().empty());
        // A holiday world is a short one.
        ASSERT_GE(m_world->getMissionCount(), cWorld::getHolidayNumber(w) ? 2 : 4) << "world " << number;
        ++campaignWorlds;
        // Kept apart from the full list because the threat has to rise within a world only; the
        // first mission of the next world may be easier again.
        std::vector<sMissionFacts> world;
        for (int m = 0; m < m_world->getMissionCount(); ++m) {
            EXPECT_TRUE(cWorld::isMissionPlayable(w, m));
            world.push_back(load(w, m));
            const sMissionFacts& f = world.back();
            EXPECT_GT(f.lives, 0);
            EXPECT_GE(f.money, 200);
            EXPECT_GE(f.places, 8);
            EXPECT_GE(f.paths, 1);
            EXPECT_GE(f.waves, 6);
            EXPECT_EQ(m_world->getTowerPlaces().size(), 1u);
            EXPECT_GT(m_world->getStarRewards().get(0), 0);
            EXPECT_TRUE(m_world->getMissionManager()->getBox().isLoaded());
        }
        // Each mission is compared with the one before it, and an equal threat fails too.
        for (size_t m = 1; m < world.size(); ++m)
            EXPECT_GT(world[m].threat, world[m - 1].threat) << "world " << number << " mission " << m + 1;
        all.insert(all.end(), world.begin(), world.end());
    }
    EXPECT_GE(campaignWorlds, 3);
    ASSERT_FALSE(all.empty());
    // The missions were appended in play order, so front is the first of the campaign and back the
    // last.
    EXPECT_GT(all.back().threat, 5 * all.front().threat) << "a gentle start, a hard end";
    EXPECT_LE(all.back().lives, all.front().lives);
    EXPECT_EQ(all.front().paths, 1);
    EXPECT_GE(all.back().paths, 3);
    EXPECT_EQ(m_kinds, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "every enemy kind is used";
    // Comparing with an empty list, and not just its size, prints the offending lines when it
    // fails.
    EXPECT_EQ(problems(), std::vector<std::string>());
}

// A feast world stands beside the campaign: its missions are playable and
// together send the world's eight prize boxes, each bit of the mask once.
TEST_F(ShippedLevelsTest, AFeastWorldSendsItsEightPrizeBoxes)
{
    int feasts = 0;
    for (int w = 0; w < cWorld::getWorldCount(); ++w) {
        const int number = cWorld::getWorldNumber(w);
        // The Halloween world brings its evils, not the sleigh.
        if (cWorld::getHolidayNumber(w) == 0 || number == cGameState::kHalloweenWorld)
            continue;
        ++feasts;
        ASSERT_TRUE(m_world->selectWorld(w, false));
        // A multiset keeps repeats. With a plain set, a box sent twice would go unnoticed as long
        // as all eight orders were there.
        std::multiset<uint32_t> orders;
        for (int m = 0; m < m_world->getMissionCount(); ++m) {
            EXPECT_TRUE(cWorld::isMissionPlayable(w, m));
            const sMissionFacts f = load(w, m);
            EXPECT_GT(f.lives, 0);
            EXPECT_GE(f.waves, 6);
            for (int wave = 0; wave < f.waves; ++wave)
                for (const sWaveUnits& group : m_world->getMissionManager()->getWave(wave)->getGroups())
                    if (group.kind == 9)
                        orders.insert(group.order);
        }
        // The orders are gathered over all missions of the world, so it does not matter which
        // mission sends which box, only that 0 to 7 each come once.
        EXPECT_EQ(orders, (std::multiset<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7})) << "world " << number;
    }
    // Without this the test would pass with nothing checked if no feast world were found.
    EXPECT_GE(feasts, 1);
    EXPECT_EQ(problems(), std::vector<std::string>());
}

TEST_F(ShippedLevelsTest, TheSurvivalLevelDrawsItsTemplatesAndRunsOn)
{
    const int survival = cWorld::findWorldIndex(cWorld::kSurvivalWorld);
    ASSERT_GE(survival, 0);
    // Survival mode is switched on before the world is selected and loaded, so that both see it.
    m_state->setSurvivalMode(true);
    ASSERT_TRUE(m_world->selectWorld(survival, false));
    ASSERT_GE(m_world->getMissionCount(), 1);
    const sMissionFacts facts = load(survival, 0);
    EXPECT_GT(facts.lives, 0);
    // Loading alone has to provide at least 20 waves, before any has been started.
    EXPECT_GE(facts.waves, 20);
    // This starts waves 0 to 39, more than the 20 that loading has to provide. Starting a wave
    // must keep a further one ready, so after number 39 there are at least 41.
    for (int n = 0; n < 40; ++n)
        m_world->startWave(n);
    EXPECT_GE(m_world->getWaveCount(), 41) << "waves without end";
    EXPECT_EQ(problems(), std::vector<std::string>());
}

TEST_F(ShippedLevelsTest, LevelFilesAreWhatTheEditorWritesBack)
{
    int levels = 0;
    for (const std::string& name : m_levelFiles) {
        // The length is tested first because size() - 4 would wrap round for a shorter name.
        if (name.size() < 4 || name.substr(name.size() - 4) != ".xml")
            continue;
        ++levels;
        // The text comes from the source tree and is compared whole, so indentation, attribute
        // order and line ends all count.
        const std::string text = readSource(name);
        Engine::cXML document;
        std::string error;
        ASSERT_TRUE(document.parseBuffer(text.data(), text.size(), error)) << name << ": " << error;
        std::string written;
        // The root's name is passed in, and writing starts at depth 0 as in the file.
        document.write(written, 0, "root");
        EXPECT_EQ(written, text) << name << " would change when the level editor saves it";
    }
    // Guards against a pass on an empty directory.
    EXPECT_GE(levels, 4);
}

TEST_F(ShippedLevelsTest, EveryMaskCoversItsGrid)
{
    for (int w = 0; w < cWorld::getWorldCount(); ++w) {
        if (m_state->getConfig()->isComingSoon(w))
            continue;
        ASSERT_TRUE(m_world->selectWorld(w, false));
        for (int m = 0; m < m_world->getMissionCount(); ++m) {
            ASSERT_TRUE(m_world->loadMission(m));
            // A mask that was not read leaves the whole grid free: a 10 by 8 grid would report 80
            // cells. A real mask blocks at least one, so the count must be strictly smaller.
            EXPECT_LT(m_world->getPlaceableCellCount(), m_world->getColumns() * m_world->getRows())
                << "world " << cWorld::getWorldNumber(w) << " mission " << m + 1 << ": mask not read";
        }
    }
}

// The waves name units by the tags of the units file; a name it lacks drops
// its whole group in the game without a word, so the mission plays without
// its troop carriers or prize boxes.
TEST_F(ShippedLevelsTest, EveryUnitTheWavesNameIsInTheUnitsFile)
{
    // The scripted host knows its ids from a table, so loading levels through it cannot show that
    // the units file lacks one. This test compares the files' texts directly.
    const std::string unitsText = readSource("game/units.xml");
    Engine::cXML units;
    std::string error;
    ASSERT_TRUE(units.parseBuffer(unitsText.data(), unitsText.size(), error)) << error;
    Engine::iXML* list = nullptr;
    ASSERT_TRUE(units.getChild("units", list) && list);
    std::set<std::string> known;
    for (int i = 0; i < list->getChildCount(); ++i) {
        Engine::iXML* unit = nullptr;
        std::string tag;
        list->getChildAt(i, unit, &tag);
        // The tag itself is the unit's id, so the elements' contents are not looked at.
        known.insert(tag);
    }
    std::vector<std::string> files = m_levelFiles;
    // The survival parameters name units as well and are held to the same rule.
    files.push_back("game/survival_mode_params.xml");
    for (const std::string& name : files) {
        const std::string text = readSource(name);
        const std::string key = "enemy_id=\"";
        // A plain text search finds the attribute at any depth, so the test need not know how
        // waves are nested in the two kinds of file.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            const size_t from = at + key.size();
            // The id runs from behind the opening quote to the next one: enemy_id="truck" gives
            // truck.
            const std::string id = text.substr(from, text.find('"', from) - from);
            // The id "%" is accepted as it stands, without a look in the units file.
            EXPECT_TRUE(id == "%" || known.count(id)) << name << " names unit \"" << id << "\"";
        }
    }
}

} // namespace
