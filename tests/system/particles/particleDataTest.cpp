// The shipped particle data: every effect of both catalogues loads through
// the real readers, finds its sprites in the atlas and plays.
#include "system/particleFixtures.h"

#include "particleSprites.h"
#include "system/particles/cDirectRenderHost.h"
#include "system/particles/cExplodingManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace particletest;

namespace {

void loadFolder(testsupport::cMemoryFileManager& files, const std::string& folder)
{
    const std::filesystem::path root = std::filesystem::path(QM_SOURCE_DIR) / "data";
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
        if (entry.path().extension() == ".atlas")
            continue; // made at build time; the test makes its own below
        std::ifstream in(entry.path(), std::ios::binary);
        files.files[folder + "/" + entry.path().filename().string()] =
            std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
}

// Both shipped catalogues, with an atlas of our own sprites.
void loadShippedParticles(testsupport::cMemoryFileManager& files)
{
    loadFolder(files, "particles");
    loadFolder(files, "particlesSimplified");
    files.files["particles/particles.atlas"] = particlesprites::makeAtlas();
}

// The game's manager at one performance level, drawing on a recording device.
struct sShippedManager {
    platform::cRecordingDevice device;
    cDirectRenderHost host{device};
    std::unique_ptr<cExplodingManager> manager;

    explicit sShippedManager(int level)
    {
        sParticleSetup setup;
        setup.device = &device;
        setup.host = &host;
        setup.performanceLevel = level;
        manager = std::make_unique<cExplodingManager>(setup);
    }
};

TEST(ParticleData, EveryCatalogueEffectLoadsAndPlays)
{
    testsupport::cMemoryFileManager files;
    loadShippedParticles(files);

    for (int level : {2, 0}) {
        SCOPED_TRACE(level);
        cLogLines log;
        sShippedManager shipped(level);
        cExplodingManager& manager = *shipped.manager;
        platform::cRecordingDevice& device = shipped.device;
        ASSERT_GT(manager.getCatalogueSize(), 30u);
        std::vector<std::unique_ptr<cEmitter>> owned;
        for (const std::string& name : manager.getEffectNames()) {
            SCOPED_TRACE(name);
            owned.emplace_back(manager.spawnExternal(name.c_str(), nullptr, true));
            ASSERT_NE(owned.back(), nullptr);
            ASSERT_NE(manager.spawn(name.c_str(), nullptr, true), nullptr);
        }
        int most = 0;
        for (int i = 0; i < 90; ++i) {
            manager.update(1.0f / 30);
            most = std::max(most, manager.getParticleTotal());
        }
        EXPECT_GT(most, 500);
        EXPECT_LT(most, 20000);
        device.clearCalls();
        manager.drawAll();
        for (auto& e : owned)
            e->draw(-1);
        manager.flushKit();
        EXPECT_GT(device.count("drawIndexed"), 5u);
        for (const auto& line : log.lines)
            ADD_FAILURE() << line;
    }
}

// The effects the game spawns by a fixed name: a missing one is an effect
// nobody sees and a warning at every spawn. Both catalogues hold them.
TEST(ParticleData, EffectsSpawnedByNameAreInBothCatalogues)
{
    testsupport::cMemoryFileManager files;
    loadShippedParticles(files);
    for (int level : {2, 0}) {
        SCOPED_TRACE(level);
        sShippedManager shipped(level);
        const std::vector<std::string> names = shipped.manager->getEffectNames();
        for (const char* name : {"hard_experience", "next_mission_count_effect", "box_exploding", "base_wave",
                                 "autorepair_tower", "exploding_soldier", "parts_soldier_additional"})
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}

} // namespace
