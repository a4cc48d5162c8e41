#pragma once

#include "halloweenEffects.h"

#include "game/mission/iHalloweenParts.h"

namespace Engine {
class iXML;
}

// A harmful timed effect of the Halloween mission, the price of declining
// the evil's bubble: the twin of the amenities. Node keys shared by all:
// "appearing_pyro" (effect children at the screen centre, attributes
// "appearing_delay" and "appearing_time") and "sounds".
class cNastyBase : public iMissionEffect {
public:
    cNastyBase() = default;
    ~cNastyBase() override = default;
    cNastyBase(const cNastyBase&) = delete;
    cNastyBase& operator=(const cNastyBase&) = delete;

    virtual void draw() {}
    virtual void update(float) {}
    bool isApplicable() override { return true; }
    void start() override { m_active = true; }
    virtual void stop() {}
    virtual void pause() { m_paused = true; }
    virtual void resume() { m_paused = false; }
    virtual bool loadParams(Engine::iXML* node);

    bool isActive() const { return m_active; }

protected:
    void drawAppearing(const halloween::tEffects* extra = nullptr) const;

    bool m_paused = false;
    bool m_active = false;
    halloween::cTimedSounds m_sounds;
    halloween::tEffects m_appearingEffects;
    halloween::tEffects m_mainEffects;
    float m_appearingDelay = 0.0f;
    float m_appearingTime = 0.0f;
    float m_appearingElapsed = 0.0f;
    float m_mainDelay = 0.0f;
    float m_mainTime = 0.0f;
    float m_mainElapsed = 0.0f;
};
