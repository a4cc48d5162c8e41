// The score server's client against the server we ship and against small
// servers that answer badly or not at all: every request gets one answer,
// a failed one for anything that is not the protocol.
#include "scoreServerProcess.h"

#include "game/gameFixture.h"
#include "net/localHttpServer.h"

#include "tournament/cServerScore.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using testnet::cLocalHttpServer;
using tournamenttest::cScoreServerProcess;

namespace {

// Collects the client's callbacks in one list, in the order they arrive. The kind uses the same
// numbers as the keys of the address map: 0 for a score update, 1 for users' scores, 2 for the
// tournament. Fields that a kind does not deliver stay empty, so tests can tell answers apart by
// kind and cookie without relying on their order.
struct sAnswers {
    struct sAnswer {
        int kind = 0;
        bool ok = false;
        intptr_t cookie = 0;
        cServerScore::tScores scores;
        cServerScore::tTournament tournament{};
    };
    std::vector<sAnswer> list;

    void onScore(bool ok, intptr_t cookie, int) { list.push_back({0, ok, cookie, {}, {}}); }
    void onUsers(bool ok, const cServerScore::tScores& scores, intptr_t cookie, int)
    {
        list.push_back({1, ok, cookie, scores, {}});
    }
    void onTournament(bool ok, const cServerScore::tTournament& tournament, intptr_t cookie, int)
    {
        list.push_back({2, ok, cookie, {}, tournament});
    }
    // Comes before the first update in each test, since an answer delivered earlier would not be
    // recorded.
    void listen(cServerScore& client)
    {
        client.m_onScoreUpdated.connect(this, &sAnswers::onScore, 0);
        client.m_onUsersScore.connect(this, &sAnswers::onUsers, 0);
        client.m_onTournamentId.connect(this, &sAnswers::onTournament, 0);
    }
};

// Steps the client until the answers came or a generous limit passed, then a
// few more times so that a second answer would show.
void pump(cServerScore& client, sAnswers& answers, size_t expected)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (answers.list.size() < expected && std::chrono::steady_clock::now() < limit) {
        // Steps of zero keep the client's game time still, so a request cannot reach its deadline
        // here. Only the real-time limit above ends a wait for an answer that does not come.
        client.update(0.0f);
        // Gives the server and the network time to work between steps instead of spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 5; ++i)
        client.update(0.0f);
}

// Gives the client an address for each of the three kinds, all on the one server.
std::map<int, std::string> urlsOf(const cScoreServerProcess& server)
{
    return {{0, server.url("UpdateScore")}, {1, server.url("GetUsersScore")}, {2, server.url("GetTournamentId")}};
}

TEST(ServerScore, SendsRanksAndReadsPeriodsOfTheRealServer)
{
    cScoreServerProcess server;
    ASSERT_TRUE(server.running());
    cServerScore client(urlsOf(server));
    sAnswers answers;
    answers.listen(client);

    client.updateScore("a", 300, 11);
    client.updateScore("b", 300, 12);
    client.updateScore("p", 200, 13);
    // A lower score after a higher one: 200 must stay the stored best for p.
    client.updateScore("p", 150, 14);
    // All four updates must be answered before the scores are read, or the table could be asked
    // for while a score is still on its way.
    pump(client, answers, 4);
    ASSERT_EQ(answers.list.size(), 4u);
    for (const auto& answer : answers.list)
        EXPECT_TRUE(answer.ok) << answer.cookie;

    // pump compares the length of the whole list, so the earlier answers have to go before a new
    // count begins.
    answers.list.clear();
    // Shift 0 asks for the period now running. The last id has no score and must be left out
    // without failing the request.
    client.getUsersScore({"p", "a", "b", "nobody"}, 0, 7);
    client.getTournamentId(3);
    pump(client, answers, 2);
    ASSERT_EQ(answers.list.size(), 2u);
    for (const auto& answer : answers.list) {
        EXPECT_TRUE(answer.ok);
        if (answer.kind == 1) {
            EXPECT_EQ(answer.cookie, 7);
            const cServerScore::tScores expected{{"a", 300}, {"b", 300}, {"p", 200}};
            EXPECT_EQ(answer.scores, expected) << "the best score of each, absent ids left out";
        } else {
            EXPECT_EQ(answer.cookie, 3);
            EXPECT_EQ(answer.tournament.first, 0);
            // The clock reads 1010 and the first period ends at 1000 + 100, so 90 seconds remain.
            EXPECT_FLOAT_EQ(answer.tournament.second, 90.0f);
        }
    }
    EXPECT_EQ(client.getTournamentIdValue(), 0);

    // The period ends: the old scores stay one shift back.
    server.setTime(cScoreServerProcess::kStart + cScoreServerProcess::kPeriod + 40.0);
    answers.list.clear();
    // The clock now reads 1140, which is 140 seconds after the start. With periods of 100 seconds
    // that is the second one, id 1.
    client.getTournamentId(0);
    client.getUsersScore({"p"}, 0, 0);
    // The same question for one period back, where p's 200 was stored. The cookies 0 and 1 equal
    // the shifts and tell the two answers apart below.
    client.getUsersScore({"p"}, 1, 1);
    pump(client, answers, 3);
    ASSERT_EQ(answers.list.size(), 3u);
    for (const auto& answer : answers.list) {
        ASSERT_TRUE(answer.ok);
        if (answer.kind == 2)
            EXPECT_EQ(answer.tournament.first, 1);
        else if (answer.cookie == 0)
            EXPECT_TRUE(answer.scores.empty());
        else
            EXPECT_EQ(answer.scores, (cServerScore::tScores{{"p", 200}}));
    }
    EXPECT_EQ(client.getPendingCount(), 0u);
}

// One refusal for each request: a negative score, a user id with a space in it and a negative
// shift. The callback still arrives for each of them, with ok false.
TEST(ServerScore, AServerRefusalIsAFailureOfItsKind)
{
    cScoreServerProcess server;
    ASSERT_TRUE(server.running());
    cServerScore client(urlsOf(server));
    sAnswers answers;
    answers.listen(client);
    client.updateScore("a", -500, 1);
    client.getUsersScore({"a b"}, 0, 2);
    client.getUsersScore({"a"}, -1, 3);
    pump(client, answers, 3);
    ASSERT_EQ(answers.list.size(), 3u);
    for (const auto& answer : answers.list)
        EXPECT_FALSE(answer.ok) << answer.cookie;
}

// Each bad reply, for the kind it is sent to: exactly one answer, failed.
TEST(ServerScore, RepliesOutsideTheProtocolFailOnce)
{
    struct sCase {
        const char* label;
        // Selects the route, the client's address entry and the call to make, so a reply always
        // meets the request it is meant for.
        int kind;
        int status;
        const char* body;
    };
    // Several bodies are nearly right, to pin one rule each. The 500 reply has a valid body, so
    // the status alone must fail it. An errorCode of 0 fails although rs is there, so its presence
    // counts and not its value. The number 1.0 is not accepted as the integer 1. One bad row
    // rejects the whole table, even after a good row. The score 99999999999 does not fit in 32
    // bits.
    const sCase cases[] = {
        {"garbage", 0, 200, "<html>not json</html>"},
        {"empty body", 1, 200, ""},
        {"server error", 2, 500, "{\"tournament_id\": 3, \"seconds_to_finish\": 5}"},
        {"errorCode zero", 0, 200, "{\"errorCode\": 0, \"rs\": 1}"},
        {"errorCode in scores", 1, 200, "{\"errorCode\": 7}"},
        {"rs as text", 0, 200, "{\"rs\": \"1\"}"},
        {"rs as a fraction", 0, 200, "{\"rs\": 1.0}"},
        {"scores as a number", 1, 200, "42"},
        {"id as a number", 1, 200, "[{\"user_id\": 5, \"score\": 1}]"},
        {"score as text", 1, 200, "[{\"user_id\": \"a\", \"score\": \"1\"}]"},
        {"score missing", 1, 200, "[{\"user_id\": \"a\"}]"},
        {"row not an object", 1, 200, "[{\"user_id\": \"a\", \"score\": 1}, 2]"},
        {"score too large", 1, 200, "[{\"user_id\": \"a\", \"score\": 99999999999}]"},
        {"id as text", 2, 200, "{\"tournament_id\": \"3\", \"seconds_to_finish\": 5}"},
        {"seconds missing", 2, 200, "{\"tournament_id\": 3}"},
        {"negative id", 2, 200, "{\"tournament_id\": -4, \"seconds_to_finish\": 5}"},
        {"negative seconds", 2, 200, "{\"tournament_id\": 4, \"seconds_to_finish\": -5}"},
        {"array in place of the id", 2, 200, "[{\"tournament_id\": 4}]"},
    };
    // Indexed by kind, so the order must match the numbers 0, 1 and 2.
    const char* names[] = {"UpdateScore", "GetUsersScore", "GetTournamentId"};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new server and client for each case, so no reply, stored id or pending request carries
        // over to the next.
        cLocalHttpServer server;
        server.route(std::string("/") + names[c.kind], {c.status, "application/json", c.body});
        cServerScore client({{c.kind, server.url(std::string("/") + names[c.kind])}});
        sAnswers answers;
        answers.listen(client);
        if (c.kind == 0)
            client.updateScore("a", 5, 9);
        else if (c.kind == 1)
            client.getUsersScore({"a"}, 0, 9);
        else
            client.getTournamentId(9);
        // Waits for one answer; the extra updates at the end of pump would bring out a second one,
        // which the size check then catches.
        pump(client, answers, 1);
        ASSERT_EQ(answers.list.size(), 1u);
        EXPECT_EQ(answers.list[0].kind, c.kind);
        EXPECT_FALSE(answers.list[0].ok);
        EXPECT_EQ(answers.list[0].cookie, 9);
        // Matters most for the table whose first row is good: rows read before the bad one must
        // not reach the listener.
        EXPECT_TRUE(answers.list[0].scores.empty());
        EXPECT_EQ(client.getTournamentIdValue(), 0) << "a failed reply stores no id";
        EXPECT_EQ(client.getPendingCount(), 0u);
    }
}

TEST(ServerScore, AnObjectInPlaceOfTheScoresIsAnEmptyTable)
{
    cLocalHttpServer server;
    // Unlike the object with an errorCode in the table above, this one is a success with no rows.
    server.route("/s", {200, "application/json", "{\"nobody\": true}"});
    cServerScore client({{1, server.url("/s")}});
    sAnswers answers;
    answers.listen(client);
    client.getUsersScore({"a", "b", "c"}, 2, 4);
    pump(client, answers, 1);
    ASSERT_EQ(answers.list.size(), 1u);
    EXPECT_TRUE(answers.list[0].ok);
    EXPECT_TRUE(answers.list[0].scores.empty());
    const std::string body = server.lastBody("/s");
    EXPECT_NE(body.find("a,b,c"), std::string::npos) << "the ids joined in order";
    // The request body is a multipart form: a blank line ends the field's header and the value
    // follows it, here the shift 2 passed above.
    EXPECT_NE(body.find("name=\"tournament_shift\"\r\n\r\n2\r\n"), std::string::npos);
}

TEST(ServerScore, ADownServerFailsEachRequestOnce)
{
    // Nothing listens on this port, so connecting fails at once. pump adds no game time, which
    // means the failures come from the connection and not from the deadline.
    const std::string url = "http://127.0.0.1:" + std::to_string(testnet::closedPort()) + "/x";
    cServerScore client({{0, url}, {1, url}, {2, url}});
    sAnswers answers;
    answers.listen(client);
    client.updateScore("a", 5, 1);
    client.getUsersScore({"a"}, 0, 2);
    client.getTournamentId(3);
    pump(client, answers, 3);
    ASSERT_EQ(answers.list.size(), 3u);
    for (const auto& answer : answers.list)
        EXPECT_FALSE(answer.ok);
}

TEST(ServerScore, ARequestWithoutAddressFailsOnTheNextUpdate)
{
    // An empty map leaves each kind without an address. The default constructor is a different
    // case: the configuration test below uses it to get addresses from the game's data.
    cServerScore client(std::map<int, std::string>{});
    sAnswers answers;
    answers.listen(client);
    client.getTournamentId(5);
    EXPECT_TRUE(answers.list.empty()) << "never answered inside the request";
    // A single step of zero length is enough, so this failure waits neither for the network nor
    // for the deadline.
    client.update(0.0f);
    ASSERT_EQ(answers.list.size(), 1u);
    EXPECT_FALSE(answers.list[0].ok);
    EXPECT_EQ(client.getPendingCount(), 0u);
}

// A server that takes the connection and never answers: the request fails
// once its deadline has passed in game time, and only once.
TEST(ServerScore, ASilentServerFailsAtTheDeadline)
{
    // The port in the zeroed address is 0, so the system picks a free one and getsockname reads it
    // back. accept is not called: the system completes the connection from the listen queue, and
    // the client then waits for a reply that does not come.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/silent";
    {
        // The inner block destroys the client before the listener closes, so the closing socket
        // cannot be what ends the request.
        cServerScore client({{2, url}});
        sAnswers answers;
        answers.listen(client);
        client.getTournamentId(0);
        // These steps let the request start without using up any of its time.
        for (int i = 0; i < 5; ++i)
            client.update(0.0f);
        EXPECT_TRUE(answers.list.empty());
        // The deadline counts the time passed to update, so one large step crosses it and the test
        // needs no real waiting.
        client.update(cServerScore::kRequestDeadline + 1.0f);
        ASSERT_EQ(answers.list.size(), 1u);
        EXPECT_FALSE(answers.list[0].ok);
        // Five more deadlines' worth of time would show a request that was failed but not removed.
        for (int i = 0; i < 5; ++i)
            client.update(cServerScore::kRequestDeadline);
        EXPECT_EQ(answers.list.size(), 1u);
        // Deleted with the request still open: no answer, nothing left.
    }
    close(listener);
}

// The shipped configuration's shape: of two entries of one name the first
// counts, and an address is its first word.
class ServerScoreConfig : public gametest::GameFixture {};

TEST_F(ServerScoreConfig, TheFirstEntryOfANameAndTheFirstWordOfItsUrlCount)
{
    cLocalHttpServer server;
    server.route("/first", {200, "application/json", "{\"tournament_id\": 4, \"seconds_to_finish\": 60}"});
    server.route("/second", {200, "application/json", "{\"tournament_id\": 5, \"seconds_to_finish\": 60}"});
    // The three entries cover three rules. The first address has a second word that must be
    // dropped, the second repeats a name that is already taken, and the last has a name that
    // belongs to none of the requests. The two routes return different ids, so the stored id shows
    // which address was used.
    writeData("game/survival_cfg.xml", "<survival><requests>"
                                       "<request name='GetTournamentId' url='" + server.url("/first") + " ignored'/>"
                                       "<request name='GetTournamentId' url='" + server.url("/second") + "'/>"
                                       "<request name='Unknown' url='" + server.url("/second") + "'/>"
                                       "</requests></survival>");
    // The configuration is written before the engine starts and before the client is made, so both
    // find it in place.
    startEngine();
    {
        cServerScore client;
        sAnswers answers;
        answers.listen(client);
        client.getTournamentId(0);
        // The configuration has no entry for this request, so it fails without an address. It
        // still gets its answer, which is why pump waits for two.
        client.updateScore("a", 1, 0);
        pump(client, answers, 2);
        ASSERT_EQ(answers.list.size(), 2u);
        // The id 4 comes from the first route; 5 would mean that the later entry had replaced it.
        EXPECT_EQ(client.getTournamentIdValue(), 4);
        EXPECT_EQ(server.hits("/first"), 1);
        // Covers the unknown entry as well, since it points at the same route: its address must
        // not be lent to a request that has none.
        EXPECT_EQ(server.hits("/second"), 0) << "no address for the score update";
    }
}

} // namespace
