// Fuzz target: the particle kit's effect file reader, then a few steps and a
// draw of the first emitter of whatever it accepted.
#include "platform/particleKit.h"
#include "platform/recordingDevice.h"
#include "system/particles/cDirectRenderHost.h"
#include "system/particles/gfxparticle_d3d8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Gives the library a forward-only stream over the input bytes. It borrows the buffer, so the
// buffer must outlive it.
class cBytes final : public PyroParticles::IPyroFileIO {
public:
    cBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint32_t read(void* buffer, uint32_t count) override
    {
        // m_pos never passes m_size, so the subtraction cannot wrap. With 10 bytes and m_pos at 8,
        // a read of 4 copies 2 and returns 2.
        const size_t n = std::min<size_t>(count, m_size - m_pos);
        std::memcpy(buffer, m_data + m_pos, n);
        m_pos += n;
        return uint32_t(n);
    }
    uint32_t write(const void*, uint32_t) override { return 0; }
    int32_t seek(int32_t, int) override { return -1; }
    int32_t tell() override { return int32_t(m_pos); }
    bool open(const char*) override { return true; }
    bool isOpen() const override { return true; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static platform::cRecordingDevice device;
    static cDirectRenderHost host(device);
    static PyroParticles::CGraphicsDevice_D3D8 adapter(device, host, 2048);
    // Created and initialised once. The adapter is declared earlier, so it is destroyed after the
    // library that was given its address.
    static auto library = [] {
        auto l = PyroParticles::CreateParticleLibrary(PyroParticles::PYRO_SDK_VERSION,
                                                      PyroParticles::PYRO_FLAG_UNTRANSFORMED);
        l->init(&adapter, nullptr);
        return l;
    }();
    device.clearCalls();
    cBytes file(data, size);
    // A CPyroException is the normal way for an input to be rejected; any other exception escapes
    // and counts as a failure.
    try {
        auto effect = library->loadEffect(file);
        effect->createDeviceObjects();
        auto emitter = effect->createEmitter(effect->getEmitterName(0));
        if (!emitter)
            return 0;
        float t = 0;
        for (int i = 0; i < 4; ++i) {
            // t grows before the call, so the four moves get about 0.1, 0.2, 0.3 and 0.4, with 0,
            // 10, 20 and 30 as the third argument.
            t += 0.1f;
            emitter->move(t, 0.1f, 10.0f * float(i), 0, 0, true);
        }
        emitter->renderAll();
        library->flush();
        // An exception or a missing emitter skips this line, which is why the recorded calls are
        // also cleared before loading.
        device.clearCalls();
    } catch (const PyroParticles::CPyroException&) {
    }
    return 0;
}
