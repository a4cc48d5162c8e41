// The process has one audio device at a time, opened by the sound manager's
// start and closed by its shutdown. Sound resources and the sound manager
// reach it through getAudioDevice; while it is null everything stays silent.
#include "iAudioDevice.h"

#include "cAudioDeviceAL.h"

#include <memory>

namespace Engine {

namespace {

iAudioDevice* makeOpenAL()
{
    return new cAudioDeviceAL();
}

AudioDeviceFactory s_factory = makeOpenAL;
std::unique_ptr<iAudioDevice> s_device;

} // namespace

bool isAudioAvailable()
{
    return true;
}

iAudioDevice* createAudioDevice()
{
    return s_factory();
}

AudioDeviceFactory setAudioDeviceFactory(AudioDeviceFactory factory)
{
    const AudioDeviceFactory previous = s_factory;
    s_factory = factory ? factory : makeOpenAL;
    return previous;
}

bool openAudioDevice()
{
    if (!isAudioAvailable())
        return false;
    if (s_device)
        return true;
    std::unique_ptr<iAudioDevice> device(createAudioDevice());
    if (!device || !device->open())
        return false;
    s_device = std::move(device);
    return true;
}

void suspendAudioDevice()
{
    if (s_device)
        s_device->suspend();
}

void resumeAudioDevice()
{
    if (s_device)
        s_device->resume();
}

void closeAudioDevice()
{
    if (!s_device)
        return;
    s_device->close();
    s_device.reset();
}

iAudioDevice* getAudioDevice()
{
    return s_device.get();
}

} // namespace Engine
