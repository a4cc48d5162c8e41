#pragma once

#include "cBonusActionBase.h"

// The bonus offer ("common/bonusaction.xml"): for a player who never bought
// stars, in a mission, after "after_mission" finished missions and from
// wave "after_wave" on (both from the file's "condition"). A run lasts 18
// hours whatever the file says; a run found over when the offer was made
// keeps the offer back until 3 more hours have passed.
class cBonusAction : public cBonusActionBase {
public:
    static constexpr const char* kFile = "common/bonusaction.xml";
    static constexpr uint32_t kRunTime = 64800;
    static constexpr uint32_t kCooldown = 10800;

    // Reads the file and restores the run.
    explicit cBonusAction(tClock clock = {});
    ~cBonusAction() override;

    bool isConditionMet() override;
    // Not running: a run counted as started and at its first second.
    void stampStart();

    // Whether a mission screen is up (the condition holds only there).
    using tInMission = std::function<bool()>;
    void setMissionSource(tInMission source) { m_inMission = std::move(source); }
    int getAfterMission() const { return m_afterMission; }
    int getAfterWave() const { return m_afterWave; }

protected:
    void loadCondition(Engine::iXML* node) override;
    void loadAction(Engine::iXML* node) override;

private:
    int m_afterMission = 0;
    int m_afterWave = 0;
    uint32_t m_cooldown = 0;
    tInMission m_inMission;
};
