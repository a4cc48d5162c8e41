#pragma once

#include "system/widgets/cDialog.h"

#include <string>

// The question whether the player would rate the game, from
// "game/rateme.xml" ("btnleft" rate, "btnright" later, "btnnever" never).
// Its widgets are built at each showing and dropped when it hides.
//
// The mission screen hands it every won mission's rating; it opens itself
// at the second gold result in a row, the fifth silver-or-gold in a row, or
// the fifteenth result counted since the last "later". Once the player
// rated or said never, it stays shut for that profile. The link is the
// configuration string "RateMeUrl"; only http and https links are opened,
// an empty one is logged.
class cRateMe : public cDialog {
public:
    static constexpr int kNeverId = 4;
    static constexpr int kStarsForRating = 200;

    cRateMe();
    // The count since "later" goes into the profile.
    ~cRateMe() override;

    void show(bool visible) override;
    // True in the frame a button (or the back request, for "later") was
    // clicked; the dialog has hidden itself then.
    bool update(float dt) override;
    // Result: 2 bronze, 3 silver, 4 gold. True when the dialog opened.
    bool onMissionResult(int result);

    // What opens the link (default Engine::openUrl).
    using tUrlOpener = bool (*)(const std::string& url);
    static void setUrlOpener(tUrlOpener opener);

    int getGoldStreak() const { return m_goldStreak; }
    int getGoodStreak() const { return m_goodStreak; }
    int getMissionCount() const { return m_missionCount; }

private:
    void build();
    void openRateLink() const;

    std::string m_url;
    int m_goldStreak = 0;
    int m_goodStreak = 0;
    int m_missionCount = 0;
};
