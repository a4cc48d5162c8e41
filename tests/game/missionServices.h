#pragma once

// What the mission screen stands on, made the way the shell makes it, over
// the build's data folder: a fresh player in a temporary user folder, the
// graphics owner (the recording device at 800x600 unless the caller brings
// its own, such as a GL window), scripted keys, the resource manager, the
// constants and settings, the quad renderer, the seeded random generator,
// the game state with the world table and the tower upgrade tree. No window
// of its own and no sound. The mission tests and the mission benchmark both
// start their missions here.

#include "system/shellFixture.h"

#include "game/mission/cGame.h"
#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/tutorials/cTutorial.h"
#include "game/tutorials/cTutorialManager.h"
#include "game/world/cWorld.h"
#include "system/render/gfxRenderer.h"

#include "cConstants.h"
#include "cFileManager.h"
#include "cGraphics.h"
#include "cInput.h"
#include "cProfile.h"
#include "cResourceManager.h"
#include "cSettings.h"
#include "mathUtils.h"
#include "resourceKinds.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace missiontest {

// Scripted input whose keys are held down until released.
class cHeldKeys : public shelltest::cScriptedDevices {
public:
    uint8_t held[256] = {};
    void readKeyboardState(uint8_t* state) override
    {
        for (int i = 0; i < 256; ++i)
            state[i] = held[i];
    }
};

inline std::unique_ptr<Engine::cGraphics> makeRecordingGraphics()
{
    return std::make_unique<Engine::cGraphics>(std::make_unique<gfxtest::cFakeDisplay>(800, 600),
                                               [](void*, const platform::PresentParams& p, std::string*) {
                                                   auto device = std::make_unique<platform::cRecordingDevice>();
                                                   device->reset(p);
                                                   return device;
                                               });
}

// Services are made in the shell's order and taken down in reverse; the
// mission screen, when built here, goes first.
class cMissionServices {
public:
    using tGraphicsFactory = std::function<std::unique_ptr<Engine::cGraphics>()>;

    explicit cMissionServices(const tGraphicsFactory& makeGraphics = &makeRecordingGraphics, int width = 800,
                              int height = 600)
    {
        char pattern[] = "/tmp/qm-mission-XXXXXX";
        user = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", user.c_str(), 1);
        graphics = makeGraphics();
        auto devices = std::make_unique<cHeldKeys>();
        keys = devices.get();
        input = std::make_unique<Engine::cInput>(std::move(devices));
        files = std::make_unique<Engine::cFileManager>(std::wstring(QM_BUILD_DIR L"/"), "pack");
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::registerEngineResourceKinds(*resources);
        constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
        settings = std::make_unique<Engine::cSettings>("sys/settings.xml");
        gfxRenderer::getInstance()->init(5000, width, height);
        Engine::randomRaw(4242);
        state = std::make_unique<cGameState>();
        state->save();
        // A player who has been through the first-steps lessons: the repair
        // and upgrade lessons would pause the mission to point at a tower.
        state->setInt(getProfileKey(KEY_TUTORIAL_SHOWN), (1 << cTutorial::kTypeCount) - 1);
        state->getTutorialManager()->load();
        cWorld::loadWorldTable();
        tree = std::make_unique<cTowersHierarchy>(false);
        g_towersHierarchy = tree.get();
    }

    ~cMissionServices()
    {
        game.reset();
        g_towersHierarchy = nullptr;
        tree.reset();
        state.reset();
        cWorld::clearMissionIconConfigs();
        delete Engine::cProfile::getInstance();
        Engine::cProfile::setDefaultsCallback(nullptr);
        Engine::cProfile::clearProperties();
        gfxRenderer::destroyInstance();
        settings.reset();
        constants.reset();
        resources.reset();
        files.reset();
        input.reset();
        graphics.reset();
        std::filesystem::remove_all(user);
    }

    cMissionServices(const cMissionServices&) = delete;
    cMissionServices& operator=(const cMissionServices&) = delete;

    // The screen built on world index `world`, mission `mission`.
    cGame& build(int world, int mission)
    {
        state->m_world = world;
        state->m_mission = mission;
        game = std::make_unique<cGame>();
        game->setWorldSeedSource([] { return 300; });
        game->prepare();
        while (!game->loadStep()) { }
        return *game;
    }

    // The shell's update of one frame: keys read, then the screen.
    int update(float dt)
    {
        input->update();
        return game->update(dt);
    }

    // The shell's drawing of one frame: nothing batched outlives it.
    void draw()
    {
        game->draw();
        gfxRenderer::getInstance()->flush();
    }

    std::string user;
    std::unique_ptr<Engine::cGraphics> graphics;
    cHeldKeys* keys = nullptr;
    std::unique_ptr<Engine::cInput> input;
    std::unique_ptr<Engine::cFileManager> files;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<Engine::cConstants> constants;
    std::unique_ptr<Engine::cSettings> settings;
    std::unique_ptr<cGameState> state;
    std::unique_ptr<cTowersHierarchy> tree;
    std::unique_ptr<cGame> game;
};

} // namespace missiontest
