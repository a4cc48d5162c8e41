#pragma once

#include "game/mission/iHalloweenParts.h"

#include <memory>
#include <vector>

class cAmenityBase;

// The amenities made during one Halloween mission, in order of creation;
// the mission screen draws and updates them and stops them at a wave start.
// Types: "a00" money gift, "a01" repair, "a02" weakening.
class cAmenitiesManager final : public iMissionEffects {
public:
    cAmenitiesManager() = default;
    ~cAmenitiesManager() override;

    iMissionEffect* create(Engine::iXML* list, const std::string& type) override;
    void draw() override;
    void update(float dt) override;
    void stopAll() override;
    bool isAnyActive() const override;

    const std::vector<std::unique_ptr<cAmenityBase>>& getAmenities() const { return m_amenities; }

private:
    std::vector<std::unique_ptr<cAmenityBase>> m_amenities;
};
