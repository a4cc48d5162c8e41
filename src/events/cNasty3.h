#pragma once

#include "cNastyBase.h"

#include <cstdint>

// The stronger, coloured wave: the current wave's groups gain health and
// speed by the factors and take the colour, and so do the units already on
// the field. A wave start does not end it. Keys: "health_factor_coef",
// "speed_factor_coef", "color"; "main_pyro" ("main_effect_delay",
// "main_effect_time").
class cNasty3 final : public cNastyBase {
public:
    explicit cNasty3(Engine::iXML* node);

    void draw() override;
    void update(float dt) override;
    bool loadParams(Engine::iXML* node) override;

    uint32_t getColor() const { return m_color; }

private:
    float m_healthFactor = 1.0f;
    float m_speedFactor = 1.0f;
    uint32_t m_color = 0xFFFFFFFFu;
};
