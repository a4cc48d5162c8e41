#pragma once

#include "cSingleton.h"

#include <array>
#include <cstdint>

// Supply kinds.
enum eSupplyKind {
    SUPPLY_AUTO_REPAIR = 0,
    SUPPLY_RESURRECTION = 1,
    SUPPLY_SECURITY_STRIKE = 2,
    SUPPLY_GOD_HAND = 3,
    SUPPLY_KIND_COUNT = 4
};

struct sSupplyParams {
    uint32_t available_after_mission = 0; // finished missions that unlock the kind
    uint32_t price_unlock_now = 0;        // stars to unlock it early
    uint32_t starting_value = 0;          // units given when it unlocks
};

// When each supply kind unlocks, from "common/suppliescontrol.xml": the
// first four children of the root, in child order, give kinds 0 to 3 (give
// them one tag name so that document order is kind order).
//
// A kind's profile counter is -1 or absent while it is locked, else the
// number of units the player owns. Construction needs the game state: it
// recounts "finish_missions_count" from the mission states.
class cSuppliesControl : public Engine::cSingleton<cSuppliesControl> {
public:
    cSuppliesControl();
    ~cSuppliesControl() override = default;

    // A kind outside 0..3 gets a record of zeros.
    const sSupplyParams& getParams(int kind) const;
    // True when unlocked. Otherwise, unless noUnlock is set, a kind whose
    // mission threshold is reached unlocks here (and the profile is saved).
    bool isAvailable(int kind, bool noUnlock);
    // Adds the starting value to the counter (from 0 when locked), marks the
    // new packs as to be shown and saves. Callers unlock locked kinds only.
    void unlock(int kind);

    // Missions finished (state 2 to 4) in every world of the configuration,
    // missions 0 to 23; stored as "finish_missions_count", not saved.
    static int recountFinishedMissions();

private:
    std::array<sSupplyParams, SUPPLY_KIND_COUNT> m_params {};
};

// The key-table index of a kind's counter; 45 (no key) for another kind.
int suppliesType2Const(int kind);
// "auto_repair", "resurrection", "security_strike", "god_hand"; null otherwise.
const char* suppliesType2Name(int kind);
