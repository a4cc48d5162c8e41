#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Engine {

// A back end of the achievements system: receives every progress change and
// the system commands. Progress is an int, by convention a percentage
// (100 = earned); getProgress answers -1 when the back end holds no value.
class cAchievementsDelegate {
public:
    cAchievementsDelegate() = default;
    virtual ~cAchievementsDelegate() = default;
    cAchievementsDelegate(const cAchievementsDelegate&) = delete;
    cAchievementsDelegate& operator=(const cAchievementsDelegate&) = delete;

    virtual void setProgress(const std::string& name, int value) = 0;
    virtual void onAchievementCommand1(const std::string& name) = 0;
    virtual void onAchievementCommand2(const std::string& name) = 0;
    virtual int getProgress(const std::string& name) = 0;
    virtual void onSystemCommand1() = 0;
    virtual void onSystemCommand2() = 0;

protected:
    // For subclasses that keep their own copy of the values.
    std::map<std::string, int32_t> m_values;
};

} // namespace Engine
