#pragma once

#include <cstdint>

#include "Vector2.h"

// Numeric helpers of the engine and the game. Single precision throughout
// unless stated; the random generator is the only state.
namespace Engine {

// The C library's double functions, rounded to float.
float sinFloat(float x);
float cosFloat(float x);
float tanFloat(float x);
float atanFloat(float x);
float atan2Float(float y, float x);
float expFloat(float x);
float logFloat(float x);
float powFloat(float a, float b);
float sqrtFloat(float x);
float floorFloat(float x);
float ceilFloat(float x);
float absFloat(float x);
// Clamped: outside [-1, 1] (and for NaN) the nearest end of the range.
float acosFloat(float x);
float asinFloat(float x);
float acosUnclamped(float x);
float asinUnclamped(float x);

// v + 0.5 truncated towards zero.
int32_t roundToInt(const float& v);
inline int32_t roundToInt(const float* v) { return roundToInt(*v); }
int32_t sign(int32_t v);
float signFloat(float x);
inline float square(float x) { return x * x; }
inline float det2(float a, float b, float c, float d) { return a * d - b * c; }
// Twice the signed area of a, b, c; positive counter-clockwise with y up.
float orientation(const Vector2& a, const Vector2& b, const Vector2& c);
int32_t setFlag(int32_t value, int32_t flag);
// Subtracts the whole flag as soon as any of its bits is set.
int32_t clearFlag(int32_t value, int32_t flag);

// Random numbers from a 32-bit linear congruential generator that starts at
// 1; a positive seed reseeds it before the draw.
int32_t randomRaw(int32_t seed = 0);
// a <= result < b for b > a; callers ask for (min, max + 1). A zero range
// answers a.
int32_t randomInt(int32_t a, int32_t b, int32_t seed = 0);
// Both ends can occur. The seed is truncated to an integer before the test.
float randomFloat(float a, float b, float seed = 0.0f);
float randomSigned(float seed = 0.0f);
float randomUnit(float seed = 0.0f);

// Bit-level approximations: approxInvSqrt within 0.7%, approxSqrt and
// approxInvSqrt2 within 6e-5. approxSqrt(0) is exactly 0.
float approxInvSqrt(float x);
float approxInvSqrt2(float x);
float approxSqrt(float x);

// Polynomial approximations without range reduction.
float fastSin0(float x);
float fastSin1(float x);
float fastCos0(float x);
float fastCos1(float x);
float fastTan0(float x);
float fastTan1(float x);
float fastAtan0(float x);
float fastAtan1(float x);
float fastAcos(float x);
float fastAsin(float x);

// Two crossings answer the chord's midpoint; a zero-length segment never meets.
bool segmentCircleIntersection(const Vector2& centre, float radius, const Vector2& p, const Vector2& q,
                               Vector2& out);
// Collinear or parallel segments never intersect; an end on the other line does.
bool segmentsIntersect(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d, Vector2& out);
// Uniform cubic B-spline segment.
Vector2 bSplinePoint(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3, float t);
// The four points as eight floats p0.x, p0.y ... p3.y.
Vector2 bSplinePoint(const float* points, float t);

} // namespace Engine
