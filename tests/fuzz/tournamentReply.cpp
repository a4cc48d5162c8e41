// The score server's replies of arbitrary bytes read as the friends
// tournament reads them: the scores table and the running period.
#include "tournament/cServerScore.h"

#include "log.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        Engine::setLogSink([](std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    std::vector<char> body(data, data + size);
    cServerScore::tScores scores;
    if (cServerScore::readUsersScoreReply(body, scores))
        for (const auto& [id, score] : scores)
            (void)(id.size() + size_t(score));
    body.assign(data, data + size);
    cServerScore::tTournament tournament;
    if (cServerScore::readTournamentReply(body, tournament) && (tournament.first < 0 || tournament.second < 0.0f))
        __builtin_trap();
    return 0;
}
