/*
 * Checks the small value types for rectangles, vectors, colours and matrices, down to exact float
 * results where callers could depend on them. Plain equality is used where the arithmetic is exact
 * or a particular approximation is meant to stay, and expectNear where sines, cosines or roots
 * bring in rounding. Several tests pin unusual behaviour, such as the copy of an empty rectangle
 * and the approximate length of Vector3. Points are treated as row vectors, so translation sits in
 * the last matrix row and products apply from left to right.
 */
#include "DXColor.h"
#include "Matrix3.h"
#include "Matrix4.h"
#include "Point.h"
#include "Rect.h"
#include "Vector2.h"
#include "Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Engine;

namespace {

constexpr float kPi = 3.14159265f;

// Compares by component with an absolute tolerance, so the allowance has to grow with the size of
// the values.
void expectNear(const Vector2& actual, const Vector2& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

// The empty flag separates a rectangle without points from one at the origin. The first add sets
// both corners to (3, 4); without the flag the origin would be included. Adding (1, 9) then lowers
// the left edge to 1 and raises the bottom to 9.
TEST(Rect, AddGrowsABoundingBoxFromEmpty)
{
    Rect r;
    EXPECT_TRUE(r.empty);
    EXPECT_EQ(r, Rect(0, 0, 0, 0));
    r.add(3, 4);
    EXPECT_FALSE(r.empty);
    EXPECT_EQ(r, Rect(3, 4, 3, 4));
    r.add(1, 9);
    EXPECT_EQ(r, Rect(1, 4, 3, 9));
    Bounds box = r;
    // After reset the next point starts a new box, and the old corners have no influence.
    box.reset().add(-2, 8);
    EXPECT_EQ(box, Rect(-2, 8, -2, 8));
}

// Copying clears the empty flag, so the zeros become a real corner and adding (5, 6) gives (0, 0,
// 5, 6). Code that collects bounds must start from a fresh or reset rectangle, not from a copy.
TEST(Rect, CopyOfEmptyIsNotEmpty)
{
    const Rect empty;
    Rect copy(empty);
    EXPECT_FALSE(copy.empty);
    copy.add(5, 6);
    EXPECT_EQ(copy, Rect(0, 0, 5, 6));
}

// Left and top edges belong to the rectangle, right and bottom do not, so a point on the border of
// two neighbours is inside only one of them.
TEST(Rect, ContainsIsHalfOpen)
{
    const Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.contains(Vector2(0, 0)));
    EXPECT_TRUE(r.contains(Vector2(9.99f, 4.99f)));
    EXPECT_FALSE(r.contains(Vector2(10, 2)));
    EXPECT_FALSE(r.contains(Vector2(2, 5)));
}

// Both rectangles meet at x = 10. intersects demands a common area, while overlaps accepts a
// common edge; a gap of 1 fails both.
TEST(Rect, SharedEdgeOverlapsButDoesNotIntersect)
{
    const Rect a(0, 0, 10, 10);
    const Rect touching(10, 0, 20, 10);
    const Rect crossing(5, 5, 15, 15);
    const Rect apart(11, 0, 20, 10);
    EXPECT_FALSE(a.intersects(touching));
    EXPECT_TRUE(a.overlaps(touching));
    EXPECT_TRUE(a.intersects(crossing));
    EXPECT_TRUE(a.overlaps(crossing));
    EXPECT_FALSE(a.intersects(apart));
    EXPECT_FALSE(a.overlaps(apart));
}

TEST(Rect, PointWidthHeightAndHelpers)
{
    const Rect r(Point(2, 3), 10, 20);
    EXPECT_EQ(r, Rect(2, 3, 12, 23));
    EXPECT_FALSE(r.empty);
    EXPECT_EQ(r.getWidth(), 10.0f);
    EXPECT_EQ(r.getHeight(), 20.0f);
    EXPECT_EQ(r.getSize(), Vector2(10, 20));
    EXPECT_EQ(r.getCenter(), Vector2(7, 13));
    Rect moved = r;
    // The offset gives (3, 2, 13, 22). inflate then moves each side outwards by the full amount,
    // so the width grows by 4 and the height by 6.
    moved.offset(Vector2(1, -1)).inflate(Vector2(2, 3));
    EXPECT_EQ(moved, Rect(1, -1, 15, 25));
}

// The perimeter is 30. Distance 17 uses 10 along the top and 5 down the right side, then 2 back
// along the bottom, ending at (8, 5). Distances 31 and 61 are reduced to 1. A negative distance is
// not wrapped: -2 continues the top edge to the left.
TEST(Rect, PerimeterPointWalksClockwiseFromTopLeft)
{
    const Rect r(0, 0, 10, 5);
    const struct {
        float distance;
        Vector2 point;
    } cases[] = {
        {0, {0, 0}}, {10, {10, 0}}, {12, {10, 2}}, {17, {8, 5}}, {28, {0, 2}},
        {30, {0, 0}}, {31, {1, 0}}, {-2, {-2, 0}}, {61, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        expectNear(r.getPerimeterPoint(c.distance), c.point);
    }
}

TEST(Rect, PerimeterPointOfDegenerateRectangleEnds)
{
    // Zero, negative and relatively tiny perimeters would make the reduction
    // loop run for ever.
    EXPECT_EQ(Rect(4, 7, 4, 7).getPerimeterPoint(5), Vector2(4, 7));
    // With right and bottom smaller than left and top, the stored first corner is returned.
    EXPECT_EQ(Rect(4, 7, 2, 5).getPerimeterPoint(5), Vector2(4, 7));
    EXPECT_EQ(Rect(0, 0, 10, 5).getPerimeterPoint(std::numeric_limits<float>::infinity()), Vector2(0, 0));
    const Vector2 far = Rect(0, 0, 1, 1).getPerimeterPoint(1e30f);
    // The box is slightly enlarged because contains excludes the right and bottom edges, where a
    // valid perimeter point may lie.
    EXPECT_TRUE(Rect(0, 0, 1.001f, 1.001f).contains(far));
}

TEST(Vector2, LengthAnglesAndRotation)
{
    Vector2 zero;
    // A zero vector has no direction to stretch, so it stays zero instead of dividing by its
    // length.
    EXPECT_EQ(zero.setLength(5), Vector2(0, 0));
    Vector2 v(3, 4);
    EXPECT_EQ(v.length(), 5.0f);
    EXPECT_EQ(v.setLength(10), Vector2(6, 8));
    EXPECT_FLOAT_EQ(Vector2(0, 1).getAngle(), kPi / 2);
    EXPECT_FLOAT_EQ(Vector2(-1, 0).getAngle(), kPi);
    EXPECT_FLOAT_EQ(Vector2(1, 0).getAngle(Vector2(0, 3)), kPi / 2);
    // A null argument is accepted; a vector along the x axis then has angle 0.
    EXPECT_FLOAT_EQ(Vector2(2, 0).getAngle(nullptr), 0.0f);
    Vector2 r(1, 0);
    // rotate takes degrees, while getAngle returns radians. A positive quarter turn leads from the
    // x axis to negative y.
    expectNear(r.rotate(90), Vector2(0, -1));
    Vector2 n(0, -4);
    expectNear(n.normalize(), Vector2(0, -1));
    Vector2 scaled(2, 3);
    scaled *= Vector2(2, 0.5f);
    EXPECT_EQ(scaled, Vector2(4, 1.5f));
}

// The root is an approximation: 3, 0, 4 has length 4.999908 instead of 5. The comparisons are
// exact on purpose, so switching to std::sqrt would fail here and shift results elsewhere.
TEST(Vector3, ApproximateLengthsFollowTheEngineRoot)
{
    EXPECT_EQ(Vector3().length(), 0.0f);
    EXPECT_EQ(Vector3(1, 0, 0).length(), 1.0f);
    EXPECT_EQ(Vector3(2, 0, 0).length(), 2.0f);
    EXPECT_EQ(Vector3(3, 0, 4).length(), 4.999908f);
    Vector3 zero;
    EXPECT_EQ(zero.normalize(), Vector3());
    Vector3 five(0, 5, 0);
    // normalize multiplies by an approximate inverse length, 0.19929883 instead of 0.2, which
    // leaves a vector about 0.9965 long.
    EXPECT_EQ(five.normalize().y, 5.0f * 0.19929883f);
    EXPECT_EQ(Vector3(1, 0, 0).cross(Vector3(0, 1, 0)), Vector3(0, 0, 1));
}

TEST(Vector3, ShortenNeverPassesTheOrigin)
{
    Vector3 a(3, 0, 4);
    // Shortening by more than the measured length 4.999908 gives zero; a negative factor would
    // turn the vector round.
    EXPECT_EQ(a.shorten(5), Vector3());
    Vector3 b(3, 0, 4);
    const float len = 4.999908f;
    // The factor is 3.999908 / 4.999908, about 0.8, so the result is close to (2.4, 0, 3.2).
    b.shorten(1);
    EXPECT_FLOAT_EQ(b.x, 3 * ((len - 1) / len));
    EXPECT_FLOAT_EQ(b.z, 4 * ((len - 1) / len));
    Vector3 zero;
    // A zero length would be a divisor here, so both calls have to leave the vector alone.
    EXPECT_EQ(zero.shorten(1), Vector3());
    EXPECT_EQ(zero.setLength(3), Vector3());
}

// In spherical form x is the angle from the x axis towards z, y is the radius and z is the
// elevation. Hence (0, 2, 0) means two units along x. Angles from toSpherical are not negative:
// the direction -z gives three quarters of a turn.
TEST(Vector3, SphericalForms)
{
    EXPECT_EQ(Vector3(0, 2, 0).fromSpherical(), Vector3(2, 0, 0));
    const Vector3 up = Vector3(kPi / 2, 1, 0).fromSpherical();
    EXPECT_EQ(up.x, 0.0f); // snapped from about -4.4e-8
    EXPECT_FLOAT_EQ(up.z, 1.0f);

    EXPECT_EQ(Vector3(1, 0, 0).toSpherical(), Vector3(0, 1, 0));
    expectNear(Vector3(0, 0, 1).toSpherical(), Vector3(kPi / 2, 1, 0));
    expectNear(Vector3(0, 0, -1).toSpherical(), Vector3(3 * kPi / 2, 1, 0));
    // A vertical vector has no horizontal direction, so its first angle is a convention, fixed
    // here to the exact value.
    const Vector3 vertical = Vector3(0, 1, 0).toSpherical();
    EXPECT_EQ(vertical.x, 6.2831855f - 1.0f);
    EXPECT_EQ(vertical.y, 1.0f);
    EXPECT_FLOAT_EQ(vertical.z, kPi / 2);
    EXPECT_EQ(Vector3().toSpherical(), Vector3());
}

TEST(DXColor, EveryByteSurvivesTheRoundTrip)
{
    for (uint32_t byte = 0; byte < 256; ++byte) {
        for (int shift : {0, 8, 16, 24}) {
            // The neighbouring byte holds 0x5A, so a value that lands in the wrong channel or
            // spills over is noticed. For shift 24 the neighbour wraps round to shift 0.
            const uint32_t v = (byte << shift) | (0x5Au << ((shift + 8) % 32));
            ASSERT_EQ(DXColor(v).toARGB(), v) << std::hex << v;
        }
    }
}

// Components are scaled by 255, rounded to nearest and clamped: 0.1 gives 25.5 and becomes 26,
// 0.0019 gives 0.48 and becomes 0, 0.002 gives 0.51 and becomes 1. NaN needs a defined result of
// 0, because converting it to an integer is undefined in C++.
TEST(DXColor, QuantisationTable)
{
    const struct {
        float component;
        uint8_t byte;
    } cases[] = {
        {0.5f, 128}, {0.25f, 64}, {0.1f, 26}, {0.0019f, 0}, {0.002f, 1}, {0.999f, 255}, {1.7f, 255}, {-0.3f, 0},
        {std::numeric_limits<float>::infinity(), 255}, {-std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quantizeColorComponent(c.component), c.byte) << c.component;
}

TEST(DXColor, ByteOrderOfPackedForms)
{
    const DXColor orange(1.0f, 0.5f, 0.0f, 1.0f);
    // Green 0.5 becomes 0x80 and keeps its place in both forms, while red and blue change sides.
    EXPECT_EQ(orange.toARGB(), 0xFFFF8000u);
    EXPECT_EQ(orange.toABGR(), 0xFF0080FFu);

    DXColor c(0, 0, 0, 0.5f);
    // The top byte 0x12 is ignored and alpha stays 0.5. The other bytes are scaled by roughly
    // 1/255.
    c.setRGB(0x12345678u);
    EXPECT_EQ(c, DXColor(0x34 * 0.003921569f, 0x56 * 0.003921569f, 0x78 * 0.003921569f, 0.5f));
}

TEST(DXColor, ArithmeticAndDivisionByZero)
{
    const DXColor a(0.2f, 0.4f, 0.0f, 1.0f);
    // Sums are not clamped, so alpha reaches 2; limits apply only when a colour is packed.
    EXPECT_EQ(a + a, DXColor(0.4f, 0.8f, 0.0f, 2.0f));
    EXPECT_EQ(a - a, DXColor());
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(a / 2.0f, DXColor(0.1f, 0.2f, 0.0f, 0.5f));
    const DXColor inf = a / 0.0f;
    EXPECT_TRUE(std::isinf(inf.r));
    EXPECT_TRUE(std::isnan(inf.b));
    EXPECT_NE(inf, inf); // NaN never compares equal
    // Red, green and alpha are infinite and pack to FF, while blue is 0 / 0, a NaN, and packs to
    // 00.
    EXPECT_EQ(inf.toARGB(), 0xFFFFFF00u);
    EXPECT_EQ((a * -1.0f / 0.0f).toARGB() & 0x00FF0000u, 0u);
}

// Angles are in degrees and turn the same way as Vector2::rotate. A rotation by 0 must give the
// exact identity, so it is compared without tolerance.
TEST(Matrix3, RotationTranslationAndInverse)
{
    Matrix3 rot;
    rot.setRotation(90);
    expectNear(rot.transformPoint(Vector2(1, 0)), Vector2(0, -1));
    expectNear(rot.transformPoint(Vector2(0, 1)), Vector2(1, 0));
    Matrix3 none;
    none.setRotation(0);
    EXPECT_EQ(none, Matrix3());

    Matrix3 t;
    t.setTranslation(Vector2(5, 7));
    EXPECT_EQ(t.transformPoint(Vector2(1, 1)), Vector2(6, 8));
    t.invert();
    EXPECT_EQ(t.transformPoint(Vector2(6, 8)), Vector2(1, 1));

    Matrix3 s;
    s.setScaling(Vector2(2, 4));
    Matrix3 inv;
    inv.setInverse(s);
    EXPECT_EQ(inv.transformPoint(Vector2(2, 4)), Vector2(1, 1));
    Vector2 p(1, 0);
    // The arguments are the images of the two axes and the translation: 1 * (0, 1) + 0 * (1, 0) +
    // (3, 3) = (3, 4).
    EXPECT_EQ(p.transform(Matrix3(Vector2(0, 1), Vector2(1, 0), Vector2(3, 3))), Vector2(3, 4));
}

// Scales are powers of two and translations are whole numbers, so the inverses are exact and can
// be compared with ==.
TEST(Matrix4, AffineInverses)
{
    Matrix4 t;
    t.setTranslation(Vector3(1, 2, 3));
    Matrix4 back;
    back.setTranslation(Vector3(-1, -2, -3));
    EXPECT_EQ(t.inverse(), back);

    Matrix4 s;
    s.setScaling(Vector3(2, 4, 8));
    Matrix4 shrink;
    shrink.setScaling(Vector3(0.5f, 0.25f, 0.125f));
    EXPECT_EQ(s.inverse(), shrink);

    // The fourth column is taken to be (0, 0, 0, 1).
    Matrix4 skewed = t;
    // These three values are ignored by both forms of the inverse, which return the same matrix as
    // for the plain translation.
    skewed.m03 = 7;
    skewed.m13 = 8;
    skewed.m33 = 9;
    EXPECT_EQ(skewed.inverse(), back);
    skewed.invert();
    EXPECT_EQ(skewed, back);
}

TEST(Matrix4, AxisRotation)
{
    Matrix4 r;
    // The angle is in radians here, and a positive turn about z leads from x to y, opposite to
    // Matrix3::setRotation.
    r.setRotationAxis(Vector3(0, 0, 1), kPi / 2);
    expectNear(r.transformPoint(Vector3(1, 0, 0)), Vector3(0, 1, 0));
    expectNear(r.transformPoint(Vector3(0, 1, 0)), Vector3(-1, 0, 0));

    // A non-unit axis is normalised as a quaternion and turns by another angle.
    Matrix4 longAxis;
    // With half angle 45 degrees, the axis length 2 doubles the sine part. After normalising, the
    // tangent of the half angle is 2, so the half angle is 63.43 degrees and the turn 126.87.
    longAxis.setRotationAxis(Vector3(0, 0, 2), kPi / 2);
    const Vector3 turned = longAxis.transformPoint(Vector3(1, 0, 0));
    EXPECT_NEAR(std::atan2(turned.y, turned.x) * 180.0f / kPi, 126.87f, 0.01f);
}

// Scale is read as the length of the rows, so its error grows with the size; the tolerance is
// based on the largest row, 4. setScale divides by those measured lengths, which leaves the
// diagonal only close to 1, and it must not touch the position.
TEST(Matrix4, ScaleQueriesUseTheApproximateLength)
{
    Matrix4 s;
    s.setScaling(Vector3(2, 3, 4));
    expectNear(s.getScale(), Vector3(2, 3, 4), 4 * 6e-5f);
    s.setPosition(Vector3(5, 6, 7));
    s.setScale(Vector3(1, 1, 1));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(s(row, col), row == col ? 1.0f : 0.0f, 6e-5f);
    EXPECT_EQ(s.transformPoint(Vector3()), Vector3(5, 6, 7));
    EXPECT_FLOAT_EQ(Matrix4(2.0f).getDeterminant3(), 8.0f);
}

TEST(Matrix4, ProductAppliesLeftOperandFirst)
{
    Matrix4 a;
    a.setRotationAxis(Vector3(0, 0, 1), kPi / 2);
    Matrix4 b;
    b.setTranslation(Vector3(10, 0, 0));
    const Vector3 p(1, 2, 3);
    // The rotation takes (1, 2, 3) to (-2, 1, 3) and the translation then gives (8, 1, 3). In the
    // other order the result would be (-2, 11, 3).
    expectNear((a * b).transformPoint(p), b.transformPoint(a.transformPoint(p)));
    Matrix4 self = a;
    // Both operands are the target itself, so the product must be complete before elements are
    // overwritten. Two quarter turns make a half turn.
    self *= self;
    expectNear(self.transformPoint(Vector3(1, 0, 0)), Vector3(-1, 0, 0));
}

TEST(Matrix4, EqualityArithmeticAndDivision)
{
    const Matrix4 base(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    for (int i = 0; i < 16; ++i) {
        Matrix4 changed = base;
        // Changes one element per pass, for example row 1, column 2 for i = 6, so a comparison
        // that forgets an element is caught.
        changed(i / 4, i % 4) += 1;
        EXPECT_FALSE(changed == base);
        EXPECT_TRUE(changed != base);
    }
    EXPECT_TRUE(base == base);
    EXPECT_FALSE(base != base);
    const Matrix4 half = base / 2;
    EXPECT_EQ(half(3, 3), 8.0f);
    EXPECT_EQ(half + half, base);
    EXPECT_EQ(base - half, half);
    // Dividing by zero follows float rules: the ones on the diagonal become infinite and the zeros
    // beside them NaN.
    const Matrix4 inf = Matrix4(1.0f) / 0.0f;
    EXPECT_TRUE(std::isinf(inf.m00));
    EXPECT_TRUE(std::isnan(inf.m01));
    // The constructor fills the fourth column itself, with 0 for the axes and 1 for the position
    // row.
    Matrix4 rows(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(4, 5, 6));
    EXPECT_EQ(rows.getRow(3), (std::array<float, 4>{4, 5, 6, 1}));
}

// The rows become side, up and forward. The forward vector has length 5 and must be normalised,
// and the side row is perpendicular to the other two. The wide tolerance allows for approximate
// normalisation, which can miss unit length by a few thousandths.
TEST(Matrix4, OrientationBuildsAnOrthonormalBasis)
{
    Matrix4 m;
    m.setOrientation(Vector3(0, 0, 5), Vector3(0, 1, 0));
    expectNear(Vector3(m.m00, m.m01, m.m02), Vector3(1, 0, 0), 0.01f);
    expectNear(Vector3(m.m10, m.m11, m.m12), Vector3(0, 1, 0), 0.01f);
    expectNear(Vector3(m.m20, m.m21, m.m22), Vector3(0, 0, 1), 0.01f);
}
