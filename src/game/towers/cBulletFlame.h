#pragma once

#include "cBulletBase.h"

// A flame: its hits carry the flame flag, which sets units on fire.
class cBulletFlame : public cBulletBase {
public:
    bool isFlame() const override { return true; }
};
