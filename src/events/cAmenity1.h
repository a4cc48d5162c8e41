#pragma once

#include "cAmenityBase.h"

// The money gift: coins fly from the centre to the money counter, then a
// random amount (a multiple of "ratio" between "low_bound" and
// "high_bound") is added and the counter pulses. Keys: "low_bound",
// "high_bound", "ratio"; "main_pyro" (the flight: "main_effect_delay",
// "main_effect_time", "main_effect_aim", "main_effect_max_arc",
// "max_scale", "period", effect children); "money_pulser"
// ("money_pulser_time").
class cAmenity1 final : public cAmenityBase {
public:
    explicit cAmenity1(Engine::iXML* node);

    void draw() override;
    void update(float dt) override;
    bool isApplicable() override;
    bool loadParams(Engine::iXML* node) override;

    bool isValid() const { return m_valid; }
    int getLastAmount() const { return m_lastAmount; }

private:
    bool m_valid = false;
    int m_low = 0, m_high = 0, m_ratio = 1;
    halloween::sFlight m_flight;
    float m_pulserTime = 0.0f;
    float m_pulserElapsed = 0.0f;
    int m_lastAmount = 0;
    bool m_paid = false;
};
