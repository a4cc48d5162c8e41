#pragma once

#include "Vector2.h"

// A listener an announcement may carry: told when the panel has arrived and
// when it has gone, moved along with it, and drawn into it. Whoever made it
// owns it: the panel never releases it, also not when its announcement is
// dropped or cleared from the queue.
class cNotificationControl {
public:
    virtual ~cNotificationControl() = default;
    // The panel moved by this much.
    virtual void setPosition(Vector2 delta) = 0;
    virtual void onShown() = 0;
    virtual void draw() = 0;
    virtual void onHidden() = 0;
    virtual void release() {}
};
