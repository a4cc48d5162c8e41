/*
 * Loads a sound file into a buffer of the audio device. The constructor ignores the result of
 * load, so after a failure the resource still exists, only without a buffer.
 */
#include "cSoundResource.h"

#include "iAudioBuffer.h"
#include "iAudioDevice.h"
#include "sSoundData.h"

namespace Engine {

cSoundResource::cSoundResource(const std::string& path)
    : cResource(path)
{
    load(path);
}

cSoundResource::~cSoundResource() = default;

bool cSoundResource::load(const std::string& path)
{
    m_audioBuffer.reset();
    iAudioDevice* device = getAudioDevice();
    if (!device)
        return false;
    std::unique_ptr<iAudioBuffer> buffer(device->createBuffer());
    if (!buffer)
        return false;

    sSoundData data;
    data.clear();
    // The chain stops at the first failure; the sound data is freed either way.
    const bool ok = data.load(path) &&
                    buffer->create(int(data.m_rate), int(data.m_bits), int(data.m_channels), data.m_pcmSize) &&
                    buffer->setData(data.m_pcm, data.m_pcmSize);
    data.free();
    if (ok)
        m_audioBuffer = std::move(buffer);
    return ok;
}

} // namespace Engine
