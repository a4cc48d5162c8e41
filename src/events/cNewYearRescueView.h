#pragma once

#include "game/mission/iNewYearView.h"
#include "shop/cSuppliesButton.h"
#include "system/widgets/cDialog.h"

#include "Vector2.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
}
class cAnimatedText;
class cBackground;
class cEmitter;
class guiImage;

// The New Year gift view: the four supply kinds are presented one after
// another (autorepair, resurrection, security strike, god hand). A supply
// the player already has is granted its "_0" amount; a locked one is shown
// grayed under a lock, unlocked with an effect and granted its "_1" amount.
// Each grant is added to the profile counter and saved at once, then
// counted up on screen. After the fourth a banner with discount texts, an
// icon and a buy-stars button comes in; the view may be closed from then on.
//
// Layout "game/new_year_rescue_view.xml": a dialog layout; the background's
// "particles"; "banner" (a picture whose "particles" list names banner
// effects with "name", "position", "anchor"), "btn_buy_stars",
// "discount_txt_1" to "_3", "icon"; "prizes" with the eight amounts
// ("autorepair_0", "autorepair_1", "ressurection_0", ... "god_hand_1") and
// four children, each with a counting "text" and an "icon" (the prize
// button) whose "icon_lock" is the lock; the root attributes
// "prize_appearing_effect", "prize_unlock_effect", "unlock_time",
// "unlock_effect_time", "idle_time", "banner_effect_time", "counting_sound",
// "on_banner_appearing_sound".
//
// A prize without a button is skipped, and an idle time of 0 or below goes
// on to the next prize at once: whatever the layout, the banner comes.
class cNewYearRescueView : public cDialog, public iNewYearView {
public:
    static constexpr const char* kLayout = "game/new_year_rescue_view.xml";
    static constexpr int kPrizes = 4;
    enum : int {
        ID_BUY_STARS = 100,
        ID_DISCOUNT_1 = 101,
        ID_DISCOUNT_2 = 102,
        ID_DISCOUNT_3 = 103,
        ID_ICON = 104,
        ID_BANNER = 105,
        ID_COUNT_0 = 106,
        ID_PRIZE_0 = 110,
        ID_LOCK_0 = 114,
    };
    enum eStep : int { STEP_BANNER = 4, STEP_DONE = 5 };

    // The prize button: a supply button with nothing added.
    class sSuppliesButton : public cSuppliesButton {
    public:
        using cSuppliesButton::cSuppliesButton;
    };

    // Reads the shipped layout.
    cNewYearRescueView();
    // Reads the given layout (tests).
    explicit cNewYearRescueView(Engine::iXML* root);
    ~cNewYearRescueView() override;

    bool update(float dt) override;
    void draw() override;
    void show(bool visible) override;
    bool isVisible() const override { return m_visible; }
    bool isBannerShown() const override;
    void setCloseHandler(tCloseHandler handler, void* data) override;
    // Drops every widget, hides the view and saves the game state.
    void finish();

    int getStep() const { return m_step; }
    uint32_t getAmount(int index) const { return index >= 0 && index < 8 ? m_amounts[size_t(index)] : 0; }
    sSuppliesButton* getPrizeButton(int kind) const;
    size_t getEmitterCount() const { return m_emitters.size(); }

private:
    struct sPhase {
        float unlock = 0.0f, unlockEffect = 0.0f, idle = 0.0f;
        bool started = false, granted = false;
    };
    struct sBannerParticle {
        std::string name;
        Vector2 position;
        unsigned anchor = 0;
    };

    void build(Engine::iXML* root);
    void step(float dt);
    void stepPrize(float dt, int kind);
    void grant(int kind);
    void countPrize(int kind, int amount);
    void updateBanner(float dt);
    void spawn(const std::string& name, const Vector2& at);

    std::unique_ptr<cBackground> m_background;
    std::vector<std::unique_ptr<cEmitter>> m_emitters;
    std::array<uint32_t, 8> m_amounts{};
    std::array<sSuppliesButton*, kPrizes> m_buttons{};
    std::array<guiImage*, kPrizes> m_locks{};
    std::array<cAnimatedText*, kPrizes> m_counts{};
    std::array<sPhase, kPrizes> m_phases{};
    std::vector<sBannerParticle> m_bannerParticles;
    std::string m_appearingEffect, m_unlockEffect, m_countingSound, m_bannerSound;
    float m_bannerDelay = 0.0f;
    bool m_bannerShown = false;
    int m_step = 0;
    int m_countingId = 0;
};
