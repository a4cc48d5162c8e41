#pragma once

#include "sTournamentNotification.h"

#include "system/widgets/cDialog.h"

namespace Engine {
class iXML;
}

// A friend overtook the player: both rows with their places, a play
// button (left, 1) that starts the tournament mission, a close button
// (right, 2) and a do-not-remind box (1000) stored as "ignore_overtake".
// Node "tournament_overtake": "first_person" (the friend), "second_person"
// (the player), each with "arrow" and "user_place"; "btnnotremind".
class cTournamentOvertake : public cDialog {
public:
    static constexpr int kNotRemindId = 1000;
    static constexpr const char* kIgnoreKey = "ignore_overtake";

    cTournamentOvertake(Engine::iXML* root, const sTournamentNotification& notification);

    bool update(float dt) override;
    void show(bool visible) override { m_visible = visible; }

    bool isPlayRequested() const { return m_playRequested; }
    bool isDoNotRemind() const { return m_doNotRemind; }

private:
    bool m_doNotRemind = false;
    bool m_playRequested = false;
};
