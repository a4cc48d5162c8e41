#pragma once

#include "sWaveUnits.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
class iWaveHost;

// One wave of a mission: enemy groups sent on the wave clock. A group's first
// unit is due at the wave's start plus its whole start seconds, each later one
// delta_time after the previous; every call of update sends at most one unit
// per group.
class cWave {
public:
    cWave() = default;
    cWave(const cWave&) = default;
    cWave& operator=(const cWave&) = default;
    virtual ~cWave() = default;

    // Reads the groups of the node's "enemies" child through the host's
    // unit-kind table: a group whose unit id the table lacks is dropped, as is
    // a prize box already collected in this world, and one whose numbers are
    // unusable (logged "(EE)" with `file`). The game state's difficulty
    // factors apply. Without a host nothing is read. Answers the group count.
    int load(const Engine::iXML& node, const iWaveHost* host, const std::string& file = std::string());

    // Schedules every group anew from `clock` and notes the movement classes
    // the wave sends (from the host; none without one).
    void reset(float clock, const iWaveHost* host);

    // Sends what is due at `clock`. True when no group had units left when it
    // was called.
    bool update(float clock, iWaveHost* host);

    bool has(int movementClass) const;
    // The movement classes the wave sends along each path, by path id (noted
    // by reset, as has).
    const std::map<uint32_t, std::array<bool, 3>>& getPathClasses() const { return m_pathClasses; }
    bool isSending() const { return m_sending; }
    void setSending(bool sending) { m_sending = sending; }
    std::vector<sWaveUnits>& getGroups() { return m_groups; }
    const std::vector<sWaveUnits>& getGroups() const { return m_groups; }
    void addGroup(const sWaveUnits& group) { m_groups.push_back(group); }

    // Limits on outside input.
    static constexpr uint32_t kMaxCount = 10000;
    static constexpr float kMaxSeconds = 36000.0f;

private:
    bool m_classes[3] = {false, false, false};
    std::map<uint32_t, std::array<bool, 3>> m_pathClasses;
    bool m_sending = false;
    std::vector<sWaveUnits> m_groups;
};
