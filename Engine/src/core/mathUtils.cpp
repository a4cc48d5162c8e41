/*
 * Supplies scalar and plane math: wrappers that compute in double and round back to float, cheaper
 * polynomial and bit-level approximations, a seedable generator and Vector2 geometry. The random
 * functions share one state, so a result depends on every draw made before it. approxInvSqrt2
 * feeds approxSqrt, which in turn feeds fastAcos, fastAsin and the circle test, so a change in its
 * error reaches them all.
 */
#include "mathUtils.h"

#include <bit>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

// The generator of the platform's C runtime, kept here so every build draws
// the same sequence for the same seed.
uint32_t g_randomState = 1;

// A positive float seed reseeds with its truncation, which may be 0.
int32_t drawWithFloatSeed(float seed)
{
    // Zero, negative and NaN seeds fail this test and simply continue the running sequence. Seeds
    // of 2^31 and above are capped, because converting them to int32_t would be undefined.
    if (seed > 0.0f)
        g_randomState = seed < 2147483648.0f ? uint32_t(int32_t(seed)) : 2147483647u;
    g_randomState = g_randomState * 214013u + 2531011u;
    return int32_t((g_randomState >> 16) & 32767u);
}

} // namespace

float sinFloat(float x) { return float(std::sin(double(x))); }
float cosFloat(float x) { return float(std::cos(double(x))); }
float tanFloat(float x) { return float(std::tan(double(x))); }
float atanFloat(float x) { return float(std::atan(double(x))); }
float atan2Float(float y, float x) { return float(std::atan2(double(y), double(x))); }
float expFloat(float x) { return float(std::exp(double(x))); }
float logFloat(float x) { return float(std::log(double(x))); }
float powFloat(float a, float b) { return float(std::pow(double(a), double(b))); }
float sqrtFloat(float x) { return float(std::sqrt(double(x))); }
float floorFloat(float x) { return float(std::floor(double(x))); }
float ceilFloat(float x) { return float(std::ceil(double(x))); }
float absFloat(float x) { return std::fabs(x); }

float acosFloat(float x)
{
    // NaN is grouped with the low end, so the result is pi rather than NaN; acosUnclamped lets NaN
    // through.
    if (std::isnan(x) || x <= -1.0f)
        return 3.1415927f;
    if (x >= 1.0f)
        return 0.0f;
    return float(std::acos(double(x)));
}

float asinFloat(float x)
{
    if (std::isnan(x) || x <= -1.0f)
        return -1.5707964f;
    if (x >= 1.0f)
        return 1.5707964f;
    return float(std::asin(double(x)));
}

float acosUnclamped(float x) { return float(std::acos(double(x))); }
float asinUnclamped(float x) { return float(std::asin(double(x))); }

int32_t roundToInt(const float& v)
{
    const float r = v + 0.5f;
    // Out-of-range values saturate instead of being undefined.
    if (std::isnan(r))
        return 0;
    // 2147483648.0f is 2^31. The largest int32_t has no exact float, so the test must be >=
    // against the next value up.
    if (r >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

int32_t sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

float signFloat(float x) { return x > 0.0f ? 1.0f : x < 0.0f ? -1.0f : 0.0f; }

// Twice the signed area of triangle a, b, c. With (0,0), (1,0), (0,1) it gives 1; swapping two
// points flips the sign, and points on one line give 0.
float orientation(const Vector2& a, const Vector2& b, const Vector2& c)
{
    return b.x * c.y + a.x * b.y + c.x * a.y - c.x * b.y - a.y * b.x - c.y * a.x;
}

int32_t setFlag(int32_t value, int32_t flag) { return (value & flag) ? value : (value | flag); }

int32_t clearFlag(int32_t value, int32_t flag)
{
    // Meant for a one-bit flag: once the test shows the bit set, subtraction removes just that
    // bit, so 6 with flag 2 gives 4. Unsigned arithmetic keeps the top bit from overflowing.
    return (value & flag) ? int32_t(uint32_t(value) - uint32_t(flag)) : value;
}

int32_t randomRaw(int32_t seed)
{
    // Only a positive seed restarts the sequence; 0 or less draws the next number.
    if (seed > 0)
        g_randomState = uint32_t(seed);
    // Unsigned wrap-around is part of the sequence. Seed 1 gives state 2745024, and 2745024 >> 16
    // is 41, the value returned.
    g_randomState = g_randomState * 214013u + 2531011u;
    return int32_t((g_randomState >> 16) & 32767u);
}

int32_t randomInt(int32_t a, int32_t b, int32_t seed)
{
    const int64_t raw = randomRaw(seed);
    // 64 bits keep b - a from overflowing. The upper end is exclusive: a = 10, b = 13 and a raw
    // draw of 41 give 10 + 41 % 3 = 12. Equal ends return early, since % 0 is undefined, but the
    // generator has already advanced.
    const int64_t range = int64_t(b) - int64_t(a);
    if (range == 0)
        return a;
    return int32_t(int64_t(a) + raw % range);
}

float randomFloat(float a, float b, float seed)
{
    const int32_t raw = drawWithFloatSeed(seed);
    // Dividing by the largest draw, 32767, makes both ends reachable: raw 0 gives a and raw 32767
    // gives b, up to rounding.
    return float(raw) * (b - a) / 32767.0f + a;
}

float randomSigned(float seed)
{
    const int32_t raw = drawWithFloatSeed(seed);
    return float(raw) * 2.0f / 32767.0f - 1.0f;
}

float randomUnit(float seed)
{
    const int32_t raw = drawWithFloatSeed(seed);
    return float(raw) / 32767.0f;
}

float approxInvSqrt(float x)
{
    const uint32_t i = std::bit_cast<uint32_t>(x);
    // Subtracting the bits and halving negates and halves the exponent, which yields a first guess
    // at 1/sqrt(x). For x = 4 the bits 0x40800000 give 0x3F000000, or 0.5. One Newton-like step
    // with 1.47 and 0.47 then refines it.
    const float y0 = std::bit_cast<float>((0xBE800000u - i) >> 1);
    float t = x * 0.47f;
    t = t * y0;
    t = t * y0;
    return (1.47f - t) * y0;
}

float approxInvSqrt2(float x)
{
    const uint32_t i = std::bit_cast<uint32_t>(x);
    const int32_t diff = int32_t(0xBE800000u - i);
    // The signed shift copies the top bit, so for x up to 0.25 the guess comes out negative: 1/16
    // gives 0xC0800000, which is -4. The first step keeps that sign, and the mask below turns the
    // estimate back to 4 before the last step.
    const float y0 = std::bit_cast<float>(uint32_t(diff >> 1));
    const double y0d = double(y0);
    // The single-precision constants, widened: the stored data were made so.
    float y1 = float(y0d * (double(1.47f) - double(0.47f) * double(x) * y0d * y0d));
    y1 = std::bit_cast<float>(std::bit_cast<uint32_t>(y1) & 0x7FFFFFFFu);
    return (3.0f - y1 * y1 * x) * y1 * 0.5f;
}

float approxSqrt(float x)
{
    if (x == 0.0f)
        return 0.0f;
    // Uses sqrt(x) = x * (1 / sqrt(x)).
    return approxInvSqrt2(x) * x;
}

// An odd polynomial evaluated in x squared. There is no range reduction, so callers must bring the
// angle near zero first: at pi/2 it gives about 1, but at pi about 0.32.
float fastSin0(float x)
{
    const float a = x * x;
    return (a * (0.00761f * a - 0.16605f) + 1.0f) * x;
}

float fastSin1(float x)
{
    const float a = x * x;
    return (((((-2.39e-8f * a + 2.7526e-6f) * a - 1.98409e-4f) * a + 0.008333332f) * a - 0.16666667f) * a + 1.0f) *
           x;
}

float fastCos0(float x)
{
    const float a = x * x;
    return a * (0.03705f * a - 0.4967f) + 1.0f;
}

float fastCos1(float x)
{
    const float a = x * x;
    return ((((-2.605e-7f * a + 2.47609e-5f) * a - 0.0013888397f) * a + 0.04166664f) * a - 0.5f) * a + 1.0f;
}

// Fitted for small angles; at pi/4 it gives about 1. Beyond that the polynomial can't follow the
// tangent's pole at pi/2.
float fastTan0(float x)
{
    const float a = x * x;
    return (a * (0.2033f * a + 0.31755f) + 1.0f) * x;
}

float fastTan1(float x)
{
    const float a = x * x;
    return ((((((0.009516809f * a + 0.002900525f) * a + 0.02456509f) * a + 0.05337406f) * a + 0.1333924f) * a +
             0.3333314f) *
                a +
            1.0f) *
           x;
}

// Fitted for x from -1 to 1, where 1 gives about 0.78541. Larger arguments need reducing first,
// because the result grows with the ninth power of x instead of levelling off.
float fastAtan0(float x)
{
    const float a = x * x;
    return ((((0.0208351f * a - 0.085133f) * a + 0.180141f) * a - 0.3302995f) * a + 0.999866f) * x;
}

float fastAtan1(float x)
{
    const float a = x * x;
    return ((((((((0.0028662258f * a - 0.016165737f) * a + 0.042909615f) * a - 0.07528964f) * a + 0.10656264f) * a -
               0.142089f) *
                  a +
              0.19993551f) *
                 a -
             0.33333147f) *
                a +
            1.0f) *
           x;
}

// Expects x from 0 to 1. The square root factor makes the result 0 at x = 1, and at x = 0 the
// polynomial alone gives about pi/2. Negative arguments are not mirrored, and fastAsin inherits
// the same range.
float fastAcos(float x)
{
    return approxSqrt(1.0f - x) * (((-0.0187293f * x + 0.074261f) * x - 0.2121144f) * x + 1.5707288f);
}

float fastAsin(float x) { return 1.5707964f - fastAcos(x); }

bool segmentCircleIntersection(const Vector2& centre, float radius, const Vector2& p, const Vector2& q, Vector2& out)
{
    const float len = (p - q).length();
    // dir has unit length, so t below is a distance from p and the quadratic's leading coefficient
    // is 1, which is why the discriminant is just b * b - c4.
    const Vector2 dir((q.x - p.x) / len, (q.y - p.y) / len);
    const float dx = p.x - centre.x;
    const float dy = p.y - centre.y;
    const float b = 2.0f * (dy * dir.y + dx * dir.x);
    const float c4 = 4.0f * (dy * dy + dx * dx - radius * radius);
    const float disc = b * b - c4;
    // Written as a negation so NaN is refused too; p equal to q produces it through 0 / 0 in dir.
    if (!(disc >= 0.0f))
        return false;
    const float s = approxSqrt(disc);
    const float t1 = (s - b) * 0.5f;
    const float t2 = (-b - s) * 0.5f;
    const bool in1 = t1 >= 0.0f && t1 <= len;
    const bool in2 = t2 >= 0.0f && t2 <= len;
    if (!in1 && !in2)
        return false;
    // Two hits are merged into the middle of the chord. A unit circle at the origin and a segment
    // from (-2,0) to (2,0) give t1 near 3 and t2 near 1, so t is about 2 and out is near (0,0). A
    // segment wholly inside the circle has no hit.
    const float t = (in1 && in2) ? (t1 + t2) * 0.5f : in1 ? t1 : t2;
    out.x = t * dir.x + p.x;
    out.y = t * dir.y + p.y;
    return true;
}

bool segmentsIntersect(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d, Vector2& out)
{
    // Both ends of one segment on the same side of the other's line means no crossing. An end
    // exactly on the line has sign 0, which differs from 1 and -1, so a touch counts; collinear
    // segments give 0 on both sides and are refused.
    if (signFloat(orientation(a, b, c)) == signFloat(orientation(a, b, d)))
        return false;
    if (signFloat(orientation(c, d, a)) == signFloat(orientation(c, d, b)))
        return false;
    // Each line is put as a * x + b * y = c, and the pair is solved by Cramer's rule.
    const float a1 = a.y - b.y;
    const float b1 = b.x - a.x;
    const float c1 = a.y * b1 + a.x * a1;
    const float a2 = c.y - d.y;
    const float b2 = d.x - c.x;
    const float c2 = c.x * a2 + c.y * b2;
    const float det = b2 * a1 - a2 * b1;
    // Nearly parallel lines stop here, before the division, and out stays untouched.
    if (std::fabs(det) < 0.00001f)
        return false;
    out.x = (c1 * b2 - c2 * b1) / det;
    out.y = (c2 * a1 - c1 * a2) / det;
    return true;
}

Vector2 bSplinePoint(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Uniform cubic B-spline weights, which sum to 6 for any t. At t = 0 the point is (p0 + 4 * p1
    // + p2) / 6, so the curve passes near its control points, not through them. At t = 1 it is (p1
    // + 4 * p2 + p3) / 6, where the next segment starts.
    const float w0 = 3.0f * t2 - t3 - 3.0f * t + 1.0f;
    const float w1 = 3.0f * t3 - 6.0f * t2 + 4.0f;
    const float w2 = 3.0f * t2 - 3.0f * t3 + 3.0f * t + 1.0f;
    const float w3 = t3;
    return Vector2((p1.x * w1 + p0.x * w0 + p2.x * w2 + p3.x * w3) / 6.0f,
                   (p1.y * w1 + p0.y * w0 + p2.y * w2 + p3.y * w3) / 6.0f);
}

Vector2 bSplinePoint(const float* p, float t)
{
    // p must hold eight floats: four points as x, y pairs.
    return bSplinePoint(Vector2(p[0], p[1]), Vector2(p[2], p[3]), Vector2(p[4], p[5]), Vector2(p[6], p[7]), t);
}

} // namespace Engine
