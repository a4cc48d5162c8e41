#pragma once

#include "sTournamentNotification.h"

#include "system/widgets/cDialog.h"

#include <string>

namespace Engine {
class iXML;
}

// The player overtook a friend: both rows with their places, a message
// naming the friend, and share buttons that keep the dialog open. Node
// "tournament_lead": "first_person" (the player), "second_person" (the
// friend), each with "arrow" and "user_place"; "message" (its "%s" the
// friend's name); "btnfacebook" (1000), "btntwitter" (1001).
class cTournamentLead : public cDialog {
public:
    static constexpr int kFacebookId = 1000;
    static constexpr int kTwitterId = 1001;

    cTournamentLead(Engine::iXML* root, const sTournamentNotification& notification);

    bool update(float dt) override;
    void show(bool visible) override { m_visible = visible; }

    const std::wstring& getFacebookText() const { return m_facebookText; }
    const std::wstring& getTwitterText() const { return m_twitterText; }
    const std::wstring& getMessage() const { return m_message; }

private:
    std::wstring m_facebookText, m_twitterText, m_message;
};
