#pragma once

// The mission screen over the shipped data on the recording device: the
// build's data folder, a fresh player in a temporary user folder, the quad
// renderer at 800x600 and scripted keys. Missions are stepped with update as
// the shell would, with no window and no sound.

#include "missionServices.h"

#include "log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace missiontest {

class MissionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousSink =
            Engine::setLogSink([this](std::string_view, std::string_view line) { m_log.emplace_back(line); });
        m_services = std::make_unique<cMissionServices>();
        m_keys = m_services->keys;
        m_input = m_services->input.get();
        m_state = m_services->state.get();
    }

    void TearDown() override
    {
        m_game.reset();
        m_services.reset();
        Engine::setLogSink(m_previousSink);
    }

    // Everything made anew, as at the start of the test: a fresh player, the
    // random generator seeded again, no mission.
    void restartServices()
    {
        m_game.reset();
        m_services.reset();
        m_services = std::make_unique<cMissionServices>();
        m_keys = m_services->keys;
        m_input = m_services->input.get();
        m_state = m_services->state.get();
    }

    // The screen built on world index `world`, mission `mission`.
    cGame& build(int world, int mission)
    {
        m_game.reset();
        m_services->build(world, mission);
        m_game = std::move(m_services->game);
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

    // As the keyboard reports it: the change, and the state it leaves.
    void key(int scanCode, bool down)
    {
        m_keys->held[scanCode & 255] = down ? 0x80 : 0;
        m_keys->keyboard.push_back({scanCode & 255, down});
    }

    bool logged(const std::string& text) const
    {
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> m_log;
    Engine::LogSink m_previousSink;
    std::unique_ptr<cMissionServices> m_services;
    cHeldKeys* m_keys = nullptr;
    Engine::cInput* m_input = nullptr;
    cGameState* m_state = nullptr;
    std::unique_ptr<cGame> m_game;
};

} // namespace missiontest
