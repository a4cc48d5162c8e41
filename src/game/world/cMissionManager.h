#pragma once

#include "cSurvivalWaveGenerator.h"
#include "game/state/iSerializable.h"

#include "Vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {
class iXML;
}
class cBackground;
class cBox;
class cWave;
class gfxAnimation2;
class iWaveHost;

// What a mission adds to the world besides paths and tower places: its waves
// and the wave clock, the decoration objects, the background particles, the
// base box and the survival wave generator. The world makes a new one for every mission it loads.
//
// The wave clock runs from the start of the current wave; a wave started
// while units of the last one still walk keeps the clock, so that the groups
// of the earlier waves still being sent keep their times.
class cMissionManager : public iSerializable {
public:
    cMissionManager();
    virtual ~cMissionManager();

    // Not owned; spawning, unit kinds, markers and sounds go through it.
    void setHost(iWaveHost* host) { m_host = host; }
    iWaveHost* getHost() const { return m_host; }

    // Empties the manager (waves included), then reads the decoration
    // prototypes ("objectslist"), their placements ("objects") and the base
    // box from a mission's background node, moved by the offset.
    void readObjects(const Engine::iXML& background, const Vector2& offset);
    void clear();

    void addWave(std::unique_ptr<cWave> wave);
    // Makes wave n current (n modulo the wave count outside survival; in
    // survival, waves are generated so that the one after n exists) and
    // schedules it: from clock 0 on an empty field, else from the present
    // clock. Nothing happens without waves.
    void startWave(int n);
    // Advances the base box, the decorations and the wave clock, and sends
    // what the current wave and the earlier ones still sending have due.
    void update(float dt);
    void draw();
    void setColor(uint32_t argb);

    bool nextWaveHas(int movementClass) const;
    void scaleCurrentWave(float healthFactor, float speedFactor);
    void scaleAndTintCurrentWave(float healthFactor, float speedFactor, uint32_t argb);

    int getWaveCount() const { return int(m_waves.size()); }
    int getCurrentWave() const { return m_currentWave; }
    float getWaveClock() const { return m_waveClock; }
    bool isCurrentWaveDone() const { return m_currentWaveDone; }
    cWave* getWave(int n) const;
    cBox& getBox() { return *m_box; }
    cBackground& getBackgroundParticles() { return *m_particles; }
    cSurvivalWaveGenerator& getSurvivalGenerator() { return m_generator; }
    size_t getPrototypeCount() const { return m_prototypes.size(); }
    size_t getPlacementCount() const { return m_placements.size(); }
    // The prototype index a placement shows, -1 for none.
    int getPlacementPrototype(size_t placement) const;

    // One 4-byte float: the base box's level.
    bool save(Engine::iFile* file) override;
    bool load(Engine::iFile* file) override;

private:
    struct sPlacement {
        uint32_t id = 0;
        Vector2 position;
    };

    int m_currentWave = 0;
    float m_waveClock = 0.0f;
    bool m_currentWaveDone = true;
    std::vector<std::unique_ptr<gfxAnimation2>> m_prototypes;
    std::vector<sPlacement> m_placements;
    std::vector<std::unique_ptr<cWave>> m_waves;
    std::unique_ptr<cBox> m_box;
    std::unique_ptr<cBackground> m_particles;
    cSurvivalWaveGenerator m_generator;
    iWaveHost* m_host = nullptr;
};
