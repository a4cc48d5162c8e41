#pragma once

#include "Vector2.h"
#include "cMatrix.h"
#include "platform/particleKit.h"

#include <memory>
#include <string>
#include <vector>

// One running particle effect. A managed emitter belongs to the particle
// manager, which deletes it once it has finished; an external one belongs to
// its creator, who draws and deletes it, while the manager keeps advancing it.
//
// A play lasts at least one second and until its last particle has died;
// `loop` plays (-1 without end) are separated by a pause of `period` whole
// seconds (drawn at random below it when random is on).
class cEmitter {
public:
    enum : int { STATE_RUNNING = 0, STATE_WAITING = 1, STATE_HELD = 2 };

    // Without a kit emitter: draws and advances nothing.
    cEmitter();
    // `accelerates` null means true.
    cEmitter(std::unique_ptr<PyroParticles::IPyroParticleEmitter> kit, const Engine::Vector2* position,
             bool external, std::string name, const bool* accelerates);
    virtual ~cEmitter();
    cEmitter(const cEmitter&) = delete;
    cEmitter& operator=(const cEmitter&) = delete;

    // Advances by dt times the emitters' time scale, at most 0.3 s in one
    // step; answers isAlive. False at once while the emitter switch is off.
    virtual bool update(float dt);
    // A new play: running, age 0, the one-second timer, no particles.
    virtual void restart();
    // A negative layer draws them all.
    virtual void draw(int layer);
    // Throws "Not Implemented": device resources come back through the manager.
    virtual void reload();

    bool isAlive() const;
    // A point to follow at every update; null stops following.
    void setPosition(const Engine::Vector2* position);
    // The point followed, null when none.
    const Engine::Vector2* getPosition() const { return m_follow.get(); }
    // Places the effect through its transform at once.
    void moveTo(const Engine::Vector2& position);
    // Turns the transform (radians).
    void setAngle(float angle);
    // Radians handed to the effect's emission directions.
    void setRotation(float angle);
    void setLoop(int loops, float period, bool random);

    const std::string& getName() const { return m_name; }
    bool isExternal() const { return m_external; }
    bool accelerates() const { return m_accelerates; }
    int getParticleCount() const;
    PyroParticles::IPyroParticleEmitter* getKitEmitter() const { return m_kit.get(); }
    const cMatrix* getTransform() const { return m_transform.get(); }
    // Drops the kit emitter (its effect file is going away); the emitter
    // then shows nothing.
    void detachKit();

    // Readable and writable by owners: a caller may set STATE_HELD, in which
    // particles keep moving but none are emitted until a restart.
    int m_state = STATE_RUNNING;
    bool m_killed = false;
    float m_age = 0.0f;
    float m_timer = 1.0f;
    bool m_random = false;
    int m_loop = 1;
    int m_period = 0;

private:
    float pause() const;
    void applyTransform();

    std::unique_ptr<PyroParticles::IPyroParticleEmitter> m_kit;
    bool m_external = false;
    std::unique_ptr<cMatrix> m_transform;
    std::unique_ptr<Engine::Vector2> m_follow;
    std::string m_name;
    bool m_accelerates = true;
};

// Emitters alive that their creators own (not owned here).
extern std::vector<cEmitter*> g_externalEmitters;

// The switch and the scale every cEmitter::update applies (the mission sets
// them around its fixed steps).
void setEmittersTimeScale(bool enabled, float scale);
// Counters of the current frame: microseconds updating and drawing, particles
// advanced, draw calls.
void resetEmitterStatistics();
void getEmitterStatistics(int& updateMicroseconds, int& drawMicroseconds, int& particles, int& draws);
// Unlinks an emitter from g_externalEmitters (the last one takes its place).
void removeExternalEmitter(cEmitter* emitter);
