#pragma once

#include "sGrowHoldFade.h"

#include <memory>
#include <string>

class gfxSprite;

// A sign that grows, holds and fades in the middle of the screen after a
// delay. Its file: root attribute "delay" (seconds), children "prefs" (the
// motion's keys) and "sign" (sprite keys).
class cWaveSplash {
public:
    explicit cWaveSplash(const std::string& fileName);
    virtual ~cWaveSplash();
    cWaveSplash(const cWaveSplash&) = delete;
    cWaveSplash& operator=(const cWaveSplash&) = delete;

    void start();
    void update(float dt);
    void draw();

    const sGrowHoldFade& getMotion() const { return m_motion; }
    float getDelay() const { return m_delay; }
    float getDelayLeft() const { return m_delayLeft; }

private:
    sGrowHoldFade m_motion;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    float m_delay = 0.0f;
    float m_delayLeft = 0.0f;
    std::unique_ptr<gfxSprite> m_sign;
};
