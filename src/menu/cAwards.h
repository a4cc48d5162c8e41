#pragma once

#include "system/widgets/cDialog.h"

// The awards dialog ("mainmenu/awards.xml"): sign-in, achievements and
// leaderboard buttons of a platform's game service. This platform has no
// such service, so the four buttons do nothing; the dialog closes by its
// left or right button.
class cAwards : public cDialog {
public:
    enum : int { BTN_LOGIN = 100, BTN_NAME = 101, BTN_ACHIEVEMENTS = 102, BTN_LEADERBOARD = 103 };

    cAwards();
    ~cAwards() override;

    // True when the left or right button was clicked.
    bool update(float dt) override;
    // Only the visible flag: the dialog is drawn over the menu without
    // counting as an open dialog.
    void show(bool visible) override;
    void refreshButtons();
    bool isSignedIn() const { return m_signedIn; }

private:
    bool m_signedIn = false;
};
