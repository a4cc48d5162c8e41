#pragma once

#include "game/mission/iHalloweenParts.h"

// The evil view, amenities and nasties the mission screen plays the
// Halloween mission with.
sHalloweenParts makeHalloweenParts();
