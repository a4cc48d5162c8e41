#pragma once

#include "Matrix4.h"
#include "Vector2.h"
#include "Vector3.h"

namespace Engine {

// The world matrix of a control's mesh (row vectors): the y and z axes
// flipped, then scale, yaw about the vertical axis, pitch about the
// horizontal one (both turned by minus the angle in radians), then the
// translation to (position, depth).
Matrix4 meshWorldMatrix(const Vector2& position, float depth, const Vector3& scale, float yaw, float pitch);

} // namespace Engine
