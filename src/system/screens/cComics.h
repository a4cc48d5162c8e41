#pragma once

#include "system/app/appScreens.h"
#include "system/loading/cResourceLoader.h"

#include "Vector2.h"

#include <memory>

namespace Engine {
class iXML;
}
class gfxAnimation;
class gfxSprite;

// The intro comics, shown once per player between the main menu's first
// "play" and the world selection: one large picture on a 1366 by 768 canvas
// seen through a camera that starts on a close-up of its lower right part
// and widens to the screen-sized lower right corner; then the hand plays
// for three of its frames, the screen darkens and the comics end.
//
// Layout "comics/comics.xml": child "bg" (a sprite in canvas units) and
// child "hand" (a frame animation with its "fps"). A missing picture is
// left out and the comics run their course with what exists.
class cComics : public iAppScreen, public cResourceLoader {
public:
    enum ePhase : int { PHASE_LOADING = 0, PHASE_PAUSE = 1, PHASE_CAMERA = 2, PHASE_HAND = 3, PHASE_CLOSING = 4 };

    cComics();
    ~cComics() override;

    void prepare() override { prepareResources(); }
    // Preloads the page and the hand in one step, then starts the camera.
    bool loadStep() override;
    void unload() override { unloadResources(); }
    void prepareResources() override;
    void unloadResources() override;
    // 1 once the closing darkening has ended.
    int update(float dt) override;
    void draw() override;

    bool isFinished() const;
    void setPhase(int phase);
    int getPhase() const { return m_phase; }
    float getCounter() const { return m_counter; }
    // The part of the canvas the camera shows now.
    void getView(Engine::Vector2& topLeft, Engine::Vector2& bottomRight) const;
    gfxSprite* getBackground() const { return m_background.get(); }
    gfxAnimation* getHand() const { return m_hand.get(); }

private:
    Engine::iXML* m_document = nullptr;
    int m_phase = PHASE_LOADING;
    float m_counter = 0;
    float m_handFrameTime = 1.0f / 30.0f;
    Engine::Vector2 m_endTopLeft;
    std::unique_ptr<gfxSprite> m_background;
    std::unique_ptr<gfxAnimation> m_hand;
};
