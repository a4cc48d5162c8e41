#pragma once

// The survival pieces over the shipped data on the recording device (see
// the map's fixture): the player's game state, the tournament manager with
// a settable clock, and the offline social network, logged in on demand.

#include "map/mapFixture.h"

#include "social/cFacebookComponent.h"
#include "tournament/cSurvivalFBDelegate.h"
#include "tournament/cTournamentEventManager.h"

#include "cProfile.h"
#include "cWebTexture.h"
#include "log.h"

#include <string>
#include <vector>

namespace survivaltest {

class SurvivalFixture : public maptest::MapFixture {
protected:
    SurvivalFixture()
    {
        Engine::cWebTexture::registerKind(*services.resources);
        m_previousSink =
            Engine::setLogSink([this](std::string_view, std::string_view line) { m_log.emplace_back(line); });
    }
    ~SurvivalFixture() override { Engine::setLogSink(m_previousSink); }
    void TearDown() override
    {
        m_manager.reset();
        m_social.reset();
        MapFixture::TearDown();
        cGameState::deleteProfile();
        Engine::cProfile::clearProperties();
    }
    void startTournament()
    {
        start();
        m_state->save();
        m_manager = std::make_unique<cTournamentEventManager>();
        m_manager->setClock([this] { return m_now; });
        m_manager->setNotificationSink([this](const sTournamentNotification& note) { m_notes.push_back(note); });
    }
    void login()
    {
        if (!m_social)
            m_social = createFacebookComponent(new cSurvivalFBDelegate());
        cFacebookComponent::login(nullptr, 0);
    }
    // The ranking as the score server would answer it: the player and
    // `friends` friends with their scores.
    void setRanking(const std::vector<std::pair<std::string, int>>& entries, const std::string& playerId)
    {
        m_manager->setPlayer(sFacebookUser(sFacebookUser::TYPE_KNOWN, playerId, "Player " + playerId, "", ""));
        m_manager->scores().clear();
        m_manager->users().clear();
        for (const auto& [id, score] : entries) {
            m_manager->scores()[id] = score;
            m_manager->users()[id] = sFacebookUser(sFacebookUser::TYPE_KNOWN, id, "Friend " + id, "", "");
        }
    }
    bool logged(const std::string& text) const
    {
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    int64_t m_now = 1798718400; // 2026-12-31 12:00 UTC
    std::unique_ptr<cFacebookComponent> m_social;
    std::unique_ptr<cTournamentEventManager> m_manager;
    std::vector<sTournamentNotification> m_notes;
    std::vector<std::string> m_log;
    Engine::LogSink m_previousSink;
};

} // namespace survivaltest
