// The default music: one looping voice with one buffer, refilled with the
// whole decoded file on every change of music (no streaming).
#include "cSoundManager.h"

#include "iAudioBuffer.h"
#include "iAudioDevice.h"
#include "iAudioSource.h"
#include "log.h"
#include "sSoundData.h"
#include "soundAssert.h"

#include <algorithm>
#include <cmath>

namespace Engine {

bool cSoundManager::createMusic()
{
    iAudioDevice* device = getAudioDevice();
    if (!QM_SOUND_CHECK(device != NULL))
        return false;
    m_musicSource.reset(device->createSource());
    if (!QM_SOUND_CHECK(m_musicSource != NULL))
        return false;
    m_musicSource->setLooping(true);
    m_musicBuffer.reset(device->createBuffer());
    return m_musicBuffer != nullptr;
}

// The source is stopped, detached and destroyed before the buffer, so no source is left using a
// buffer that is gone.
void cSoundManager::releaseMusic()
{
    if (m_musicSource && m_musicSource->hasBuffer()) {
        m_musicSource->stop();
        m_musicSource->detachBuffer();
    }
    m_musicSource.reset();
    m_musicBuffer.reset();
}

void cSoundManager::playMusicFile(const std::string& fileName)
{
    if (!m_musicSource || !m_musicBuffer)
        return;
    // The single buffer must be detached before it is refilled. It also means that a file that
    // fails to load leaves silence, not the previous music.
    stopMusic();
    sSoundData data;
    // The decoders begin by freeing m_pcm, so it has to be null before load is called.
    data.clear();
    if (!data.load(fileName)) {
        log("(WW) Music '%s' can't be decoded.", fileName.c_str());
        return;
    }
    if (m_musicBuffer->create(int(data.m_rate), int(data.m_bits), int(data.m_channels), data.m_pcmSize) &&
        m_musicBuffer->setData(data.m_pcm, data.m_pcmSize)) {
        m_musicSource->attachBuffer(m_musicBuffer.get());
        m_musicSource->play();
    }
    data.free();
}

void cSoundManager::playMusic(const std::string& fileName)
{
    if (!m_initialized)
        return;
    // The name is remembered even while music is disabled, so that setMusicEnabled can start the
    // latest request later.
    m_musicName = fileName;
    if (m_musicEnabled)
        playMusicFile(fileName);
    // playMusicFile starts the source at once, so music chosen while the manager is paused has to
    // be paused again here.
    if (m_paused)
        pauseMusic(true);
}

void cSoundManager::stopMusic()
{
    if (m_musicSource && m_musicSource->hasBuffer()) {
        m_musicSource->stop();
        m_musicSource->detachBuffer();
    }
}

void cSoundManager::pauseMusic(bool paused)
{
    if (!m_musicSource || !m_musicSource->hasBuffer())
        return;
    // Each direction checks the source's state: music that is not playing is not paused, and
    // resuming cannot start music that was stopped.
    if (paused) {
        if (m_musicSource->isPlaying())
            m_musicSource->pause();
    } else if (m_musicSource->isPaused()) {
        m_musicSource->play();
    }
}

void cSoundManager::setMusicEnabled(bool enabled)
{
    if (enabled == m_musicEnabled)
        return;
    m_musicEnabled = enabled;
    if (enabled) {
        if (m_initialized && !m_musicName.empty()) {
            playMusicFile(m_musicName);
            if (m_paused)
                pauseMusic(true);
        }
    } else {
        stopMusic();
    }
}

void cSoundManager::setMusicVolume(float volume)
{
    QM_SOUND_CHECK((0.0f<=volume) && (volume<=1.0f));
    if (std::isnan(volume))
        return;
    if (m_musicSource)
        m_musicSource->setGain(std::clamp(volume, 0.0f, 1.0f));
}

// The source's gain is the only place the music volume is kept, so without a source the answer is
// 0.
float cSoundManager::getMusicVolume() const
{
    return m_musicSource ? m_musicSource->getGain() : 0.0f;
}

} // namespace Engine
