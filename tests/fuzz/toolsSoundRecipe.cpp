#include <cstddef>
#include <cstdint>
#include <string>

#include "soundRecipe.h"
#include "soundSynth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmtools::sSoundRecipe recipe;
    std::string error;
    if (!qmtools::parseSoundRecipe(std::string(reinterpret_cast<const char*>(data), size), "fuzz", recipe, error))
        return 0;
    // Keep the synthesis of accepted recipes short: the fuzzer hunts parser
    // faults, not long sounds.
    if (recipe.length * recipe.rate < 20000 && recipe.events.size() < 64) {
        double total = 0;
        for (const auto& e : recipe.events)
            total += e.length;
        if (total * recipe.rate < 200000)
            qmtools::synthesize(recipe);
    }
    return 0;
}
