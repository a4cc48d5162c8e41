// Fuzz target: the particle bitmap atlas reader, then lookups in whatever it
// accepted.
#include "cMemoryFile.h"
#include "platform/recordingDevice.h"
#include "system/particles/PyroBitmapsFile.h"
#include "system/particles/cDirectRenderHost.h"
#include "system/particles/gfxparticle_d3d8.h"

#include <cstddef>
#include <cstdint>

// The adapter, host and device are built once and kept for every input, so only recorded calls and
// the atlas itself are new each time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static platform::cRecordingDevice device;
    static cDirectRenderHost host(device);
    static PyroParticles::CGraphicsDevice_D3D8 adapter(device, host, 64);
    device.clearCalls();
    Engine::cMemoryFile file(data, uint32_t(size));
    PyroBitmapsFile atlas("fuzz.atlas", &adapter);
    atlas.load(file);
    for (const char* name : {"dot", "smoke", "", "a"}) {
        const int frames = atlas.getFrameCount(name);
        int w, h;
        float l, t, r, b;
        // A count of 3 asks for frames 0, 1, 2 and 3, the last one past the end; a count of 0 asks
        // for -1 as well.
        for (int f : {0, 1, frames - 1, frames})
            atlas.getFrame(name, f, w, h, l, t, r, b);
    }
    return 0;
}
