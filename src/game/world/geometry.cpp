/*
 * Works out angles, line crossings and screen positions as free functions that keep no state
 * between calls. turnTowards relies on wrapAngle to pick the shorter way round. The two line
 * functions both build on cross products but answer different questions, one about bounded
 * segments and one about endless lines.
 */
#include "geometry.h"

#include "iXML.h"
#include "textUtils.h"

#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kOneDegree = float(0.017453292519943295);

} // namespace

float wrapAngle(float angle, float period)
{
    if (!(period > 0.0f))
        return angle;
    // floor, unlike a truncating remainder, also brings negative angles into the range from 0 to
    // the period: with a period of 2π, -1 becomes 5.28 and the next line turns it back into -1,
    // while 4 ends as -2.28.
    const float w = angle - std::floor(angle / period) * period;
    return w > period * 0.5f ? w - period : w;
}

bool turnTowards(float step, float target, float tolerance, float speed, float& angle)
{
    if (!(speed > 0.0f))
        return false;
    float sum = 0.0f;
    while (sum < speed) {
        const float diff = wrapAngle(target - angle, kTwoPi);
        const float distance = std::fabs(diff);
        const float before = angle;
        if (distance > kOneDegree)
            angle += diff < 0.0f ? -step : step;
        // The distance was measured before this pass moved the angle, so a true result can come
        // with one more step already taken.
        if (tolerance > distance)
            return true;
        // A pass that did not move the angle would be repeated unchanged by
        // every later one; a sum that no longer grows would never end.
        if (angle == before || !(tolerance > 0.0f) || sum + tolerance == sum)
            return false;
        sum += tolerance;
    }
    return false;
}

bool segmentsIntersect(const Vector2& p1, const Vector2& p2, const Vector2& q1, const Vector2& q2)
{
    const Vector2 d = p2 - p1;
    // This value is the same for all points of line p1-p2, so comparing q1 and q2 with it tells
    // their sides. For (0,0)-(2,2) against (0,2)-(2,0) the three values are 0, 4 and -4: opposite
    // sides, so the second test decides.
    const float s0 = p1.y * d.x - p1.x * d.y;
    const float s1 = q1.y * d.x - q1.x * d.y;
    const float s2 = q2.y * d.x - q2.x * d.y;
    if ((s0 > s1) == (s0 > s2))
        return false;
    const Vector2 e = q2 - q1;
    const float t0 = q1.y * e.x - q1.x * e.y;
    const float t1 = p1.y * e.x - p1.x * e.y;
    const float t2 = p2.y * e.x - p2.x * e.y;
    return (t0 > t1) != (t0 > t2);
}

bool lineIntersection(const Vector2& p1, const Vector2& p2, const Vector2& q1, const Vector2& q2, Vector2& out)
{
    const float c1 = p1.x * p2.y - p1.y * p2.x;
    const float c2 = q1.x * q2.y - q1.y * q2.x;
    const float d = (q1.y - q2.y) * (p1.x - p2.x) - (q1.x - q2.x) * (p1.y - p2.y);
    if (d == 0.0f || !std::isfinite(d))
        return false;
    out.x = ((q1.x - q2.x) * c1 - (p1.x - p2.x) * c2) / d;
    out.y = ((q1.y - q2.y) * c1 - (p1.y - p2.y) * c2) / d;
    return true;
}

void applyAnchor(int kind, float& x, float& y, int screenWidth, int screenHeight, const Vector2& viewOffset)
{
    const float w = float(screenWidth);
    const float h = float(screenHeight);
    const float halfW = float(screenWidth / 2);
    const float halfH = float(screenHeight / 2);
    switch (kind) {
    case 1: x = w - x; break;
    case 2: x = w - x; y = h - y; break;
    case 3: y = h - y; break;
    case 4: x = halfW + x; y = halfH + y; break;
    case 5: x = halfW + x; break;
    case 6: x = w - x; y = halfH + y; break;
    case 7: x = halfW + x; y = h - y; break;
    case 8: y = halfH + y; break;
    default: break;
    }
    x += viewOffset.x;
    y += viewOffset.y;
}

std::string readPathAttribute(const Engine::iXML* node)
{
    if (!node)
        return {};
    return Engine::toUtf8(node->getAttribute("path"));
}
