#pragma once

#include "iAudioBuffer.h"

namespace Engine {

class cAudioBufferAL : public iAudioBuffer {
public:
    cAudioBufferAL() = default;
    ~cAudioBufferAL() override;
    cAudioBufferAL(const cAudioBufferAL&) = delete;
    cAudioBufferAL& operator=(const cAudioBufferAL&) = delete;

    bool create(int frequency, int bitsPerSample, int channels, uint32_t byteCount) override;
    bool setData(const void* data, uint32_t byteCount) override;

    // The OpenAL buffer name; 0 before create and once the device that made
    // it has closed (its number may then name another device's buffer).
    unsigned int getId() const;

private:
    void deleteBuffer();

    unsigned int m_buffer = 0;
    unsigned m_session = 0;
    int m_frequency = 0;
    int m_bits = 0;
    int m_channels = 0;
};

} // namespace Engine
