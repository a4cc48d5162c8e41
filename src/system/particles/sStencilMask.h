#pragma once

#include <cstdint>

namespace platform {
class iRenderDevice;
}
class iParticleRenderHost;

// Draws particles only inside the opaque pixels (alpha above 136) of a mask
// picture, through the stencil buffer. In order: clearStencil, beginMask,
// draw the mask, endMask, beginMasked, draw and flush the particles,
// endMasked; then, when needsRestore, beginRestore, draw the mask again,
// endRestore.
//
// The quad renderer's clip rectangles keep their own stencil values (1 to
// 254, tested for equality), so a mask drawn inside an open clip rectangle
// must not clear the buffer: there the mask turns the clip's value r into 255
// (an inversion limited to the bits r lacks), the particles pass where the
// stencil holds 255, and the restoring pass inverts those pixels back to r.
// The enclosing clip therefore works on after a masked effect. Without an
// open clip rectangle the whole stencil is cleared and the mask writes 1.
//
// Every operation first has the quad renderer draw its pending quads.
struct sStencilMask {
    // The flag is set when there is a device; without it nothing happens.
    sStencilMask(platform::iRenderDevice* device, iParticleRenderHost* host);

    void clearStencil();
    void beginMask();
    void endMask();
    void beginMasked();
    void endMasked();
    // True when the mask changed an enclosing clip rectangle's stencil values.
    bool needsRestore() const { return m_active && m_clipRef != 0; }
    void beginRestore();
    void endRestore();

    // Logs "Error: %d" for a negative device result.
    static void checkResult(int result);

private:
    void setState(uint32_t state, uint32_t value);

    platform::iRenderDevice* m_device;
    iParticleRenderHost* m_host;
    bool m_active;
    uint32_t m_clipRef = 0; // the open clip rectangle's stencil value, 0 for none
    // The clip's stencil states as found, put back by endRestore.
    uint32_t m_savedMask = 0xFFFFFFFF, m_savedWriteMask = 0xFFFFFFFF, m_savedPass = 0, m_savedFail = 0,
             m_savedDepthFail = 0;
};
