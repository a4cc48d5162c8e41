#pragma once

#include "cBonusActionBase.h"

// The Christmas offer ("actions/christmas_action.xml"), started when the
// player has collected a world's eight prize boxes. Its condition: never
// started, and the prize-box achievement (id 27) earned.
class cChristmasAction : public cBonusActionBase {
public:
    static constexpr const char* kFile = "actions/christmas_action.xml";
    static constexpr int kAchievement = 27;

    explicit cChristmasAction(tClock clock = {});
    ~cChristmasAction() override;

    bool isConditionMet() override;

    // The completed achievements as a mask (bit i: achievement i).
    using tAchievements = std::function<uint32_t()>;
    void setAchievementsSource(tAchievements source) { m_achievements = std::move(source); }

protected:
    void loadCondition(Engine::iXML*) override {}

private:
    tAchievements m_achievements;
};
