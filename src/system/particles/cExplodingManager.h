#pragma once

#include "Vector2.h"
#include "cEmitter.h"
#include "platform/particleKit.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class iRenderDevice;
}
namespace PyroParticles {
class CGraphicsDevice_D3D8;
}
class PyroBitmapsFileLoader;
class iParticleRenderHost;
class cDirectRenderHost;

// One entry of the particle catalogue.
struct sParticlePrototype {
    std::unique_ptr<PyroParticles::IPyroFile> m_file; // loaded on first use
    Engine::Vector2 m_position;                      // where an emitter goes when the caller gives no point
    Engine::Vector2 m_offset;                        // handed to every new kit emitter
    int m_loop = 1;                                  // -1 without end
    float m_period = 0.0f;                           // pause between plays
    bool m_random = false;
    std::string m_name;
    std::string m_filename;
    bool m_withoutAcceleration = false;
    int m_loadFailures = 0;
};

// How the manager is put together. Defaults: the engine graphics owner's
// device (none: effects are simulated but not drawn), a host that sets states
// straight on it, the full catalogue, no speed-up.
struct sParticleSetup {
    platform::iRenderDevice* device = nullptr;
    iParticleRenderHost* host = nullptr;
    // 0 chooses the simplified catalogue.
    int performanceLevel = 2;
    // The game's speed-up factor while speed-up is on, else 0 or 1.
    std::function<int()> speedUpFactor;
};

// Plays every particle effect of the game. Effects are named in the catalogue
// "particles/particles.xml" (or "particlesSimplified/particles.xml" at the
// lowest performance level); an effect's file is read on its first spawn.
// If the kit does not start, or an effect file is missing or broken, the
// reason is logged and spawning that effect answers null: callers test for it.
class cExplodingManager {
public:
    cExplodingManager();
    explicit cExplodingManager(const sParticleSetup& setup);
    virtual ~cExplodingManager();
    cExplodingManager(const cExplodingManager&) = delete;
    cExplodingManager& operator=(const cExplodingManager&) = delete;

    // A managed emitter (the manager keeps it), or null.
    cEmitter* spawn(const char* name, const Engine::Vector2* position, bool force);
    // A caller-owned emitter, advanced by the manager until the caller deletes
    // it, or null; refused below 20 frames per second unless forced.
    cEmitter* spawnExternal(const char* name, const Engine::Vector2* position, bool force);
    // Advances managed and external emitters; deletes the managed ones that
    // finished. dt 0 does nothing at all.
    void update(float dt);
    void drawAll();
    // Deletes one managed emitter; others are left alone.
    void destroyEmitter(cEmitter* emitter);
    void clear();
    // Makes every loaded effect's device resources again (after a reset).
    void reload();
    // Draws the particle quads the kit has queued.
    void flushKit();
    // Whether a queued particle quad overlaps the rectangle (true without a kit).
    bool isKitPendingOver(float left, float top, float right, float bottom) const;
    // Particles of both blends batched where they do not overlap (on), or
    // drawn at every change of blend in issue order (off: plain drawing).
    void setMergeBlends(bool merge);
    sParticlePrototype* findPrototype(const char* name);
    void dumpEmitters() const;

    bool isKitRunning() const { return m_library != nullptr; }
    int getParticleTotal() const { return m_particleTotal; }
    int getMaxParticles() const { return m_maxParticles; }
    size_t getManagedCount() const { return m_emitters.size(); }
    size_t getCatalogueSize() const { return m_catalogue.size(); }
    // Names in the catalogue, in order.
    std::vector<std::string> getEffectNames() const;
    PyroParticles::IPyroParticleLibrary* getLibrary() const { return m_library.get(); }
    iParticleRenderHost* getHost() const { return m_host; }

private:
    void start(const sParticleSetup& setup);
    void loadCatalogue(int performanceLevel);
    cEmitter* createEmitter(sParticlePrototype& prototype, const Engine::Vector2* position, bool managed);
    float emitterStep(const cEmitter& emitter, float dt, int speedUp) const;

    std::unique_ptr<cDirectRenderHost> m_ownHost;
    iParticleRenderHost* m_host = nullptr;
    std::unique_ptr<PyroParticles::CGraphicsDevice_D3D8> m_device;
    std::unique_ptr<PyroBitmapsFileLoader> m_loader;
    std::unique_ptr<PyroParticles::IPyroParticleLibrary> m_library;
    std::vector<std::unique_ptr<cEmitter>> m_emitters;
    int m_maxParticles = -1;
    int m_particleTotal = 0;
    std::map<std::string, std::unique_ptr<sParticlePrototype>> m_catalogue;
    std::function<int()> m_speedUpFactor;
};

// The game's particle manager, owned by the application shell.
extern cExplodingManager* g_explodingManager;
