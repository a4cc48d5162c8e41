// Sound files come from data folders and packs: both readers must take any
// bytes without crashing, reading out of bounds or leaking.
#include "cMemoryFile.h"
#include "sSoundData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    Engine::sSoundData sound;
    sound.clear();
    {
        Engine::cMemoryFile file(data, uint32_t(size));
        if (sound.loadWave(&file) && sound.m_pcmSize)
            (void)sound.m_pcm[sound.m_pcmSize - 1];
    }
    {
        Engine::cMemoryFile file(data, uint32_t(size));
        if (sound.loadOgg(&file) && sound.m_pcmSize)
            (void)sound.m_pcm[sound.m_pcmSize - 1];
    }
    sound.free();
    return 0;
}
