#pragma once

#include "sGrowHoldFade.h"

#include <memory>
#include <string>
#include <vector>

class gfxSprite;

// The big wave number that grows, holds and fades in the middle of the
// screen when a wave starts, drawn from the digit pictures of
// "game/digits.xml": child "prefs" (the motion's keys) and child "digits"
// whose children (the first 10) each name their digit ("name") and carry
// sprite keys.
class cWaveInfoEffect {
public:
    static constexpr int kMaxDigits = 10;
    static constexpr const char* kFileName = "game/digits.xml";

    cWaveInfoEffect();
    virtual ~cWaveInfoEffect();
    cWaveInfoEffect(const cWaveInfoEffect&) = delete;
    cWaveInfoEffect& operator=(const cWaveInfoEffect&) = delete;

    void show(int number);
    void update(float dt);
    void draw();
    bool isFinished() const { return m_motion.state == sGrowHoldFade::hidden; }

    const sGrowHoldFade& getMotion() const { return m_motion; }
    const std::string& getText() const { return m_text; }
    // The sprite of a digit; null when the file did not define it.
    const gfxSprite* getDigit(int digit) const;
    // Where each digit of the text goes at the current scale (left edges, one
    // shared top), and the whole width.
    int layout(std::vector<int>& xs, int& y) const;

private:
    void readScreenSize();

    sGrowHoldFade m_motion;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    std::string m_text;
    std::unique_ptr<gfxSprite> m_digits[kMaxDigits];
};
