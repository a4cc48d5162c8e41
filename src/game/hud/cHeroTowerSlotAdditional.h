#pragma once

#include "system/widgets/guiButton.h"

// The button after the hero slots, in collection mode only, that offers one
// more slot for stars.
class cHeroTowerSlotAdditional : public guiButton {
public:
    static constexpr int kId = 100;

    explicit cHeroTowerSlotAdditional(Engine::iXML* node);
    ~cHeroTowerSlotAdditional() override;
};
