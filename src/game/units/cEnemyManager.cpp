/*
 * Owns the enemy units on the field, makes them from the units document, and steps, draws and
 * searches them. Construction fills the id-to-kind table, checks the prototypes in it and refuses
 * the whole document on a fault, after which spawn returns null. update steps each unit, acts on
 * its answer, handles a press in pick mode and keeps one engine sound per slot. The kind table and
 * a copy of the movement classes are static, so they describe the manager built last. Units point
 * into the document, which therefore has to outlive them.
 */
#include "cEnemyManager.h"

#include "cEnemyBase.h"
#include "converters.h"
#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "game/world/cNode.h"
#include "iEnemyHost.h"
#include "iResourceManager.h"
#include "iXML.h"
#include "log.h"
#include "system/particles/cExplodingManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Raised by takePrizeBox; clear leaves it as it is.
bool cEnemyManager::s_prizeBoxTaken = false;

namespace {

// A local static is built at first use, so it does not depend on the order in which files are
// initialised. The map sorts by id, which decides the winner when two ids share a kind.
std::map<std::string, int>& unitKindTable()
{
    static std::map<std::string, int> table;
    return table;
}

// The checks a units file must pass before any unit is made from it. Each
// reports the first fault it finds in `error`.
class cUnitsCheck {
public:
    // Keeps references to both arguments, so they must outlive the check, and the table must be
    // filled already, since carriers look up their troops in it.
    cUnitsCheck(const std::map<std::string, int>& table, std::string& error) : m_table(table), m_error(error) {}

    // Returns false at the first fault. The fallback values for deviation, speed, health, stop
    // time and track delta equal those cEnemyBase starts with, so an attribute left out is judged
    // by the value the unit would use.
    bool prototype(const std::string& id, const Engine::iXML& node)
    {
        m_id = id;
        uint32_t movementClass = 0;
        Engine::stringToUInt(movementClass, node.getAttribute("kind"));
        if (movementClass > MOVE_AIR)
            return fail("kind", "is not a movement class 0, 1 or 2");
        // Health must be strictly positive, because cEnemyBase::hit ignores a unit without health.
        // The floor of -1e30 in effect allows negative values, here for track_delta and below for
        // the altitudes.
        if (!number(node, "path_deviation", 10.0f, 0.0f, false) || !number(node, "speed", 1.0f, 0.0f, false) ||
            !number(node, "health", 1.0f, 0.0f, true) ||
            !number(node, "time_stop_before_shoot", 0.0f, 0.0f, false) ||
            !number(node, "track_delta", 10.0f, -1e30f, false) || !number(node, "self_radius", 0.0f, 0.0f, false) ||
            !pair(node, "health_delta"))
            return false;
        if (!children(node, "cannons", [this](const Engine::iXML& gun) {
                return number(gun, "attack_speed", 1.0f, 0.0f, true) &&
                    number(gun, "attack_radius", 1.0f, 0.0f, false) &&
                    number(gun, "rotation_speed", 10.0f, 0.0f, false) && pair(gun, "position");
            }))
            return false;
        if (!children(node, "animations", [this](const Engine::iXML& part) { return pair(part, "position"); }) ||
            !children(node, "smokes", [this](const Engine::iXML& smoke) { return pair(smoke, "position"); }))
            return false;
        Engine::iXML* aircraft = nullptr;
        if (node.getChild("aircraft", aircraft) && aircraft &&
            (!number(*aircraft, "altitude", 0.0f, -1e30f, false) ||
             !number(*aircraft, "altitude_lower", 0.0f, -1e30f, false)))
            return false;
        Engine::iXML* carrier = nullptr;
        if (node.getChild("troop_carrier", carrier) && carrier) {
            int count = 0;
            Engine::stringToInt(count, carrier->getAttribute("count"));
            if (count < 0)
                return fail("troop_carrier count", "is negative");
            // With a count of 0 no troops are sent, so contain_id and delta_time are not looked
            // at.
            if (count != 0) {
                std::string contained;
                Engine::stringToNarrow(contained, carrier->getAttribute("contain_id"));
                // Troops must be of a unit in the table; an id whose internal_id was missing or
                // out of range counts as unknown.
                if (m_table.find(contained) == m_table.end())
                    return fail("troop_carrier contain_id", ("names no unit (\"" + contained + "\")").c_str());
                if (!number(*carrier, "delta_time", 0.0f, 0.0f, false))
                    return false;
            }
        }
        return true;
    }

private:
    // Answers false so that a check can return its result directly. A speed of -2 on "truck"
    // gives: unit "truck": speed is negative.
    bool fail(const char* key, const char* problem)
    {
        m_error = "unit \"" + m_id + "\": " + key + " " + problem;
        return false;
    }

    // A finite number not below `low` (above it when `strict`).
    bool number(const Engine::iXML& node, const char* key, float value, float low, bool strict)
    {
        Engine::stringToFloat(value, node.getAttribute(key));
        // Tested before the limit, since infinity would pass a lower bound.
        if (!std::isfinite(value))
            return fail(key, "is not a finite number");
        // With a low of 0, the strict form refuses 0 itself and the other accepts it.
        if (strict ? !(value > low) : !(value >= low))
            return fail(key, strict ? "must be above 0" : "is negative");
        return true;
    }

    bool pair(const Engine::iXML& node, const char* key)
    {
        Vector2 value;
        Engine::stringToVector2(value, node.getAttribute(key));
        if (!std::isfinite(value.x) || !std::isfinite(value.y))
            return fail(key, "is not a pair of finite numbers");
        return true;
    }

    template <class Check>
    bool children(const Engine::iXML& node, const char* list, Check check)
    {
        Engine::iXML* parent = nullptr;
        // A missing list is valid, just as cEnemyBase::load skips it.
        if (!node.getChild(list, parent) || !parent)
            return true;
        const int count = parent->getChildCount();
        for (int i = 0; i < count; ++i) {
            Engine::iXML* child = nullptr;
            // Stopping at the first failure keeps its message in m_error instead of letting a
            // later one overwrite it.
            if (parent->getChildAt(i, child) && child && !check(*child))
                return false;
        }
        return true;
    }

    const std::map<std::string, int>& m_table;
    std::string& m_error;
    std::string m_id;
};

// The static copy lets getKindMovementClass answer without a manager; loadKinds overwrites it for
// each new manager.
int s_movementClasses[UNIT_KIND_COUNT] = {};

} // namespace

cEnemyManager::cEnemyManager(iEnemyHost* host) : m_host(host)
{
    const std::string path = m_host ? m_host->getUnitsPath() : std::string();
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    Engine::iXML* document = nullptr;
    if (!path.empty() && resources) {
        document = resources->getXML(path);
        // Noted before the document is read, as the refusal message names it, and the destructor
        // releases the document by it.
        m_unitsPath = path;
    }
    // Must come before loadKinds, which makes its probe units from the node found here. A null
    // document is logged and leaves the manager without units.
    readUnitsDocument(document);
    loadKinds();
    // The tally of destroyed soldiers continues from the profile, and the destructor writes it
    // back.
    if (cGameState* state = cGameState::getInstance())
        m_destroyedSoldiers = state->getInt(getProfileKey(KEY_ENEMY_SOLDIERS_DIED), 0);
}

// The document stays the caller's: m_unitsPath remains empty, so the destructor releases nothing,
// and the caller must keep the document as long as the manager.
cEnemyManager::cEnemyManager(iEnemyHost* host, Engine::iXML* unitsDocument) : m_host(host)
{
    readUnitsDocument(unitsDocument);
    loadKinds();
    if (cGameState* state = cGameState::getInstance())
        m_destroyedSoldiers = state->getInt(getProfileKey(KEY_ENEMY_SOLDIERS_DIED), 0);
}

cEnemyManager::~cEnemyManager()
{
    if (cGameState* state = cGameState::getInstance())
        state->setInt(getProfileKey(KEY_ENEMY_SOLDIERS_DIED), m_destroyedSoldiers);
    // Units and the kept soldier hold pointers to prototype nodes, so both go before the document
    // is released.
    clear();
    m_keptSoldier.reset();
    m_unitsNode = nullptr;
    if (!m_unitsPath.empty())
        if (Engine::iResourceManager* resources = Engine::iResourceManager::getInstance())
            resources->release(m_unitsPath);
}

const std::map<std::string, int>& cEnemyManager::getUnitKinds()
{
    return unitKindTable();
}

// Answers -1 for an id not in the table, which createEnemy matches to no prototype.
int cEnemyManager::findUnitKind(const std::string& unitId)
{
    const auto& table = unitKindTable();
    const auto it = table.find(unitId);
    return it == table.end() ? -1 : it->second;
}

int cEnemyManager::getKindMovementClass(int kind)
{
    // An unknown kind answers 0, the same value as MOVE_SOLDIER, so the result alone does not show
    // whether the kind exists.
    return kind >= 0 && kind < UNIT_KIND_COUNT ? s_movementClasses[kind] : 0;
}

void cEnemyManager::readUnitsDocument(Engine::iXML* document)
{
    // The table is static, so it is emptied first; otherwise a failed read would leave the kinds
    // of an earlier manager in place.
    unitKindTable().clear();
    Engine::iXML* units = nullptr;
    if (!document || !document->getChild("units", units) || !units) {
        Engine::log("(EE) Units section not defined!");
        return;
    }
    m_unitsNode = units;
    readUnitKinds();
}

// Works in two passes: the table is filled completely before any prototype is checked, because a
// carrier may name a unit that stands later in the file.
void cEnemyManager::readUnitKinds()
{
    auto& table = unitKindTable();
    table.clear();
    const std::string file = m_unitsPath.empty() ? std::string("units") : m_unitsPath;

    const int count = m_unitsNode->getChildCount();
    for (int i = 0; i < count; ++i) {
        Engine::iXML* child = nullptr;
        std::string id;
        if (!m_unitsNode->getChildAt(i, child, &id) || !child)
            continue;
        // Children without internal_id are passed over and not reported as a fault.
        if (child->getAttributes().count("internal_id") == 0)
            continue;
        int kind = -1;
        Engine::stringToInt(kind, child->getAttribute("internal_id"));
        // Kinds index fixed tables of ten: a negative one is not a kind either.
        if (kind < 0 || kind >= UNIT_KIND_COUNT)
            continue;
        // Two prototypes under one id: the first is the one units are made
        // from, so it is the one whose kind counts.
        table.emplace(id, kind);
    }

    // A kind without a prototype is not a fault of the file: a mission may
    // send only some kinds, and a wave group of a missing kind is dropped
    // where the waves are read.
    std::string error;
    cUnitsCheck check(table, error);
    bool valid = true;
    // The table is cleared only after this loop has been left, as clearing it inside would
    // invalidate the iteration.
    for (const auto& [id, kind] : table) {
        Engine::iXML* node = nullptr;
        if (!m_unitsNode->getChild(id, node) || !node || !check.prototype(id, *node)) {
            valid = false;
            break;
        }
    }
    if (!valid) {
        Engine::log("(EE) Units file '%s': %s; the file is refused and no unit will spawn", file.c_str(),
                    error.c_str());
        // One faulty prototype costs the whole file. With the node null, createEnemy answers null
        // for each kind.
        table.clear();
        m_unitsNode = nullptr;
        return;
    }

    // Soldiers may be missing from the file like any kind.
    m_keptSoldier = createEnemy(UNIT_SOLDIER);
    // This soldier never enters m_units and gets no path; it is held until the destructor drops
    // it.
    if (m_keptSoldier)
        m_keptSoldier->load(0);
}

void cEnemyManager::loadKinds()
{
    // The constructor of a unit already reads its movement class, so the probes need no load and
    // do not raise the shoot counters. A kind without a prototype gets 0.
    for (int kind = 0; kind < UNIT_KIND_COUNT; ++kind) {
        std::unique_ptr<cEnemyBase> probe = createEnemy(kind);
        m_movementClasses[kind] = probe ? probe->getMovementClass() : 0;
        s_movementClasses[kind] = m_movementClasses[kind];
    }
}

// Only constructs the unit; the caller still has to set the manager, load it and give it a path.
// If several ids share the kind, the first in alphabetical order with a node is used.
std::unique_ptr<cEnemyBase> cEnemyManager::createEnemy(int kind)
{
    if (!m_unitsNode)
        return nullptr;
    for (const auto& [id, entryKind] : unitKindTable()) {
        if (entryKind != kind)
            continue;
        Engine::iXML* node = nullptr;
        if (m_unitsNode->getChild(id, node) && node)
            return std::make_unique<cEnemyBase>(node, kind);
    }
    return nullptr;
}

std::string cEnemyManager::getKindName(int kind) const
{
    for (const auto& [id, entryKind] : unitKindTable())
        if (entryKind == kind)
            return id;
    return std::string();
}

// The returned pointer is borrowed: the unit belongs to m_units and is gone once update or clear
// removes it.
cEnemyBase* cEnemyManager::spawn(int kind, uint32_t color, int pathId, float startDistance)
{
    std::unique_ptr<cEnemyBase> unit = createEnemy(kind);
    if (!unit)
        return nullptr;
    // The order is fixed: load hands the host to the guns, and setPath already runs a first step
    // that needs the loaded parts.
    unit->setManager(this, m_host);
    unit->load(color);
    // If no path is found the unit still joins the list, and its next update removes it.
    unit->setPath(m_host ? m_host->findPath(pathId) : nullptr, pathId, startDistance);
    m_units.push_back(std::move(unit));
    return m_units.back().get();
}

// A snapshot of borrowed pointers, including destroyed units that are still finishing; it goes
// stale as soon as update or clear removes one of them.
cEnemyManager::tUnitList cEnemyManager::getEnemies() const
{
    tUnitList list;
    for (const auto& unit : m_units)
        list.push_back(unit.get());
    return list;
}

int cEnemyManager::getMovementClass(int kind) const
{
    return kind >= 0 && kind < UNIT_KIND_COUNT ? m_movementClasses[kind] : 0;
}

void cEnemyManager::update(float dt)
{
    Vector2 pick;
    // The host is asked only in pick mode. A true newPress also proves that m_host is set, which
    // the unguarded calls below rely on.
    const bool newPress = m_pickMode && m_host && m_host->getNewPress(pick);
    // Distances are compared squared, which saves the root: a limit of 900 reaches 30 units far.
    float pickLimit = float(m_pickRadiusSquared);
    cEnemyBase* chosen = nullptr;
    // Marks kinds with a living unit on the field; a unit halted by its guns counts too.
    bool moving[UNIT_KIND_COUNT] = {};

    // Units spawned during the walk (troops leaving a carrier) join the end of
    // the list and take their first step in this same walk.
    for (auto it = m_units.begin(); it != m_units.end();) {
        cEnemyBase* unit = it->get();
        const int result = unit->update(dt);
        if (result == cEnemyBase::STEP_END_REACHED && m_host)
            m_host->updateBaseState();
        // Counts when the unit leaves the field, after its explosion and troops, not at the
        // killing hit.
        if (result == cEnemyBase::STEP_DESTROYED && unit->getKind() == UNIT_SOLDIER) {
            if (m_destroyedSoldiers < INT_MAX)
                ++m_destroyedSoldiers;
            // Tested right after the count goes up and for equality, so passing 1000 notifies a
            // single time.
            if (m_destroyedSoldiers == 1000 && m_host)
                m_host->notify(12);
        }
        // Has to happen before the removal below, since it reads the unit's order and position.
        if (result == cEnemyBase::STEP_DESTROYED && unit->getKind() == UNIT_PRIZE_BOX)
            takePrizeBox(*unit);
        if (result != cEnemyBase::STEP_KEEP) {
            // The host hears of the removal while the pointer is still valid and can drop what it
            // holds for the unit.
            if (m_host)
                m_host->onEnemyRemoved(unit);
            it = m_units.erase(it);
            continue;
        }
        if (unit->isAlive()) {
            const int kind = unit->getKind();
            // Fighter, airship and bomber are kinds 6 to 8 and share the fighter's entry, so mixed
            // aircraft sound as one engine.
            if (kind >= 0 && kind < UNIT_KIND_COUNT)
                moving[kind >= UNIT_FIGHTER && kind <= UNIT_BOMBER ? UNIT_FIGHTER : kind] = true;
        }
        if (newPress) {
            const Vector2 d = unit->getPosition() - pick;
            const float distance = d.x * d.x + d.y * d.y;
            if (distance < pickLimit && unit->isAlive()) {
                // Each match narrows the limit, so the nearest unit wins: one at an offset of (3,
                // 4) sets it to 25, and only a closer one replaces it.
                pickLimit = distance;
                chosen = unit;
            }
            m_host->consumePress();
        }
        ++it;
    }

    if (chosen) {
        // Struck after the walk, when the nearest unit is known. The pointer still holds, because
        // the unit had answered STEP_KEEP and is not visited again; its removal comes in a later
        // update.
        chosen->hit(1000000.0f, HIT_FIRE);
        if (m_host)
            m_host->playSound(chosen->getMovementClass() == MOVE_SOLDIER ? "ras_god_killsolders" : "ras_god_technika",
                              false);
    } else if (newPress) {
        // A press that found no living unit in reach shows an effect at the pressed point and
        // plays the sound for a miss.
        if (g_explodingManager)
            g_explodingManager->spawn("exploding_soldier", &pick, false);
        m_host->playSound("ras_god_loose", false);
    }

    // Slots follow the kind numbers. The calls repeat each step, as setUnitSound acts only on a
    // change. Heavy tanks and carriers share a sound name but have separate slots, so one can stop
    // while the other goes on.
    setUnitSound(moving[UNIT_SOLDIER], 0, "unit_soldier_step");
    setUnitSound(moving[UNIT_TANK_LIGHT], 3, "unit_tank_light_engine");
    setUnitSound(moving[UNIT_TANK_HEAVY], 4, "unit_tank_heavy_engine");
    setUnitSound(moving[UNIT_CAR], 2, "unit_machine_engine_1");
    setUnitSound(moving[UNIT_TRUCK], 1, "unit_machine_engine_2");
    setUnitSound(moving[UNIT_FIGHTER], 6, "unit_aircraft_engine");
    setUnitSound(moving[UNIT_TROOP_CARRIER], 5, "unit_tank_heavy_engine");
}

void cEnemyManager::takePrizeBox(const cEnemyBase& unit)
{
    s_prizeBoxTaken = true;
    cGameState* state = cGameState::getInstance();
    bool completed = false;
    if (state) {
        // Counted before the new bit is set, so that the step from 7 to 8 boxes can be recognised
        // below.
        const int before = countPrizeBoxes(state->m_prizeBoxMask);
        // The box's order picks its bit: order 3 sets the value 8. The modulo keeps the shift
        // below 32, where it is defined, and makes order 35 share the bit of order 3.
        state->m_prizeBoxMask |= int(1u << (unsigned(unit.getOrder()) % 32u));
        state->m_prizeBoxMaskLast = state->m_prizeBoxMask;
        // Only the box that completes the set starts the offer: boxes taken
        // after it would start it again and again.
        completed = before < 8 && countPrizeBoxes(state->m_prizeBoxMask) == 8;
    }
    if (completed && m_host)
        m_host->onAllPrizeBoxesTaken();
    onPrizeBoxTaken(unit.getPosition());
    // Saved under a key for the current world, so each world keeps its own mask.
    if (state)
        state->setInt(formatProfileKey(KEY_PRIZE_BOX_STATE, state->getCurrentWorldNumber()), state->m_prizeBoxMask);
}

void cEnemyManager::onPrizeBoxTaken(const Vector2& point)
{
    if (m_host)
        m_host->onPrizeBoxTaken(point);
}

// Soldiers count as ground here. The test is the exact opposite of the one in drawAir, so calling
// both draws each unit once.
void cEnemyManager::drawGround()
{
    for (const auto& unit : m_units)
        if (unit->getMovementClass() != MOVE_AIR)
            unit->draw();
}

void cEnemyManager::drawAir()
{
    for (const auto& unit : m_units)
        if (unit->getMovementClass() == MOVE_AIR)
            unit->draw();
}

void cEnemyManager::drawHealthBars()
{
    if (!m_host)
        return;
    // The percentage is rounded up, so a unit at 99.75 percent still counts as full and gets no
    // bar.
    for (const auto& unit : m_units)
        if (unit->isAlive() && unit->getHealthPercent() < 100)
            m_host->drawHealthBar(*unit);
}

// Among the living units in range, picks the one with the least path left and not the one nearest
// to the point.
cEnemyBase* cEnemyManager::findTarget(const Vector2& point, float range, const cNode* towerNode,
                                      const tUnitList* excluded) const
{
    unsigned best = UINT_MAX;
    cEnemyBase* result = nullptr;
    for (const auto& owned : m_units) {
        cEnemyBase* unit = owned.get();
        if (!unit->isAlive())
            continue;
        // Without a tower node all kinds qualify; with one, a coefficient of 0 or below rules the
        // kind out.
        if (towerNode && !(towerNode->getHitCoefficient(unit->getKind()) > 0.0f))
            continue;
        if (excluded && contains(*excluded, unit))
            continue;
        const float distance = (unit->getPosition() - point).length();
        // The unit's radius extends the reach: range 100 and radius 15 accept a distance of 110
        // but not 115.
        if (!(distance < range + unit->getRadius()))
            continue;
        // A negative rest of the path turns into a huge unsigned value, which ranks the unit
        // behind those still on their way.
        const unsigned left = unsigned(unit->getPathLeft());
        // On a tie the unit earlier in the list stays chosen.
        if (left < best) {
            best = left;
            result = unit;
        }
    }
    return result;
}

bool cEnemyManager::contains(const tUnitList& list, const cEnemyBase* unit)
{
    return std::find(list.begin(), list.end(), unit) != list.end();
}

void cEnemyManager::setEnemiesColor(uint32_t argb)
{
    for (const auto& unit : m_units)
        unit->setColor(argb);
}

void cEnemyManager::setUnitSound(bool on, int slot, const char* soundName)
{
    if (slot < 0 || slot >= UNIT_KIND_COUNT)
        return;
    // A reference into m_voices, so the assignments below change the stored voice.
    Engine::cSound*& voice = m_voices[slot];
    if (!on) {
        if (voice && m_host)
            m_host->stopSound(voice);
        // Cleared even without a host, so that the slot can start afresh.
        voice = nullptr;
        return;
    }
    // A running voice is left alone, which prevents a restart on each update; if no voice came
    // back, the next call tries again.
    if (!voice && m_host)
        voice = m_host->playSound(soundName, true);
}

void cEnemyManager::silenceUnits()
{
    // No name is needed, since setUnitSound does not read it when switching off.
    for (int slot = 0; slot < UNIT_KIND_COUNT; ++slot)
        setUnitSound(false, slot, nullptr);
}

void cEnemyManager::clear()
{
    silenceUnits();
    // The host is told of each unit while all of them still exist, and only then are they freed.
    if (m_host)
        for (const auto& unit : m_units)
            m_host->onEnemyRemoved(unit.get());
    m_units.clear();
    // The next unit of each kind is again the first of its shoot period and may fire.
    cEnemyBase::resetShootCounters();
}
