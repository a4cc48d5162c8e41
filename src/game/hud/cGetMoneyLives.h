#pragma once

#include "system/widgets/cDialog.h"

#include <map>

class cAnimatedText;

// The offer of the money and lives panel: stars bought into lives or money
// at fixed rates while the battle waits.
//
// Layout node (the panel's "dialog_get_money_lives"): a dialog layout with
// counters "lives_count", "money_count", "stars_count" and the conversion
// buttons "btn_lives_0..2" and "btn_money_0..2", each with "from" (stars
// paid) and "to" (lives or money given), both above 0. A button with any
// other from or to is refused and not made: a rate of 0 would make the
// stars price of an upgrade infinite, and a from of 0 or below would give
// lives and money for nothing or add stars. "btn_money_0" sets the shared
// money-per-star rate the stars price of an upgrade divides by.
//
// Shown, it only turns visible: the panel is its owner and the mission
// screen treats the panel as modal while it shows.
class cGetMoneyLives : public cDialog {
public:
    static constexpr int kLivesCounterId = 100;
    static constexpr int kMoneyCounterId = 104;
    static constexpr int kStarsCounterId = 108;
    static constexpr int kFirstLivesButtonId = 101;
    static constexpr int kFirstMoneyButtonId = 105;

    struct sConversion {
        int from = 0;
        int to = 0;
    };

    cGetMoneyLives();
    explicit cGetMoneyLives(Engine::iXML* node);
    ~cGetMoneyLives() override;

    // True when the close button (or the back request) asks the owner to
    // close the dialog.
    bool update(float dt) override;
    void show(bool visible) override;
    // The three counters to the game state's lives, money and stars.
    void refresh(bool immediate);

    // Null for an id without a made conversion button.
    const sConversion* getConversion(int id) const;
    cAnimatedText* getLivesCounter() const { return m_lives; }
    cAnimatedText* getMoneyCounter() const { return m_money; }
    cAnimatedText* getStarsCounter() const { return m_stars; }

private:
    void addConversionButton(Engine::iXML* node, int index, bool money);
    void convert(int id, const sConversion& conversion);
    // Trades the player's stars do not cover are shown greyed.
    void markAffordable(int stars);

    cAnimatedText* m_lives = nullptr; // owned by the widget list
    cAnimatedText* m_money = nullptr; // owned by the widget list
    cAnimatedText* m_stars = nullptr; // owned by the widget list
    std::map<int, sConversion> m_conversions;
};
