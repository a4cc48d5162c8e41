#pragma once

#include "cSingleton.h"

#include <vector>

class cGameState;

struct sWorldConfig {
    bool is_coming_soon = false;
    int world_number = 0;
};

// The worlds the game offers, in order, from "game/game_configs.xml": each
// world's number (which names its level file and its profile keys) and
// whether it is only announced as coming soon.
//
// File layout: <game_configs><worlds><world world_number="0"
// is_coming_soon="0"/>...</worlds></game_configs>, worlds in document order.
class cGameConfig : public Engine::cSingleton<cGameConfig> {
public:
    // Reads the file; without it the list stays empty. The game state is
    // not owned.
    explicit cGameConfig(cGameState* owner);
    ~cGameConfig() override = default;

    int getWorldCount() const { return int(m_worlds.size()); }
    // Both clamp the index into the list (past the end: the last world);
    // false or 0 for an empty list.
    bool isComingSoon(int index) const;
    int getWorldNumber(int index) const;
    // The index of the world with that number, -1 when none has it.
    int findWorldIndex(int worldNumber) const;
    const std::vector<sWorldConfig>& getWorlds() const { return m_worlds; }

    // World numbers index per-world tables: larger ones are refused.
    static constexpr int kMaxWorldNumber = 999;

private:
    const sWorldConfig* clampedEntry(int index) const;

    std::vector<sWorldConfig> m_worlds;
    [[maybe_unused]] cGameState* m_owner;
};
