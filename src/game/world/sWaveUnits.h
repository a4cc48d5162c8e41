#pragma once

#include "sWaveFactors.h"

#include <cstdint>

// One enemy group of a wave: `count` units of one kind along one path, the
// first `startTime` whole seconds after the wave starts, then one every
// `deltaTime` seconds.
struct sWaveUnits {
    int kind = -1;
    uint32_t color = 0xFFFFFFFFu;
    uint32_t unitsLeft = 0;
    uint32_t pathId = 0;
    uint32_t boss = 0; // 1: boss notification, 2: Christmas track
    float nextSendTime = 0.0f; // on the wave clock
    float deltaTime = 0.0f;
    sWaveFactors factors;
    uint32_t order = 0;
    uint32_t count = 0;
    uint32_t startTime = 0;
};
