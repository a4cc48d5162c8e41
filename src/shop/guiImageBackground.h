#pragma once

#include "system/widgets/guiImage.h"

// An image that fades in when its manager is shown and out when it is
// hidden, in 0.2 seconds; with no-fade set the change is immediate.
class guiImageBackground : public guiImage {
public:
    enum eFade : int { FADE_NONE = 0, FADE_IN = 1, FADE_OUT = 2 };
    static constexpr float kFadeSpeed = 5.0f; // alpha per second

    guiImageBackground(int id, Engine::iXML* node, const char* child);
    guiImageBackground(int id, Engine::iXML* node);

    void update(float dt) override;
    void onShow() override;
    void onHide() override;

    void setNoFade(bool noFade) { m_noFade = noFade; }
    float getAlpha() const { return m_alpha; }
    int getFadeState() const { return m_fade; }

private:
    int m_fade = FADE_NONE;
    float m_alpha = 1.0f;
    bool m_noFade = false;
};
