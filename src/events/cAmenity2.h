#pragma once

#include "cAmenityBase.h"

class cTowersManager;

// The repair: sparks at every dead or damaged tower, then every dead tower
// rises again and all towers mend themselves for "money_pulser_time"
// seconds. Keys: "main_pyro" ("main_effect_delay", "main_effect_time",
// effect children, one set per tower); "money_pulser"
// ("money_pulser_time").
class cAmenity2 final : public cAmenityBase {
public:
    explicit cAmenity2(Engine::iXML* node);

    void draw() override;
    void update(float dt) override;
    bool isApplicable() override;
    bool loadParams(Engine::iXML* node) override;

private:
    cTowersManager* towers() const;

    float m_pulserTime = 0.0f;
    float m_pulserElapsed = 0.0f;
    bool m_repaired = false;
};
