// The sound manager. Rules it keeps, and why:
// - The voice pool is made once at init (up to 32 sources, fewer when the
//   device has fewer), so playing a sound allocates only its cSound.
// - A busy pool refuses a new sound instead of stealing a voice: the sounds
//   playing are the ones the player already hears.
// - A voice belongs to its sound until update sees the source neither playing
//   nor paused; a pause by the sound's owner is never undone by the manager's
//   own pause and resume (focus changes).
// - Without a device the manager is inert, so the game runs silent.
#include "cSoundManager.h"

#include "cSound.h"
#include "cSoundResource.h"
#include "iAudioBuffer.h"
#include "iAudioDevice.h"
#include "iAudioSource.h"
#include "iResourceManager.h"
#include "iSettings.h"
#include "settingNumbers.h"
#include "log.h"
#include "soundAssert.h"
#include "soundUses.h"

#include <algorithm>
#include <cmath>

namespace Engine {

cSoundManager::cSoundManager()
{
    init();
}

cSoundManager::~cSoundManager()
{
    // Deleting a sound calls back into stop, so take the list out first.
    std::vector<cSound*> sounds;
    sounds.swap(m_sounds);
    for (cSound* sound : sounds) {
        if (sound) {
            // Stopping here does not depend on getInstance, which the sound's destructor goes
            // through. The voices must still exist at this point, so shutdown comes after the
            // loop.
            stop(sound);
            delete sound;
        }
    }
    shutdown();
}

bool cSoundManager::init()
{
    if (!QM_SOUND_CHECK(m_initialized == false))
        return false;
    if (!openAudioDevice()) {
        log("(WW) No audio device could be opened; the game runs without sound.");
        return false;
    }
    iAudioDevice* device = getAudioDevice();
    if (!QM_SOUND_CHECK(device != NULL)) {
        closeAudioDevice();
        return false;
    }
    // Music takes its source before the pool is filled; otherwise the pool could use up the
    // sources of a small device and leave none for music.
    if (!createMusic()) {
        closeAudioDevice();
        return false;
    }

    m_voices.reserve(kMaxVoices);
    while (m_voices.size() < kMaxVoices) {
        std::unique_ptr<iAudioSource> source(device->createSource());
        if (!source)
            break;
        sVoice voice;
        voice.source = std::move(source);
        m_voices.push_back(std::move(voice));
    }
    m_initialized = true;

    m_soundVolume = readSetting(settingNumbers::kSoundVolume, 1.0f);
    // The stored sound volume is the fallback for music, so it has to be read first. The music
    // source must exist too, because it is what holds the music volume.
    setMusicVolume(readSetting(settingNumbers::kMusicVolume, m_soundVolume));
    return true;
}

void cSoundManager::shutdown()
{
    // Besides making a second call harmless, this keeps the stored volumes untouched when no
    // device was opened, as getMusicVolume would then report 0.
    if (!m_initialized)
        return;
    if (iSettings* settings = iSettings::getInstance()) {
        // Read before releaseMusic, since the value lives in the music source and is lost with it.
        const float music = getMusicVolume();
        settings->setFloat(settingNumbers::kMusicVolume.section, settingNumbers::kMusicVolume.key, music);
        settings->setFloat(settingNumbers::kSoundVolume.section, settingNumbers::kSoundVolume.key, m_soundVolume);
    }
    releaseMusic();
    for (sVoice& voice : m_voices) {
        if (voice.sound) {
            voice.source->stop();
            voice.source->detachBuffer();
        }
    }
    m_voices.clear();
    closeAudioDevice();
    m_initialized = false;
}

// Passing null finds a free voice, because an idle voice has a null sound; play uses it that way.
// Callers looking for a real sound must therefore rule out null first, or they would get an idle
// voice.
sVoice* cSoundManager::findVoice(const cSound* sound)
{
    for (sVoice& voice : m_voices)
        if (voice.sound == sound)
            return &voice;
    return nullptr;
}

const sVoice* cSoundManager::findVoice(const cSound* sound) const
{
    for (const sVoice& voice : m_voices)
        if (voice.sound == sound)
            return &voice;
    return nullptr;
}

void cSoundManager::freeVoice(sVoice& voice)
{
    voice.source->stop();
    voice.source->detachBuffer();
    voice.sound = nullptr;
}

void cSoundManager::update(float)
{
    if (!m_initialized || m_paused)
        return;
    // Finished voices are released first, so the loop below can delete their sounds in the same
    // update. For the others, gain and pitch are passed on again, which is how a changed volume
    // reaches a sound already playing.
    for (sVoice& voice : m_voices) {
        if (!voice.sound)
            continue;
        if (!voice.source->isPlaying() && !voice.source->isPaused()) {
            voice.source->detachBuffer();
            voice.sound = nullptr;
            continue;
        }
        voice.source->setGain(voice.sound->getVolume() * m_soundVolume);
        voice.source->setPitch(voice.sound->getPitch());
    }
    // m_sounds holds the fire-and-forget sounds started by playSoundResource; those from
    // createSound belong to the caller and are not deleted here. Removal moves the last entry into
    // the gap, so i stays put to examine the entry that was moved in.
    for (size_t i = 0; i < m_sounds.size();) {
        cSound* sound = m_sounds[i];
        if (!sound || findVoice(sound)) {
            ++i;
            continue;
        }
        m_sounds[i] = m_sounds.back();
        m_sounds.pop_back();
        delete sound; // stops it, which finds no voice
    }
}

void cSoundManager::setPaused(bool paused)
{
    if (m_initialized && paused != m_paused) {
        for (sVoice& voice : m_voices) {
            if (!voice.sound || voice.sound->isPaused())
                continue;
            if (paused)
                voice.source->pause();
            else if (voice.source->isPaused())
                voice.source->play(); // a sound that ended meanwhile must not start over
        }
        m_paused = paused;
    }
    pauseMusic(paused);
}

cSound* cSoundManager::newSound(cSoundResource* resource, bool loop)
{
    if (!QM_SOUND_CHECK(resource != NULL))
        return nullptr;
    if (!m_initialized || !resource->getAudioBuffer())
        return nullptr;
    return new cSound(resource, loop);
}

cSound* cSoundManager::createSound(const std::string& fileName, bool loop)
{
    if (!m_initialized)
        return nullptr;
    iResourceManager* resources = iResourceManager::getInstance();
    if (!resources)
        return nullptr;
    cSoundResource* resource = resources->getSound(fileName);
    if (!resource)
        return nullptr;
    cSound* sound = newSound(resource, loop);
    // This also runs when newSound returned null, so the use obtained from getSound is given back
    // on that path too.
    giveBackSoundUse(resource); // the sound holds its own use now
    return sound;
}

// The returned sound belongs to the caller even if no voice was free; it can then be played again
// later. Starting through the sound rather than the manager also clears its pause flag.
cSound* cSoundManager::createSoundAndPlay(cSoundResource* resource, bool loop, bool play)
{
    cSound* sound = newSound(resource, loop);
    if (sound && play)
        sound->play();
    return sound;
}

cSound* cSoundManager::playSound(const std::string& fileName)
{
    if (!m_initialized)
        return nullptr;
    iResourceManager* resources = iResourceManager::getInstance();
    if (!resources)
        return nullptr;
    cSoundResource* resource = resources->getSound(fileName);
    if (!resource)
        return nullptr;
    playSoundResource(resource);
    giveBackSoundUse(resource);
    // Null is returned even when the sound plays: the manager owns it and update deletes it when
    // it ends, so a caller must not hold on to it.
    return nullptr;
}

void cSoundManager::playSoundResource(cSoundResource* resource)
{
    if (!m_initialized || !resource || !resource->getAudioBuffer())
        return;
    cSound* sound = newSound(resource, false);
    if (!sound)
        return;
    if (play(sound))
        m_sounds.push_back(sound);
    else
        delete sound;
}

bool cSoundManager::play(cSound* sound)
{
    if (!QM_SOUND_CHECK(sound != NULL))
        return false;
    if (!m_initialized)
        return false;
    // A sound that already has a voice reuses it, so a sound never occupies two voices and a
    // paused one continues on its own source.
    if (sVoice* voice = findVoice(sound)) {
        voice->source->play();
        return true;
    }
    iAudioBuffer* buffer = sound->getResource() ? sound->getResource()->getAudioBuffer() : nullptr;
    if (!buffer)
        return false;
    sVoice* voice = findVoice(nullptr);
    if (!voice)
        return false;
    voice->sound = sound;
    voice->source->attachBuffer(buffer);
    // Looping is passed on only when a voice is taken, unlike gain and pitch, which update
    // refreshes. The gain is a product: a sound at 0.5 under a sound volume of 0.8 plays at 0.4.
    voice->source->setLooping(sound->isLooping());
    voice->source->setGain(sound->getVolume() * m_soundVolume);
    voice->source->setPitch(sound->getPitch());
    voice->source->play();
    return true;
}

void cSoundManager::stop(cSound* sound)
{
    if (!sound)
        return;
    if (sVoice* voice = findVoice(sound))
        freeVoice(*voice);
}

void cSoundManager::pause(cSound* sound)
{
    if (!sound)
        return;
    if (sVoice* voice = findVoice(sound))
        voice->source->pause();
}

bool cSoundManager::isActive(const cSound* sound) const
{
    return sound && findVoice(sound);
}

// The source is lent, not given. Once the sound ends, the same source may serve another sound, so
// ask again rather than keep the pointer.
iAudioSource* cSoundManager::getVoiceSource(const cSound* sound) const
{
    const sVoice* voice = sound ? findVoice(sound) : nullptr;
    return voice ? voice->source.get() : nullptr;
}

void cSoundManager::setSoundVolume(float volume)
{
    QM_SOUND_CHECK((0.0f<=volume) && (volume<=1.0f));
    // An out-of-range value is reported above and then clamped, so 1.5 becomes 1. NaN needs its
    // own test because clamp would let it through. Voices already playing pick up the new value at
    // the next update.
    m_soundVolume = std::isnan(volume) ? m_soundVolume : std::clamp(volume, 0.0f, 1.0f);
}

} // namespace Engine
