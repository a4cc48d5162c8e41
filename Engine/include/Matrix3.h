#pragma once

#include "Vector2.h"

namespace Engine {

// 2D affine transform acting on row vectors (p' = p * M): the translation is
// the last row and in A * B the transform A applies first. Row by row.
class Matrix3 {
public:
    float m00 = 1, m01 = 0, m02 = 0;
    float m10 = 0, m11 = 1, m12 = 0;
    float m20 = 0, m21 = 0, m22 = 1;

    // The identity.
    Matrix3() = default;
    Matrix3(float a00, float a01, float a02, float a10, float a11, float a12, float a20, float a21, float a22)
        : m00(a00), m01(a01), m02(a02), m10(a10), m11(a11), m12(a12), m20(a20), m21(a21), m22(a22)
    {
    }
    // Two axes and an origin.
    Matrix3(const Vector2& row0, const Vector2& row1, const Vector2& row2)
        : m00(row0.x), m01(row0.y), m02(0), m10(row1.x), m11(row1.y), m12(0), m20(row2.x), m21(row2.y), m22(1)
    {
    }

    Vector2 transformPoint(const Vector2& p) const
    {
        return Vector2(p.x * m00 + p.y * m10 + m20, p.x * m01 + p.y * m11 + m21);
    }
    Matrix3& setZero();
    Matrix3& setIdentity();
    Matrix3& setRotation(float degrees);
    Matrix3& setScaling(const Vector2& s);
    Matrix3& setTranslation(const Vector2& t);
    // Adjugate over determinant; a singular matrix gives infinities or NaN.
    Matrix3& setInverse(const Matrix3& other);
    Matrix3& invert();

    bool operator==(const Matrix3& o) const;
    bool operator!=(const Matrix3& o) const { return !(*this == o); }
};

} // namespace Engine

using Engine::Matrix3;
