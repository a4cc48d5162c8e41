#pragma once

#include "Vector2.h"

#include <string>

namespace Engine {
class iXML;
}

// Small stateless helpers shared by towers, enemies, markers, the selectors
// and the shop. Angles are radians.

// The angle brought into (-period/2, period/2]. A period that is not positive
// returns the angle unchanged.
float wrapAngle(float angle, float period);

// Turns `angle` towards `target` by `step` per pass, up to ceil(speed /
// tolerance) passes, never once the remaining difference is within one
// degree. True as soon as a pass finds the difference below the tolerance;
// false (angle untouched) for a speed of 0 or less. A tolerance of 0 or less
// makes a single pass.
bool turnTowards(float step, float target, float tolerance, float speed, float& angle);

// Whether segment p1-p2 crosses segment q1-q2. The side tests are strict, so
// collinear segments never cross and a touching end point counts with the
// side of smaller values.
bool segmentsIntersect(const Vector2& p1, const Vector2& p2, const Vector2& q1, const Vector2& q2);

// The point where line p1p2 meets line q1q2. Parallel (or collinear) lines
// have no such point: false, and `out` keeps its value.
bool lineIntersection(const Vector2& p1, const Vector2& p2, const Vector2& q1, const Vector2& q2, Vector2& out);

// Turns an offset measured from an anchor of the logical screen into a
// screen point, then adds the camera's view offset. Kinds: 0 top left (and
// any unknown kind), 1 top right, 2 bottom right, 3 bottom left, 4 centre,
// 5 top centre, 6 right middle, 7 bottom centre, 8 left middle. The screen's
// halves are integer halves.
void applyAnchor(int kind, float& x, float& y, int screenWidth, int screenHeight, const Vector2& viewOffset);

// The "path" attribute (a level file name) of a world or mission node as
// UTF-8; empty without a node.
std::string readPathAttribute(const Engine::iXML* node);
