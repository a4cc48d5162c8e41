#pragma once

#include "cNastyBase.h"

#include "game/towers/cGun.h"
#include "game/towers/iTowerEffect.h"

class cTowersManager;

// The shaking: the first "towers_count" built towers shake (a damped sine
// sideways) and take no targets for "main_effect_time" seconds. Keys:
// "towers_count"; "main_pyro" ("main_effect_delay", "main_effect_time",
// effect children, one set per shaken tower); "damped_sin_effect"
// ("initial_amplitude", "attenuation_constant", "omega").
class cNasty2 final : public cNastyBase, public iTowerEffect {
public:
    explicit cNasty2(Engine::iXML* node);
    ~cNasty2() override;

    void draw() override;
    void update(float dt) override;
    bool isApplicable() override;
    void stop() override;
    bool loadParams(Engine::iXML* node) override;
    void drawEffects(int layer) override;
    void removeTowerEffect(int index) override;

    size_t getTowerEffectCount() const { return m_towerEffects.size(); }
    int getTowersCount() const { return m_towersCount; }

private:
    void leaveTowers();

    cTowersManager* m_towers = nullptr;
    int m_towersCount = 0;
    float m_shake[cGun::SHAKE_VALUES] = {};
    std::vector<halloween::tEffects> m_towerEffects;
};
