#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class cXML;
}
class cWave;
class iWaveHost;

// Survival mode: fills the "%" values of a level's template waves and makes
// further waves without end, each a little larger and denser than the last.
// Its only random draws are the unit kinds of templates, from the engine's
// generator, which the level loader seeds (from the clock in the game, with a
// fixed seed in tests).
class cSurvivalWaveGenerator {
public:
    struct sUnitParams {
        int count = 10;
        int delta_time = 2;
        int factor_health = 1;
    };

    // Reads "game/survival_mode_params.xml"; without it (or without either of
    // its first two entries) the count step is 5 and the delay multiplier 0.01.
    cSurvivalWaveGenerator();
    virtual ~cSurvivalWaveGenerator() = default;

    // Fills the "%" attributes of the groups of wave node `node` (wave index
    // `n` of its mission) whose "random" is above 0. The node is the caller's
    // copy: the shipped document keeps its templates.
    void fillTemplate(Engine::cXML& node, int n, const iWaveHost* host) const;
    // A copy of the last wave with each group's count raised by the count
    // step and its delay times the multiplier; the caller owns it.
    std::unique_ptr<cWave> nextWave(const cWave& last) const;

    float getCountStep() const { return m_countStep; }
    float getDelayMultiplier() const { return m_delayMultiplier; }
    // The health factor of template wave n (the last listed one past the
    // list's end; 1 with none).
    float getWaveHealthFactor(int n) const;
    const sUnitParams* findUnitParams(const std::string& unitId) const;

private:
    float m_countStep = 5.0f;
    float m_delayMultiplier = 0.01f;
    std::map<std::string, sUnitParams> m_unitParams;
    std::vector<float> m_waveHealthFactors;
};
