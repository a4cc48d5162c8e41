/*
 * Opens the default OpenAL device with one context, makes sources and buffers for it, and tears
 * both down again. Opening and closing each advance the session counter, so names made before
 * either step are not deleted in a device that never issued them. Suspending only parks the
 * context: the session stays the same, and existing names remain usable after resume.
 */
#include "cAudioDeviceAL.h"

#include "alCheck.h"
#include "cAudioBufferAL.h"
#include "cAudioSourceAL.h"

namespace Engine {

struct cAudioDeviceAL::sHandles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

cAudioDeviceAL::cAudioDeviceAL()
    : m_handles(std::make_unique<sHandles>())
{
}

cAudioDeviceAL::~cAudioDeviceAL()
{
    close();
}

bool cAudioDeviceAL::open()
{
    if (m_handles->device)
        return true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
        return false;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        alcCloseDevice(device);
        return false;
    }
    // Stored only once both steps have succeeded, so a failed open leaves the object closed and
    // open can be tried again.
    m_handles->device = device;
    m_handles->context = context;
    detail::alNextSession();
    alcMakeContextCurrent(context);
    // Every voice plays at its own gain wherever it stands.
    QM_AL(alDistanceModel(AL_NONE));
    alcProcessContext(context);
    return true;
}

void cAudioDeviceAL::close()
{
    if (!m_handles->device)
        return;
    // The order matters: the context must not be current when it is destroyed, and must be gone
    // before its device can close.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_handles->context);
    alcCloseDevice(m_handles->device);
    m_handles->context = nullptr;
    m_handles->device = nullptr;
    detail::alNextSession();
}

iAudioSource* cAudioDeviceAL::createSource()
{
    auto source = std::make_unique<cAudioSourceAL>();
    if (!m_handles->device || !source->generate())
        return nullptr;
    return source.release();
}

iAudioBuffer* cAudioDeviceAL::createBuffer()
{
    return new cAudioBufferAL();
}

void cAudioDeviceAL::suspend()
{
    if (!m_handles->context)
        return;
    alcSuspendContext(m_handles->context);
    alcMakeContextCurrent(nullptr);
}

void cAudioDeviceAL::resume()
{
    if (!m_handles->context)
        return;
    alcMakeContextCurrent(m_handles->context);
    alcProcessContext(m_handles->context);
}

} // namespace Engine
