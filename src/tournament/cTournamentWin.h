#pragma once

#include "sTournamentNotification.h"

#include "system/widgets/cDialog.h"

#include <string>

namespace Engine {
class iXML;
}
class cAnimatedText;
class guiButton;

// The player finished in a prize place: score, award, the place's icon,
// and share buttons that each add the share bonus to the award once.
// Node "tournament_win": attribute "social_percent_bonus"; children
// "score", "award" (counters), "btnfacebook" (1000) and "btntwitter"
// (1001) with a "message" child carrying "body", "place_icon" with
// "first", "second", "third".
class cTournamentWin : public cDialog {
public:
    static constexpr int kFacebookId = 1000;
    static constexpr int kTwitterId = 1001;

    cTournamentWin(Engine::iXML* root, const sTournamentNotification& notification);
    ~cTournamentWin() override;

    bool update(float dt) override;
    void show(bool visible) override { m_visible = visible; }

    // A share finished: pays the bonus for that button once.
    void onShared(int button, int result);
    static cTournamentWin* getCurrent() { return s_current; }

    int getAward() const { return m_award; }
    int getShareBonus() const { return m_shareBonus; }
    const std::wstring& getFacebookText() const { return m_facebookText; }
    const std::wstring& getTwitterText() const { return m_twitterText; }
    bool hasPlaceIcon() const { return m_placeIcon; }

private:
    static int onFacebookShared(int result);
    static int onTwitterShared(int result);

    static inline cTournamentWin* s_current = nullptr;

    cAnimatedText* m_scoreCounter = nullptr; // owned by the widgets
    cAnimatedText* m_awardCounter = nullptr; // owned by the widgets
    int m_award = 0;
    int m_shareBonus = 0;
    bool m_placeIcon = false;
    std::wstring m_facebookText, m_twitterText;
};
