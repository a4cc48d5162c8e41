#pragma once

#include <cstdint>
#include <functional>

// The countdown to the end of the tournament's period, shown by the survival
// screen. Reads the game's clock in milliseconds (a test sets its own).
class cTournamentTimer {
public:
    using tClock = std::function<uint64_t()>;

    cTournamentTimer();
    explicit cTournamentTimer(tClock clock);

    void start(float seconds);
    void getTimeLeft(int& days, int& hours, int& minutes, int& seconds);
    // True while time is left; else re-arms from the tournament manager's
    // seconds to finish and answers false.
    bool tick();

private:
    float m_remaining = 0.0f;
    float m_initial = 0.0f;
    uint64_t m_startTick = 0;
    tClock m_clock;
};
