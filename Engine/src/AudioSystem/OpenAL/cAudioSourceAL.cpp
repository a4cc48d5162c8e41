/*
 * Wraps one OpenAL source: generate takes a voice from the device, and the other calls then steer
 * playback or read the state straight from OpenAL, without keeping a copy. generate must succeed
 * first, because without a name the other calls change nothing and the queries answer false or 0.
 */
#include "cAudioSourceAL.h"

#include "alCheck.h"
#include "cAudioBufferAL.h"

namespace Engine {

cAudioSourceAL::~cAudioSourceAL()
{
    deleteSource();
}

void cAudioSourceAL::deleteSource()
{
    if (m_source != 0 && m_session == detail::alSession()) {
        const ALuint name = m_source;
        QM_AL(alDeleteSources(1, &name));
    }
    m_source = 0;
}

bool cAudioSourceAL::generate()
{
    // The old voice is given back before a new one is asked for, so after a failure the source
    // holds none.
    deleteSource();
    detail::alClearErrors();
    ALuint name = 0;
    alGenSources(1, &name);
    if (alGetError() != AL_NO_ERROR)
        return false; // the device's voices are used up: an expected answer
    m_source = name;
    m_session = detail::alSession();
    return true;
}

void cAudioSourceAL::attachBuffer(iAudioBuffer* buffer)
{
    if (!QM_SOUND_CHECK(m_source != 0))
        return;
    // The cast yields null for a null pointer or a buffer of another type, and getId yields 0 for
    // a buffer without a name in this session. In all these cases the source keeps what it had
    // attached.
    auto* b = dynamic_cast<cAudioBufferAL*>(buffer);
    if (!QM_SOUND_CHECK(b != NULL) || !QM_SOUND_CHECK(b->getId() != 0))
        return;
    QM_AL(alSourcei(m_source, AL_BUFFER, ALint(b->getId())));
}

void cAudioSourceAL::detachBuffer()
{
    // Buffer name 0 is how OpenAL expresses "no buffer"; hasBuffer tests for the same value.
    if (QM_SOUND_CHECK(m_source != 0))
        QM_AL(alSourcei(m_source, AL_BUFFER, 0));
}

bool cAudioSourceAL::hasBuffer()
{
    if (!QM_SOUND_CHECK(m_source != 0))
        return false;
    // A failed query leaves the variable untouched, so its starting value makes the answer "no
    // buffer".
    ALint value = 0;
    QM_AL(alGetSourcei(m_source, AL_BUFFER, &value));
    return value != 0;
}

void cAudioSourceAL::play()
{
    if (QM_SOUND_CHECK(m_source != 0))
        QM_AL(alSourcePlay(m_source));
}

void cAudioSourceAL::pause()
{
    if (QM_SOUND_CHECK(m_source != 0))
        QM_AL(alSourcePause(m_source));
}

void cAudioSourceAL::stop()
{
    if (QM_SOUND_CHECK(m_source != 0))
        QM_AL(alSourceStop(m_source));
}

void cAudioSourceAL::setLooping(bool looping)
{
    if (QM_SOUND_CHECK(m_source != 0))
        QM_AL(alSourcei(m_source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE));
}

bool cAudioSourceAL::isLooping()
{
    if (!QM_SOUND_CHECK(m_source != 0))
        return false;
    ALint value = 0;
    QM_AL(alGetSourcei(m_source, AL_LOOPING, &value));
    return value == 1;
}

void cAudioSourceAL::setGain(float gain)
{
    if (QM_SOUND_CHECK(m_source != 0))
        QM_AL(alSourcef(m_source, AL_GAIN, gain));
}

float cAudioSourceAL::getGain()
{
    if (!QM_SOUND_CHECK(m_source != 0))
        return 0.0f;
    ALfloat value = 0.0f;
    QM_AL(alGetSourcef(m_source, AL_GAIN, &value));
    return value;
}

void cAudioSourceAL::setPitch(float pitch)
{
    if (QM_SOUND_CHECK(m_source != 0))
        QM_AL(alSourcef(m_source, AL_PITCH, pitch));
}

float cAudioSourceAL::getPitch()
{
    if (!QM_SOUND_CHECK(m_source != 0))
        return 0.0f;
    ALfloat value = 0.0f;
    QM_AL(alGetSourcef(m_source, AL_PITCH, &value));
    return value;
}

bool cAudioSourceAL::isPlaying()
{
    if (!QM_SOUND_CHECK(m_source != 0))
        return false;
    ALint state = 0;
    QM_AL(alGetSourcei(m_source, AL_SOURCE_STATE, &state));
    // OpenAL keeps one state per source, so isPlaying and isPaused are never true for the same
    // state, and both are false for a source that has stopped or was not started.
    return state == AL_PLAYING;
}

bool cAudioSourceAL::isPaused()
{
    if (!QM_SOUND_CHECK(m_source != 0))
        return false;
    ALint state = 0;
    QM_AL(alGetSourcei(m_source, AL_SOURCE_STATE, &state));
    return state == AL_PAUSED;
}

} // namespace Engine
