#pragma once

#include "game/mission/iSurvivalOffer.h"

#include <memory>

class cSurvivalOver;
class iTrackingPanel;

// The mission screen's survival offer made of the survival-over dialog:
// opening it sends the score to the tournament and stamps the day; its
// resume button is the accept action, its right button the decline (the run
// starts again), its left button (and Escape) leaves for the survival
// screen.
class cSurvivalOffer : public iSurvivalOffer {
public:
    cSurvivalOffer();
    ~cSurvivalOffer() override;

    void open(int score, int stars) override;
    void close() override;
    bool isOpen() const override;
    int update(float dt) override;
    void draw() override;
    int getPrice() const override;
    int getLives() const override;
    int getSecurityStrikes() const override;

    cSurvivalOver* getDialog() const { return m_dialog.get(); }

    // The parts the application hands the mission screen.
    static sSurvivalParts makeParts();
    static std::unique_ptr<iTrackingPanel> makeTracker();

private:
    static void onResume(void* self);

    std::unique_ptr<cSurvivalOver> m_dialog;
    bool m_resumed = false;
};
