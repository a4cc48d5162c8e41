// Mission scenarios as data: each file in scenarios/ names a mission, the
// player's actions (timed by wave) or the reference defence, and the end it
// must reach. One runner plays them all headless through the real mission
// screen, so a regression is a new file, and the reference defence proves
// that every shipped mission can be won.
//
//   <scenario world="0" mission="0">             world number (as worlds.xml numbers it:
//                                                0..3, 100, 200, 300), mission index
//   <scenario world="100" mission="1" choice="hard">
//                                                the Halloween evil's bubble answered the
//                                                same way whenever it comes: "hard" declines,
//                                                "easy" pays its stars (the player has them)
//   <scenario world="200" mission="1" boxes="15"> the mask of the world's prize boxes found
//                                                in earlier missions; the winter world plays
//                                                with its feast (the sleigh comes once the
//                                                eighth box is in, its New Year view closed
//                                                once its banner is up)
//     <defence kinds="0 1 3" upgrade="1"/>       build beside the road in turn,
//                                                upgrade and repair with what is left
//     <defence kinds="0 1 2 3" upgrade="1" counter="1"/>
//                                                as a player reads the next-attack panel:
//                                                each tower of the listed kind that hurts
//                                                most the unit kind the defence kills
//                                                slowest in this wave and the next, on the
//                                                free place that sees the most of their roads
//     <defence kinds="0 1 3" upgrade="1" counter="2"/>
//                                                the same by road: only the towers that
//                                                watch a unit kind's roads count against
//                                                it, this wave is met before the next, ready
//                                                towers are upgraded and burning ones
//                                                repaired every two seconds
//     <defence ... levels="2"/>                  the levels of every tower kind bought in the
//                                                shop (1, the default: a fresh player, who
//                                                cannot upgrade; 3: all three)
//     <defence ... levels="3 2 1 2"/>            the same, one value per tower kind in kind
//                                                order (kinds not listed keep 1)
//     <build wave="1" kind="0" place="2"/>       place: index among the free places,
//     <upgrade wave="3" tower="0"/>              nearest to a road first; tower: index
//     <sell wave="4" tower="0"/>                 in the order built
//     <expect result="won" min_lives="10" rating="4" lives="20" kills="52"/>
//     <expect ... min_evils="1" sleigh="1"/>     evils answered; 1 when the sleigh came
//   </scenario>
//   <scenario world="300" mission="0">           the survival world: a run without end
//     <expect result="held" waves="12"/>         the run stops once that many waves are
//                                                cleared with lives left
//   </scenario>
#include "game/missionFixture.h"
#include "game/missionPlay.h"

#include "events/cEvilView.h"
#include "events/cHalloween2013ComplexitySelector.h"
#include "events/cMissionOffers.h"
#include "events/halloweenParts.h"
#include "game/hud/cBonusDialog.h"
#include "game/mission/iNewYearView.h"
#include "game/mission/iSantaEffect.h"
#include "game/state/profileKeys.h"
#include "system/app/cApp.h"

#include "game/hud/cTowerInfo.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/towers/cTowersManager.h"
#include "game/units/cEnemyBase.h"
#include "game/world/cMissionManager.h"
#include "game/world/cNode.h"
#include "game/world/cPath.h"
#include "game/world/cWave.h"
#include "game/world/cWorld.h"

#include "cXML.h"
#include "converters.h"
#include "textUtils.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using missiontest::MissionFixture;

// The holiday number of the winter world in worlds.xml.
constexpr unsigned kWinterHoliday = 2;

struct sAction {
    std::string verb;
    int wave = 0, kind = 0, place = 0, tower = 0;
};

struct sScenario {
    int world = 0, mission = 0;
    bool defence = false, upgrade = false;
    int counter = 0;
    std::vector<int> levels; // by tower kind; one value for every kind
    std::vector<int> kinds;
    std::vector<sAction> actions;
    std::map<std::string, int> expect;
    std::string result;
    std::string choice; // the Halloween bubble's answer: "", "easy" or "hard"
    int boxes = 0;      // prize boxes of the world found before
    int hold = 0;       // survival: waves to clear ("held")
};

int intAttribute(Engine::iXML* node, const char* name, int fallback)
{
    const std::wstring& text = node->getAttribute(name);
    return text.empty() ? fallback : std::stoi(Engine::toUtf8(text));
}

bool readScenario(const std::filesystem::path& file, sScenario& out, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Engine::cXML root(text.data(), text.size());
    out.world = intAttribute(&root, "world", -1);
    out.mission = intAttribute(&root, "mission", -1);
    if (out.world < 0 || out.mission < 0) {
        error = "no world or mission";
        return false;
    }
    out.choice = Engine::toUtf8(root.getAttribute("choice"));
    if (!out.choice.empty() && out.choice != "easy" && out.choice != "hard") {
        error = "choice must be easy or hard";
        return false;
    }
    out.boxes = intAttribute(&root, "boxes", 0);
    for (int i = 0; i < root.getChildCount(); ++i) {
        Engine::iXML* child = nullptr;
        std::string tag;
        root.getChildAt(i, child, &tag);
        if (tag == "defence") {
            out.defence = true;
            out.upgrade = intAttribute(child, "upgrade", 0) != 0;
            out.counter = intAttribute(child, "counter", 0);
            std::istringstream levels(Engine::toUtf8(child->getAttribute("levels")));
            for (int level; levels >> level;) {
                if (level < 1 || level > 3) {
                    error = "levels must be 1 to 3";
                    return false;
                }
                out.levels.push_back(level);
            }
            std::istringstream kinds(Engine::toUtf8(child->getAttribute("kinds")));
            for (int kind; kinds >> kind;)
                out.kinds.push_back(kind);
            if (out.kinds.empty())
                out.kinds = {0, 1};
        } else if (tag == "expect") {
            out.result = Engine::toUtf8(child->getAttribute("result"));
            for (const char* key : {"lives", "min_lives", "rating", "min_rating", "kills", "towers", "evils",
                                    "min_evils", "sleigh"})
                if (!child->getAttribute(key).empty())
                    out.expect[key] = intAttribute(child, key, 0);
            out.hold = intAttribute(child, "waves", 0);
        } else {
            sAction action{tag, intAttribute(child, "wave", 0), intAttribute(child, "kind", 0),
                           intAttribute(child, "place", 0), intAttribute(child, "tower", 0)};
            if (tag != "build" && tag != "upgrade" && tag != "sell" && tag != "repair") {
                error = "unknown action <" + tag + ">";
                return false;
            }
            out.actions.push_back(action);
        }
    }
    if (out.result != "won" && out.result != "lost" && out.result != "held") {
        error = "<expect result> must be won, lost or held";
        return false;
    }
    if ((out.result == "held") != (out.hold > 0)) {
        error = "a held run names the waves it holds, and only a held run";
        return false;
    }
    return true;
}

std::unique_ptr<Engine::cXML> readDataFile(const std::string& path)
{
    std::ifstream in(std::string(QM_BUILD_DIR) + "/data/" + path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return std::make_unique<Engine::cXML>(text.data(), text.size());
}

float firstFloat(Engine::iXML* node, const char* name)
{
    std::istringstream in(Engine::toUtf8(node->getAttribute(name)));
    float value = 0.0f;
    in >> value;
    return value;
}

// What the counter defence knows, as the player knows it from the tower
// panels and the next-attack panel: each unit kind's health and each tower
// kind's level-0 damage a second against every unit kind.
struct sBattleTables {
    float health[UNIT_KIND_COUNT] = {};
    std::vector<std::array<float, UNIT_KIND_COUNT>> damage; // by tower kind
};

sBattleTables readBattleTables()
{
    sBattleTables out;
    auto units = readDataFile("game/units.xml");
    Engine::iXML* list = nullptr;
    if (units->getChild("units", list) && list)
        for (int i = 0; i < list->getChildCount(); ++i) {
            Engine::iXML* unit = nullptr;
            list->getChildAt(i, unit);
            const int kind = intAttribute(unit, "internal_id", -1);
            if (kind >= 0 && kind < UNIT_KIND_COUNT)
                out.health[kind] = firstFloat(unit, "health");
        }
    auto towers = readDataFile("game/towers.xml");
    auto bullets = readDataFile("game/bullets.xml");
    Engine::iXML* kinds = nullptr;
    towers->getChild("towers", kinds);
    const char* const tags[] = {"tower_a", "tower_b", "tower_c", "tower_d"};
    for (int kind = 0; kind < g_towersHierarchy->getRootCount() && kind < 4; ++kind) {
        const cNode* root = g_towersHierarchy->getRoot(kind);
        float power = 0.0f;
        Engine::iXML *tower = nullptr, *definition = nullptr, *guns = nullptr, *gun = nullptr, *bullet = nullptr;
        if (kinds && kinds->getChild(tags[kind], tower) && tower && tower->getChild(root->getTowerName(), definition) &&
            definition && definition->getChild("guns", guns) && guns && guns->getChildAt(0, gun) && gun &&
            bullets->getChild(Engine::toUtf8(gun->getAttribute("bullet_name")), bullet) && bullet)
            power = firstFloat(bullet, "power");
        std::array<float, UNIT_KIND_COUNT> damage{};
        for (int unit = 0; unit < UNIT_KIND_COUNT; ++unit)
            damage[size_t(unit)] = power * root->getAttackSpeed(0) * root->getHitCoefficient(unit);
        out.damage.push_back(damage);
    }
    return out;
}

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
    sBattleTables m_tables;
    std::vector<bool> m_refused;
    std::unique_ptr<cMissionOffers> m_offers;
    int m_evils = 0, m_evilWave = -1;
    bool m_sleigh = false;

    void TearDown() override
    {
        cApp::clearBackRequest();
        MissionFixture::TearDown();
        m_offers.reset();
    }

    // The back key, as the dialog on top reads it, for one frame.
    void pressBack()
    {
        cApp::s_backPressed = true;
        frame();
        cApp::clearBackRequest();
    }

    // The mission as the player starts it from the map: the survival tree
    // for the survival world, the world's prize boxes found before, the
    // front end's seasonal pieces, and the feast's offers in the winter world.
    void start(const sScenario& scenario)
    {
        const int index = cWorld::findWorldIndex(scenario.world);
        ASSERT_GE(index, 0) << "no world numbered " << scenario.world;
        ASSERT_LT(scenario.mission, cWorld::getWorldMissionCount(index));
        if (scenario.world == cWorld::kSurvivalWorld) {
            m_state->setSurvivalMode(true);
            m_services->tree = std::make_unique<cTowersHierarchy>(true);
            g_towersHierarchy = m_services->tree.get();
        }
        if (scenario.boxes)
            m_state->setInt(formatProfileKey(KEY_PRIZE_BOX_STATE, scenario.world), scenario.boxes);
        build(index, scenario.mission);
        m_game->setHalloweenParts(makeHalloweenParts());
        if (cWorld::getHolidayNumber(index) == kWinterHoliday) {
            m_offers = std::make_unique<cMissionOffers>();
            m_game->setOffers(m_offers.get());
            // The New Year view is made at the mission's start.
            ASSERT_TRUE(m_game->startMission(index, scenario.mission));
        }
    }

    // The Halloween evil's bubble, answered once per evil the scenario's way.
    void answerEvil(const sScenario& scenario)
    {
        auto* evil = dynamic_cast<cEvilView*>(m_game->getEvilView());
        cHalloween2013ComplexitySelector* bubble = evil ? evil->getSelector() : nullptr;
        if (!bubble || !bubble->isVisible() || bubble->isLeaving() || m_evilWave == m_state->m_wave)
            return;
        ASSERT_FALSE(scenario.choice.empty()) << "the evil came at wave " << m_state->m_wave
                                              << ": the scenario names no choice";
        m_evilWave = m_state->m_wave;
        ++m_evils;
        if (scenario.choice == "easy")
            m_state->setStars(bubble->getEasy().cost);
        bubble->setBackResult(scenario.choice == "easy" ? cHalloween2013ComplexitySelector::kApplyId
                                                         : cHalloween2013ComplexitySelector::kDeclineId);
        pressBack();
    }

    // What stops the battle besides the towers: the evil paused it, the
    // feast's New Year view or the bonus question holds it.
    void answerHolds(const sScenario& scenario)
    {
        answerEvil(scenario);
        m_sleigh = m_sleigh || m_game->getSantaEffect();
        if (m_game->getBonusOffer())
            pressBack();
        if (m_game->getState() == cGame::STATE_NEW_YEAR && m_game->getNewYearView() &&
            m_game->getNewYearView()->isBannerShown())
            pressBack();
        const iEvilView* evil = m_game->getEvilView();
        if (m_game->isPaused() && !(evil && evil->isShown()))
            m_game->setPaused(false);
    }

    cTowerBase* builtTower(int index) const
    {
        const auto& built = m_game->getTowersManager()->getBuiltTowers();
        return index >= 0 && size_t(index) < built.size() ? built[size_t(index)].get() : nullptr;
    }

    void act(const sAction& action, const std::vector<Vector2>& places)
    {
        cTowersManager& towers = *m_game->getTowersManager();
        SCOPED_TRACE(action.verb + " at wave " + std::to_string(action.wave));
        if (action.verb == "build") {
            ASSERT_LT(size_t(action.place), places.size());
            EXPECT_TRUE(missiontest::buildTowerAt(*m_game, action.kind, places[size_t(action.place)]));
            return;
        }
        cTowerBase* tower = builtTower(action.tower);
        ASSERT_NE(tower, nullptr);
        if (action.verb == "upgrade") {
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

    // The health the current wave and the next bring, by unit kind and by path.
    void upcomingThreat(std::array<float, UNIT_KIND_COUNT>& byKind, std::map<uint32_t, float>& byPath) const
    {
        const cMissionManager* missions = m_game->getWorld()->getMissionManager();
        for (int n = m_state->m_wave; n <= m_state->m_wave + 1 && n < missions->getWaveCount(); ++n)
            for (const sWaveUnits& group : missions->getWave(n)->getGroups()) {
                if (group.kind < 0 || group.kind >= UNIT_KIND_COUNT)
                    continue;
                const float health = float(group.count) * m_tables.health[group.kind] * group.factors.health;
                byKind[size_t(group.kind)] += health;
                byPath[group.pathId] += health;
            }
    }

    // The counter defence: against the unit kind the towers built so far kill
    // slowest, the listed kind with the most damage for its price, on the free
    // place whose range covers the most of the roads those waves take.
    // The listed kind that hurts the unit kind most for its price, when the
    // money buys it; else -1.
    int counterKind(const sScenario& scenario, int unit) const
    {
        int kind = -1;
        float best = 0.0f;
        for (int candidate : scenario.kinds) {
            const float value = m_tables.damage[size_t(candidate)][size_t(unit)] /
                                float(std::max(1, g_towersHierarchy->getRoot(candidate)->getPrice(0)));
            if (value > best) {
                best = value;
                kind = candidate;
            }
        }
        if (kind < 0 || g_towersHierarchy->getRoot(kind)->getPrice(0) > m_state->getMoney())
            return -1;
        return kind;
    }

    void counter(const sScenario& scenario, const std::vector<Vector2>& places, std::vector<bool>& refused)
    {
        cTowersManager& towers = *m_game->getTowersManager();
        std::array<float, UNIT_KIND_COUNT> threat{};
        std::map<uint32_t, float> pathThreat;
        upcomingThreat(threat, pathThreat);
        for (;;) {
            std::array<float, UNIT_KIND_COUNT> damage{};
            for (const auto& tower : towers.getBuiltTowers())
                for (int unit = 0; unit < UNIT_KIND_COUNT; ++unit)
                    damage[size_t(unit)] += m_tables.damage[size_t(tower->getKind())][size_t(unit)];
            int worst = -1;
            float worstTime = 0.0f;
            for (int unit = 0; unit < UNIT_KIND_COUNT; ++unit) {
                const float time = threat[size_t(unit)] / std::max(damage[size_t(unit)], 1.0f);
                if (threat[size_t(unit)] > 0.0f && time > worstTime) {
                    worst = unit;
                    worstTime = time;
                }
            }
            if (worst < 0)
                return;
            const int kind = counterKind(scenario, worst);
            if (kind < 0)
                return;
            const float range = g_towersHierarchy->getRoot(kind)->getAttackRadius(0);
            int chosen = -1;
            float cover = 0.0f;
            for (size_t i = 0; i < places.size(); ++i) {
                if (refused[i] || !towers.isPlaceFree(places[i], nullptr))
                    continue;
                float seen = 0.0f;
                for (const auto& path : m_game->getWorld()->getPaths()) {
                    const auto threatened = pathThreat.find(uint32_t(path->getId()));
                    const float weight = 1.0f + (threatened == pathThreat.end() ? 0.0f : threatened->second);
                    for (float d = 0.0f;; d += 8.0f) {
                        Vector2 at;
                        if (!path->getPosition(d, at))
                            break;
                        if ((at - places[i]).length() < range)
                            seen += weight;
                    }
                }
                if (seen > cover) {
                    cover = seen;
                    chosen = int(i);
                }
            }
            if (chosen < 0)
                return;
            if (!missiontest::buildTowerAt(*m_game, kind, places[size_t(chosen)]))
                refused[size_t(chosen)] = true;
        }
    }

    // What one wave brings, by unit kind: the health, the seconds over which
    // it comes, and the health on each path.
    struct sThreat {
        std::array<float, UNIT_KIND_COUNT> health{}, seconds{};
        std::map<std::pair<int, uint32_t>, float> byPath;
    };

    sThreat waveThreat(int n) const
    {
        sThreat out;
        const cMissionManager* missions = m_game->getWorld()->getMissionManager();
        if (n >= missions->getWaveCount())
            return out;
        for (const sWaveUnits& group : missions->getWave(n)->getGroups()) {
            if (group.kind < 0 || group.kind >= UNIT_KIND_COUNT)
                continue;
            const float health = float(group.count) * m_tables.health[group.kind] * group.factors.health;
            const size_t kind = size_t(group.kind);
            out.health[kind] += health;
            out.seconds[kind] =
                std::max(out.seconds[kind], float(group.startTime) + float(group.count) * group.deltaTime);
            out.byPath[{group.kind, group.pathId}] += health;
        }
        return out;
    }

    static bool watches(const cPath& path, const Vector2& at, float reach)
    {
        for (float d = 0.0f;; d += 8.0f) {
            Vector2 point;
            if (!path.getPosition(d, point))
                return false;
            if ((point - at).length() < reach)
                return true;
        }
    }

    // The counter defence by road: the unit kind of this wave (then of the
    // next) that the towers watching its roads cannot kill while it comes,
    // the slowest first; against it the listed kind with the most damage for
    // its price, on the free place that watches most of the road that kind
    // takes and is watched least by the towers already there.
    void counterByRoad(const sScenario& scenario, const std::vector<Vector2>& places, std::vector<bool>& refused)
    {
        // Seconds a unit stays in reach of the towers of its road.
        constexpr float kInReach = 8.0f;
        cTowersManager& towers = *m_game->getTowersManager();
        const sThreat waves[2] = {waveThreat(m_state->m_wave), waveThreat(m_state->m_wave + 1)};
        for (;;) {
            // A tower counts against a unit kind for the share of its health
            // that comes along the roads the tower watches.
            auto damageOf = [&](const sThreat& wave) {
                std::array<float, UNIT_KIND_COUNT> damage{};
                for (const auto& tower : towers.getBuiltTowers()) {
                    const float reach = tower->getNode()->getAttackRadius(tower->getLevel());
                    for (const auto& [key, health] : wave.byPath) {
                        const cPath* path = m_game->getWorld()->findPath(int(key.second));
                        if (!path || !watches(*path, tower->getPosition(), reach))
                            continue;
                        const size_t unit = size_t(key.first);
                        damage[unit] += m_tables.damage[size_t(tower->getKind())][unit] * health / wave.health[unit];
                    }
                }
                return damage;
            };
            // Money left once both waves are met goes against this wave's
            // slowest kill all the same: the later waves only grow.
            int worst = -1;
            const sThreat* threat = nullptr;
            for (const float reach : {kInReach, -1.0e9f})
                for (const sThreat& wave : waves) {
                    if (threat)
                        break;
                    float worstTime = 0.0f;
                    const std::array<float, UNIT_KIND_COUNT> damage = damageOf(wave);
                    for (size_t unit = 0; unit < UNIT_KIND_COUNT; ++unit) {
                        const float time = wave.health[unit] / std::max(damage[unit], 1.0f);
                        if (wave.health[unit] > 0.0f && time > wave.seconds[unit] + reach && time > worstTime) {
                            worst = int(unit);
                            worstTime = time;
                        }
                    }
                    if (worst >= 0)
                        threat = &wave;
                }
            if (worst < 0)
                return;
            const auto& pathThreat = threat->byPath;
            const int kind = counterKind(scenario, worst);
            if (kind < 0)
                return;
            const float range = g_towersHierarchy->getRoot(kind)->getAttackRadius(0);
            int chosen = -1;
            float cover = 0.0f;
            for (size_t i = 0; i < places.size(); ++i) {
                if (refused[i] || !towers.isPlaceFree(places[i], nullptr))
                    continue;
                float seen = 0.0f;
                for (const auto& path : m_game->getWorld()->getPaths()) {
                    // The roads of the unit kind countered first, and then every
                    // road of both waves: a place that watches two serves twice.
                    float weight = 0.0f, all = 0.0f, total = 0.0f, mine = 0.0f;
                    for (const sThreat& wave : waves)
                        for (const auto& [key, health] : wave.byPath) {
                            total += health;
                            all += key.second == uint32_t(path->getId()) ? health : 0.0f;
                        }
                    for (const auto& [key, health] : pathThreat)
                        if (key.first == worst) {
                            weight += key.second == uint32_t(path->getId()) ? health : 0.0f;
                            mine += health;
                        }
                    weight = (mine > 0.0f ? weight / mine : 0.0f) + 0.5f * (total > 0.0f ? all / total : 0.0f);
                    for (float d = 0.0f;; d += 8.0f) {
                        Vector2 at;
                        if (!path->getPosition(d, at))
                            break;
                        if ((at - places[i]).length() >= range)
                            continue;
                        // Road that towers already watch is worth less: a player
                        // spreads the guns over every road that is attacked.
                        int watching = 0;
                        for (const auto& tower : towers.getBuiltTowers())
                            if ((at - tower->getPosition()).length() < tower->getNode()->getAttackRadius(tower->getLevel()))
                                ++watching;
                        seen += weight / float(1 + watching);
                    }
                }
                if (seen > cover) {
                    cover = seen;
                    chosen = int(i);
                }
            }
            if (chosen < 0)
                return;
            if (!missiontest::buildTowerAt(*m_game, kind, places[size_t(chosen)]))
                refused[size_t(chosen)] = true;
        }
    }

    // Repairs of burning towers and upgrades of the ready ones, as a player
    // who watches the field does them between purchases.
    void maintain(const sScenario& scenario)
    {
        cTowersManager& towers = *m_game->getTowersManager();
        for (const auto& tower : towers.getBuiltTowers()) {
            if (tower->getHealthPercent() < 50)
                towers.repair(tower.get());
            bool stars = false;
            if (scenario.upgrade && !towers.isFinalTower(tower.get()) &&
                tower->getUpgradePrice(0, stars) <= m_state->getMoney() && !stars)
                towers.upgrade(tower.get(), true);
        }
    }

    // The reference defence: towers beside the road in turn while money
    // allows (two cells apart), then upgrades and repairs with what is left.
    void defend(const sScenario& scenario, const std::vector<Vector2>& places, size_t& next, size_t& kind)
    {
        cTowersManager& towers = *m_game->getTowersManager();
        const float spacing = 2.0f * float(m_game->getWorld()->getCellSize());
        if (scenario.counter == 1)
            counter(scenario, places, m_refused);
        if (scenario.counter == 2)
            counterByRoad(scenario, places, m_refused);
        while (!scenario.counter && next < places.size()) {
            const Vector2 at = places[next];
            bool crowded = false;
            for (const auto& tower : towers.getBuiltTowers())
                crowded = crowded || (tower->getPosition() - at).length() < spacing;
            if (crowded || !towers.isPlaceFree(at, nullptr)) {
                ++next;
                continue;
            }
            if (!missiontest::buildTowerAt(*m_game, scenario.kinds[kind % scenario.kinds.size()], at))
                break;
            ++next;
            ++kind;
        }
        maintain(scenario);
    }
};

TEST_P(Scenario, ReachesItsExpectedEnd)
{
    sScenario scenario;
    std::string error;
    ASSERT_TRUE(readScenario(std::filesystem::path(QM_SCENARIO_DIR) / (GetParam() + ".xml"), scenario, error))
        << error;
    start(scenario);
    if (HasFatalFailure())
        return;
    for (int kind = 0; kind < g_towersHierarchy->getRootCount(); ++kind) {
        const size_t count = scenario.levels.size();
        const int levels = count == 1 ? scenario.levels[0] : size_t(kind) < count ? scenario.levels[size_t(kind)] : 1;
        g_towersHierarchy->getRoot(kind)->setPurchasedSublevels(levels);
    }
    m_game->setPaused(false);
    const std::vector<Vector2> places = missiontest::placesBesideTheRoad(*m_game);
    m_refused.assign(places.size(), false);
    if (scenario.counter)
        m_tables = readBattleTables();
    size_t next = 0, kind = 0, acted = 0;
    int lastWave = -1, frames = 0;
    auto running = [&] {
        const int state = m_game->getState();
        return state <= cGame::STATE_NEXT_WAVE || state == cGame::STATE_NEW_YEAR;
    };
    while (running() && frames++ < 60000) {
        if (scenario.hold && m_state->m_wave >= scenario.hold)
            break;
        answerHolds(scenario);
        if (HasFatalFailure())
            return;
        const bool newWave = m_state->m_wave != lastWave;
        lastWave = m_state->m_wave;
        for (; acted < scenario.actions.size() && scenario.actions[acted].wave <= m_state->m_wave; ++acted)
            act(scenario.actions[acted], places);
        // Money comes in between waves too: the defence spends it every few seconds.
        if (scenario.defence && (newWave || frames % 120 == 0))
            defend(scenario, places, next, kind);
        else if (scenario.counter == 2 && frames % 8 == 0)
            maintain(scenario);
        frame(0.25f);
    }
    const bool held = scenario.hold && running() && m_state->m_wave >= scenario.hold && m_state->m_lives > 0;
    const bool won = m_game->getState() == cGame::STATE_COLLECTION_WON;
    const bool lost = m_game->getState() == cGame::STATE_COLLECTION_LOST;
    const std::string summary = "lives " + std::to_string(m_state->m_lives) + ", wave " +
                                std::to_string(m_state->m_wave) + " of " +
                                std::to_string(m_game->getWorld()->getWaveCount()) + ", kills " +
                                std::to_string(m_state->m_unitsDestroyed) + ", towers " +
                                std::to_string(m_game->getTowersManager()->getBuiltTowers().size()) + ", rating " +
                                std::to_string(m_game->getLastRating()) + ", evils " + std::to_string(m_evils) +
                                ", sleigh " + std::to_string(m_sleigh) + ", frames " + std::to_string(frames);
    ASSERT_TRUE(won || lost || held) << "the mission did not end: " << summary;
    EXPECT_EQ(held ? "held" : won ? "won" : "lost", scenario.result) << summary;
    const std::map<std::string, int> actual = {{"lives", m_state->m_lives},
                                               {"rating", m_game->getLastRating()},
                                               {"kills", m_state->m_unitsDestroyed},
                                               {"towers", int(m_game->getTowersManager()->getBuiltTowers().size())},
                                               {"evils", m_evils},
                                               {"sleigh", m_sleigh ? 1 : 0}};
    for (const auto& [key, value] : scenario.expect) {
        if (key.rfind("min_", 0) == 0)
            EXPECT_GE(actual.at(key.substr(4)), value) << key << "; " << summary;
        else
            EXPECT_EQ(actual.at(key), value) << key << "; " << summary;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Scenario, ::testing::ValuesIn(scenarioFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The table covers the game as shipped: every mission of every world a
// player can open has a scenario whose defence wins it (the survival
// world's, one it holds); a world still to come, or a comics world, has no
// missions to open.
class ScenarioTable : public MissionFixture {};

TEST_F(ScenarioTable, EveryShippedMissionHasADefenceThatWinsIt)
{
    std::set<std::pair<int, int>> defended;
    for (const std::string& name : scenarioFiles()) {
        sScenario scenario;
        std::string error;
        ASSERT_TRUE(readScenario(std::filesystem::path(QM_SCENARIO_DIR) / (name + ".xml"), scenario, error))
            << name << ": " << error;
        if (scenario.defence && scenario.result != "lost")
            defended.insert({scenario.world, scenario.mission});
    }
    ASSERT_GT(cWorld::getWorldCount(), 0);
    for (int index = 0; index < cWorld::getWorldCount(); ++index) {
        const int number = cWorld::getWorldNumber(index);
        const int missions = cWorld::getWorldMissionCount(index);
        if (m_state->isWorldComingSoon(index) || cWorld::isComicsWorld(index)) {
            EXPECT_EQ(missions, 0) << "world " << number << " is still to come or a comics world but has missions";
            continue;
        }
        EXPECT_GT(missions, 0) << "world " << number << " opens with no mission";
        for (int mission = 0; mission < missions; ++mission)
            EXPECT_TRUE(defended.count({number, mission}))
                << "world " << number << ", mission " << mission << ": no scenario wins it";
    }
}

} // namespace
