#pragma once

#include "Vector2.h"
#include "system/particles/cMatrix.h"

// Where a part that sits at `offset` on its unit is in the world: the unit's
// position plus the offset turned by the unit's rotation.
inline Vector2 placeOnUnit(const Vector2& unitPosition, const cMatrix& unitTransform, const Vector2& offset)
{
    return {unitPosition.x + unitTransform.at(0, 0) * offset.x + unitTransform.at(0, 1) * offset.y,
            unitPosition.y + unitTransform.at(1, 0) * offset.x + unitTransform.at(1, 1) * offset.y};
}
