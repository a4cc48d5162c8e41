/*
 * Runs a mission's waves on one shared clock and draws the scenery and base around them.
 * readObjects() fills the scenery and empties the wave list, so waves are added after it;
 * startWave() then picks the current one and update() advances it together with earlier waves that
 * are still sending. The scaling methods change a wave's groups, not units already on the field.
 * Only the base's level is saved and loaded here.
 */
#include "cMissionManager.h"

#include "cBox.h"
#include "cWave.h"
#include "game/state/cGameState.h"
#include "iWaveHost.h"
#include "levelFile.h"

#include "iFile.h"
#include "iXML.h"
#include "system/effects/cBackground.h"
#include "system/render/gfxAnimation.h"

#include <cmath>
#include <cstring>

namespace {

// Survival waves are made one ahead of the wave played; a wave number past
// this is refused rather than generated.
const int kMaxWaves = 100000;

bool isSurvival()
{
    const cGameState* state = cGameState::getInstance();
    return state && state->isSurvivalMode();
}

} // namespace

cMissionManager::cMissionManager() : m_box(std::make_unique<cBox>()), m_particles(std::make_unique<cBackground>())
{
}

cMissionManager::~cMissionManager() = default;

void cMissionManager::clear()
{
    m_waves.clear();
    m_prototypes.clear();
    m_placements.clear();
}

void cMissionManager::readObjects(const Engine::iXML& background, const Vector2& offset)
{
    clear();
    Engine::iXML* list = nullptr;
    if (background.getChild("objectslist", list) && list) {
        for (int i = 0; i < list->getChildCount(); ++i) {
            Engine::iXML* node = nullptr;
            if (!list->getChildAt(i, node) || !node)
                continue;
            auto prototype = std::make_unique<gfxAnimation2>(node);
            prototype->setPosition(*prototype->getPosition() + offset);
            prototype->setPlaying(true);
            m_prototypes.push_back(std::move(prototype));
        }
    }
    Engine::iXML* objects = nullptr;
    if (background.getChild("objects", objects) && objects) {
        for (int i = 0; i < objects->getChildCount(); ++i) {
            Engine::iXML* node = nullptr;
            if (!objects->getChildAt(i, node) || !node)
                continue;
            // A placement holds only an id and a position; the id is mapped to a prototype when it
            // is used, so several placements can share one animation and show the same frame.
            sPlacement placement;
            levelFile::readUInt(*node, "id", placement.id);
            levelFile::readPoint(*node, "position", placement.position);
            placement.position += offset;
            m_placements.push_back(placement);
        }
    }
    m_box->load(background, offset);
}

int cMissionManager::getPlacementPrototype(size_t placement) const
{
    // Placements over an empty list show nothing (no modulo by zero).
    if (placement >= m_placements.size() || m_prototypes.empty())
        return -1;
    // Ids beyond the list wrap around: id 7 with 3 prototypes gives index 1.
    return int(m_placements[placement].id % m_prototypes.size());
}

void cMissionManager::addWave(std::unique_ptr<cWave> wave)
{
    if (wave)
        m_waves.push_back(std::move(wave));
}

cWave* cMissionManager::getWave(int n) const
{
    if (n < 0 || size_t(n) >= m_waves.size())
        return nullptr;
    return m_waves[size_t(n)].get();
}

void cMissionManager::startWave(int n)
{
    // The empty check also protects the modulo and the back() call below.
    if (m_waves.empty() || n < 0 || n >= kMaxWaves)
        return;
    const bool survival = isSurvival();
    // Ordinary missions repeat their waves, so wave 12 of a list of 10 plays index 2. Survival
    // keeps the number and extends the list instead.
    m_currentWave = survival ? n : n % int(m_waves.size());
    if (survival) {
        // Each new wave is generated from the last one, so gaps are filled in order. Starting wave
        // 9 with 10 waves adds one, which lets nextWaveHas() look ahead.
        while (int(m_waves.size()) <= m_currentWave + 1)
            m_waves.push_back(m_generator.nextWave(*m_waves.back()));
    }
    cWave& wave = *m_waves[size_t(m_currentWave)];
    // On an empty field the clock restarts at zero. While units remain it keeps running and the
    // wave starts at the current reading, since earlier waves may still be sending by that same
    // clock.
    if (!m_host || !m_host->hasUnits()) {
        wave.reset(0.0f, m_host);
        m_waveClock = 0.0f;
        m_currentWaveDone = false;
    } else {
        wave.reset(m_waveClock, m_host);
    }
    wave.setSending(true);
    if (m_host)
        m_host->resetEntryMarkers();
}

void cMissionManager::update(float dt)
{
    // With no valid current wave, the base and scenery animations stand still too.
    if (m_currentWave < 0 || size_t(m_currentWave) >= m_waves.size())
        return;
    m_box->update(dt);
    m_particles->update(dt);
    for (auto& prototype : m_prototypes)
        prototype->update(dt);
    m_waveClock += dt;
    m_currentWaveDone = m_waves[size_t(m_currentWave)]->update(m_waveClock, m_host);
    // Walks back from the current wave and stops at the first one no longer sending; a wave still
    // sending behind that one is not reached. Results of earlier waves are ignored, so
    // m_currentWaveDone speaks for the current wave alone.
    for (int i = m_currentWave - 1; i >= 0; --i) {
        cWave& earlier = *m_waves[size_t(i)];
        if (!earlier.isSending())
            break;
        earlier.update(m_waveClock, m_host);
    }
}

void cMissionManager::draw()
{
    m_particles->draw();
    m_box->draw();
    for (const sPlacement& placement : m_placements) {
        if (m_prototypes.empty())
            break;
        gfxAnimation2& prototype = *m_prototypes[placement.id % m_prototypes.size()];
        prototype.drawAt(placement.position.x, placement.position.y);
    }
}

void cMissionManager::setColor(uint32_t argb)
{
    for (auto& prototype : m_prototypes)
        prototype->setColor(argb);
    m_box->setColor(argb);
}

bool cMissionManager::nextWaveHas(int movementClass) const
{
    // Past the last wave getWave() gives null and the answer is false; this does not wrap around
    // as startWave() does.
    const cWave* next = getWave(m_currentWave + 1);
    return next && next->has(movementClass);
}

void cMissionManager::scaleCurrentWave(float healthFactor, float speedFactor)
{
    cWave* wave = getWave(m_currentWave);
    if (!wave)
        return;
    for (sWaveUnits& group : wave->getGroups()) {
        // The factors multiply what is already there, so repeated calls add up: 1.5 applied twice
        // gives 2.25.
        group.factors.health *= healthFactor;
        group.factors.speedMove *= speedFactor;
    }
}

void cMissionManager::scaleAndTintCurrentWave(float healthFactor, float speedFactor, uint32_t argb)
{
    scaleCurrentWave(healthFactor, speedFactor);
    if (cWave* wave = getWave(m_currentWave))
        for (sWaveUnits& group : wave->getGroups())
            group.color = argb;
}

bool cMissionManager::save(Engine::iFile* file)
{
    if (!file)
        return false;
    const float level = m_box->getLevel();
    // The level is written as the float's four raw bytes, which load() reads back the same way.
    return file->write(&level, 4) == 4;
}

bool cMissionManager::load(Engine::iFile* file)
{
    if (!file)
        return false;
    float level = 0.0f;
    // A short read or a NaN or infinite value is refused before the base is touched.
    if (file->read(&level, 4) != 4 || !std::isfinite(level))
        return false;
    // Going through setLevel() means a loaded level below the present one can start the blinking.
    m_box->setLevel(level);
    return true;
}
