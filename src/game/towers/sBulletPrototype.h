#pragma once

#include "game/state/cArray.h"
#include "system/render/gfxSprite.h"

#include <memory>
#include <string>

// One projectile prototype of game/bullets.xml as read once when the
// projectiles are created: its numbers per level, its sound, its picture and
// its special kind.
struct sBulletPrototype {
    enum eKind : int { KIND_PLAIN = 0, KIND_FLAME = 1, KIND_FIREBALL = 2 };

    std::string name;
    // Splash radius, damage and units per second, by level (modulo 3).
    cArray<float, 3> range;
    cArray<float, 3> power;
    cArray<float, 3> speed;
    // `soundFast` is played instead while speed-up is on, when it is named.
    std::string sound;
    std::string soundFast;
    bool soundAtEnd = false;
    // Null without a `bullet` child.
    std::shared_ptr<const gfxSprite> sprite;
    float scaleMin = 1.0f;
    float scaleMax = 1.0f;
    float rotateSpeed = 0.0f;
    int kind = KIND_PLAIN;
    // The fireball's row of effects across its flight.
    unsigned fireballCount = 1;
    float fireballDelta = 0.0f;
    std::string fireballEffect;
};
