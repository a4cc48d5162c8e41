#pragma once

#include "cCurlHttpTransport.h"
#include "cSingleton.h"
#include "cString.h"
#include "signals.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
struct sHttpRequest;
}

// What travels with a request: its kind, the caller's cookie, and the game
// time by which an answer must have come.
struct sScoreRequest {
    int kind = 0;
    int cookie = 0;
    float deadline = 0.0f;
    // Answered as failed when its deadline passed; the transport's late
    // completion only frees it.
    bool answered = false;
    // Handed to the transport, which will complete it.
    bool started = false;
};

// The client of the friends tournament's score server. Every request is
// answered once through its signal: with the server's data, or failed when
// the transport fails, the reply is no JSON, carries "errorCode", lacks a
// member or holds one of another type, or no reply came by the deadline.
class cServerScore : public Engine::cSingleton<cServerScore> {
public:
    enum eKind : int { KIND_UPDATE_SCORE = 0, KIND_USERS_SCORE = 1, KIND_TOURNAMENT_ID = 2, KIND_OTHER = 3 };
    using tScores = std::vector<std::pair<Engine::cString, int>>;
    using tTournament = std::pair<int, float>;

    // Game seconds a request may wait for its answer.
    static constexpr float kRequestDeadline = 30.0f;
    static constexpr long kConnectTimeout = 10;
    static constexpr long kLowSpeedTime = 20;
    // A reply larger than this is no score table of ours.
    static constexpr size_t kMaxReplySize = 1u << 20;

    // URLs from "game/survival_cfg.xml".
    cServerScore();
    // URLs given by kind.
    explicit cServerScore(std::map<int, std::string> urls);
    ~cServerScore() override;

    void updateScore(const Engine::cString& userId, int score, int cookie);
    // ids holds at least one id.
    void getUsersScore(const std::vector<Engine::cString>& ids, int shift, int cookie);
    void getTournamentId(int cookie);

    // Once per frame: delivers the answers that came and fails the overdue.
    void update(float dt);

    int getTournamentIdValue() const { return m_tournamentId; }
    float getSecondsToFinish() const { return m_secondsToFinish; }
    size_t getPendingCount() const { return m_pending.size(); }

    // A reply's body read as the protocol has it for its kind: false when it
    // is no JSON, carries "errorCode" or has another shape. The body may be
    // trimmed in place (the server's leading junk).
    static bool readUsersScoreReply(std::vector<char>& body, tScores& out);
    static bool readTournamentReply(std::vector<char>& body, tTournament& out);

    Engine::cSignal2<bool, intptr_t> m_onScoreUpdated;
    Engine::cSignal3<bool, const tScores&, intptr_t> m_onUsersScore;
    Engine::cSignal3<bool, const tTournament&, intptr_t> m_onTournamentId;

private:
    static void onRequestComplete(Engine::sHttpRequest* request, std::vector<char>* body, void* userData);
    void complete(sScoreRequest* record, std::vector<char>& body);
    void succeed(const sScoreRequest& record, std::vector<char>& body);
    void fail(const sScoreRequest& record);
    sScoreRequest* add(int kind, int cookie);
    void post(sScoreRequest* record, const std::vector<std::pair<std::string, std::string>>& fields);
    void readConfig();

    int m_tournamentId = 0;
    float m_secondsToFinish = 0.0f;
    float m_time = 0.0f;
    std::map<int, std::string> m_urls;
    std::list<std::unique_ptr<sScoreRequest>> m_pending;
    std::unique_ptr<Engine::cCurlHttpTransport> m_transport;
};
