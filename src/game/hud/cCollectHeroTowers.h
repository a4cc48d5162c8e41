#pragma once

#include <memory>
#include <vector>

class guiManager;

// The banners at the end of a mission that lead into the hero-tower
// collection: after a win "mission_over", then "management", each faded in,
// held and faded out. A held pointer skips the banner on screen and the
// ones still queued. Nothing is queued for a loss.
//
// Layout "game/collect_hero_towers.xml": root "time_up", "time_down",
// "timeout" (seconds) and the banners "mission_over" (id 1), "game_over"
// (id 2) and "management" (id 3). A time of 0 (or below) is a step taken at
// once.
class cCollectHeroTowers {
public:
    static constexpr const char* kFile = "game/collect_hero_towers.xml";
    enum eState : int { STATE_IDLE = 0, STATE_FADE_IN = 1, STATE_HOLD = 2, STATE_FADE_OUT = 3 };
    enum eBanner : int { BANNER_MISSION_OVER = 0, BANNER_GAME_OVER = 1, BANNER_MANAGEMENT = 2 };

    cCollectHeroTowers();
    virtual ~cCollectHeroTowers();
    cCollectHeroTowers(const cCollectHeroTowers&) = delete;
    cCollectHeroTowers& operator=(const cCollectHeroTowers&) = delete;

    void start(bool lost);
    void stop();
    void showNext();
    void update(float dt);
    void draw();

    int getState() const { return m_state; }
    // Alpha of the banners, 0 to 255.
    int getAlpha() const;
    // The banner (eBanner) on screen, -1 when none.
    int getShownBanner() const;
    size_t getPendingCount() const { return m_pending.size(); }
    guiManager& getWidgets() const { return *m_widgets; }
    float getTimeUp() const { return m_timeUp; }
    float getTimeDown() const { return m_timeDown; }
    float getTimeout() const { return m_timeout; }

    int m_endType = 0;

private:
    void setAlpha(float alpha);

    int m_state = STATE_IDLE;
    std::vector<int> m_pending;
    float m_clock = 0.0f;
    float m_timeUp = 1.0f;
    float m_timeDown = 1.0f;
    float m_timeout = 1.0f;
    uint32_t m_color = 0xFFFFFFFFu;
    std::unique_ptr<guiManager> m_widgets;
};
