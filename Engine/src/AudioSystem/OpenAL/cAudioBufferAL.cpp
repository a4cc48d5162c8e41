/*
 * Holds one OpenAL buffer name together with the device session it was made in. create makes the
 * name and remembers the sample format, setData uploads samples in that format, and a source
 * attaches the buffer through getId. Once the session has moved on, the name counts as gone: getId
 * answers 0 and deletion merely forgets it.
 */
#include "cAudioBufferAL.h"

#include "alCheck.h"
#include "log.h"

namespace Engine {

namespace {

ALenum formatOf(int bits, int channels)
{
    // Bit depths other than 8 are taken as 16, and channel counts other than 1 as stereo.
    if (channels == 1)
        return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

} // namespace

cAudioBufferAL::~cAudioBufferAL()
{
    deleteBuffer();
}

unsigned int cAudioBufferAL::getId() const
{
    return m_session == detail::alSession() ? m_buffer : 0;
}

void cAudioBufferAL::deleteBuffer()
{
    if (m_buffer != 0 && m_session == detail::alSession()) {
        const ALuint name = m_buffer;
        QM_AL(alDeleteBuffers(1, &name));
    }
    m_buffer = 0;
}

bool cAudioBufferAL::create(int frequency, int bitsPerSample, int channels, uint32_t)
{
    // The old name goes first, so after a failed create m_buffer is 0 and setData refuses.
    deleteBuffer();
    detail::alClearErrors();
    ALuint name = 0;
    alGenBuffers(1, &name);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        log("(EE) OpenAL: alGenBuffers failed: %s", detail::alErrorName(error));
        return false;
    }
    m_buffer = name;
    m_session = detail::alSession();
    m_frequency = frequency;
    m_bits = bitsPerSample;
    m_channels = channels;
    return true;
}

bool cAudioBufferAL::setData(const void* data, uint32_t byteCount)
{
    if (!QM_SOUND_CHECK(m_buffer != 0) || getId() == 0)
        return false;
    detail::alClearErrors();
    alBufferData(m_buffer, formatOf(m_bits, m_channels), data, ALsizei(byteCount), m_frequency);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        log("(EE) OpenAL: alBufferData failed: %s", detail::alErrorName(error));
        return false;
    }
    return true;
}

} // namespace Engine
