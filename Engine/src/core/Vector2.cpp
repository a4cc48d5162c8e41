/*
 * Supplies length, angle, rotation and transform operations for 2D vectors; those that change the
 * vector return it, so calls can be chained.
 */
#include "Vector2.h"

#include <cmath>

#include "Matrix3.h"
#include "Rect.h"
#include "mathUtils.h"

namespace Engine {

float Vector2::length() const
{
    const float sum = x * x + y * y;
    return float(std::sqrt(double(sum)));
}

Vector2& Vector2::normalize()
{
    // The vector must not be zero, as 0 times infinity is NaN; setLength tests for that case and
    // leaves a zero vector alone.
    const float k = 1.0f / length();
    x *= k;
    y *= k;
    return *this;
}

Vector2& Vector2::setLength(float len)
{
    if (x == 0.0f && y == 0.0f)
        return *this;
    const float k = len / length();
    x *= k;
    y *= k;
    return *this;
}

float Vector2::getAngle() const { return atan2Float(y, x); }

float Vector2::getAngle(const Vector2& other) const
{
    const float ol = other.length();
    const float l = length();
    // The dot product of the two unit vectors is the cosine of the angle: (1, 0) and (0, 2) give
    // 0, a right angle. Swapping the vectors gives the same angle, so it tells no direction.
    return acosUnclamped((other.x / ol) * (x / l) + (other.y / ol) * (y / l));
}

Vector2& Vector2::rotate(float degrees)
{
    const float theta = degrees * 0.017453292f;
    const float c = cosFloat(theta);
    const float s = sinFloat(theta);
    // Both results are formed before x is overwritten, since ny needs the old x. Turning (1, 0) by
    // 90 degrees gives about (0, -1).
    const float nx = x * c + y * s;
    const float ny = -x * s + y * c;
    x = nx;
    y = ny;
    return *this;
}

Vector2 Vector2::transform(const Matrix3& matrix) const { return matrix.transformPoint(*this); }

Vector2& Vector2::applyTransform(const Matrix3& matrix)
{
    *this = matrix.transformPoint(*this);
    return *this;
}

Vector2& Vector2::setRandom(const Rect& area)
{
    x = randomFloat(area.left, area.right, 0.0f);
    y = randomFloat(area.top, area.bottom, 0.0f);
    return *this;
}

} // namespace Engine
