#pragma once

#include <cstdint>

namespace Engine {

// One decoded sound held by the audio device. The format is fixed by create
// and applied by the single setData that uploads the whole sound.
class iAudioBuffer {
public:
    virtual ~iAudioBuffer() = default;

    // Replaces any earlier device buffer with a new, empty one of this format.
    // 8 bits means 8-bit samples and any other value 16-bit; 1 channel means
    // mono and any other count stereo. byteCount is informative only.
    // False when the device refuses a buffer.
    virtual bool create(int frequency, int bitsPerSample, int channels, uint32_t byteCount) = 0;

    // Uploads the samples (the device copies them). Needs a successful create;
    // false when the device rejects the data.
    virtual bool setData(const void* data, uint32_t byteCount) = 0;
};

} // namespace Engine
