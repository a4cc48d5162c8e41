#pragma once

#include "cAmenityBase.h"

#include "game/towers/iTowerEffect.h"

class cTowersManager;

// The weakening: a glow at every built tower, then the current wave's
// groups lose health and speed by the factors, for "main_effect_time"
// seconds of glow. A wave start stops it. Keys: "health_factor_coef",
// "speed_factor_coef"; "main_pyro" ("main_effect_delay",
// "main_effect_time", effect children, one set per tower).
class cAmenity3 final : public cAmenityBase, public iTowerEffect {
public:
    explicit cAmenity3(Engine::iXML* node);
    ~cAmenity3() override;

    void draw() override;
    void update(float dt) override;
    void stop() override;
    bool loadParams(Engine::iXML* node) override;
    void drawEffects(int layer) override;
    void removeTowerEffect(int index) override;

    size_t getTowerEffectCount() const { return m_towerEffects.size(); }

private:
    void leaveTowers();

    cTowersManager* m_towers = nullptr;
    float m_healthFactor = 1.0f;
    float m_speedFactor = 1.0f;
    std::vector<halloween::tEffects> m_towerEffects;
};
