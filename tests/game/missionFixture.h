#pragma once

// The mission screen over the shipped data on the recording device: the
// build's data folder, a fresh player in a temporary user folder, the quad
// renderer at 800x600 and scripted keys. Missions are stepped with update as
// the shell would, with no window and no sound.

#include "system/shellFixture.h"

#include "game/cGame.h"
#include "game/cGameState.h"
#include "game/cTowersHierarchy.h"
#include "game/cWorld.h"
#include "system/gfxRenderer.h"

#include "cConstants.h"
#include "cFileManager.h"
#include "cGraphics.h"
#include "cInput.h"
#include "cProfile.h"
#include "cResourceManager.h"
#include "cSettings.h"
#include "log.h"
#include "mathUtils.h"
#include "resourceKinds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

class MissionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qm-mission-XXXXXX";
        m_user = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", m_user.c_str(), 1);
        m_previousSink =
            Engine::setLogSink([this](std::string_view, std::string_view line) { m_log.emplace_back(line); });
        m_graphics = std::make_unique<Engine::cGraphics>(std::make_unique<gfxtest::cFakeDisplay>(800, 600),
                                                         [](void*, const platform::PresentParams& p, std::string*) {
                                                             auto device =
                                                                 std::make_unique<platform::cRecordingDevice>();
                                                             device->reset(p);
                                                             return device;
                                                         });
        auto devices = std::make_unique<cHeldKeys>();
        m_keys = devices.get();
        m_input = std::make_unique<Engine::cInput>(std::move(devices));
        m_files = std::make_unique<Engine::cFileManager>(std::wstring(QM_BUILD_DIR L"/"), "pack");
        m_resources = std::make_unique<Engine::cResourceManager>();
        Engine::registerEngineResourceKinds(*m_resources);
        m_constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
        m_settings = std::make_unique<Engine::cSettings>("sys/settings.xml");
        gfxRenderer::getInstance()->init(5000, 800, 600);
        Engine::randomRaw(4242);
        m_state = std::make_unique<cGameState>();
        m_state->save();
        cWorld::loadWorldTable();
        m_tree = std::make_unique<cTowersHierarchy>(false);
        g_towersHierarchy = m_tree.get();
    }

    void TearDown() override
    {
        m_game.reset();
        g_towersHierarchy = nullptr;
        m_tree.reset();
        m_state.reset();
        cWorld::clearMissionIconConfigs();
        delete Engine::cProfile::getInstance();
        Engine::cProfile::setDefaultsCallback(nullptr);
        Engine::cProfile::clearProperties();
        gfxRenderer::destroyInstance();
        m_settings.reset();
        m_constants.reset();
        m_resources.reset();
        m_files.reset();
        m_input.reset();
        m_graphics.reset();
        Engine::setLogSink(m_previousSink);
        std::filesystem::remove_all(m_user);
    }

    // The screen built on world index `world`, mission `mission`.
    cGame& build(int world, int mission)
    {
        m_state->m_world = world;
        m_state->m_mission = mission;
        m_game = std::make_unique<cGame>();
        m_game->setWorldSeedSource([] { return 300; });
        m_game->prepare();
        while (!m_game->loadStep()) { }
        return *m_game;
    }

    // One frame: keys read, the screen updated and drawn.
    int frame(float dt = 1.0f / 60.0f)
    {
        m_input->update();
        const int result = m_game->update(dt);
        m_game->draw();
        // The frame ends as the shell ends it: nothing batched outlives it.
        gfxRenderer::getInstance()->flush();
        return result;
    }

    void key(int scanCode, bool down) { m_keys->held[scanCode & 255] = down ? 0x80 : 0; }

    bool logged(const std::string& text) const
    {
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::string m_user;
    std::vector<std::string> m_log;
    Engine::LogSink m_previousSink;
    std::unique_ptr<Engine::cGraphics> m_graphics;
    cHeldKeys* m_keys = nullptr;
    std::unique_ptr<Engine::cInput> m_input;
    std::unique_ptr<Engine::cFileManager> m_files;
    std::unique_ptr<Engine::cResourceManager> m_resources;
    std::unique_ptr<Engine::cConstants> m_constants;
    std::unique_ptr<Engine::cSettings> m_settings;
    std::unique_ptr<cGameState> m_state;
    std::unique_ptr<cTowersHierarchy> m_tree;
    std::unique_ptr<cGame> m_game;
};

} // namespace missiontest
