/*
 * Reads the enemy groups of one wave and sends their units on the wave clock. load checks each
 * group's kind and numbers, applies the difficulty factors and appends the group; reset then gives
 * it its full unit count and first due time, and update works those two down call by call. reset
 * has to run before update or has, since it sets the due times and movement classes they read.
 * load adds to the groups already present, so a second load extends the wave instead of replacing
 * it.
 */
#include "cWave.h"

#include "game/state/cGameState.h"
#include "iWaveHost.h"
#include "levelFile.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <cmath>

namespace {

// Also the highest kind that load accepts.
const int kPrizeBoxKind = 9;

// A group's numbers as the level gives them; false (logged) when one cannot
// be used, so that a damaged group never reaches the schedule.
bool readGroup(const Engine::iXML& node, sWaveUnits& group, const std::string& file)
{
    using levelFile::eValue;
    // Key of the first attribute that fails. The chain and the loop below stop at it, so the log
    // names one key even when several are bad.
    const char* bad = nullptr;
    float startTime = 0.0f;
    float factors[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    const char* factorKeys[6] = {"factor_speed_move", "factor_speed_attack", "factor_hit_power", "factor_health",
        "factor_perk", "factor_money"};
    // The ranges are tested in negated form so that NaN is refused as well: NaN < 0 is false, but
    // so is NaN >= 0. The upper limit on start_time also keeps the later cast to uint32_t in
    // range.
    if (levelFile::readUInt(node, "order", group.order) == eValue::Bad)
        bad = "order";
    else if (levelFile::readColor(node, "color", group.color) == eValue::Bad)
        bad = "color";
    else if (levelFile::readUInt(node, "path_id", group.pathId) == eValue::Bad)
        bad = "path_id";
    else if (levelFile::readUInt(node, "boss", group.boss) == eValue::Bad)
        bad = "boss";
    else if (levelFile::readFloat(node, "start_time", startTime) == eValue::Bad || !(startTime >= 0.0f) ||
             startTime > cWave::kMaxSeconds)
        bad = "start_time";
    else if (levelFile::readUInt(node, "count", group.count) == eValue::Bad || group.count > cWave::kMaxCount)
        bad = "count";
    else if (levelFile::readFloat(node, "delta_time", group.deltaTime) == eValue::Bad || !(group.deltaTime >= 0.0f) ||
             group.deltaTime > cWave::kMaxSeconds)
        bad = "delta_time";
    for (int i = 0; i < 6 && !bad; ++i) {
        // A factor of 0 would remove the units at once and pay 1 / 0.
        if (levelFile::readFloat(node, factorKeys[i], factors[i]) == eValue::Bad || !(factors[i] > 0.0f))
            bad = factorKeys[i];
    }
    if (bad) {
        std::string unitId;
        Engine::stringToNarrow(unitId, node.getAttribute("enemy_id"));
        Engine::log("(EE) %s: enemy group \"%s\": \"%s\" is unusable; group dropped.", file.c_str(),
            unitId.c_str(), bad);
        return false;
    }
    // The fraction is cut off, so a start_time of 2.9 schedules the group at 2 seconds.
    group.startTime = uint32_t(startTime);
    group.factors.speedMove = factors[0];
    group.factors.speedAttack = factors[1];
    group.factors.hitPower = factors[2];
    group.factors.health = factors[3];
    group.factors.perk = factors[4];
    group.factors.money = factors[5];
    return true;
}

} // namespace

int cWave::load(const Engine::iXML& node, const iWaveHost* host, const std::string& file)
{
    if (!host)
        return int(m_groups.size());
    Engine::iXML* enemies = nullptr;
    if (!node.getChild("enemies", enemies) || !enemies)
        return int(m_groups.size());
    const cGameState* state = cGameState::getInstance();
    for (int i = 0; i < enemies->getChildCount(); ++i) {
        Engine::iXML* child = nullptr;
        if (!enemies->getChildAt(i, child) || !child)
            continue;
        std::string unitId;
        Engine::stringToNarrow(unitId, child->getAttribute("enemy_id"));
        sWaveUnits group;
        group.kind = host->getUnitKind(unitId);
        if (group.kind < 0 || group.kind > kPrizeBoxKind) {
            // Also a kind the mission's units file has no prototype for.
            Engine::log("(EE) %s: enemy group \"%s\" names no unit of the units file; group dropped.",
                file.empty() ? "waves" : file.c_str(), unitId.c_str());
            continue;
        }
        if (!readGroup(*child, group, file))
            continue;
        // The level's factors are multiplied, not replaced: health 1.5 on a difficulty of 2 gives
        // 3. Without a game state they stay as read and no prize box is left out.
        if (state) {
            const sDifficultyFactors& difficulty = state->getDifficultyFactors();
            group.factors.health *= difficulty.health;
            group.factors.hitPower *= difficulty.hitPower;
            group.factors.speedAttack *= difficulty.attackSpeed;
            group.factors.speedMove *= difficulty.moveSpeed;
            // One bit per order. The modulo keeps the shift below the 32 bits of the mask, so
            // order 35 tests bit 3.
            if (group.kind == kPrizeBoxKind && (uint32_t(state->m_prizeBoxMask) >> (group.order % 32)) & 1u)
                continue;
        }
        m_groups.push_back(group);
    }
    return int(m_groups.size());
}

void cWave::reset(float clock, const iWaveHost* host)
{
    m_classes[0] = m_classes[1] = m_classes[2] = false;
    m_pathClasses.clear();
    for (sWaveUnits& group : m_groups) {
        group.unitsLeft = group.count;
        group.nextSendTime = clock + float(group.startTime);
        if (host) {
            const int movementClass = host->getMovementClass(group.kind);
            if (movementClass >= 0 && movementClass < 3) {
                m_classes[movementClass] = true;
                // The map creates a path's entry with all three classes false on first use, so
                // groups sharing a path add to one entry.
                m_pathClasses[group.pathId][size_t(movementClass)] = true;
            }
        }
    }
}

bool cWave::update(float clock, iWaveHost* host)
{
    // Noted before anything is sent: the call that sends the last unit still answers false and the
    // next one true. A wave without groups answers true at once.
    bool anyLeft = false;
    for (sWaveUnits& group : m_groups) {
        if (group.unitsLeft == 0)
            continue;
        anyLeft = true;
        // Asked for again on each call from five seconds before a unit is due, so a marker that
        // one group switches off comes back if another group on that path is near its time.
        if (group.nextSendTime <= clock + 5.0f && host)
            host->showEntryMarker(group.pathId, true);
        if (group.nextSendTime > clock)
            continue;
        if (host) {
            if (group.boss == 1)
                host->playSound("wave_boss_notification");
            else if (group.boss == 2)
                host->playSound("christmas_track_start");
        }
        // Cleared with the first unit, so the sound is played once for the group and not for every
        // unit.
        group.boss = 0;
        if (host)
            host->spawnUnit(group);
        group.unitsLeft -= 1;
        // Counted from the due time, not from the clock, so a late call does not shift the
        // schedule: due at 10 with a delta of 2 and called at 13, the next unit is due at 12 and
        // leaves on the next call.
        group.nextSendTime += group.deltaTime;
        if (group.unitsLeft == 0 && host)
            host->showEntryMarker(group.pathId, false);
    }
    return !anyLeft;
}

bool cWave::has(int movementClass) const
{
    return movementClass >= 0 && movementClass < 3 && m_classes[movementClass];
}
