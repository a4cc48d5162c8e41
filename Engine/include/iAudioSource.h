#pragma once

namespace Engine {

class iAudioBuffer;

// A voice that plays one attached buffer. play after stop starts from the
// beginning, after pause continues, and on a playing source restarts.
class iAudioSource {
public:
    virtual ~iAudioSource() = default;

    // The buffer must have been created; the source does not own it.
    virtual void attachBuffer(iAudioBuffer* buffer) = 0;
    virtual void detachBuffer() = 0;
    virtual bool hasBuffer() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setLooping(bool looping) = 0;
    virtual bool isLooping() = 0;
    virtual void setGain(float gain) = 0;
    virtual float getGain() = 0;
    virtual void setPitch(float pitch) = 0;
    virtual float getPitch() = 0;
    virtual bool isPlaying() = 0;
    virtual bool isPaused() = 0;
};

} // namespace Engine
