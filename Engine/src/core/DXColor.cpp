/*
 * Converts colours between packed 32-bit values, one byte per channel, and four floats in which 1
 * is full intensity.
 */
#include "DXColor.h"

namespace Engine {
namespace {
constexpr float kByteToUnit = 0.003921569f;
}

uint8_t quantizeColorComponent(float c)
{
    if (c >= 1.0f)
        return 255;
    if (c <= 0.0f)
        return 0;
    // Adding a half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The tests above keep v below
    // 256, so the cast fits a byte.
    const float v = c * 255.0f + 0.5f;
    // NaN fails both tests above and truncates to 0.
    return v == v ? uint8_t(v) : 0;
}

// Alpha is the top byte, then red, green and blue: 0x80FF0000 gives a about 0.502, r about 1, and
// g and b 0.
DXColor::DXColor(uint32_t v)
    : r(float((v >> 16) & 255) * kByteToUnit),
      g(float((v >> 8) & 255) * kByteToUnit),
      b(float(v & 255) * kByteToUnit),
      a(float(v >> 24) * kByteToUnit)
{
}

// The top byte of v is ignored and a keeps its value.
DXColor& DXColor::setRGB(uint32_t v)
{
    r = float((v >> 16) & 255) * kByteToUnit;
    g = float((v >> 8) & 255) * kByteToUnit;
    b = float(v & 255) * kByteToUnit;
    return *this;
}

uint32_t DXColor::toARGB() const
{
    return uint32_t(quantizeColorComponent(a)) << 24 | uint32_t(quantizeColorComponent(r)) << 16 |
           uint32_t(quantizeColorComponent(g)) << 8 | uint32_t(quantizeColorComponent(b));
}

// Red and blue trade places against toARGB: opaque red is 0xFF0000FF here and 0xFFFF0000 there.
uint32_t DXColor::toABGR() const
{
    return uint32_t(quantizeColorComponent(a)) << 24 | uint32_t(quantizeColorComponent(b)) << 16 |
           uint32_t(quantizeColorComponent(g)) << 8 | uint32_t(quantizeColorComponent(r));
}

} // namespace Engine
