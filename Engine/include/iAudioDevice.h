#pragma once

namespace Engine {

class iAudioBuffer;
class iAudioSource;

// The process's one audio output. Sources and buffers it hands out belong to
// the caller, who deletes them before the device is closed.
class iAudioDevice {
public:
    virtual ~iAudioDevice() = default;

    // False when no output device or context can be had.
    virtual bool open() = 0;
    virtual void close() = 0;
    // Null when the device has no more voices.
    virtual iAudioSource* createSource() = 0;
    // A buffer without data yet (see iAudioBuffer::create).
    virtual iAudioBuffer* createBuffer() = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
};

bool isAudioAvailable();
// A new, unopened device of the kind the factory makes (OpenAL by default).
iAudioDevice* createAudioDevice();
// Opens a device from createAudioDevice and makes it the global device.
// False (and no global device) when it does not open.
bool openAudioDevice();
void suspendAudioDevice();
void resumeAudioDevice();
// Closes and deletes the global device; nothing without one.
void closeAudioDevice();
// The open global device, null while none is open.
iAudioDevice* getAudioDevice();

// Replaces what createAudioDevice makes (null restores OpenAL) and returns the
// previous factory. Lets a test or a headless tool put another device behind
// the sound manager and the sound resources.
using AudioDeviceFactory = iAudioDevice* (*)();
AudioDeviceFactory setAudioDeviceFactory(AudioDeviceFactory factory);

} // namespace Engine
