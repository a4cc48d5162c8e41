#pragma once

// A float timer counted down by its owner's frame times. It never repeats or
// calls anybody: the owner asks it every frame and restarts it. A new timer
// has expired; the remaining time is never clamped, so it may end slightly
// below 0, and a restart starts a full period whatever the overshoot was.
class cCountDown {
public:
    explicit cCountDown(float duration) : m_duration(duration) {}
    virtual ~cCountDown() = default;

    // Subtracts dt while time remains; true once expired (and on every call
    // after that, the value unchanged).
    bool update(float dt);
    void restart() { m_remaining = m_duration; }
    // A count in progress keeps its remaining time; the next restart uses it.
    void setDuration(float seconds) { m_duration = seconds; }
    float getDuration() const { return m_duration; }
    float getRemaining() const { return m_remaining; }
    bool isExpired() const { return m_remaining <= 0.0f; }

    float m_duration;
    float m_remaining = 0.0f;
    // The owner's own value; the timer neither reads nor writes it.
    float m_userValue = 0.0f;
};
