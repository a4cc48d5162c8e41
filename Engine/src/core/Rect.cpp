/*
 * Works on float rectangles kept as four edges and an empty flag, with top the smaller y. Edges
 * can be moved, spread or grown point by point, and two tests compare rectangles by centre
 * distance but treat touching edges differently. Only add looks at the flag; the other methods
 * here use the edges as they stand.
 */
#include "Rect.h"

#include <cmath>

namespace Engine {

Rect::Rect(const Point& position, int width, int height)
    : left(float(position.x)),
      top(float(position.y)),
      // Wrapping 32-bit sums, converted afterwards.
      right(float(int32_t(uint32_t(position.x) + uint32_t(width)))),
      bottom(float(int32_t(uint32_t(position.y) + uint32_t(height)))),
      empty(false)
{
}

Rect& Rect::offset(const Vector2& d)
{
    left += d.x;
    right += d.x;
    top += d.y;
    bottom += d.y;
    return *this;
}

// Both sides move, so the width grows by 2 * d.x. Negative values shrink, and nothing keeps the
// edges from crossing.
Rect& Rect::inflate(const Vector2& d)
{
    left -= d.x;
    top -= d.y;
    right += d.x;
    bottom += d.y;
    return *this;
}

Rect& Rect::add(float x, float y)
{
    if (empty) {
        // The first point replaces the stale edges and gives a rectangle of zero size; without
        // this they would count as covered area.
        left = right = x;
        top = bottom = y;
        empty = false;
        return *this;
    }
    if (x < left)
        left = x;
    if (y < top)
        top = y;
    if (x > right)
        right = x;
    if (y > bottom)
        bottom = y;
    return *this;
}

bool Rect::intersects(const Rect& o) const
{
    // Compares doubled centre distance with summed widths. Touching does not count: 0..10 and
    // 10..20 give 20 < 20, which is false.
    return std::fabs((left + right) - (o.left + o.right)) < (right - left) + (o.right - o.left) &&
           std::fabs((top + bottom) - (o.top + o.bottom)) < (bottom - top) + (o.bottom - o.top);
}

bool Rect::overlaps(const Rect& o) const
{
    const Vector2 c = getCenter();
    const Vector2 oc = o.getCenter();
    // Here touching counts: for 0..10 and 10..20 the distance 10 is not greater than 5 + 5.
    if (std::fabs(c.x - oc.x) > (right - left) * 0.5f + (o.right - o.left) * 0.5f)
        return false;
    if (std::fabs(c.y - oc.y) > (bottom - top) * 0.5f + (o.bottom - o.top) * 0.5f)
        return false;
    return true;
}

// Walks from the top left corner along the top, right, bottom and left edges. With width 10 and
// height 4, distance 12 is 2 down the right edge, and 30 wraps by 28 to 2 along the top.
Vector2 Rect::getPerimeterPoint(float distance) const
{
    const float w = right - left;
    const float h = bottom - top;
    const float perimeter = 2.0f * (w + h);
    if (distance > perimeter) {
        // Subtracting a zero, negative or relatively tiny perimeter would never end.
        if (!(perimeter > 0.0f) || !std::isfinite(distance))
            return Vector2(left, top);
        if (distance / perimeter < 1e6f) {
            while (distance > perimeter)
                distance -= perimeter;
        } else {
            distance = std::fmod(distance, perimeter);
            // fmod answers 0 for an exact multiple where the loop would stop at the perimeter, so
            // both branches agree.
            if (distance == 0.0f)
                distance = perimeter;
        }
    }
    if (distance <= w)
        return Vector2(left + distance, top);
    if (distance - w <= h)
        return Vector2(right, top + (distance - w));
    const float d = distance - w - h;
    if (d <= w)
        return Vector2(right - d, bottom);
    return Vector2(left, bottom - (d - w));
}

} // namespace Engine
