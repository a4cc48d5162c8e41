// A level file of arbitrary bytes loaded the way the mission screen loads
// one: the world selected, each mission checked and loaded, its waves started
// and stepped, survival templates drawn; then the checks the mission selector
// asks for.
#include "game/state/cGameConfig.h"
#include "game/world/cWorld.h"
#include "game/world/iWaveHost.h"
#include "support/memoryFileManager.h"

#include "cResourceManager.h"
#include "log.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Both worlds in the table below use this path, so the input serves as the level of either.
const char kLevel[] = "game/levels/world_0.xml";

class cFuzzHost : public iWaveHost {
public:
    // The place in the list is the kind: "car" gives 2, and a name not listed gives -1.
    int getUnitKind(const std::string& unitId) const override
    {
        static const char* ids[] = {"soldier", "truck", "car", "tank_light", "tank_heavy", "carrier",
            "fighter", "airship", "bomber", "prize"};
        for (int kind = 0; kind < 10; ++kind)
            if (unitId == ids[kind])
                return kind;
        return -1;
    }
    // Only kinds 0 and 6 have a name, matching their places in the list above; the rest give an
    // empty id, which the world must accept.
    std::string getUnitId(int kind) const override { return kind == 0 ? "soldier" : kind == 6 ? "fighter" : ""; }
    int getMovementClass(int kind) const override { return kind % 3; }
    // The sum of spawned kinds only serves to vary hasUnits, which is true while it is odd: a
    // truck (1) makes it true, and a light tank (3) after it brings the sum to 4 and makes it
    // false.
    void spawnUnit(const sWaveUnits& group) override { spawned += group.kind; }
    bool hasUnits() const override { return (spawned & 1) != 0; }
    void showEntryMarker(uint32_t, bool) override {}
    void resetEntryMarkers() override {}
    void playSound(const char*) override {}
    int spawned = 0;
};

struct sServices {
    testsupport::cMemoryFileManager files;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<cGameConfig> config;
};

// Built on the first call and never deleted, so nothing is torn down at exit. The file contents
// are in place before the resource manager and config are made, and the config before the world
// table is loaded from it.
sServices& services()
{
    static sServices* s = [] {
        Engine::setLogSink([](std::string_view, std::string_view) {});
        auto* made = new sServices;
        auto text = [](const std::string& t) { return std::vector<uint8_t>(t.begin(), t.end()); };
        made->files.files["game/game_configs.xml"] =
            text(R"(<c><worlds><world world_number="0"/><world world_number="300"/></worlds></c>)");
        made->files.files["game/worlds.xml"] = text(R"(<w><cell rect="0 0 66 66" frames="3" cell_size="64"/><worlds>
            <world world_number="0" path="game/levels/world_0.xml"/><world world_number="300" path="game/levels/world_0.xml"/>
            </worlds></w>)");
        // A mask of 16 * 12 = 192 bytes, all 1, for levels that name this file.
        made->files.files["game/levels/m.mask"] = std::vector<uint8_t>(16 * 12, 1);
        made->resources = std::make_unique<Engine::cResourceManager>();
        made->config = std::make_unique<cGameConfig>(nullptr);
        cWorld::loadWorldTable(made->config.get());
        return made;
    }();
    return *s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sServices& s = services();
    // Replaces the previous input's level before the new world is made, so selectWorld finds these
    // bytes.
    s.files.files[kLevel] = std::vector<uint8_t>(data, data + size);
    cFuzzHost host;
    {
        cWorld world;
        world.setHost(&host);
        // A fixed seed lets the same input play out the same way again.
        world.setSeedSource([] { return 1; });
        if (world.selectWorld(0, true)) {
            for (int m = 0; m < 3 && m < world.getMissionCount(); ++m) {
                // Asked before loading and with the answer ignored, so the check also runs on
                // missions that loadMission then refuses.
                cWorld::isMissionPlayable(0, m);
                if (!world.loadMission(m))
                    continue;
                for (int n = 0; n < 3; ++n) {
                    // Waves 0 to 2 are started whether or not the level has them. Each gets 40
                    // steps of 0.25, so 10 seconds of game time.
                    world.startWave(n);
                    for (int i = 0; i < 40; ++i)
                        world.update(0.25f);
                }
                Vector2 point(100, 100);
                world.isPlaceable(point);
                world.snapToPlace(point);
                world.updateBaseState();
            }
        }
    }
    return 0;
}
