#pragma once

// A small transform handed to the particle kit (and used by gameplay for
// units and guns): an axis and a 3 x 4 matrix stored row by row, each row
// three rotation elements and one translation element (x, y, z).
class cMatrix {
public:
    // Axis (0, 0, -1), identity.
    cMatrix();
    // Axis (0, 0, -1), identity, then the rotation of setRotationZ.
    explicit cMatrix(float angle);
    // Axis (x, y, z), translation (x, y, z), then setRotation with the angle.
    cMatrix(float x, float y, float z, float angle);
    virtual ~cMatrix() = default;

    void setIdentity();
    void setTranslation(float x, float y, float z);
    // Rows 0 and 1: (c, z s) and (-z s, c); the rest is left as it is.
    void setRotationZ(float angle);
    // Rotation about the axis (radians); the translation is left as it is.
    // For an axis (0, 0, z) it turns the other way round to setRotationZ.
    void setRotation(float angle);

    const float* data() const { return m_m; }
    float at(int row, int column) const { return m_m[row * 4 + column]; }

    float m_axisX = 0.0f, m_axisY = 0.0f, m_axisZ = -1.0f;

private:
    float m_m[12];
};
