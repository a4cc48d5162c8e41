// A saved mission read from arbitrary bytes under fixed mission limits; what
// reads is written again and must read back to the same bytes.
#include "game/mission/savedGame.h"

#include "log.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (Engine::setLogSink([](std::string_view, std::string_view) {}), true);
    (void)quiet;
    sSavedMissionLimits limits;
    limits.worldNumber = 1;
    limits.mission = 2;
    limits.waveCount = 12;
    limits.maxTowers = 40;
    limits.maxHeroSlots = 6;
    sSavedMission save;
    if (!parseSavedGame(data, size, limits, save))
        return 0;
    const std::string bytes = serializeSavedGame(save);
    sSavedMission again;
    if (!parseSavedGame(bytes.data(), bytes.size(), limits, again) || serializeSavedGame(again) != bytes)
        std::abort();
    return 0;
}
