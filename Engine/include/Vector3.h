#pragma once

namespace Engine {

class Matrix4;

// A 3D position, scale or direction. Lengths use the engine's approximate
// roots (relative error below 6e-5), so results match the stored media.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    float length() const;
    // The zero vector stays zero.
    Vector3& normalize();
    Vector3& setLength(float len);
    // Moves the end point `d` towards the origin, never past it.
    Vector3& shorten(float d);
    Vector3 cross(const Vector3& other) const;
    float dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    // As a point: rows 0-2 and the translation row; no division by w.
    Vector3 transform(const Matrix4& matrix) const;
    Vector3& applyTransform(const Matrix4& matrix);
    // The upper-left 3x3 block only.
    Vector3& transformNormal(const Matrix4& matrix);
    // Reads (angle, radius, elevation) in radians as (x, y, z).
    Vector3 fromSpherical() const;
    // Returns (angle in [0, 2pi), radius, elevation in [-pi/2, pi/2]).
    Vector3 toSpherical() const;

    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }
};

inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

// Second name of Vector3::transform.
Vector3 transformVector(const Vector3& v, const Matrix4& matrix);

} // namespace Engine

using Engine::Vector3;
