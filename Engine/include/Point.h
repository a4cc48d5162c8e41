/*
 * Keeps whole-pixel coordinates that compare exactly, and hands them to the float maths through
 * toVector2.
 */
#pragma once

#include <cstdint>

#include "Vector2.h"

namespace Engine {

// An integer pixel pair.
struct Point {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Point() = default;
    constexpr Point(int32_t ax, int32_t ay) : x(ax), y(ay) {}

    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
};

// Exact up to 16777216 in magnitude; beyond that float rounds, so 16777217 becomes 16777216.
inline Vector2 toVector2(const Point& p) { return Vector2(float(p.x), float(p.y)); }

} // namespace Engine

using Engine::Point;
