// Waves on a fixed clock, the mission manager's schedule and the survival
// wave generator.
#include "game/gameFixture.h"
#include "game/waveHost.h"

#include "game/state/cGameState.h"
#include "game/world/cMissionManager.h"
#include "game/world/cSurvivalWaveGenerator.h"
#include "game/world/cWave.h"

#include "cXML.h"
#include "converters.h"
#include "textUtils.h"
#include "mathUtils.h"

#include <cmath>
#include <memory>

namespace {

using gametest::cScriptHost;
using gametest::GameFixture;

// One simulation step. Times are tested against sixty of these to the second, so a unit can be
// seen at most one step after it is due.
const float kStep = 1.0f / 60.0f;

// The length is passed along with the text. The caller owns the document and must keep it alive
// while it uses nodes taken from it.
std::unique_ptr<Engine::cXML> parse(const std::string& text)
{
    return std::make_unique<Engine::cXML>(text.c_str(), text.size());
}

class WaveTest : public GameFixture {
protected:
    void SetUp() override
    {
        // The engine has to run before cGameState is built, and the tests set up the state before
        // they load a wave.
        GameFixture::SetUp();
        startEngine();
        m_state = std::make_unique<cGameState>();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so the state is gone before the fixture ends.
        m_state.reset();
        GameFixture::TearDown();
    }

    // Wraps group tags in a wave document, loads it and schedules it from clock 0, so start times
    // read as seconds. The tag names of the groups are free (g, h, a). The result of load is not
    // checked here, because some tests expect groups to be dropped.
    cWave makeWave(const std::string& groups)
    {
        auto node = parse("<wave><enemies>" + groups + "</enemies></wave>");
        cWave wave;
        wave.load(*node, &m_host, "test.xml");
        wave.reset(0.0f, &m_host);
        return wave;
    }

    // Runs the wave on the simulation's clock; the clock of every spawn.
    std::vector<float> run(cWave& wave, float seconds)
    {
        // One entry per unit, so units sent in the same step give the same time twice. The clock
        // begins at 0 on every call, which fits a wave fresh from makeWave.
        std::vector<float> times;
        float clock = 0.0f;
        for (int i = 0; i < int(seconds * 60.0f); ++i) {
            clock += kStep;
            const size_t before = m_host.spawns.size();
            wave.update(clock, &m_host);
            for (size_t k = before; k < m_host.spawns.size(); ++k)
                times.push_back(clock);
        }
        return times;
    }

    cScriptHost m_host;
    std::unique_ptr<cGameState> m_state;
};

TEST_F(WaveTest, GroupsSendOnWholeStartSecondsThenEveryDelta)
{
    cWave wave = makeWave(R"(<g enemy_id="soldier" count="3" start_time="2.7" delta_time="0.5"/>)");
    const std::vector<float> times = run(wave, 5.0f);
    ASSERT_EQ(times.size(), 3u);
    const float expected[] = {2.0f, 2.5f, 3.0f};
    // The tolerance is one step, since units leave only on a step, plus a little for the rounding
    // error that builds up in the summed clock.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(times[size_t(i)], expected[i], kStep + 1e-4f) << i;
}

TEST_F(WaveTest, OverlappingGroupsInterleaveAndTheWaveReportsDoneAfterItsLastUnit)
{
    cWave wave = makeWave(R"(<g enemy_id="soldier" count="4" delta_time="1" path_id="0"/>)"
                          R"(<h enemy_id="fighter" count="2" start_time="2" delta_time="1" path_id="1"/>)");
    // has() asks for a class of unit, which is not the kind number: the fighter is kind 6 but
    // answers to class 2, the soldier is kind 0 in class 0.
    EXPECT_TRUE(wave.has(0));
    EXPECT_TRUE(wave.has(2));
    EXPECT_FALSE(wave.has(1));
    float clock = 0.0f;
    std::vector<int> kinds;
    bool done = false;
    int doneAt = -1;
    // Six seconds is twice what the wave needs, so a wave that never reports done ends the loop
    // and fails the assertion below.
    for (int i = 0; i < 6 * 60 && !done; ++i) {
        clock += kStep;
        const size_t before = m_host.spawns.size();
        done = wave.update(clock, &m_host);
        for (size_t k = before; k < m_host.spawns.size(); ++k)
            kinds.push_back(m_host.spawns[k].kind);
        if (done)
            doneAt = i;
    }
    // 0s soldier, 1s soldier, 2s soldier + fighter, 3s soldier + fighter.
    EXPECT_EQ(kinds, (std::vector<int>{0, 0, 0, 6, 0, 6}));
    ASSERT_TRUE(done);
    // Step i ends at clock (i + 1) * kStep, hence the added one. The last soldier and fighter
    // leave at 3 s.
    EXPECT_NEAR(float(doneAt + 1) * kStep, 3.0f + kStep, 2 * kStep) << "one step after the last unit";
    EXPECT_TRUE(m_host.markers.empty()) << "markers hidden once their groups are sent";
}

TEST_F(WaveTest, MarkersShowFiveSecondsAheadAndNeverForAnEmptyGroup)
{
    // The second group has no start_time, so it would be due at once and show marker 3 from the
    // first step if its zero count were ignored.
    cWave wave = makeWave(R"(<g enemy_id="soldier" count="1" start_time="8" path_id="2"/>)"
                          R"(<h enemy_id="soldier" count="0" path_id="3"/>)");
    float clock = 0.0f;
    for (int i = 0; i < 2 * 60; ++i)
        wave.update(clock += kStep, &m_host);
    EXPECT_TRUE(m_host.markers.empty());
    // 66 more steps bring the clock to 3.1 s. The unit due at 8 s is then 4.9 s away, just inside
    // the five seconds; at 2 s it was still 6 s away.
    for (int i = 0; i < int(1.1f * 60); ++i)
        wave.update(clock += kStep, &m_host);
    EXPECT_EQ(m_host.markers, (std::set<uint32_t>{2}));
    for (int i = 0; i < 6 * 60; ++i)
        wave.update(clock += kStep, &m_host);
    EXPECT_EQ(m_host.spawns.size(), 1u);
}

TEST_F(WaveTest, BossSoundPlaysOnceWithTheFirstUnit)
{
    cWave wave = makeWave(R"(<g enemy_id="tank_heavy" count="3" boss="1" delta_time="1"/>)");
    // The units leave at 0, 1 and 2 s, so all three are out and a sound for each would show up as
    // three entries.
    run(wave, 4.0f);
    EXPECT_EQ(m_host.spawns.size(), 3u);
    EXPECT_EQ(m_host.sounds, (std::vector<std::string>{"wave_boss_notification"}));
}

TEST_F(WaveTest, LoadDropsUnknownUnitsUnusableFactorsAndCollectedPrizeBoxes)
{
    // Bit n stands for the prize box of order n, and load reads the mask, so it has to be set
    // first. Bit 3 drops the box of order 3 and keeps the one of order 4.
    m_state->m_prizeBoxMask = 1 << 3;
    cWave wave = makeWave(R"(<a enemy_id="dragon" count="3"/>)"
                          R"(<b enemy_id="soldier" count="3" factor_health="0"/>)"
                          R"(<c enemy_id="soldier" count="3" factor_money="-1"/>)"
                          R"(<d enemy_id="prize" count="1" order="3"/>)"
                          R"(<e enemy_id="prize" count="1" order="4" color="FF00FF00"/>)"
                          R"(<f enemy_id="car" count="2" factor_speed_move="1.5" factor_health="2"/>)");
    // Only the groups e and f survive, and they keep their document order, so index 0 is the prize
    // box and index 1 the car.
    ASSERT_EQ(wave.getGroups().size(), 2u);
    EXPECT_EQ(wave.getGroups()[0].kind, 9);
    EXPECT_EQ(wave.getGroups()[0].order, 4u);
    EXPECT_EQ(wave.getGroups()[0].color, 0xFF00FF00u);
    EXPECT_EQ(wave.getGroups()[1].kind, 2);
    EXPECT_FLOAT_EQ(wave.getGroups()[1].factors.health, 2.0f);
    EXPECT_FLOAT_EQ(wave.getGroups()[1].factors.speedMove, 1.5f);
    EXPECT_TRUE(logged("\"factor_health\" is unusable"));
    EXPECT_TRUE(logged("\"factor_money\" is unusable"));
}

TEST_F(WaveTest, DifficultyFactorsScaleEveryGroup)
{
    // In the order health, hitPower, speedAttack, speedMove. The group's own health factor
    // multiplies with it, 1.5 * 2 = 3, while factors the group leaves out count as 1 and show the
    // difficulty value unchanged.
    m_state->m_difficultyFactors[0] = {2.0f, 3.0f, 4.0f, 5.0f};
    cWave wave = makeWave(R"(<g enemy_id="soldier" count="1" factor_health="1.5"/>)");
    ASSERT_EQ(wave.getGroups().size(), 1u);
    const sWaveFactors& f = wave.getGroups()[0].factors;
    EXPECT_FLOAT_EQ(f.health, 3.0f);
    EXPECT_FLOAT_EQ(f.hitPower, 3.0f);
    EXPECT_FLOAT_EQ(f.speedAttack, 4.0f);
    EXPECT_FLOAT_EQ(f.speedMove, 5.0f);
}

class MissionWavesTest : public WaveTest {
protected:
    void addWave(const std::string& groups)
    {
        auto node = parse("<wave><enemies>" + groups + "</enemies></wave>");
        auto wave = std::make_unique<cWave>();
        // A failed ASSERT leaves only this helper, not the test that called it; the wave is then
        // not added and later indices shift.
        ASSERT_GT(wave->load(*node, &m_host), 0);
        wave->reset(0.0f, &m_host);
        // The manager takes ownership, so tests reach the wave again through getWave.
        m_manager.addWave(std::move(wave));
    }
    void step(float seconds)
    {
        // Adding a half rounds to the nearest step: 2.2 s is 132 steps even if the float product
        // falls just below that.
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i)
            m_manager.update(kStep);
    }

    // Built before SetUp and destroyed after TearDown, so its constructor runs before the engine
    // is started and its destructor after m_state is gone. It still goes before m_host, a member
    // of the base class.
    cMissionManager m_manager;
};

TEST_F(MissionWavesTest, StartingOnAnEmptyFieldRestartsTheClockElseKeepsIt)
{
    m_manager.setHost(&m_host);
    addWave(R"(<g enemy_id="soldier" count="10" delta_time="1"/>)");
    addWave(R"(<g enemy_id="truck" count="2" start_time="1" delta_time="1"/>)");
    addWave(R"(<g enemy_id="car" count="1"/>)");
    m_manager.startWave(0);
    step(2.5f);
    // Soldiers left at 0, 1 and 2 s; the fourth is due at 3 s.
    EXPECT_EQ(m_host.spawns.size(), 3u);

    // Units walk: the next wave is scheduled from the present clock and the
    // first wave goes on sending.
    m_host.unitsOnField = true;
    // About 2.5 s, the base for the second wave: its start_time of 1 puts the first truck at 3.5
    // s.
    const float clock = m_manager.getWaveClock();
    m_manager.startWave(1);
    EXPECT_FLOAT_EQ(m_manager.getWaveClock(), clock);
    step(2.2f);
    // At 4.7 s the soldiers of 0 to 4 s are out, which makes five.
    int trucks = 0, soldiers = 0;
    for (const auto& spawn : m_host.spawns) {
        trucks += spawn.kind == 1;
        soldiers += spawn.kind == 0;
    }
    EXPECT_EQ(trucks, 2) << "at 3.5 and 4.5 on the running clock";
    EXPECT_EQ(soldiers, 5) << "the first wave keeps sending after the second starts";

    // With the field empty the clock starts from 0 again, and the new wave counts as not done
    // until it has been updated and sent.
    m_host.unitsOnField = false;
    m_manager.startWave(2);
    EXPECT_FLOAT_EQ(m_manager.getWaveClock(), 0.0f);
    EXPECT_FALSE(m_manager.isCurrentWaveDone());

    // Past the last wave the first comes again (outside survival).
    m_manager.startWave(3);
    EXPECT_EQ(m_manager.getCurrentWave(), 0);
}

TEST_F(MissionWavesTest, NextWaveClassesAndScaling)
{
    m_manager.setHost(&m_host);
    addWave(R"(<g enemy_id="soldier" count="1"/>)");
    addWave(R"(<g enemy_id="bomber" count="1"/>)");
    m_manager.startWave(0);
    // Looks at the wave after the current one: the bomber of wave 1 is class 2, while the soldier
    // belongs to the current wave and does not count.
    EXPECT_TRUE(m_manager.nextWaveHas(2));
    EXPECT_FALSE(m_manager.nextWaveHas(0));
    m_manager.scaleAndTintCurrentWave(2.0f, 0.5f, 0xFF112233u);
    // The group's factors start at 1, so after scaling they equal the arguments. The colour is
    // replaced.
    const sWaveUnits& group = m_manager.getWave(0)->getGroups()[0];
    EXPECT_FLOAT_EQ(group.factors.health, 2.0f);
    EXPECT_FLOAT_EQ(group.factors.speedMove, 0.5f);
    EXPECT_EQ(group.color, 0xFF112233u);
    m_manager.startWave(1);
    EXPECT_FALSE(m_manager.nextWaveHas(2)) << "no wave after the last";
}

TEST_F(MissionWavesTest, WithoutWavesNothingStarts)
{
    m_manager.setHost(&m_host);
    m_manager.startWave(0);
    // An index past the end goes back to the first wave, which does not exist here either.
    m_manager.startWave(5);
    step(1.0f);
    EXPECT_TRUE(m_host.spawns.empty());
    EXPECT_EQ(m_manager.getWaveCount(), 0);
}

TEST_F(MissionWavesTest, SurvivalMakesEachWaveLargerAndDenser)
{
    // Set before startWave, which appends the following wave in this mode.
    m_state->setSurvivalMode(true);
    m_state->m_difficultyFactors[1] = sDifficultyFactors();
    m_manager.setHost(&m_host);
    addWave(R"(<g enemy_id="soldier" count="10" delta_time="2"/>)");
    m_manager.startWave(0);
    EXPECT_EQ(m_manager.getWaveCount(), 2) << "the wave after the current one always exists";
    const sWaveUnits& next = m_manager.getWave(1)->getGroups()[0];
    // From 10 units every 2 s the next wave goes to 15 units every 0.02 s.
    EXPECT_EQ(next.count, 15u);
    EXPECT_NEAR(next.deltaTime, 0.02f, 1e-6f);
    // Each start adds one wave: two exist after startWave(0), and five more starts make seven.
    for (int n = 1; n < 6; ++n)
        m_manager.startWave(n);
    ASSERT_EQ(m_manager.getWaveCount(), 7);
    for (int n = 1; n < 7; ++n) {
        const sWaveUnits& earlier = m_manager.getWave(n - 1)->getGroups()[0];
        const sWaveUnits& later = m_manager.getWave(n)->getGroups()[0];
        EXPECT_GT(later.count, earlier.count);
        EXPECT_LT(later.deltaTime, earlier.deltaTime);
    }
}

class SurvivalTemplateTest : public WaveTest {
protected:
    // Fills twenty templates and returns each as "unit/path/count", read back from the document
    // because fillTemplate writes its draws into the attributes. The argument n is the zero-based
    // number of the template wave.
    std::vector<std::string> draw(int seed, int random, int n)
    {
        // Seeded once, before the loop, so the twenty draws form one sequence; seeding inside it
        // would repeat the first draw.
        Engine::randomRaw(seed);
        std::vector<std::string> kinds;
        for (int i = 0; i < 20; ++i) {
            // A new document for each draw, since filling replaces the "%" marks.
            auto node = parse(R"(<wave><enemies><g random=")" + std::to_string(random) +
                              R"(" enemy_id="%" path_id="%" count="%" delta_time="%" factor_health="%"/></enemies></wave>)");
            m_generator.fillTemplate(*node, n, &m_host);
            Engine::iXML* enemies = nullptr;
            Engine::iXML* group = nullptr;
            node->getChild("enemies", enemies);
            enemies->getChildAt(0, group);
            std::string id;
            Engine::stringToNarrow(id, group->getAttribute("enemy_id"));
            kinds.push_back(id + "/" + Engine::toUtf8(group->getAttribute("path_id")) + "/" +
                            Engine::toUtf8(group->getAttribute("count")));
        }
        return kinds;
    }
    cSurvivalWaveGenerator m_generator;
};

TEST_F(SurvivalTemplateTest, DrawsAreFixedBySeedAndKeepToTheirRange)
{
    EXPECT_EQ(draw(1234, 3, 0), draw(1234, 3, 0));
    EXPECT_NE(draw(1234, 3, 0), draw(99, 3, 0));
    // rfind with position 0 tests for a prefix. With random 2 only flying units may come up, and
    // they take path 1.
    for (const std::string& entry : draw(7, 2, 0))
        EXPECT_TRUE(entry.rfind("fighter/1/", 0) == 0 || entry.rfind("airship/1/", 0) == 0 ||
                    entry.rfind("bomber/1/", 0) == 0)
            << entry;
    for (const std::string& entry : draw(7, 1, 0))
        EXPECT_EQ(entry.find("/1/"), std::string::npos) << "ground units take path 0: " << entry;
    // Without a parameters file every unit has the defaults: 10 units, 20
    // from the 22nd template wave on.
    EXPECT_NE(draw(7, 1, 0)[0].find("/0/10"), std::string::npos);
    EXPECT_NE(draw(7, 1, 21)[0].find("/0/20"), std::string::npos);
}

TEST_F(SurvivalTemplateTest, NonTemplateGroupsAreLeftAlone)
{
    // Without a random attribute the group is no template, even though its values are "%".
    auto node = parse(R"(<wave><enemies><g enemy_id="%" count="%"/></enemies></wave>)");
    m_generator.fillTemplate(*node, 0, &m_host);
    Engine::iXML* enemies = nullptr;
    Engine::iXML* group = nullptr;
    node->getChild("enemies", enemies);
    enemies->getChildAt(0, group);
    EXPECT_EQ(group->getAttribute("enemy_id"), L"%");
    cWave wave;
    EXPECT_EQ(wave.load(*node, &m_host), 0) << "an unfilled template never reaches the schedule";
}

} // namespace
