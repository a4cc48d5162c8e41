#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The daily stars reward. The first check on a new UTC day (by the clock
// it is given, whole seconds since the Unix epoch) raises the pending flag;
// the reward (50 stars and the add-stars dialog) is given once no mission
// screen runs, or while the shop is up over one. The day is written to the
// profile when the reward is given, so a reward still waiting when the game
// quits comes again at the next start. A player's very first day gives
// nothing: it only starts the count. A clock gone back gives nothing.
//
// The application creates it right after the game state and updates it
// every frame while no reload runs, no modal dialog is open and the program
// is not suspended.
class cReminder {
public:
    using tClock = std::function<int64_t()>;
    static constexpr int kRewardStars = 50;
    static constexpr int64_t kSecondsPerDay = 86400;

    // An empty clock reads the wall clock.
    explicit cReminder(tClock clock = {});

    void update(float dt);
    void giveReward();
    // One of the four star-event texts of "common/messages.xml".
    std::wstring pickMessage() const;
    const std::wstring& getEventText() const { return m_eventText; }
    void setClock(tClock clock);
    // Days since the Unix epoch, UTC, of the clock.
    int64_t today() const;

    static bool s_pending;

private:
    void checkDay();

    tClock m_clock;
    std::wstring m_eventText;
    int m_timeStamp = 0;
    int m_unused = 0;
    int64_t m_rewardDay = -1;
};
