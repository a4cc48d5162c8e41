#pragma once

#include "system/widgets/cDialog.h"

#include <string>

namespace Engine {
class iXML;
}
class guiList;
class guiText;

// The end of a survival run: score, stars earned, the friends' ranking, and
// resuming for a price ("resume_survival_settings": "price", "lifes",
// "security_strike"), which brings back lives and security strikes; share
// buttons for the result. Layout "game/survival_over.xml": list "list"
// (107) with the row template "friend", "btnfacebook" (105), "btntwitter"
// (106), texts "score" (101), "stars" (102), "life" (103),
// "security_strike" (104), "btnresume" (100); "btnleft" and "btnright".
class cSurvivalOver : public cDialog {
public:
    static constexpr const char* kLayout = "game/survival_over.xml";
    enum eWidget : int {
        BTN_RESUME = 100,
        TEXT_SCORE = 101,
        TEXT_STARS = 102,
        TEXT_LIVES = 103,
        TEXT_STRIKES = 104,
        BTN_FACEBOOK = 105,
        BTN_TWITTER = 106,
        LIST_FRIENDS = 107,
    };
    using tResume = void (*)(void* userData);

    cSurvivalOver();
    ~cSurvivalOver() override;

    bool update(float dt) override;
    void show(bool visible) override { m_visible = visible; }

    void setResult(int score, int stars);
    void setResumeCallback(tResume callback, void* userData)
    {
        m_onResume = callback;
        m_resumeData = userData;
    }
    void fillFriends();
    // The share text of a button (105 or 106) filled with the map, the
    // world's title and the score.
    std::wstring shareText(int button) const;

    int getLives() const { return m_lives; }
    int getSecurityStrikes() const { return m_securityStrikes; }
    int getPrice() const { return m_price; }
    int getScore() const { return m_score; }
    int getStars() const { return m_stars; }
    guiList* getList() const { return m_list; }

private:
    tResume m_onResume = nullptr;
    void* m_resumeData = nullptr;
    guiText* m_scoreText = nullptr; // owned by the widgets
    guiText* m_starsText = nullptr; // owned by the widgets
    guiList* m_list = nullptr;      // owned by the widgets
    std::wstring m_facebookText, m_twitterText;
    Engine::iXML* m_layout = nullptr; // one use of the layout document
    int m_lives = 0, m_securityStrikes = 0, m_price = 0;
    int m_score = 0, m_stars = 0;
};
