#pragma once

#include "game/state/iProfileUser.h"

#include "Vector2.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class guiManager;
class cCountDown;
class cToolTipBack;

struct sToolTipInfo {
    bool shown = false;
    std::wstring text;
    float width = 0;
    Vector2 position;
    Vector2 delta;
};

struct sToolTipRequest {
    int index = 0;
    Vector2 point;
    bool sideAnchored = false;
    bool blocking = false;
};

// The numbered hints of "common/tooltip.xml", each shown once per player
// (profile key "is_tip_%d_shown"): requests wait in a queue, one bubble is
// on screen at a time, and the player's tap closes it at once while a key
// press or a click on the bubble closes it only after "required_timeout".
// While a blocking hint shows, the shell holds the screens' input back.
//
// Game code asks through g_toolTip:
//     if (g_toolTip) g_toolTip->showTipAt(2, point, true);
class cToolTip : public iProfileUser {
public:
    cToolTip();
    virtual ~cToolTip();
    cToolTip(const cToolTip&) = delete;
    cToolTip& operator=(const cToolTip&) = delete;
    virtual void reserved() {}

    // The profile's shown flags again (a profile was loaded or reset).
    void reloadShownFlags();
    void reloadFromProfile() override { reloadShownFlags(); }
    // At the hint's own position.
    void showTip(int index, bool blocking);
    // Refused for an index out of range or a hint already shown.
    void showTipAt(int index, Vector2 point, bool blocking);
    void showTipBeside(int index, Vector2 point, bool blocking);
    // Takes the first queued request for the index out; the bubble closes
    // when it shows that hint.
    void cancelTip(int index);
    // Large indexes wrap round the hint count; negative ones are refused.
    bool isTipShown(int index) const;
    void clear();
    // True while a blocking hint is on screen.
    bool update(float dt);
    void draw();
    // Device textures again after a reset.
    void reload();

    bool isShowing() const { return m_showing; }
    size_t getQueueSize() const { return m_queue.size(); }
    size_t getTipCount() const { return m_tips.size(); }
    cToolTipBack* getBubble() const { return m_bubble; }

private:
    void enqueue(int index, Vector2 point, bool sideAnchored, bool blocking);

    bool m_showing = false;
    bool m_blocking = true;
    bool m_armed = false;
    bool m_dismissRequest = false;
    bool m_lastKeyState = false;
    std::unique_ptr<guiManager> m_widgets;
    cToolTipBack* m_bubble = nullptr; // owned by m_widgets
    std::vector<sToolTipInfo> m_tips;
    std::deque<sToolTipRequest> m_queue;
    std::unique_ptr<cCountDown> m_countDown;
};

// The game's hint manager, owned by the application shell (null before the
// shell's singletons are made).
extern cToolTip* g_toolTip;
