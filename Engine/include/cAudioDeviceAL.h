#pragma once

#include "iAudioDevice.h"

#include <memory>

namespace Engine {

// The default OpenAL device with one context, positional audio switched off.
class cAudioDeviceAL : public iAudioDevice {
public:
    cAudioDeviceAL();
    ~cAudioDeviceAL() override;
    cAudioDeviceAL(const cAudioDeviceAL&) = delete;
    cAudioDeviceAL& operator=(const cAudioDeviceAL&) = delete;

    bool open() override;
    void close() override;
    iAudioSource* createSource() override;
    iAudioBuffer* createBuffer() override;
    void suspend() override;
    void resume() override;

private:
    struct sHandles; // the OpenAL device and context, kept out of this header
    std::unique_ptr<sHandles> m_handles;
};

} // namespace Engine
