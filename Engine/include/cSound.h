#pragma once

namespace Engine {

class cSoundResource;

// One playable instance of a sound resource, handed out by the sound manager.
// It holds one use of its resource for its whole life (see cSoundManager.h)
// and keeps a voice only while it plays or is paused. Volume and pitch may be
// changed at any time; the manager's next update applies them.
class cSound {
public:
    // Takes a use of the resource; the manager makes these (newSound).
    cSound(cSoundResource* resource, bool loop);
    // Stops the sound (freeing its voice) and gives its use back.
    ~cSound();

    cSound(const cSound&) = delete;
    cSound& operator=(const cSound&) = delete;

    // Clears the owner's pause and plays; a playing sound restarts.
    void play();
    // Paused by its owner: it stays paused across the manager's pause/resume.
    void pause();
    void stop();
    // Holds a voice (playing, or paused and not yet stopped).
    bool isPlaying() const;
    bool isPaused() const { return m_paused; }
    bool isLooping() const { return m_loop; }

    // Multiplied by the manager's sound volume into the voice's gain.
    void setVolume(float volume) { m_volume = volume; }
    float getVolume() const { return m_volume; }
    void setPitch(float pitch) { m_pitch = pitch; }
    float getPitch() const { return m_pitch; }

    cSoundResource* getResource() const { return m_resource; }

private:
    cSoundResource* m_resource;
    bool m_paused = false;
    bool m_loop;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
};

} // namespace Engine
