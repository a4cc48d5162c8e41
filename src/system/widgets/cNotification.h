#pragma once

#include "game/state/iProfileUser.h"

#include "Vector2.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace Engine {
class iXML;
}
class guiManager;
class cNotificationBack;
class cNotificationControl;

struct sNotificationItem {
    int kind = 0;
    cNotificationControl* control = nullptr;
};

// Achievement announcements ("common/notifications.xml"): a panel slides
// down from the top with the item's picture, title and message, holds for
// "idle_time" seconds and slides back; further announcements wait in a
// queue. Each kind is announced once per player: the shown mask comes from
// the achievements system at every profile load, and announcing a kind
// marks its achievement complete. The announcement of every achievement
// (kind 15) follows the last missing one by itself.
//
// Game code announces through the shell:
//     if (cNotification* n = cApp::getNotification()) n->notify(kind, nullptr, false);
class cNotification : public iProfileUser {
public:
    enum : int { kBackgroundId = 0, kImageId = 1, kTitleId = 2, kMessageId = 3 };
    enum : int { kStateIdle = 0, kStateSlidingIn = 1, kStateHolding = 2, kStateSlidingOut = 3 };
    // Panel speeds at or below this along y (which would never arrive) are
    // raised to it, in pixels per second.
    static constexpr float kMinSpeedY = 60.0f;

    cNotification();
    virtual ~cNotification();
    cNotification(const cNotification&) = delete;
    cNotification& operator=(const cNotification&) = delete;

    // The shown mask from the profile (an older game's stored mask is
    // handed to the achievements system first) or the achievements system.
    void load();
    void save() {}
    void reloadFromProfile() override { load(); }
    // Queues kind 0..31 unless already shown; unless replaying, the kind is
    // marked shown and its achievement complete.
    void notify(int kind, cNotificationControl* control, bool replay);
    void update(float dt);
    void draw();
    // Empties the queue; controls in it are neither told nor released.
    void clear();
    void reload();

    int getState() const { return m_state; }
    uint32_t getShownMask() const { return m_shownMask; }
    size_t getQueueSize() const { return m_queue.size(); }
    const std::deque<sNotificationItem>& getQueue() const { return m_queue; }
    Vector2 getCurrent() const { return m_current; }
    Vector2 getSpeed() const { return m_speed; }
    guiManager& getWidgets() const { return *m_widgets; }
    cNotificationBack* getBackground() const { return m_background; }

private:
    void markShown(int kind);
    void placeOrigin();
    void startNext();

    Engine::iXML* m_document = nullptr;
    Engine::iXML* m_items = nullptr;
    int m_itemCount = 0;
    uint32_t m_shownMask = 0;
    int m_state = kStateIdle;
    float m_holdTimer = 0;
    float m_idleTime = 2.0f;
    Vector2 m_speed, m_start, m_target, m_current;
    std::unique_ptr<guiManager> m_widgets;
    std::deque<sNotificationItem> m_queue;
    cNotificationBack* m_background = nullptr; // owned by m_widgets
    cNotificationControl* m_control = nullptr;
};
