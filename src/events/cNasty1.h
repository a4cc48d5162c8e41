#pragma once

#include "cNastyBase.h"

// The money loss: coins fly off the money counter and a random amount (a
// multiple of "ratio" between "low_bound" and "high_bound") is taken, never
// below 0. Its whole life is appearing delay + appearing time: what has not
// run by then never runs. Keys: "low_bound", "high_bound", "ratio";
// "main_pyro" (the flight keys and effect children); "money_pulser"
// ("pulser_effect_delay", "pulser_effect_time").
class cNasty1 final : public cNastyBase {
public:
    explicit cNasty1(Engine::iXML* node);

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
    float m_pulserDelay = 0.0f;
    float m_pulserTime = 0.0f;
    float m_pulserElapsed = 0.0f;
    bool m_appeared = false;
    int m_lastAmount = 0;
};
