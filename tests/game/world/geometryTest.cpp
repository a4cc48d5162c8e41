/*
 * Checks the free geometry functions with tables of inputs and hand-computed results: angle
 * wrapping, stepwise turning, segment and line crossings, screen anchors and the path attribute
 * reader. The functions share no state, so each test stands alone. Where a function writes through
 * a reference, the tests also pin down what happens to that value on failure, since callers may go
 * on using it.
 */
#include <gtest/gtest.h>

#include "cXML.h"
#include "game/world/geometry.h"

#include <cmath>
#include <string>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegree = kPi / 180.0f;

TEST(GeometryTest, WrapAngleBringsAnglesIntoTheHalfOpenPeriod)
{
    // The period runs from just above -pi up to and including pi, so both pi and -pi give pi.
    // Larger angles lose whole turns: 4.5 pi - 4 pi = pi / 2.
    struct {
        float angle, expected;
    } cases[] = {
        {0.0f, 0.0f},
        {kPi, kPi},
        {3.0f * kPi / 2.0f, -kPi / 2.0f},
        {-kPi / 2.0f, -kPi / 2.0f},
        {-kPi, kPi},
        {4.5f * kPi, kPi / 2.0f},
        {kTwoPi + 0.25f, 0.25f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(wrapAngle(c.angle, kTwoPi), c.expected, 1e-5f) << c.angle;
    // A period of 0 has nothing to wrap by, and the angle comes back unchanged.
    EXPECT_EQ(wrapAngle(1.5f, 0.0f), 1.5f);
}

TEST(GeometryTest, TurnTowardsStepsUntilWithinTolerance)
{
    // Speed over tolerance sets the number of passes: 15 / 5 = 3. The first argument is the step
    // of one pass in radians.
    const float tolerance = 5.0f * kDegree;
    const float speed = 15.0f * kDegree; // three passes at most

    float angle = 0.0f;
    // 3 degrees are about 0.052 rad, inside the tolerance but more than a degree, so one step of
    // 0.01 is taken before success is reported.
    EXPECT_TRUE(turnTowards(0.01f, 3.0f * kDegree, tolerance, speed, angle));
    EXPECT_FLOAT_EQ(angle, 0.01f) << "turns once, then reports aimed";

    angle = 0.0f;
    EXPECT_TRUE(turnTowards(0.01f, 0.5f * kDegree, tolerance, speed, angle));
    EXPECT_EQ(angle, 0.0f) << "within a degree it does not move";

    angle = 0.0f;
    // A quarter turn is far beyond three steps of 0.01, so all three passes are spent, the angle
    // ends at 0.03 and the target is not yet reached.
    EXPECT_FALSE(turnTowards(0.01f, kPi / 2.0f, tolerance, speed, angle));
    EXPECT_NEAR(angle, 0.03f, 1e-6f) << "one step per pass";

    angle = 0.0f;
    EXPECT_FALSE(turnTowards(0.01f, -kPi / 2.0f, tolerance, speed, angle));
    EXPECT_NEAR(angle, -0.03f, 1e-6f);

    // The short way round across the half turn.
    angle = 3.1f;
    // The plain difference is -6.2, but wrapped by a full turn it is about +0.083, so the angle
    // has to grow past 3.1 rather than run back through 0.
    turnTowards(0.01f, -3.1f, tolerance, speed, angle);
    EXPECT_GT(angle, 3.1f);

    angle = 1.0f;
    // Speed 0 allows no pass at all, so the angle must stay exactly as it was.
    EXPECT_FALSE(turnTowards(0.01f, 2.0f, tolerance, 0.0f, angle));
    EXPECT_EQ(angle, 1.0f);
}

TEST(GeometryTest, TurnTowardsEndsWithoutAPositiveTolerance)
{
    float angle = 0.0f;
    // Speed divided by a tolerance of 0 gives no usable pass count. The call must still return,
    // after a single step.
    EXPECT_FALSE(turnTowards(0.01f, 1.0f, 0.0f, 1.0f, angle));
    EXPECT_FLOAT_EQ(angle, 0.01f);
    angle = 0.0f;
    EXPECT_FALSE(turnTowards(0.01f, 1.0f, -1.0f, 1.0f, angle));
    // A turn that cannot move ends at once, whatever the speed.
    angle = 0.0f;
    // The quotient here is about 1e31 passes, so the loop cannot be left to count them; a step of
    // 0 has to end it.
    EXPECT_FALSE(turnTowards(0.0f, 1.0f, 5.0f * kDegree, 1e30f, angle));
}

TEST(GeometryTest, SegmentCrossings)
{
    // For the touching rows, take the cross product with the segment from (0, 0) to (2, 0). The
    // touching end gives 0, (1, 5) gives 2 x 5 = 10 and (1, -5) gives -10. Zero sides with the
    // positive values, so only the segment going to -5 changes side. This rule keeps a path that
    // passes through a corner from being counted twice.
    struct {
        const char* name;
        Vector2 p1, p2, q1, q2;
        bool crosses;
    } cases[] = {
        {"cross", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"cross reversed", {2, 2}, {0, 0}, {2, 0}, {0, 2}, true},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false},
        {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false},
        {"lines cross beyond the end", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false},
        // An end point exactly on the other segment counts with the side of
        // larger side values, so only one of the two directions crosses.
        {"touching from above", {0, 0}, {2, 0}, {1, 0}, {1, 5}, false},
        {"touching from below", {0, 0}, {2, 0}, {1, 0}, {1, -5}, true},
        {"shared end, V open downwards", {0, 0}, {1, 1}, {1, 1}, {2, 0}, true},
        {"shared end, bend upwards", {0, 0}, {1, 1}, {1, 1}, {0, 2}, false},
        {"degenerate point", {1, 1}, {1, 1}, {0, 0}, {2, 2}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(segmentsIntersect(c.p1, c.p2, c.q1, c.q2), c.crosses) << c.name;
}

TEST(GeometryTest, LineIntersection)
{
    Vector2 out;
    ASSERT_TRUE(lineIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}, out));
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 1.0f);

    // The lines meet even where the segments do not.
    ASSERT_TRUE(lineIntersection({0, 0}, {1, 0}, {2, -1}, {2, 1}, out));
    EXPECT_FLOAT_EQ(out.x, 2.0f);
    EXPECT_FLOAT_EQ(out.y, 0.0f);

    struct {
        const char* name;
        Vector2 p1, p2, q1, q2;
    } none[] = {
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}},
        {"parallel slanted", {0, 0}, {1, 2}, {5, 0}, {6, 2}},
        {"collinear", {0, 0}, {2, 0}, {1, 0}, {3, 0}},
        {"degenerate", {1, 1}, {1, 1}, {0, 0}, {2, 0}},
    };
    for (const auto& c : none) {
        // A value none of the cases could produce shows that the output is left alone when there
        // is no single meeting point.
        Vector2 kept(-7, -7);
        EXPECT_FALSE(lineIntersection(c.p1, c.p2, c.q1, c.q2, kept)) << c.name;
        EXPECT_EQ(kept, Vector2(-7, -7)) << c.name;
    }
}

TEST(GeometryTest, AnchorsWithAndWithoutViewOffset)
{
    // The start is (10, 20) on an 800 by 600 screen. A right or bottom anchor measures inwards,
    // 800 - 10 = 790, and a centred one adds the half, 400 + 10 = 410. Kinds 9 and -1 are outside
    // the table of anchors and behave like 0.
    struct {
        int kind;
        float x, y;
    } expected[] = {
        {0, 10, 20},   {1, 790, 20},  {2, 790, 580}, {3, 10, 580}, {4, 410, 320},
        {5, 410, 20},  {6, 790, 320}, {7, 410, 580}, {8, 10, 320}, {9, 10, 20},
        {-1, 10, 20},
    };
    for (const Vector2 offset : {Vector2(0, 0), Vector2(-30, 45)}) {
        for (const auto& e : expected) {
            // The position is both input and output, so it is set again for each kind.
            float x = 10, y = 20;
            applyAnchor(e.kind, x, y, 800, 600, offset);
            // The view offset is added after anchoring and is not mirrored: with -30, kind 1 gives
            // 790 - 30 = 760, not 820.
            EXPECT_FLOAT_EQ(x, e.x + offset.x) << "kind " << e.kind;
            EXPECT_FLOAT_EQ(y, e.y + offset.y) << "kind " << e.kind;
        }
    }
}

TEST(GeometryTest, AnchorCentreUsesIntegerHalves)
{
    float x = 0, y = 0;
    // The halves are cut to whole pixels, 1023 / 2 = 511 and 767 / 2 = 383. Half pixels would fail
    // these exact comparisons.
    applyAnchor(4, x, y, 1023, 767, Vector2(5, 7));
    EXPECT_EQ(x, 511.0f + 5.0f);
    EXPECT_EQ(y, 383.0f + 7.0f);
    x = 0, y = 0;
    applyAnchor(2, x, y, 1023, 767, Vector2(0, 0));
    EXPECT_EQ(x, 1023.0f);
    EXPECT_EQ(y, 767.0f);
}

TEST(GeometryTest, ReadPathAttribute)
{
    static const char text[] = "<root><mission path='game/levels/w1 m1.xml'/><world/></root>";
    // The size leaves out the terminating zero, which is not part of the document.
    Engine::cXML document(text, sizeof text - 1);
    Engine::iXML* mission = nullptr;
    Engine::iXML* world = nullptr;
    ASSERT_TRUE(document.getChild("mission", mission));
    ASSERT_TRUE(document.getChild("world", world));
    EXPECT_EQ(readPathAttribute(mission), "game/levels/w1 m1.xml");
    // A node without the attribute and a null node both give an empty string, so a caller needs no
    // check of its own before asking.
    EXPECT_EQ(readPathAttribute(world), "");
    EXPECT_EQ(readPathAttribute(nullptr), "");
}

} // namespace
