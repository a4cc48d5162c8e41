#pragma once

#include "iAudioSource.h"

namespace Engine {

class cAudioSourceAL : public iAudioSource {
public:
    cAudioSourceAL() = default;
    ~cAudioSourceAL() override;
    cAudioSourceAL(const cAudioSourceAL&) = delete;
    cAudioSourceAL& operator=(const cAudioSourceAL&) = delete;

    // Replaces any earlier OpenAL source with a new one; false when refused.
    bool generate();

    // Takes only cAudioBufferAL buffers (the one device makes both).
    void attachBuffer(iAudioBuffer* buffer) override;
    void detachBuffer() override;
    bool hasBuffer() override;
    void play() override;
    void pause() override;
    void stop() override;
    void setLooping(bool looping) override;
    bool isLooping() override;
    void setGain(float gain) override;
    float getGain() override;
    void setPitch(float pitch) override;
    float getPitch() override;
    bool isPlaying() override;
    bool isPaused() override;

    // The OpenAL source name, 0 before generate.
    unsigned int getId() const { return m_source; }

private:
    void deleteSource();

    unsigned int m_source = 0;
    unsigned m_session = 0;
};

} // namespace Engine
