#pragma once

#include "game/hud/iTrackingPanel.h"
#include "game/state/iSerializable.h"

#include <memory>

class cAnimatedText;
class cGetMoneyLives;
class guiManager;
struct sSavedMission;

// The mission's money and lives panel, from "game/statistic.xml": the money
// counter counts towards the game state's money, the lives counter follows
// the lives at once; the money counter can pulse in scale (the Halloween
// effects use it). It also carries the mission's four running totals into
// and out of the saved mission.
//
// Layout root: "money_threshold" (int), "lives_threshold_percent" (float);
// children "money" and "lives" (animated counters), "btnmoney" and
// "btnlives" (the coin and the heart: each opens the stars offer), and the
// offer itself, "dialog_get_money_lives" (see cGetMoneyLives). Without the
// file the panel shows nothing.
class cStatistic : public iSerializable {
public:
    static constexpr int kMoneyId = 1;
    static constexpr int kMoneyButtonId = 2;
    static constexpr int kLivesId = 3;
    static constexpr int kLivesButtonId = 4;

    cStatistic();
    virtual ~cStatistic();
    cStatistic(const cStatistic&) = delete;
    cStatistic& operator=(const cStatistic&) = delete;

    // Both counters show the game state's values at once.
    void refresh();
    void update(float dt);
    void draw();
    void onWaveStarted(int waveNumber, int waveCount);
    // The mission screen holds the battle while the stars offer shows.
    bool isDialogVisible() const;
    // Opens the stars offer (nothing without one in the layout).
    void showGetMoneyLives();
    // The offer's counters count to the game state while it shows (stars
    // were bought or earned meanwhile).
    void refreshGetMoneyLives();
    cGetMoneyLives* getGetMoneyLives() const { return m_dialog.get(); }

    // On: the money counter swings `count` times over `time` seconds between
    // 0.8 and 1.2 of its size. Off stops it and keeps the other values.
    void startMoneyPulse(bool on, float time, unsigned count, float maxScale);
    bool isPulsing() const { return m_pulseOn; }
    float getPulseScale() const { return m_pulseScale; }

    // Money, money spent, lives, units destroyed as raw ints. Load puts money
    // through the game state's setter (below 1 becomes 0).
    bool save(Engine::iFile* file) override;
    bool load(Engine::iFile* file) override;
    // The same four values through the saved mission's record.
    static void fillSave(sSavedMission& save);
    static void applySave(const sSavedMission& save);

    // The survival tracker drawn with the panel; null removes it.
    void setTracker(std::unique_ptr<iTrackingPanel> tracker) { m_tracker = std::move(tracker); }
    iTrackingPanel* getTracker() const { return m_tracker.get(); }

    cAnimatedText* getMoneyCounter() const { return m_money; }
    cAnimatedText* getLivesCounter() const { return m_lives; }
    int getMoneyThreshold() const { return m_moneyThreshold; }
    float getLivesThreshold() const { return m_livesThreshold; }
    int getLivesAtStart() const { return m_livesAtStart; }

private:
    cAnimatedText* m_money = nullptr; // owned by the widget list
    int m_moneyThreshold = 0;
    cAnimatedText* m_lives = nullptr; // owned by the widget list
    float m_livesThreshold = 0.0f;
    int m_livesAtStart = 0;
    bool m_pulseOn = false;
    float m_pulseTime = 0.0f;
    float m_pulseElapsed = 0.0f;
    unsigned m_pulseCount = 0;
    float m_maxScale = 0.0f;
    float m_pulseScale = 1.0f;
    std::unique_ptr<guiManager> m_widgets;
    std::unique_ptr<cGetMoneyLives> m_dialog;
    std::unique_ptr<iTrackingPanel> m_tracker;
};
