#pragma once

#include "system/app/appScreens.h"
#include "system/loading/cResourceLoader.h"

#include "DXColor.h"

#include <memory>

namespace Engine {
class iXML;
}
class gfxSprite;

// The first screen: the pictures of "splash/splash.xml" one after another,
// each centred on the screen. The first shows at once, the others fade in;
// each is held for a while and fades out, and a tap fades it out quickly.
// While it runs it makes the game's remaining singletons, so the main menu
// starts without delay.
//
// Layout: the root's "speed_normal", "speed_hi" (alpha per second) and
// "timeout" (seconds held) start the values; every child is one picture
// (sprite keys, "texture" first) and may change those three (they stay for
// the pictures after it) and set "back_color", the screen's colour behind it.
// A child without a usable texture is skipped.
class cSplash : public iAppScreen, public cResourceLoader {
public:
    enum ePhase : int { PHASE_FADE_IN = 0, PHASE_HOLD = 1, PHASE_FADE_OUT = 2, PHASE_FINISHED = 3 };

    cSplash();
    ~cSplash() override;

    void prepare() override { prepareResources(); }
    // Preloads the pictures in one step, then shows the first.
    bool loadStep() override;
    void unload() override { unloadResources(); }
    void prepareResources() override;
    void unloadResources() override;
    // 1 once the last picture faded out (as the previous draw found it).
    int update(float dt) override;
    void draw() override;

    int getPhase() const { return m_phase; }
    int getShownCount() const { return m_shown; }
    float getSpeed() const { return m_speed; }
    gfxSprite* getImage() const { return m_image.get(); }
    const Engine::DXColor& getBackColor() const { return m_backColor; }

private:
    void showNextImage();
    void releaseDocument();

    Engine::iXML* m_document = nullptr;
    int m_shown = 0;
    int m_phase = PHASE_FADE_IN;
    bool m_finished = false;
    float m_held = 0;
    float m_speed = 0.5f;
    float m_speedNormal = 0.5f;
    float m_speedHi = 3.0f;
    float m_timeout = 3.0f;
    Engine::DXColor m_backColor;
    std::unique_ptr<gfxSprite> m_image;
};
