#pragma once

#include "system/widgets/cDialog.h"

#include <functional>
#include <memory>

class cAppearEffect;

// The price of one way through the Halloween wave.
struct sComplexity {
    float coef = 1.0f;
    int cost = 0;
};

// The evil's speech bubble: pay the easy way's cost in stars for a helpful
// effect (a random amenity), or decline or close it for a harmful one (a
// random nasty). Short of stars, paying opens the money-and-lives dialog
// and the bubble stays. The bubble animates in and out with its own appear
// effect; hiding keeps it drawn until the leaving run ends. The back
// request closes it, which is the hard way.
//
// Layout: "view"/"bubble_view" of the Halloween view file (dialog keys,
// "apply_btn", "decline_btn", "close_btn", "cost_txt" with a "%d" for the
// cost, "appearing_effect"); "model"/"complexities" with
// "easy_complexity" and "hard_complexity" ("coef", "cost").
class cHalloween2013ComplexitySelector : public cDialog {
public:
    static constexpr int kApplyId = 100;
    static constexpr int kDeclineId = 101;
    static constexpr int kCloseId = 102;
    static constexpr int kCostId = 103;

    cHalloween2013ComplexitySelector();
    ~cHalloween2013ComplexitySelector() override;

    void draw() override;
    bool update(float dt) override;
    void show(bool visible) override;

    void setOnApplied(std::function<void()> listener) { m_onApplied = std::move(listener); }
    void setOnDeclined(std::function<void()> listener) { m_onDeclined = std::move(listener); }
    const sComplexity& getEasy() const { return m_easy; }
    const sComplexity& getHard() const { return m_hard; }
    bool isLeaving() const;

private:
    void load(Engine::iXML* node);
    void apply();
    void decline();

    sComplexity m_easy;
    sComplexity m_hard;
    std::unique_ptr<cAppearEffect> m_appearEffect;
    std::function<void()> m_onApplied;
    std::function<void()> m_onDeclined;
};
