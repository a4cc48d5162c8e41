#pragma once

#include "cSingleton.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class cSound;
class cSoundResource;
class iAudioBuffer;
class iAudioSource;

// A voice of the pool: the manager owns the source; sound is null while free.
struct sVoice {
    std::unique_ptr<iAudioSource> source;
    cSound* sound = nullptr;
};

// Plays sounds on a fixed pool of at most 32 voices and one looping piece of
// music on a voice of its own. Volumes live in the settings, section "Sound":
// "Sound" (all sounds) and "Music", read at init (clamped to 0..1; a missing
// "Music" takes the "Sound" value) and written back at shutdown.
//
// Without an audio device (none opens, as on a machine with no sound card)
// the manager logs that once and stays inert: every call does nothing or
// answers null.
//
// Resource uses. Every cSound holds exactly one use of its resource, from its
// construction to its destruction:
//   - createSound and playSound take the use through the resource manager's
//     getSound and hand it on to the sound they make (or give it back at once
//     when no sound is made);
//   - newSound, createSoundAndPlay and playSoundResource leave the caller's
//     own use alone: the sound takes one more, so the caller gives back just
//     what it took itself.
// When a sound gives back the last use, a resource the resource manager still
// caches stays there unused (its purge of unused resources frees it, and a
// later request finds it decoded); one the manager does not hold is deleted.
// A caller-owned cSound must be deleted before the sound manager.
class cSoundManager : public cSingleton<cSoundManager> {
public:
    static constexpr size_t kMaxVoices = 32;

    // Opens the device through init; a failed init leaves the manager inert.
    cSoundManager();
    // Deletes the fire-and-forget sounds, then shutdown.
    ~cSoundManager() override;

    bool init();
    // Saves the volumes, deletes the voices and the music, closes the device.
    void shutdown();
    bool isInitialized() const { return m_initialized; }

    // Once per frame: frees the voices of ended sounds, deletes ended
    // fire-and-forget sounds and applies volumes and pitches. Nothing while
    // paused. The time is not used.
    void update(float dt = 0.0f);
    // Pauses or resumes every voice whose sound was not paused by its owner,
    // and the music.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }

    // The caller owns the sound it gets; null when not initialised, when the
    // file does not decode, or for a null resource.
    cSound* createSound(const std::string& fileName, bool loop);
    cSound* newSound(cSoundResource* resource, bool loop);
    cSound* createSoundAndPlay(cSoundResource* resource, bool loop, bool play);
    // Fire and forget: the manager owns the sound until it ends. Always null.
    cSound* playSound(const std::string& fileName);
    void playSoundResource(cSoundResource* resource);

    // Binds the sound to a voice and plays it: the voice it holds already
    // (restarting it), else the first free one. False when every voice is
    // busy: no voice is taken from another sound.
    bool play(cSound* sound);
    // Stops the sound and frees its voice. A sound without a voice is ignored
    // by stop and pause.
    void stop(cSound* sound);
    void pause(cSound* sound);
    // The sound holds a voice.
    bool isActive(const cSound* sound) const;

    // Volumes lie in 0..1; a value outside is reported and clamped.
    void setSoundVolume(float volume);
    float getSoundVolume() const { return m_soundVolume; }
    // The music voice's gain (not scaled by the sound volume).
    void setMusicVolume(float volume);
    // 0 without a music voice.
    float getMusicVolume() const;

    // Remembers the music and plays it when music is enabled; while the
    // manager is paused the new music starts paused.
    void playMusic(const std::string& fileName);
    void setMusicEnabled(bool enabled);
    bool isMusicEnabled() const { return m_musicEnabled; }
    void stopMusic();
    void pauseMusic(bool paused);
    const std::string& getMusicName() const { return m_musicName; }

    // For diagnostics: the source of the voice holding the sound (null when
    // it holds none) and the music voice (null when not initialised).
    iAudioSource* getVoiceSource(const cSound* sound) const;
    iAudioSource* getMusicSource() const { return m_musicSource.get(); }
    size_t getVoiceCount() const { return m_voices.size(); }
    size_t getFireAndForgetCount() const { return m_sounds.size(); }

private:
    sVoice* findVoice(const cSound* sound);
    const sVoice* findVoice(const cSound* sound) const;
    void freeVoice(sVoice& voice);
    bool createMusic();
    void playMusicFile(const std::string& fileName);
    void releaseMusic();

    bool m_paused = false;
    bool m_initialized = false;
    std::string m_musicName;
    bool m_musicEnabled = true;
    std::vector<sVoice> m_voices;
    std::vector<cSound*> m_sounds;
    float m_soundVolume = 1.0f;
    std::unique_ptr<iAudioSource> m_musicSource;
    std::unique_ptr<iAudioBuffer> m_musicBuffer;
};

} // namespace Engine
