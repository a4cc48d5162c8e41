#pragma once

#include <array>

#include "Vector2.h"
#include "Vector3.h"

namespace Engine {

// 3D transform acting on row vectors (p' = p * M): rows 0-2 are the scaled
// axes, row 3 the translation; in A * B the transform A applies first.
class Matrix4 {
public:
    float m00 = 1, m01 = 0, m02 = 0, m03 = 0;
    float m10 = 0, m11 = 1, m12 = 0, m13 = 0;
    float m20 = 0, m21 = 0, m22 = 1, m23 = 0;
    float m30 = 0, m31 = 0, m32 = 0, m33 = 1;

    // The identity.
    Matrix4() = default;
    Matrix4(float a00, float a01, float a02, float a03, float a10, float a11, float a12, float a13, float a20,
            float a21, float a22, float a23, float a30, float a31, float a32, float a33);
    Matrix4(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis, const Vector3& translation);
    Matrix4(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis);
    // Diagonal (s, s, s, 1).
    explicit Matrix4(float s);

    // Element by row and column, 0 to 3 each.
    float& operator()(int row, int col);
    float operator()(int row, int col) const;
    // The four floats of a row.
    std::array<float, 4> getRow(int row) const;

    Matrix4& setRows(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis, const Vector3& translation);
    Matrix4& setIdentity();
    Matrix4& setScaling(const Vector3& s);
    Matrix4& setTranslation(const Vector3& t);
    Matrix4& setTranslation(const Vector2& t);
    // Only the translation row changes.
    Matrix4& setPosition(const Vector3& t);
    // Expects a unit axis; turns counter-clockwise seen from the axis tip.
    Matrix4& setRotationAxis(const Vector3& axis, float radians);
    // A parallel up vector gives NaN rows.
    Matrix4& setOrientation(const Vector3& forward, const Vector3& up);
    // Rescales the three axis rows; a zero row stays zero.
    Matrix4& setScale(const Vector3& s);

    Vector3 getScale() const;
    float getDeterminant3() const;
    // The inverses assume the fourth column is (0, 0, 0, 1) and ignore it.
    Matrix4 inverse() const;
    Matrix4& setInverse(const Matrix4& other);
    Matrix4& invert();
    Vector3 transformPoint(const Vector3& p) const;
    // this * other.
    Matrix4 multiply(const Matrix4& other) const;
    void multiply(Matrix4& out, const Matrix4& other) const { out = multiply(other); }
    Matrix4& scale(float s);

    Matrix4 operator*(const Matrix4& o) const { return multiply(o); }
    Matrix4 operator+(const Matrix4& o) const;
    Matrix4 operator-(const Matrix4& o) const;
    Matrix4 operator/(float s) const;
    Matrix4& operator*=(const Matrix4& o) { return *this = multiply(o); }
    Matrix4& operator+=(const Matrix4& o) { return *this = *this + o; }
    Matrix4& operator-=(const Matrix4& o) { return *this = *this - o; }
    Matrix4& operator/=(float s) { return *this = *this / s; }
    bool operator==(const Matrix4& o) const;
    bool operator!=(const Matrix4& o) const { return !(*this == o); }
};

// Left-handed off-centre orthographic projection onto a depth range of 0..1,
// the projection both the graphics owner and the engine batcher draw with.
Matrix4 orthoOffCenter(float left, float right, float bottom, float top, float zNear, float zFar);

} // namespace Engine

using Engine::Matrix4;
