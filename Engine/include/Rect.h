#pragma once

#include "Point.h"
#include "Vector2.h"

namespace Engine {

// Covers left <= x < right, top <= y < bottom (y grows downwards). `empty`
// only tells Rect::add that no point has been added yet.
struct Rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool empty = true;

    Rect() = default;
    Rect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b), empty(false) {}
    // The sums are formed in integers.
    Rect(const Point& position, int width, int height);
    // A copy is never empty: adding to it extends its bounds.
    Rect(const Rect& o) : left(o.left), top(o.top), right(o.right), bottom(o.bottom), empty(false) {}
    Rect& operator=(const Rect& o) = default;

    float getWidth() const { return right - left; }
    float getHeight() const { return bottom - top; }
    Vector2 getSize() const { return Vector2(right - left, bottom - top); }
    Vector2 getCenter() const { return Vector2((left + right) * 0.5f, (top + bottom) * 0.5f); }
    bool contains(const Vector2& p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
    Rect& offset(const Vector2& d);
    Rect& inflate(const Vector2& d);
    // Grows to hold the point; the first point after `empty` sets all bounds.
    Rect& add(float x, float y);
    // Starts a new bounding box: the next add sets all bounds.
    Rect& reset()
    {
        left = top = right = bottom = 0.0f;
        empty = true;
        return *this;
    }
    // Strict overlap: rectangles that only touch do not intersect.
    bool intersects(const Rect& other) const;
    // Inclusive overlap: touching rectangles overlap.
    bool overlaps(const Rect& other) const;
    // Clockwise from the top-left corner (y down); a distance above the
    // perimeter wraps, a negative one is not reduced. A rectangle without
    // perimeter answers its top-left corner.
    Vector2 getPerimeterPoint(float distance) const;

    // `empty` is not compared.
    bool operator==(const Rect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

// A bounding box built with reset() and add().
using Bounds = Rect;

} // namespace Engine

using Engine::Bounds;
using Engine::Rect;
