#pragma once

#include "platform/renderDevice.h"

#include <cstdint>

namespace platform {

// One draw's geometry as a device receives it: the vertices used are
// [first, first + used) for plain arrays; the indices (count of them) name
// them otherwise.
struct sDrawGeometry {
    Primitive type = Primitive::TriangleList;
    const uint8_t* base = nullptr;
    unsigned stride = 0;
    unsigned first = 0, used = 0;
    const uint16_t* indices = nullptr;
    unsigned count = 0;
};

// The back-buffer area (in pixels) the triangles cover, each clipped to the
// back buffer. `toClip` (row-vector convention, 16 floats) takes positions to
// clip space; null means the positions are back-buffer pixels already.
// A triangle with a corner behind the eye counts whole, clipped to the screen.
double coveredPixels(const sDrawGeometry& draw, const float* toClip, int width, int height);

// a x b in the row-vector convention (a applied first).
void multiplyMatrices(float* out, const float* a, const float* b);

} // namespace platform
