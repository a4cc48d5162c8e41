#pragma once

// The shell's services on the recording device with the shipped data set
// read into memory (a case may replace a file before it starts), a player's
// game state and the world table.

#include "system/fontFixture.h"

#include "game/state/cGameState.h"
#include "game/world/cWorld.h"
#include "system/app/cApp.h"

#include "cStringManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace maptest {

class MapFixture : public testing::Test {
protected:
    MapFixture()
    {
        namespace fs = std::filesystem;
        const fs::path root = fs::path(QM_BUILD_DIR) / "data";
        for (const auto& entry : fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink)) {
            if (!entry.is_regular_file())
                continue;
            const std::string name = entry.path().lexically_relative(root).generic_string();
            if (name.rfind("music/", 0) == 0 || name.rfind("sounds/", 0) == 0)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            services.files.files[name] = std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
        }
        // The resource manager reads the atlases when it is made: anew over
        // the files now there.
        services.resources.reset();
        services.resources = std::make_unique<Engine::cResourceManager>();
        Engine::cTexture::registerKind(*services.resources);
    }
    void TearDown() override
    {
        m_state.reset();
        cApp::shutdown();
        m_strings.reset();
    }
    // The game state of a new player and the world table.
    void start()
    {
        m_strings = std::make_unique<Engine::cStringManager>();
        m_state = std::make_unique<cGameState>();
        cWorld::loadWorldTable();
    }
    void setMissionState(int world, int mission, int value)
    {
        char key[64];
        std::snprintf(key, sizeof key, "world_%d_mission_%d_state", world, mission);
        m_state->setInt(key, value);
    }
    void input()
    {
        services.inputService->update();
        cApp::update(0);
    }
    void tap(int x, int y)
    {
        services.input->cursorX = x;
        services.input->cursorY = y;
        services.press(x, y);
        step();
        services.release();
    }
    // One frame of input for whatever the case updates next.
    virtual void step() { input(); }

    fonttest::cFontServices services;
    std::unique_ptr<Engine::cStringManager> m_strings;
    std::unique_ptr<cGameState> m_state;
};

} // namespace maptest
