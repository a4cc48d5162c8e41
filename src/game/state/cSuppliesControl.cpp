/*
 * Decides when a supply kind becomes usable and records this in the profile through the game
 * state. The constructor reads each kind's parameters and then recounts the finished missions, the
 * number that isAvailable compares with a kind's threshold. When the threshold is met, isAvailable
 * calls unlock, so a plain query can write and save the profile unless noUnlock is set.
 */
#include "cSuppliesControl.h"

#include "cGameConfig.h"
#include "cGameState.h"
#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "profileKeys.h"
#include "system/documents/gameDocument.h"

namespace {

// getParams returns a reference, so the zero record for an unknown kind has to outlive the call.
const sSupplyParams kNoParams {};

bool isKind(int kind) { return kind >= 0 && kind < SUPPLY_KIND_COUNT; }

// The kind's counter, -1 while locked; a damaged value below -1 counts as
// locked rather than as a debt of units.
int readCounter(const cGameState& state, const char* name)
{
    const int value = state.getInt(name, -1);
    if (value < -1) {
        Engine::log("(WW) Profile: supply counter \"%s\" is %d; taken as locked.", name, value);
        return -1;
    }
    return value;
}

} // namespace

int suppliesType2Const(int kind)
{
    switch (kind) {
    case SUPPLY_AUTO_REPAIR: return KEY_AUTOREPAIRS;
    case SUPPLY_RESURRECTION: return KEY_RESURRECTIONS;
    case SUPPLY_SECURITY_STRIKE: return KEY_SECURITY_STRIKES;
    case SUPPLY_GOD_HAND: return KEY_GOD_HANDS;
    default: break;
    }
    Engine::log("ERROR: suppliesType2Const - no has Supplies:%d", kind);
    return PROFILE_KEY_COUNT;
}

const char* suppliesType2Name(int kind)
{
    // The order must match eSupplyKind, because the kind is used directly as the index.
    static const char* const kNames[SUPPLY_KIND_COUNT] = {"auto_repair", "resurrection", "security_strike", "god_hand"};
    return isKind(kind) ? kNames[kind] : nullptr;
}

cSuppliesControl::cSuppliesControl()
{
    readGameDocument("common/suppliescontrol.xml", [this](Engine::iXML& root) {
        for (int kind = 0; kind < SUPPLY_KIND_COUNT; ++kind) {
            Engine::iXML* node = nullptr;
            // Kinds without a child keep their zeros, and a threshold of 0 is met before any
            // mission is finished.
            if (!root.getChildAt(kind, node) || !node)
                break;
            sSupplyParams& params = m_params[size_t(kind)];
            Engine::stringToUInt(params.available_after_mission, node->getAttribute("available_after_mission"));
            Engine::stringToUInt(params.price_unlock_now, node->getAttribute("price_unlock_now"));
            Engine::stringToUInt(params.starting_value, node->getAttribute("starting_value"));
        }
    });
    recountFinishedMissions();
}

int cSuppliesControl::recountFinishedMissions()
{
    cGameState* state = cGameState::getInstance();
    cGameConfig* config = state ? state->getConfig() : nullptr;
    if (!state || !config)
        return 0;
    int count = 0;
    for (int w = 0; w < config->getWorldCount(); ++w) {
        const int number = config->getWorldNumber(w);
        for (int m = 0; m < cGameState::kMaxMissions; ++m) {
            // Keys use the world's number, not its index in the configuration. All kMaxMissions
            // slots are probed whatever the world holds; an absent mission reads as -1 and is not
            // counted. States 1, 2, 4, 5 and absent would add 2.
            const int missionState = state->getInt(formatProfileKey2(KEY_MISSION_STATE, number, m), -1);
            if (missionState > 4)
                Engine::log("(WW) Profile: mission %d of world %d has state %d; not counted.", m, number,
                    missionState);
            else if (missionState > 1)
                ++count;
        }
    }
    state->setInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), count);
    return count;
}

const sSupplyParams& cSuppliesControl::getParams(int kind) const
{
    return isKind(kind) ? m_params[size_t(kind)] : kNoParams;
}

bool cSuppliesControl::isAvailable(int kind, bool noUnlock)
{
    cGameState* state = cGameState::getInstance();
    if (!isKind(kind) || !state)
        return false;
    // A counter of 0 still means unlocked: the player has merely used up the units.
    if (readCounter(*state, getProfileKey(suppliesType2Const(kind))) != -1)
        return true;
    if (noUnlock)
        return false;
    const int finished = state->getInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 0);
    // The sign is tested first because -1 cast to uint32_t would be 4294967295 and pass any
    // threshold.
    if (finished < 0 || uint32_t(finished) < m_params[size_t(kind)].available_after_mission)
        return false;
    unlock(kind);
    return true;
}

void cSuppliesControl::unlock(int kind)
{
    cGameState* state = cGameState::getInstance();
    if (!isKind(kind) || !state)
        return;
    const char* counter = getProfileKey(suppliesType2Const(kind));
    // Starting from 0 keeps the lock mark out of the sum: with a starting value of 3, a locked
    // kind ends at 3, not 2. A kind already holding 2 units would go to 5.
    if (readCounter(*state, counter) == -1)
        state->setInt(counter, 0);
    state->addInt(counter, int(m_params[size_t(kind)].starting_value));
    const char* shown = getProfileKey(KEY_NEW_PACKS_SHOWN);
    // Only 0 is raised to 1, so another value already stored is kept.
    if (state->getInt(shown, 0) == 0)
        state->setInt(shown, 1);
    // One save at the end covers both the counter and the flag.
    state->save();
}
