#pragma once

namespace Engine {

class Matrix3;
struct Rect;

// A position, size or direction on the 2D logical screen. Plain value.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float ax, float ay) : x(ax), y(ay) {}

    // Precise root: the sum in single precision, the root in double.
    float length() const;
    float dot(const Vector2& other) const { return x * other.x + y * other.y; }
    // No guard against the zero vector.
    Vector2& normalize();
    // The zero vector stays zero.
    Vector2& setLength(float len);
    // atan2(y, x) in (-pi, pi].
    float getAngle() const;
    // Unsigned angle between the two directions; the cosine is not clamped.
    float getAngle(const Vector2& other) const;
    // A null pointer means the angle from the x axis.
    float getAngle(const Vector2* other) const { return other ? getAngle(*other) : getAngle(); }
    // Turns by the rotation of Matrix3::setRotation.
    Vector2& rotate(float degrees);
    Vector2 transform(const Matrix3& matrix) const;
    void transform(Vector2& out, const Matrix3& matrix) const { out = transform(matrix); }
    Vector2& applyTransform(const Matrix3& matrix);
    // A point inside `area`, x drawn before y from the engine's generator.
    Vector2& setRandom(const Rect& area);

    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
    // Component-wise.
    Vector2& operator*=(const Vector2& o) { x *= o.x; y *= o.y; return *this; }
    Vector2& operator/=(const Vector2& o) { x /= o.x; y /= o.y; return *this; }
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }
};

inline Vector2 operator*(float s, const Vector2& v) { return v * s; }

} // namespace Engine

using Engine::Vector2;
