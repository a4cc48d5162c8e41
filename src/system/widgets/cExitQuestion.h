#pragma once

#include "system/app/appScreens.h"

// The exit question when its layout cannot be read: a
// box with a "Quit" (left, result 1) and a "Stay" (right, result 2) button.
// The back request answers as the right button.
class cExitQuestion : public iAppDialog {
public:
    void show(bool visible) override { m_visible = visible; }
    bool update(float dt) override;
    int getResult() const override { return m_result; }
    void draw() override;

    // Button boxes in virtual-screen pixels: x, y, width, height.
    static void getButton(int which, float box[4]);

private:
    bool m_visible = false;
    int m_result = 0;
};
