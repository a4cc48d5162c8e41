#pragma once

#include "game/mission/iHalloweenParts.h"

#include <memory>
#include <vector>

class cNastyBase;

// The nasties made during one Halloween mission, in order of creation; the
// mission screen draws them after the amenities, updates them and stops
// them at a wave start. Types: "n00" money loss, "n01" shaking, "n02"
// stronger coloured wave.
class cNastiesManager final : public iMissionEffects {
public:
    cNastiesManager() = default;
    ~cNastiesManager() override;

    iMissionEffect* create(Engine::iXML* list, const std::string& type) override;
    void draw() override;
    void update(float dt) override;
    void stopAll() override;
    bool isAnyActive() const override;

    const std::vector<std::unique_ptr<cNastyBase>>& getNasties() const { return m_nasties; }

private:
    std::vector<std::unique_ptr<cNastyBase>> m_nasties;
};
