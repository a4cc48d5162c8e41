/*
 * Pins the numeric behaviour of the math helpers: approximate roots, random numbers, clamped
 * trigonometry, rounding, polynomials and plane geometry. Some checks demand exact floats, so a
 * more accurate formula would fail them too; others allow a stated error. The random generator
 * keeps its state between calls, so tests that depend on its sequence seed it with 1 first.
 */
#include "mathUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Engine;

// The expected values include the approximation error, for example 4.999908 instead of 5 for the
// root of 25. Zero must give a large finite inverse, not infinity.
TEST(MathUtils, ApproximateRootsAreBitExact)
{
    const struct {
        float x, sqrt;
    } roots[] = {{0, 0}, {1, 1}, {4, 2}, {2, 1.4142078f}, {9, 2.9999228f}, {25, 4.999908f}};
    for (const auto& c : roots)
        EXPECT_EQ(approxSqrt(c.x), c.sqrt) << c.x;

    const struct {
        float x, inv;
    } inverses[] = {{1, 1}, {4, 0.5f}, {2, 0.70593750f}, {25, 0.19929883f}};
    for (const auto& c : inverses)
        EXPECT_EQ(approxInvSqrt(c.x), c.inv) << c.x;
    EXPECT_TRUE(std::isfinite(approxInvSqrt(0)));
    EXPECT_NEAR(approxInvSqrt(0), 2.03e19f, 0.01e19f);
}

TEST(MathUtils, ApproximateRootsStayWithinTheirErrorBounds)
{
    // Multiplying by 1.37 spreads about 66 samples evenly by ratio over nine decades, so small and
    // large exponents are tested alike. The bounds are relative errors.
    for (float x = 0.001f; x < 1e6f; x *= 1.37f) {
        const double exact = std::sqrt(double(x));
        EXPECT_LT(std::fabs(approxSqrt(x) / exact - 1), 6e-5) << x;
        EXPECT_LT(std::fabs(approxInvSqrt2(x) * exact - 1), 6e-5) << x;
        EXPECT_LT(std::fabs(approxInvSqrt(x) * exact - 1), 0.007) << x;
    }
}

TEST(MathUtils, RandomSequenceAndReseeding)
{
    // Seeding also makes a draw, which is discarded here; the list below starts with the second
    // number of seed 1.
    randomRaw(1);
    // Reseeding with 1 restarts the sequence one draw in.
    const int32_t afterOne[] = {18467, 6334, 26500, 19169};
    for (int32_t expected : afterOne)
        EXPECT_EQ(randomRaw(), expected);

    randomRaw(1);
    const int32_t seven = randomInt(0, 100, 7);
    // A seed argument restarts the generator on each call, so the same seed and range repeat the
    // same number.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(randomInt(0, 100, 7), seven);

    // 0.5 is positive but truncates to the seed 0.
    const float fromZeroSeed = randomFloat(0, 1, 0.5f);
    // From seed 0 only the added constant remains: 2531011 >> 16 is 38, and 38 / 32767 is about
    // 0.00116.
    EXPECT_EQ(fromZeroSeed, float(((2531011u >> 16) & 32767u)) / 32767.0f);

    randomRaw(1);
    // The end of the range is exclusive, so (0, 1) can only give 0. With reversed bounds the
    // distance counts upwards from the first one: (10, 7) gives 10, 11 or 12.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(randomInt(0, 1), 0);
        const int32_t v = randomInt(5, 8);
        EXPECT_TRUE(v >= 5 && v < 8) << v;
        const int32_t reversed = randomInt(10, 7);
        EXPECT_TRUE(reversed >= 10 && reversed < 13) << reversed;
        const float s = randomSigned();
        EXPECT_TRUE(s >= -1 && s <= 1);
    }
}

TEST(MathUtils, RandomIntOfAnEmptyRangeAnswersItsStart)
{
    EXPECT_EQ(randomInt(4, 4), 4);
    EXPECT_EQ(randomInt(-9, -9, 3), -9);
}

// Both ends are included because a 15-bit draw is divided by 32767, its largest value. Each end
// should appear about once in 32768 draws, so four million leave ample room, and the loop stops
// once both are seen.
TEST(MathUtils, RandomFloatReachesBothEnds)
{
    bool sawZero = false, sawOne = false;
    randomRaw(1);
    for (int i = 0; i < 4000000 && !(sawZero && sawOne); ++i) {
        const float v = randomUnit();
        sawZero |= v == 0.0f;
        sawOne |= v == 1.0f;
        ASSERT_TRUE(v >= 0 && v <= 1);
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawOne);
}

// Input outside [-1, 1] is clamped before the arc function, and acosFloat treats NaN like the
// lower bound, giving pi. The unclamped forms return NaN instead.
TEST(MathUtils, ClampedInverseTrigonometry)
{
    EXPECT_EQ(acosFloat(1.0000001f), 0.0f);
    EXPECT_EQ(acosFloat(-2), 3.1415927f);
    EXPECT_EQ(acosFloat(std::numeric_limits<float>::quiet_NaN()), 3.1415927f);
    EXPECT_EQ(asinFloat(-3), -1.5707964f);
    EXPECT_EQ(asinFloat(3), 1.5707964f);
    EXPECT_TRUE(std::isnan(acosUnclamped(1.0000001f)));
    EXPECT_TRUE(std::isnan(asinUnclamped(-3)));
    EXPECT_FLOAT_EQ(acosFloat(0), 1.5707964f);
}

TEST(MathUtils, SmallHelpers)
{
    // Rounding adds 0.5 and truncates towards zero: -2.5 becomes -2, and -0.6 becomes -0.1 and
    // then 0. For 0.49999997 the float sum already rounds up to 1. Values too large for the
    // integer saturate.
    const struct {
        float v;
        int32_t rounded;
    } rounding[] = {{2.5f, 3}, {-2.5f, -2}, {-0.6f, 0}, {0.49999997f, 1}, {1e20f, 2147483647}};
    for (const auto& c : rounding)
        EXPECT_EQ(roundToInt(c.v), c.rounded) << c.v;
    EXPECT_EQ(sign(-5), -1);
    EXPECT_EQ(sign(0), 0);
    EXPECT_EQ(signFloat(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(signFloat(-0.1f), -1.0f);
    EXPECT_EQ(clearFlag(6, 3), 3);
    EXPECT_EQ(clearFlag(6, 1), 6);
    EXPECT_EQ(clearFlag(6, 2), 4);
    EXPECT_EQ(setFlag(6, 3), 6);
    EXPECT_EQ(setFlag(4, 1), 5);
    EXPECT_GT(orientation(Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)), 0.0f);
    // 1 * 4 - 2 * 3 = -2.
    EXPECT_EQ(det2(1, 2, 3, 4), -2.0f);
}

// Each tolerance belongs to its polynomial: fastSin0 may be off a thousand times more than
// fastSin1.
TEST(MathUtils, PolynomialsTrackTheirFunctions)
{
    for (float x = -0.7f; x <= 0.7f; x += 0.1f) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(fastSin1(x), std::sin(x), 1e-6f);
        EXPECT_NEAR(fastCos1(x), std::cos(x), 1e-6f);
        EXPECT_NEAR(fastSin0(x), std::sin(x), 1e-3f);
        EXPECT_NEAR(fastAtan1(x), std::atan(x), 1e-5f);
        EXPECT_NEAR(fastTan1(x), std::tan(x), 1e-4f);
    }
    // The arc polynomials hold for [0, 1] only.
    for (float x = 0.0f; x <= 1.0f; x += 0.05f) {
        EXPECT_NEAR(fastAcos(x), std::acos(x), 1e-4f) << x;
        EXPECT_NEAR(fastAsin(x), std::asin(x), 1e-4f) << x;
    }
}

TEST(MathUtils, SegmentAndCircle)
{
    const struct {
        Vector2 p, q;
        bool hit;
        Vector2 point;
    } cases[] = {
        {{-2, 0}, {2, 0}, true, {0, 0}}, // two crossings: the chord's midpoint
        {{0, 0}, {2, 0}, true, {1, 0}},
        {{2, 0}, {3, 0}, false, {}},
        {{1, 1}, {1, 1}, false, {}}, // zero length
        {{-2, 5}, {2, 5}, false, {}},
    };
    for (const auto& c : cases) {
        // The preset point is compared only after a hit, so the test makes no demand on the output
        // after a miss.
        Vector2 out(99, 99);
        EXPECT_EQ(segmentCircleIntersection(Vector2(0, 0), 1, c.p, c.q, out), c.hit);
        if (c.hit) {
            EXPECT_NEAR(out.x, c.point.x, 1e-4f);
            EXPECT_NEAR(out.y, c.point.y, 1e-4f);
        }
    }
}

// Touching counts as a hit, but collinear and parallel pairs do not, since they have no single
// crossing point.
TEST(MathUtils, SegmentsIntersect)
{
    const struct {
        Vector2 a, b, c, d;
        bool hit;
        Vector2 point;
    } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, false, {}}, // collinear
        {{0, 0}, {2, 0}, {1, 0}, {1, 5}, true, {1, 0}}, // an end on the other segment
        {{0, 0}, {1, 1}, {0, 1}, {1, 2}, false, {}},    // parallel
        {{0, 0}, {1, 0}, {5, -1}, {5, 1}, false, {}},   // the lines cross, the segments do not
    };
    for (const auto& c : cases) {
        Vector2 out;
        EXPECT_EQ(segmentsIntersect(c.a, c.b, c.c, c.d, out), c.hit);
        if (c.hit) {
            EXPECT_EQ(out, c.point);
        }
    }
}

// The curve does not pass through its control points. At 0 it is (p0 + 4 * p1 + p2) / 6 = (5, 1)
// and at 1 it is (5, 5). The packed form takes the same points as x, y pairs.
TEST(MathUtils, BSplineEnds)
{
    const Vector2 p0(0, 0), p1(6, 0), p2(6, 6), p3(0, 6);
    EXPECT_EQ(bSplinePoint(p0, p1, p2, p3, 0), (p0 + p1 * 4 + p2) / 6);
    EXPECT_EQ(bSplinePoint(p0, p1, p2, p3, 1), (p1 + p2 * 4 + p3) / 6);
    const float packed[8] = {0, 0, 6, 0, 6, 6, 0, 6};
    EXPECT_EQ(bSplinePoint(packed, 0.5f), bSplinePoint(p0, p1, p2, p3, 0.5f));
}
