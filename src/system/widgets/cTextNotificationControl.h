#pragma once

#include "cNotificationControl.h"

// Writes a number into the panel's message line while it shows (the main
// menu's announcements of a count).
class cTextNotificationControl : public cNotificationControl {
public:
    // The first argument is not used; a null value shows 0.
    cTextNotificationControl(int unused, const int* value);

    void setPosition(Vector2) override {}
    void onShown() override {}
    void draw() override;
    void onHidden() override {}
    // Deletes the object.
    void release() override;

    int getValue() const { return m_value; }

private:
    int m_value = 0;
};
