// Mission scenarios as data: each file in scenarios/ names a mission, the
// player's actions (timed by wave) or the reference defence, and the end it
// must reach. One runner plays them all headless through the real mission
// screen, so a regression is a new file, and the reference defence proves
// that every shipped mission can be won.
//
//   <scenario world="0" mission="0">             world index, mission index
//     <defence kinds="0 1 3" upgrade="1"/>       build beside the road in turn,
//                                                upgrade and repair with what is left
//     <build wave="1" kind="0" place="2"/>       place: index among the free places,
//     <upgrade wave="3" tower="0"/>              nearest to a road first; tower: index
//     <sell wave="4" tower="0"/>                 in the order built
//     <expect result="won" min_lives="10" rating="4" lives="20" kills="52"/>
//   </scenario>
#include "missionFixture.h"
#include "missionPlay.h"

#include "game/cTowerBase.h"
#include "game/cTowerInfo.h"
#include "game/cTowersManager.h"

#include "cXML.h"
#include "converters.h"
#include "textUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using missiontest::MissionFixture;

// One timed step of the player. The verb is the XML tag itself, and it decides which of the
// numbers count: a build reads kind and place, while the other verbs read only tower. An omitted
// attribute is 0, so an action without a wave is due as soon as the wave number is 0 or more.
struct sAction {
    std::string verb;
    int wave = 0, kind = 0, place = 0, tower = 0;
};

// The parsed file. The actions keep document order, and expect holds only the numbers the file
// names, so a scenario checks just what it states. The result is kept apart because it is a word
// and must be present.
struct sScenario {
    int world = 0, mission = 0;
    bool defence = false, upgrade = false;
    std::vector<int> kinds;
    std::vector<sAction> actions;
    std::map<std::string, int> expect;
    std::string result;
};

// An empty text stands for a missing attribute and gives the fallback. A text that does not begin
// with a number makes std::stoi throw, which fails the test instead of passing as a zero.
int intAttribute(Engine::iXML* node, const char* name, int fallback)
{
    const std::wstring& text = node->getAttribute(name);
    return text.empty() ? fallback : std::stoi(Engine::toUtf8(text));
}

// Returns false with a reason in error at the first thing it cannot accept. By then out may be
// partly filled, so the caller must not use it after a failure.
bool readScenario(const std::filesystem::path& file, sScenario& out, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Engine::cXML root(text.data(), text.size());
    // The fallback is -1 because 0 is a valid index; this is how a forgotten attribute is told
    // from the first world or mission.
    out.world = intAttribute(&root, "world", -1);
    out.mission = intAttribute(&root, "mission", -1);
    if (out.world < 0 || out.mission < 0) {
        error = "no world or mission";
        return false;
    }
    for (int i = 0; i < root.getChildCount(); ++i) {
        Engine::iXML* child = nullptr;
        std::string tag;
        root.getChildAt(i, child, &tag);
        if (tag == "defence") {
            out.defence = true;
            out.upgrade = intAttribute(child, "upgrade", 0) != 0;
            std::istringstream kinds(Engine::toUtf8(child->getAttribute("kinds")));
            // Reading stops at the first text that is not a number: "0 1 3" gives three kinds, "0
            // x 3" only the first.
            for (int kind; kinds >> kind;)
                out.kinds.push_back(kind);
            // The list must not stay empty, since defend() takes a remainder by its size.
            if (out.kinds.empty())
                out.kinds = {0, 1};
        } else if (tag == "expect") {
            out.result = Engine::toUtf8(child->getAttribute("result"));
            // Only attributes that are present enter the map. The names after an optional min_
            // must match the keys of the table of actual values at the end of the test.
            for (const char* key : {"lives", "min_lives", "rating", "min_rating", "kills", "towers"})
                if (!child->getAttribute(key).empty())
                    out.expect[key] = intAttribute(child, key, 0);
        } else {
            sAction action{tag, intAttribute(child, "wave", 0), intAttribute(child, "kind", 0),
                           intAttribute(child, "place", 0), intAttribute(child, "tower", 0)};
            // Any other tag is an error, so that a misspelt action fails the scenario and is not
            // silently left out.
            if (tag != "build" && tag != "upgrade" && tag != "sell" && tag != "repair") {
                error = "unknown action <" + tag + ">";
                return false;
            }
            out.actions.push_back(action);
        }
    }
    // This also catches a file without an <expect> element, because result is then still empty.
    if (out.result != "won" && out.result != "lost") {
        error = "<expect result> must be won or lost";
        return false;
    }
    return true;
}

// Runs while the tests are being registered, before any fixture exists. The stems serve as
// parameters and as test names, so a file name may hold only letters, digits and underscores. They
// are sorted because a directory is listed in no promised order.
std::vector<std::string> scenarioFiles()
{
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(QM_SCENARIO_DIR))
        if (entry.path().extension() == ".xml")
            out.push_back(entry.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

class Scenario : public MissionFixture, public ::testing::WithParamInterface<std::string> {
protected:
    // Gives nullptr for an index outside the list. The negative case is tested before the cast,
    // which would turn it into a huge number.
    cTowerBase* builtTower(int index) const
    {
        const auto& built = m_game->getTowersManager()->getBuiltTowers();
        return index >= 0 && size_t(index) < built.size() ? built[size_t(index)].get() : nullptr;
    }

    // Carries out one action of the file. The ASSERT macros return from this method only, so after
    // such a failure the mission still plays on and later actions are tried.
    void act(const sAction& action, const std::vector<Vector2>& places)
    {
        cTowersManager& towers = *m_game->getTowersManager();
        SCOPED_TRACE(action.verb + " at wave " + std::to_string(action.wave));
        if (action.verb == "build") {
            // A negative place becomes a huge size_t here and fails the same comparison as one
            // past the end.
            ASSERT_LT(size_t(action.place), places.size());
            EXPECT_TRUE(missiontest::buildTowerAt(*m_game, action.kind, places[size_t(action.place)]));
            return;
        }
        cTowerBase* tower = builtTower(action.tower);
        ASSERT_NE(tower, nullptr);
        if (action.verb == "upgrade") {
            // The level is noted first because the upgrade changes this same tower; only a rise
            // proves that it was accepted.
            const int level = tower->getLevel();
            towers.upgrade(tower, true);
            EXPECT_GT(tower->getLevel(), level);
        } else if (action.verb == "repair") {
            towers.repair(tower);
        } else {
            // A sale is of the tower the panel shows, as the player picks it.
            towers.getPanel()->select(tower);
            towers.sell();
        }
    }

    // The reference defence: towers beside the road in turn while money
    // allows (two cells apart), then upgrades and repairs with what is left.
    void defend(const sScenario& scenario, const std::vector<Vector2>& places, size_t& next, size_t& kind)
    {
        // The caller owns next and kind, so each call goes on where the last one stopped and does
        // not start again at the nearest place.
        cTowersManager& towers = *m_game->getTowersManager();
        const float spacing = 2.0f * float(m_game->getWorld()->getCellSize());
        while (next < places.size()) {
            const Vector2 at = places[next];
            bool crowded = false;
            // The distance must reach two cells: with cells of 40 a tower 79 away crowds the
            // place, one exactly 80 away does not.
            for (const auto& tower : towers.getBuiltTowers())
                crowded = crowded || (tower->getPosition() - at).length() < spacing;
            if (crowded || !towers.isPlaceFree(at, nullptr)) {
                ++next;
                continue;
            }
            // Kinds repeat in turn: with kinds 0 1 3, the fifth tower has kind = 4, and 4 % 3
            // picks entry 1. A refused build ends the loop without moving next or kind, so the
            // same tower is tried at the same place on the next call.
            if (!missiontest::buildTowerAt(*m_game, scenario.kinds[kind % scenario.kinds.size()], at))
                break;
            ++next;
            ++kind;
        }
        // Upgrades come after the building loop, so new towers have first call on the money. The
        // balance is read anew for each tower, as every upgrade leaves less for the next. Upgrades
        // priced in stars are passed over.
        for (const auto& tower : towers.getBuiltTowers()) {
            if (tower->getHealthPercent() < 50)
                towers.repair(tower.get());
            bool stars = false;
            if (scenario.upgrade && !towers.isFinalTower(tower.get()) &&
                tower->getUpgradePrice(0, stars) <= m_state->getMoney() && !stars)
                towers.upgrade(tower.get(), true);
        }
    }
};

TEST_P(Scenario, ReachesItsExpectedEnd)
{
    sScenario scenario;
    std::string error;
    ASSERT_TRUE(readScenario(std::filesystem::path(QM_SCENARIO_DIR) / (GetParam() + ".xml"), scenario, error))
        << error;
    build(scenario.world, scenario.mission);
    m_game->setPaused(false);
    // The places are listed once, before any tower stands, so a place number in a scenario means
    // the same spot in every wave.
    const std::vector<Vector2> places = missiontest::placesBesideTheRoad(*m_game);
    size_t next = 0, kind = 0, acted = 0;
    int lastWave = -1, frames = 0;
    // The loop relies on the order of the states: anything after STATE_NEXT_WAVE ends it. The
    // frame limit stops a mission that never finishes; the assertion below then reports it.
    while (m_game->getState() <= cGame::STATE_NEXT_WAVE && frames++ < 60000) {
        const bool newWave = m_state->m_wave != lastWave;
        lastWave = m_state->m_wave;
        // Actions are taken strictly in file order. With waves 3 and 1 in that order, the second
        // waits behind the first until wave 3.
        for (; acted < scenario.actions.size() && scenario.actions[acted].wave <= m_state->m_wave; ++acted)
            act(scenario.actions[acted], places);
        // Money comes in between waves too: the defence spends it every few seconds.
        if (scenario.defence && (newWave || frames % 120 == 0))
            defend(scenario, places, next, kind);
        frame(0.25f);
    }
    const bool won = m_game->getState() == cGame::STATE_COLLECTION_WON;
    const bool lost = m_game->getState() == cGame::STATE_COLLECTION_LOST;
    const std::string summary = "lives " + std::to_string(m_state->m_lives) + ", wave " +
                                std::to_string(m_state->m_wave) + " of " +
                                std::to_string(m_game->getWorld()->getWaveCount()) + ", kills " +
                                std::to_string(m_state->m_unitsDestroyed) + ", towers " +
                                std::to_string(m_game->getTowersManager()->getBuiltTowers().size()) + ", rating " +
                                std::to_string(m_game->getLastRating()) + ", frames " + std::to_string(frames);
    // A mission cut off by the frame limit stops here, so its half-finished numbers are not
    // compared.
    ASSERT_TRUE(won || lost) << "the mission did not end: " << summary;
    EXPECT_EQ(won ? "won" : "lost", scenario.result) << summary;
    const std::map<std::string, int> actual = {{"lives", m_state->m_lives},
                                               {"rating", m_game->getLastRating()},
                                               {"kills", m_state->m_unitsDestroyed},
                                               {"towers", int(m_game->getTowersManager()->getBuiltTowers().size())}};
    for (const auto& [key, value] : scenario.expect) {
        // A key that starts with min_ is a lower bound: "min_lives" loses its first four
        // characters and is compared with the actual "lives". All other keys must match exactly.
        if (key.rfind("min_", 0) == 0)
            EXPECT_GE(actual.at(key.substr(4)), value) << key << "; " << summary;
        else
            EXPECT_EQ(actual.at(key), value) << key << "; " << summary;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Scenario, ::testing::ValuesIn(scenarioFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
