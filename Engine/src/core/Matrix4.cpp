/*
 * Builds, combines and inverts 4x4 matrices that act on row vectors: rows 0 to 2 say where the x,
 * y and z axes go, and row 3 is the translation. In a.multiply(b) a point therefore passes through
 * a first and b second. setPosition and setScale edit part of the existing matrix, while the other
 * setters replace all of it. Inversion and transformPoint take the last column to be 0, 0, 0, 1,
 * which the setters that replace the matrix also write.
 */
#include "Matrix4.h"

#include <cmath>

#include "mathUtils.h"

namespace Engine {

Matrix4::Matrix4(float a00, float a01, float a02, float a03, float a10, float a11, float a12, float a13, float a20,
                 float a21, float a22, float a23, float a30, float a31, float a32, float a33)
    : m00(a00), m01(a01), m02(a02), m03(a03), m10(a10), m11(a11), m12(a12), m13(a13), m20(a20), m21(a21),
      m22(a22), m23(a23), m30(a30), m31(a31), m32(a32), m33(a33)
{
}

Matrix4::Matrix4(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis, const Vector3& translation)
{
    setRows(xAxis, yAxis, zAxis, translation);
}

Matrix4::Matrix4(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis)
{
    setRows(xAxis, yAxis, zAxis, Vector3());
}

// Named members keep the layout readable to the mesh and animation code; the
// switch keeps indexed access within each member.
float& Matrix4::operator()(int row, int col)
{
    // The masks fold any index into 0 to 3, so row 4 means row 0 and -1 means 3. The case is row *
    // 4 + column: (2, 1) gives 9, which is m21.
    switch ((row & 3) * 4 + (col & 3)) {
    case 0: return m00;
    case 1: return m01;
    case 2: return m02;
    case 3: return m03;
    case 4: return m10;
    case 5: return m11;
    case 6: return m12;
    case 7: return m13;
    case 8: return m20;
    case 9: return m21;
    case 10: return m22;
    case 11: return m23;
    case 12: return m30;
    case 13: return m31;
    case 14: return m32;
    default: return m33;
    }
}

// Casting const away lets one switch serve both versions; the reference is only read here.
float Matrix4::operator()(int row, int col) const { return const_cast<Matrix4&>(*this)(row, col); }

std::array<float, 4> Matrix4::getRow(int row) const
{
    return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)};
}

// Scales the three axes and leaves m33 at 1, unlike scale(float), which multiplies all sixteen
// elements.
Matrix4::Matrix4(float s) : Matrix4(s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1) {}

Matrix4& Matrix4::setRows(const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& t)
{
    *this = Matrix4(x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1);
    return *this;
}

Matrix4& Matrix4::setIdentity()
{
    *this = Matrix4();
    return *this;
}

Matrix4& Matrix4::setScaling(const Vector3& s)
{
    *this = Matrix4(s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1);
    return *this;
}

Matrix4& Matrix4::setTranslation(const Vector3& t)
{
    *this = Matrix4();
    m30 = t.x;
    m31 = t.y;
    m32 = t.z;
    return *this;
}

Matrix4& Matrix4::setTranslation(const Vector2& t) { return setTranslation(Vector3(t.x, t.y, 0.0f)); }

// Keeps rotation and scale, whereas setTranslation resets them to identity.
Matrix4& Matrix4::setPosition(const Vector3& t)
{
    m30 = t.x;
    m31 = t.y;
    m32 = t.z;
    return *this;
}

// Goes through a quaternion built from the half angle. Its negated sign fits the row layout: a
// quarter turn about z gives qz = -0.707 and qw = 0.707, so m01 is 1 and the x axis turns to y.
Matrix4& Matrix4::setRotationAxis(const Vector3& axis, float radians)
{
    const float h = radians * -0.5f;
    const float s = sinFloat(h);
    float qx = axis.x * s;
    float qy = axis.y * s;
    float qz = axis.z * s;
    float qw = cosFloat(h);
    // Evens out rounding and small errors in the length of the axis. The axis should still be a
    // unit vector: another length changes the ratio between qw and the other parts, and with it
    // the angle.
    const float n = 1.0f / float(std::sqrt(double(qw * qw + qx * qx + qy * qy + qz * qz)));
    qx *= n;
    qy *= n;
    qz *= n;
    qw *= n;
    m00 = 1.0f - 2.0f * (qz * qz + qy * qy);
    m01 = 2.0f * (qy * qx - qw * qz);
    m02 = 2.0f * (qw * qy + qz * qx);
    m03 = 0.0f;
    m10 = 2.0f * (qw * qz + qy * qx);
    m11 = 1.0f - 2.0f * (qz * qz + qx * qx);
    m12 = 2.0f * (qz * qy - qw * qx);
    m13 = 0.0f;
    m20 = 2.0f * (qz * qx - qw * qy);
    m21 = 2.0f * (qz * qy + qw * qx);
    m22 = 1.0f - 2.0f * (qy * qy + qx * qx);
    m23 = 0.0f;
    m30 = m31 = m32 = 0.0f;
    m33 = 1.0f;
    return *this;
}

// Row 2 becomes the forward direction and row 0 the side, up x forward. The up row is computed
// anew because `up` need not be at right angles to `forward`. Both must be non-zero and not
// parallel, or the cross product has no direction. Forward (0, 0, 1) with up (0, 1, 0) gives the
// identity axes, and any former translation is cleared.
Matrix4& Matrix4::setOrientation(const Vector3& forward, const Vector3& up)
{
    Vector3 f = forward;
    f.normalize();
    Vector3 s = up.cross(f);
    s.normalize();
    Vector3 u = f.cross(s);
    u.normalize();
    return setRows(s, u, f, Vector3());
}

// Sets absolute row lengths instead of multiplying: a row (3, 0, 0) with s.x = 2 becomes about (2,
// 0, 0). setLength leaves a zero row alone, so an axis scaled to 0 cannot be brought back this
// way.
Matrix4& Matrix4::setScale(const Vector3& s)
{
    const float lengths[3] = {s.x, s.y, s.z};
    for (int row = 0; row < 3; ++row) {
        Vector3 axis((*this)(row, 0), (*this)(row, 1), (*this)(row, 2));
        axis.setLength(lengths[row]);
        (*this)(row, 0) = axis.x;
        (*this)(row, 1) = axis.y;
        (*this)(row, 2) = axis.z;
    }
    return *this;
}

// Lengths carry no sign, so a mirrored axis reports a positive scale; the sign of getDeterminant3
// tells whether the axes are mirrored.
Vector3 Matrix4::getScale() const
{
    return Vector3(Vector3(m00, m01, m02).length(), Vector3(m10, m11, m12).length(), Vector3(m20, m21, m22).length());
}

float Matrix4::getDeterminant3() const
{
    return (m11 * m22 - m12 * m21) * m00 - (m10 * m22 - m20 * m12) * m01 + (m10 * m21 - m20 * m11) * m02;
}

Matrix4 Matrix4::inverse() const
{
    Matrix4 r;
    r.setInverse(*this);
    return r;
}

Matrix4& Matrix4::setInverse(const Matrix4& o)
{
    const Matrix4 m = o; // `o` may be this matrix
    // With 0, 0, 0, 1 as last column, the determinant of the 3x3 part is that of the whole matrix.
    // It must not be 0, since every element below is multiplied by its reciprocal.
    const float d = 1.0f / m.getDeterminant3();
    m00 = (m.m11 * m.m22 - m.m12 * m.m21) * d;
    m01 = -(m.m01 * m.m22 - m.m21 * m.m02) * d;
    m02 = (m.m01 * m.m12 - m.m02 * m.m11) * d;
    m10 = -(m.m10 * m.m22 - m.m20 * m.m12) * d;
    m11 = (m.m00 * m.m22 - m.m20 * m.m02) * d;
    m12 = -(m.m00 * m.m12 - m.m10 * m.m02) * d;
    m20 = (m.m21 * m.m10 - m.m20 * m.m11) * d;
    m21 = -(m.m21 * m.m00 - m.m20 * m.m01) * d;
    m22 = (m.m11 * m.m00 - m.m10 * m.m01) * d;
    m03 = m13 = m23 = 0.0f;
    m33 = 1.0f;
    const float tx = m.m30, ty = m.m31, tz = m.m32;
    // The old translation is negated and sent through the inverted 3x3 part, so m00 to m22 must
    // already hold their new values. With scale 2 and translation 6 along x, m00 is 0.5 and m30
    // becomes -3: the point 1 maps to 8, and 8 * 0.5 - 3 leads back to 1.
    m30 = -tx * m00 - ty * m10 - tz * m20;
    m31 = -tx * m01 - ty * m11 - tz * m21;
    m32 = -tx * m02 - ty * m12 - tz * m22;
    return *this;
}

Matrix4& Matrix4::invert() { return setInverse(*this); }

// Takes the point's fourth coordinate as 1 and ignores the last column, so there is no perspective
// divide.
Vector3 Matrix4::transformPoint(const Vector3& p) const
{
    return Vector3(p.x * m00 + p.y * m10 + p.z * m20 + m30, p.x * m01 + p.y * m11 + p.z * m21 + m31,
                   p.x * m02 + p.y * m12 + p.z * m22 + m32);
}

Matrix4 Matrix4::multiply(const Matrix4& o) const
{
    // Collecting the result in its own matrix keeps both operands intact while they are read, so
    // m.multiply(m) works.
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = (*this)(i, 0) * o(0, j);
            sum += (*this)(i, 1) * o(1, j);
            sum += (*this)(i, 2) * o(2, j);
            sum += (*this)(i, 3) * o(3, j);
            r(i, j) = sum;
        }
    }
    return r;
}

// Includes the translation and m33, which is what operator/ needs to divide element by element.
Matrix4& Matrix4::scale(float s)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            (*this)(i, j) *= s;
    return *this;
}

Matrix4 Matrix4::operator+(const Matrix4& o) const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r(i, j) = (*this)(i, j) + o(i, j);
    return r;
}

Matrix4 Matrix4::operator-(const Matrix4& o) const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r(i, j) = (*this)(i, j) - o(i, j);
    return r;
}

Matrix4 Matrix4::operator/(float s) const
{
    Matrix4 r = *this;
    return r.scale(1.0f / s);
}

bool Matrix4::operator==(const Matrix4& o) const
{
    // Written as "not equal" of ==, so a NaN on either side makes the matrices differ.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!((*this)(i, j) == o(i, j)))
                return false;
    return true;
}

// Maps x from l..r and y from b..t to -1..1, and z from zn..zf to 0..1. For l = 0 and r = 800, m00
// is 0.0025 and m30 is -1, so x = 0 lands on -1 and x = 800 on 1. Passing a b greater than t flips
// y. The two ends of each range must differ, as their difference is a divisor.
Matrix4 orthoOffCenter(float l, float r, float b, float t, float zn, float zf)
{
    Matrix4 m;
    m.m00 = 2.f / (r - l);
    m.m11 = 2.f / (t - b);
    m.m22 = 1.f / (zf - zn);
    m.m30 = (l + r) / (l - r);
    m.m31 = (t + b) / (b - t);
    m.m32 = zn / (zn - zf);
    m.m33 = 1;
    return m;
}

} // namespace Engine
