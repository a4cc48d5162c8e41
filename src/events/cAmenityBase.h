#pragma once

#include "halloweenEffects.h"

#include "game/mission/iHalloweenParts.h"

namespace Engine {
class iXML;
}

// A helpful timed effect of the Halloween mission, bought with stars in the
// evil's bubble. Started, it waits its appearing delay, plays its appearing
// effects and sounds, then its main effect, and ends inactive. Node keys
// shared by all: "appearing_pyro" (effect children at the screen centre,
// attribute "delay") and "sounds".
class cAmenityBase : public iMissionEffect {
public:
    cAmenityBase() = default;
    ~cAmenityBase() override = default;
    cAmenityBase(const cAmenityBase&) = delete;
    cAmenityBase& operator=(const cAmenityBase&) = delete;

    virtual void draw() {}
    virtual void update(float) {}
    bool isApplicable() override { return true; }
    void start() override;
    virtual void stop() {}
    virtual void pause() { m_paused = true; }
    virtual void resume() { m_paused = false; }
    // False when the node's data was refused: the amenity is not made.
    virtual bool loadParams(Engine::iXML* node);

    bool isActive() const { return m_active; }
    bool isPaused() const { return m_paused; }

protected:
    // The sounds, then the appearing delay and effects: false while the
    // main part must wait.
    bool updateCommon(float dt);
    // The appearing effects in screen space, and `extra` with them.
    void drawAppearing(const halloween::tEffects* extra = nullptr) const;

    bool m_paused = false;
    bool m_active = false;
    halloween::cTimedSounds m_sounds;
    halloween::tEffects m_appearingEffects;
    halloween::tEffects m_mainEffects;
    float m_appearingDelay = 0.0f;
    float m_mainDelay = 0.0f;
    float m_mainTime = 0.0f;
    float m_mainElapsed = 0.0f;
};
