#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Engine {
class iXML;
}

// A timed offer: while it runs, the price table's factor is higher by its
// percent / 100, so a store purchase credits more stars. Its run survives
// restarts through three unsigned profile values: the start (Unix seconds, 0
// for none), the seconds gone and the moment the game was left (Unix
// seconds). Whole seconds since the epoch fit the 32-bit keys until 2106 and
// never wrap; a clock gone back counts as no time.
//
// Offer file: child "condition" (read by the offer kind) and child "action"
// with "percent" and "time" (seconds; decimal or "0x" hexadecimal). A
// missing attribute keeps the value.
class cBonusActionBase {
public:
    // Unix seconds now.
    using tClock = std::function<int64_t()>;
    // Profile key-table indexes of the start, the seconds gone and the pause stamp.
    struct sKeys {
        int start, gone, pause;
    };

    virtual ~cBonusActionBase() = default;
    cBonusActionBase(const cBonusActionBase&) = delete;
    cBonusActionBase& operator=(const cBonusActionBase&) = delete;

    // Reads the offer file's root, then restores a run from the profile.
    void load(Engine::iXML* root);
    // Counts the frame's time; ends a run whose time is up, and while none
    // runs, asks the offer's condition (it never starts itself).
    void update(float dt);
    // A run from now. A running offer stays as it is: its percent is in the
    // factor once.
    void start();
    // The remaining time as H:MM:SS; empty while not running.
    std::wstring getTimeLeftText() const;
    // Keeps the moment the game leaves a stored run, so that the next start
    // of the game counts the time in between.
    void storePauseTime();
    // The run as the profile holds it: the start, the gone seconds, the pause stamp.
    void restoreState();

    virtual bool isConditionMet() = 0;

    bool isActive() const { return m_active; }
    int getPercent() const { return m_percent; }
    uint32_t getTime() const { return m_time; }
    double getElapsed() const { return m_elapsed; }
    // The last answer of the condition, taken while the offer does not run.
    bool wasConditionMet() const { return m_conditionMet; }
    void setClock(tClock clock) { m_clock = std::move(clock); }

protected:
    cBonusActionBase(sKeys keys, tClock clock);
    // Reads the offer file by name (a missing file leaves the defaults) and restores.
    void loadFile(const char* path);
    virtual void loadCondition(Engine::iXML* node) = 0;
    virtual void loadAction(Engine::iXML* node);
    void activate();
    void deactivate();

    uint32_t now() const;
    uint32_t getStoredStart() const;
    uint32_t getStoredGone() const;
    uint32_t getStoredPause() const;
    void setStoredStart(uint32_t value);
    void setStoredGone(double seconds);
    void setStoredPause(uint32_t value);

    int m_percent = 0;
    uint32_t m_time = 0;
    bool m_active = false;
    bool m_conditionMet = false;
    uint32_t m_startTime = 0; // Unix seconds, 0 when not started
    double m_elapsed = 0.0;
    double m_storedElapsed = 0.0;

private:
    sKeys m_keys;
    tClock m_clock;
};
