#pragma once

#include "cAchievementsDelegate.h"

namespace Engine {

// Keeps each achievement's progress in the live player profile as the "UInt"
// property named like the achievement (the int's bit pattern, so every value
// reads back unchanged). Without a profile it stores nothing and answers -1.
class cProfileAchieventsDelegate : public cAchievementsDelegate {
public:
    ~cProfileAchieventsDelegate() override = default;

    void setProgress(const std::string& name, int value) override;
    void onAchievementCommand1(const std::string&) override {}
    void onAchievementCommand2(const std::string&) override {}
    int getProgress(const std::string& name) override;
    void onSystemCommand1() override {}
    void onSystemCommand2() override {}
    virtual int getState() { return 0; }
};

} // namespace Engine
