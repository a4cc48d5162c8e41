#pragma once

#include "cResource.h"

#include <memory>
#include <string>

namespace Engine {

class iAudioBuffer;
class cResourceManager;

// A sound file (".wav" or ".ogg") decoded once into an audio buffer of the
// global audio device; the samples are not kept. A resource whose file was
// missing or bad, or that was made while no device was open, stays empty
// (null buffer) for its whole life: nothing reloads it, and the sound manager
// makes no sound from it.
class cSoundResource : public cResource {
public:
    explicit cSoundResource(const std::string& path);
    ~cSoundResource() override;

    int getType() const override { return RESOURCE_SOUND; }

    // Decodes the file into a new buffer; the outcome shows in getAudioBuffer.
    bool load(const std::string& path);

    iAudioBuffer* getAudioBuffer() const { return m_audioBuffer.get(); }

    // Lets the resource manager make sound resources for getSound and load.
    // Called once at start-up, right after the resource manager is created.
    static void registerKind(cResourceManager& manager);

private:
    std::unique_ptr<iAudioBuffer> m_audioBuffer;
};

} // namespace Engine
