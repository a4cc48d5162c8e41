/*
 * Supplies 3D vector operations and the conversion to and from a spherical form, which reuses the
 * same type: x is the angle around the y axis, y the radius and z the elevation, with angles in
 * radians. Lengths come from approxSqrt and approxInvSqrt, not from std::sqrt as in Vector2.
 */
#include "Vector3.h"

#include <cmath>

#include "Matrix4.h"
#include "mathUtils.h"

namespace Engine {
namespace {
constexpr float kTwoPi = 6.2831855f;

// Clears the tiny remainders that sines and cosines leave where the exact result is 0.
float snap(float v) { return std::fabs(v) < 0.00001f ? 0.0f : v; }
} // namespace

float Vector3::length() const { return approxSqrt(x * x + y * y + z * z); }

Vector3& Vector3::normalize()
{
    const float k = approxInvSqrt(x * x + y * y + z * z);
    x *= k;
    y *= k;
    z *= k;
    return *this;
}

Vector3& Vector3::setLength(float len)
{
    if (x == 0.0f && y == 0.0f && z == 0.0f)
        return *this;
    const float k = len / length();
    x *= k;
    y *= k;
    z *= k;
    return *this;
}

Vector3& Vector3::shorten(float d)
{
    if (x == 0.0f && y == 0.0f && z == 0.0f)
        return *this;
    const float len = length();
    // Stops at zero, where a negative factor would turn the vector around. Otherwise (3, 4, 0)
    // shortened by 2 gets k = 3 / 5 and becomes about (1.8, 2.4, 0).
    if (len - d < 0.0f) {
        x = y = z = 0.0f;
        return *this;
    }
    const float k = (len - d) / len;
    x *= k;
    y *= k;
    z *= k;
    return *this;
}

Vector3 Vector3::cross(const Vector3& o) const
{
    return Vector3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
}

Vector3 Vector3::transform(const Matrix4& matrix) const { return matrix.transformPoint(*this); }

Vector3& Vector3::applyTransform(const Matrix4& matrix)
{
    *this = matrix.transformPoint(*this);
    return *this;
}

// Leaves out row 3, so translation does not affect directions. The matrix is used as it is, so a
// surface normal stays perpendicular under rotation and uniform scale but not under uneven scale,
// and its length is not restored.
Vector3& Vector3::transformNormal(const Matrix4& m)
{
    const Vector3 v = *this;
    x = v.x * m.m00 + v.y * m.m10 + v.z * m.m20;
    y = v.x * m.m01 + v.y * m.m11 + v.z * m.m21;
    z = v.x * m.m02 + v.y * m.m12 + v.z * m.m22;
    return *this;
}

Vector3 Vector3::fromSpherical() const
{
    const float a = x;
    const float r = y;
    const float e = z;
    const float ce = cosFloat(e);
    return Vector3(snap(r * cosFloat(a) * ce), snap(r * sinFloat(e)), snap(r * sinFloat(a) * ce));
}

Vector3 Vector3::toSpherical() const
{
    const float r = length();
    if (r == 0.0f)
        return Vector3();
    const float e = asinFloat(y / r);
    // Straight up or down, the angle around y has no meaning; this value avoids 0 / 0, and
    // fromSpherical multiplies its effect by a cosine near 0.
    float a = 1.0f;
    if (!(x == 0.0f && z == 0.0f))
        a = acosFloat(x / approxSqrt(x * x + z * z));
    // acos covers only half a turn, so the sign of z picks the half: x = 0, z = -1 gives pi / 2
    // and then 3 pi / 2. For z = 0 and positive x the result is a full turn, which the next test
    // folds to 0.
    if (z <= 0.0f)
        a = kTwoPi - a;
    if (a == kTwoPi)
        a = 0.0f;
    return Vector3(a, r, e);
}

Vector3 transformVector(const Vector3& v, const Matrix4& matrix) { return matrix.transformPoint(v); }

} // namespace Engine
