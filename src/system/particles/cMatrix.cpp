/*
 * Builds rotation and translation transforms in a 3 x 4 array. The constructors begin with the
 * identity because the rotation and translation setters write separate elements and leave the
 * others as they were.
 */
#include "cMatrix.h"

#include <cmath>

cMatrix::cMatrix()
{
    setIdentity();
}

cMatrix::cMatrix(float angle)
{
    setIdentity();
    setRotationZ(angle);
}

cMatrix::cMatrix(float x, float y, float z, float angle) : m_axisX(x), m_axisY(y), m_axisZ(z)
{
    setIdentity();
    setTranslation(x, y, z);
    setRotation(angle);
}

void cMatrix::setIdentity()
{
    for (float& v : m_m)
        v = 0.0f;
    m_m[0] = m_m[5] = m_m[10] = 1.0f;
}

void cMatrix::setTranslation(float x, float y, float z)
{
    m_m[3] = x;
    m_m[7] = y;
    m_m[11] = z;
}

void cMatrix::setRotationZ(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    m_m[0] = c;
    m_m[5] = c;
    m_m[1] = m_axisZ * s;
    m_m[4] = -m_axisZ * s;
}

// Axis-angle formula with t = 1 - cos(angle). The result is a pure rotation only for an axis of
// length 1, as the axis is not normalised here.
void cMatrix::setRotation(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float x = m_axisX, y = m_axisY, z = m_axisZ;
    m_m[0] = x * x * t + c;
    m_m[1] = x * y * t - z * s;
    m_m[2] = x * z * t + y * s;
    m_m[4] = x * y * t + z * s;
    m_m[5] = y * y * t + c;
    m_m[6] = y * z * t - x * s;
    m_m[8] = x * z * t - y * s;
    m_m[9] = y * z * t + x * s;
    m_m[10] = z * z * t + c;
}
