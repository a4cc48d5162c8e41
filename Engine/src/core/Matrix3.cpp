/*
 * Builds and inverts 3x3 matrices for 2D work, with the translation in the third row. Each setter
 * replaces the whole matrix, so setting a rotation after a translation discards the translation
 * instead of combining the two.
 */
#include "Matrix3.h"

#include "mathUtils.h"

namespace Engine {

Matrix3& Matrix3::setZero()
{
    *this = Matrix3(0, 0, 0, 0, 0, 0, 0, 0, 0);
    return *this;
}

Matrix3& Matrix3::setIdentity()
{
    *this = Matrix3();
    return *this;
}

Matrix3& Matrix3::setRotation(float degrees)
{
    // The factor turns degrees into radians: 90 becomes about 1.5708, and the first row comes out
    // near 0, -1, 0.
    const float theta = degrees * 0.017453292f;
    const float c = cosFloat(theta);
    const float s = sinFloat(theta);
    *this = Matrix3(c, -s, 0, s, c, 0, 0, 0, 1);
    return *this;
}

Matrix3& Matrix3::setScaling(const Vector2& s)
{
    *this = Matrix3(s.x, 0, 0, 0, s.y, 0, 0, 0, 1);
    return *this;
}

Matrix3& Matrix3::setTranslation(const Vector2& t)
{
    *this = Matrix3(1, 0, 0, 0, 1, 0, t.x, t.y, 1);
    return *this;
}

Matrix3& Matrix3::setInverse(const Matrix3& o)
{
    const Matrix3 m = o; // `o` may be this matrix
    // Expansion along the first row. The nine elements below are the transposed cofactors divided
    // by it, so it must not be 0. Scaling by 2 and 4 has determinant 8, and m00 becomes 4 * 0.125
    // = 0.5.
    const float det = (m.m11 * m.m22 - m.m12 * m.m21) * m.m00 - (m.m10 * m.m22 - m.m20 * m.m12) * m.m01 +
                      (m.m10 * m.m21 - m.m20 * m.m11) * m.m02;
    const float d = 1.0f / det;
    m00 = (m.m11 * m.m22 - m.m12 * m.m21) * d;
    m01 = -(m.m01 * m.m22 - m.m21 * m.m02) * d;
    m02 = (m.m01 * m.m12 - m.m02 * m.m11) * d;
    m10 = -(m.m10 * m.m22 - m.m20 * m.m12) * d;
    m11 = (m.m00 * m.m22 - m.m20 * m.m02) * d;
    m12 = -(m.m00 * m.m12 - m.m10 * m.m02) * d;
    m20 = (m.m21 * m.m10 - m.m20 * m.m11) * d;
    m21 = -(m.m21 * m.m00 - m.m20 * m.m01) * d;
    m22 = (m.m11 * m.m00 - m.m10 * m.m01) * d;
    return *this;
}

Matrix3& Matrix3::invert() { return setInverse(*this); }

// Exact comparison without tolerance; a matrix holding a NaN is not even equal to itself.
bool Matrix3::operator==(const Matrix3& o) const
{
    return m00 == o.m00 && m01 == o.m01 && m02 == o.m02 && m10 == o.m10 && m11 == o.m11 && m12 == o.m12 &&
           m20 == o.m20 && m21 == o.m21 && m22 == o.m22;
}

} // namespace Engine
