#pragma once

#include <cstdint>

namespace Engine {

// Float RGBA colour, nominally 0..1 per component. Nothing clamps the stored
// values; only packing to the device's 0xAARRGGBB form does.
struct DXColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr DXColor() = default;
    constexpr DXColor(float ar, float ag, float ab, float aa) : r(ar), g(ag), b(ab), a(aa) {}
    // From packed 0xAARRGGBB.
    explicit DXColor(uint32_t argb);

    // Red, green and blue from the low three bytes; alpha unchanged.
    DXColor& setRGB(uint32_t rgb);
    uint32_t toARGB() const;
    uint32_t toABGR() const;
    bool compare(const DXColor& o) const { return *this == o; }

    DXColor operator+(const DXColor& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    DXColor operator-(const DXColor& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    DXColor operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    DXColor operator/(float s) const { return *this * (1.0f / s); }
    DXColor& operator+=(const DXColor& o) { return *this = *this + o; }
    DXColor& operator-=(const DXColor& o) { return *this = *this - o; }
    DXColor& operator*=(float s) { return *this = *this * s; }
    DXColor& operator/=(float s) { return *this = *this / s; }
    bool operator==(const DXColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const DXColor& o) const { return !(*this == o); }
};

inline DXColor operator*(float s, const DXColor& c) { return c * s; }

// One component to a byte: >= 1 is 255, <= 0 (and not-a-number) is 0,
// otherwise c * 255 + 0.5 truncated.
uint8_t quantizeColorComponent(float c);

} // namespace Engine

using Engine::DXColor;
