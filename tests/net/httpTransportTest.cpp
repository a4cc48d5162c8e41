/*
 * Runs the HTTP transport against a small server in the same process and checks its contract with
 * callers. A request is accepted or refused at once; an accepted one ends in one callback, made
 * from a later update, unless the transport is deleted first. Failures, whether of status, size,
 * time or network, arrive through that same callback with an empty body. The tests also cover the
 * check that callers run on JSON replies, and the replaceable network query the transport
 * consults.
 */
#include "cCurlHttpTransport.h"
#include "log.h"
#include "netAvailability.h"
#include "serverResponse.h"

#include "platform/network.h"

#include "net/localHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace Engine;
using testnet::cLocalHttpServer;

namespace {

// What a callback leaves behind for the test to read. The calls are counted and not just flagged,
// so a request that is answered twice is noticed.
struct sOutcome {
    int calls = 0;
    bool failed = false;
    long status = 0;
    int32_t tag = 0;
    std::string body;
};

// Finds its outcome through the user pointer given with the request, so the outcome has to live
// until the callback has run or the transport is gone. The body is copied out because the test
// looks at it only later.
void record(sHttpRequest* request, std::vector<char>* body, void* userData)
{
    auto* outcome = static_cast<sOutcome*>(userData);
    ++outcome->calls;
    outcome->failed = request->m_failed;
    outcome->status = request->m_httpStatus;
    outcome->tag = request->m_tag;
    outcome->body.assign(body->begin(), body->end());
}

// Steps the transport until every outcome has its call (or a generous limit
// passes), then a few more times to show no second call comes.
void pump(cCurlHttpTransport& transport, std::initializer_list<sOutcome*> outcomes)
{
    // Asks whether each outcome was called at least once; more than one call is left for the tests
    // to find.
    auto done = [&] {
        for (auto* outcome : outcomes)
            if (outcome->calls == 0)
                return false;
        return true;
    };
    // On a timeout pump simply returns, and the test then fails on its own count of calls. The
    // steady clock keeps the limit unaffected by changes to the system time.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        transport.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 5; ++i)
        transport.update();
}

// Replaces the network query for a scope and puts the previous one back, even if a fatal check
// leaves the test early. Without that, one test's pretended outage would reach the tests after it.
class NetworkQueryGuard {
public:
    explicit NetworkQueryGuard(tNetworkQuery query) : m_previous(setNetworkQuery(query)) {}
    ~NetworkQueryGuard() { setNetworkQuery(m_previous); }

private:
    tNetworkQuery m_previous;
};

// A global, since the query takes no arguments through which a counter could be passed. Tests that
// use it have to reset it first.
int g_queries = 0;
bool countingUp()
{
    ++g_queries;
    return true;
}
bool networkDown() { return false; }

} // namespace

TEST(ServerResponse, ChecksBodiesAndRestoresTheirSize)
{
    struct sCase {
        const char* body;
        bool valid;
    };
    // An object with an errorCode is an error even though it is good JSON. Only the outermost
    // object counts: the same field inside an array passes. An empty body, HTML or JSON that is
    // cut short is invalid as well.
    const sCase cases[] = {
        {"{}", true},
        {"{\"errorCode\":1}", false},
        {"[]", true},
        {"[{\"errorCode\":1}]", true},
        {"", false},
        {"{\"name\":\"a\\\"b\"}", true},
        {"<html>error</html>", false},
        {"{\"a\":", false},
    };
    // Several rows are meant to fail and would write error lines, so the log is silenced until the
    // loop is done.
    auto previous = setLogSink([](std::string_view, std::string_view) {});
    for (const auto& c : cases) {
        // Only the text goes in, without its ending zero, and the size must be the same after the
        // check as before it.
        std::vector<char> body(c.body, c.body + strlen(c.body));
        rapidjson::Document doc;
        EXPECT_EQ(isValidServerResponse(body, doc), c.valid) << c.body;
        EXPECT_EQ(body.size(), strlen(c.body)) << c.body;
    }
    setLogSink(previous);
}

TEST(ServerResponse, DocumentReadableAfterCheck)
{
    // In the raw string the backslash and t are two characters, a JSON escape; parsing has to turn
    // them into the single tab expected below.
    std::string text = R"({"name":"tab\tbed","score":12})";
    std::vector<char> body(text.begin(), text.end());
    rapidjson::Document doc;
    ASSERT_TRUE(isValidServerResponse(body, doc));
    EXPECT_STREQ(doc["name"].GetString(), "tab\tbed");
    EXPECT_EQ(doc["score"].GetInt(), 12);
}

TEST(ServerResponse, LogsTheErrorLines)
{
    std::vector<std::string> lines;
    // The sink writes to a local list, so it has to be replaced again before the list goes away.
    auto previous = setLogSink([&](std::string_view, std::string_view line) { lines.emplace_back(line); });
    std::string text = R"({"errorCode":7})";
    std::vector<char> body(text.begin(), text.end());
    rapidjson::Document doc;
    EXPECT_FALSE(isValidServerResponse(body, doc));
    std::vector<char> empty;
    EXPECT_FALSE(isValidServerResponse(empty, doc));
    setLogSink(previous);
    // One line for each bad body, in order: a server error for the first, a parse error for the
    // empty one. Searching backwards from position 0 tests whether the line starts with the text.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Srv response error:", 0), 0u);
    EXPECT_EQ(lines[1].rfind("JSON parse error:", 0), 0u);
}

// Gives each test its own server and gathers the log lines in the fixture instead of printing
// them. The sink holds a pointer to the fixture, so TearDown has to put the old one back before
// the fixture is destroyed.
class HttpTransport : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousSink = setLogSink([this](std::string_view, std::string_view line) { m_log.emplace_back(line); });
    }
    void TearDown() override { setLogSink(m_previousSink); }

    cLocalHttpServer m_server;
    LogSink m_previousSink;
    std::vector<std::string> m_log;
};

TEST_F(HttpTransport, GetCompletesThroughUpdate)
{
    m_server.route("/hello", {200, "text/plain", "hello world"});
    cCurlHttpTransport transport;
    sOutcome outcome;
    ASSERT_TRUE(transport.get(m_server.url("/hello").c_str(), 7, record, &outcome));
    EXPECT_EQ(outcome.calls, 0); // never inside get
    pump(transport, {&outcome});
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.status, 200);
    // The tag comes back unchanged, so one callback can tell several requests apart.
    EXPECT_EQ(outcome.tag, 7);
    EXPECT_EQ(outcome.body, "hello world");
    EXPECT_EQ(transport.getPendingCount(), 0u);
}

TEST_F(HttpTransport, MultipartPostSendsEveryPair)
{
    m_server.route("/score", {200, "application/json", "{}"});
    cCurlHttpTransport transport;
    sOutcome outcome;
    // Names and values alternate until a null name ends the list. The cast makes that end mark a
    // character pointer, as a plain 0 would be passed as an int.
    ASSERT_TRUE(transport.post(m_server.url("/score").c_str(), 2, record, &outcome, "player", "Ann", "score", "1250",
                               static_cast<const char*>(nullptr)));
    pump(transport, {&outcome});
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(outcome.body, "{}");
    EXPECT_NE(m_server.lastHeaders("/score").find("multipart/form-data"), std::string::npos);
    const std::string sent = m_server.lastBody("/score");
    // In a multipart body an empty line separates a part's header from its value, hence the two
    // line ends before the value and one after it.
    EXPECT_NE(sent.find("name=\"player\"\r\n\r\nAnn\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("name=\"score\"\r\n\r\n1250\r\n"), std::string::npos) << sent;
}

TEST_F(HttpTransport, PostWithNullFirstNameSendsNoParts)
{
    m_server.route("/empty", {200, "text/plain", "ok"});
    cCurlHttpTransport transport;
    sOutcome outcome;
    // The null comes where the first name would be, so the list is empty; the request is still
    // sent and answered.
    ASSERT_TRUE(transport.post(m_server.url("/empty").c_str(), 0, record, &outcome, static_cast<const char*>(nullptr)));
    pump(transport, {&outcome});
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(m_server.lastBody("/empty").find("Content-Disposition"), std::string::npos);
}

TEST_F(HttpTransport, ErrorStatusAndRefusedConnectionAreFailuresOnce)
{
    m_server.route("/broken", {500, "text/html", "<html>Internal error</html>"});
    cCurlHttpTransport transport;
    sOutcome serverError, refused;
    ASSERT_TRUE(transport.get(m_server.url("/broken").c_str(), 0, record, &serverError));
    // Nothing listens on this port, so the connection itself fails and there is no HTTP status to
    // check, unlike the 500 of the other request.
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(testnet::closedPort()) + "/x";
    ASSERT_TRUE(transport.get(nowhere.c_str(), 0, record, &refused));
    pump(transport, {&serverError, &refused});
    EXPECT_EQ(serverError.calls, 1);
    EXPECT_TRUE(serverError.failed);
    EXPECT_EQ(serverError.status, 500);
    EXPECT_TRUE(serverError.body.empty()); // the error page is no answer
    EXPECT_EQ(refused.calls, 1);
    EXPECT_TRUE(refused.failed);
    EXPECT_TRUE(refused.body.empty());

    // The owners' reply check sees a failure as such.
    std::vector<char> body(serverError.body.begin(), serverError.body.end());
    // The callback empties the body of a failed request, so an owner that only runs the reply
    // check still ends up with a failure.
    rapidjson::Document doc;
    EXPECT_FALSE(isValidServerResponse(body, doc));
}

TEST_F(HttpTransport, StalledAnswerEndsByLowSpeedTimeout)
{
    // The server promises 1000 bytes, sends the four of "part" and then keeps the connection open,
    // so neither an end nor an error comes from its side.
    m_server.route("/slow", {200, "text/plain", "part", "", 1000, true});
    cCurlHttpTransport transport;
    // Shortened so that the stalled transfer ends well within the 20 seconds that pump waits.
    transport.setTimeouts(5, 1);
    sOutcome outcome;
    ASSERT_TRUE(transport.get(m_server.url("/slow").c_str(), 0, record, &outcome));
    pump(transport, {&outcome});
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.failed);
    // The four bytes that did arrive are not handed over, so a caller cannot mistake a part for
    // the whole.
    EXPECT_TRUE(outcome.body.empty());
}

TEST_F(HttpTransport, OversizedBodiesFail)
{
    // A huge announced length is refused before anything is reserved; a body
    // that outgrows the cap while streaming is cut off.
    m_server.route("/claims", {200, "application/octet-stream", "0123456789", "", 1LL << 36, false});
    m_server.route("/large", {200, "application/octet-stream", std::string(300000, 'x'), "", 0, false});
    // Sent without a length, so the transport can find out only while reading that 300000 bytes
    // exceed the limit of 100000 set below. The other route announces 2^36 bytes, 64 GiB, but
    // sends ten, and can be refused by its header alone.
    m_server.route("/large-unannounced", {200, "application/octet-stream", std::string(300000, 'x')});
    cCurlHttpTransport transport;
    transport.setMaxBodySize(100000);
    sOutcome claims, large;
    ASSERT_TRUE(transport.get(m_server.url("/claims").c_str(), 0, record, &claims));
    ASSERT_TRUE(transport.get(m_server.url("/large-unannounced").c_str(), 0, record, &large));
    pump(transport, {&claims, &large});
    EXPECT_EQ(claims.calls, 1);
    EXPECT_TRUE(claims.failed);
    EXPECT_EQ(large.calls, 1);
    EXPECT_TRUE(large.failed);
    EXPECT_TRUE(large.body.empty());
}

TEST_F(HttpTransport, OnlyWebAddressesAreAccepted)
{
    cCurlHttpTransport transport;
    sOutcome outcome;
    // Refused at once by the return value. The list holds other schemes, an empty text and a path
    // without a host.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "", "/relative"})
        EXPECT_FALSE(transport.get(url, 0, record, &outcome)) << url;
    EXPECT_FALSE(transport.get(nullptr, 0, record, &outcome));
    EXPECT_FALSE(transport.post("file:///etc/passwd", 0, record, &outcome, "a", "b", static_cast<const char*>(nullptr)));
    // A refused request leaves nothing pending and gets no callback even after an update, so a
    // caller must handle the false itself and not wait.
    EXPECT_EQ(transport.getPendingCount(), 0u);
    transport.update();
    EXPECT_EQ(outcome.calls, 0);

    // Nor may a server redirect elsewhere.
    m_server.route("/redirect", {302, "text/plain", "", "file:///etc/passwd"});
    // A redirect within the server is followed, which shows that the other one fails because of
    // its target and not because redirects are off.
    m_server.route("/moved", {302, "text/plain", "", "/target"});
    m_server.route("/target", {200, "text/plain", "arrived"});
    sOutcome redirected, moved;
    ASSERT_TRUE(transport.get(m_server.url("/redirect").c_str(), 0, record, &redirected));
    ASSERT_TRUE(transport.get(m_server.url("/moved").c_str(), 0, record, &moved));
    pump(transport, {&redirected, &moved});
    EXPECT_EQ(redirected.calls, 1);
    EXPECT_TRUE(redirected.failed);
    EXPECT_TRUE(redirected.body.empty());
    EXPECT_EQ(moved.calls, 1);
    EXPECT_FALSE(moved.failed);
    EXPECT_EQ(moved.body, "arrived");
}

TEST_F(HttpTransport, LostNetworkEndsEveryRequestAtNextUpdate)
{
    m_server.route("/slow", {200, "text/plain", "part", "", 1000, true});
    cCurlHttpTransport transport;
    sOutcome first, second;
    ASSERT_TRUE(transport.get(m_server.url("/slow").c_str(), 1, record, &first));
    ASSERT_TRUE(transport.get(m_server.url("/slow").c_str(), 2, record, &second));
    // Gets both requests under way before the network is lost; the stalled route keeps them from
    // finishing by themselves.
    transport.update();
    {
        // While the guard lives the query answers no. A single update has to end both requests,
        // without waiting for any timeout.
        NetworkQueryGuard down(networkDown);
        transport.update();
        EXPECT_EQ(first.calls, 1);
        EXPECT_EQ(second.calls, 1);
        EXPECT_TRUE(first.failed);
        EXPECT_TRUE(second.failed);
        EXPECT_EQ(transport.getPendingCount(), 0u);
        transport.update();
    }
    // The network is back by now, and the ended requests must neither resume nor report again.
    transport.update();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

TEST_F(HttpTransport, IdleUpdateDoesNotAskForTheNetwork)
{
    // With nothing pending, update must return without consulting the query, so an idle transport
    // can be stepped every frame at little cost.
    NetworkQueryGuard counting(countingUp);
    g_queries = 0;
    cCurlHttpTransport transport;
    transport.update();
    EXPECT_EQ(g_queries, 0);
}

TEST_F(HttpTransport, DeletingWithPendingRequestsCallsNothing)
{
    m_server.route("/slow", {200, "text/plain", "part", "", 1000, true});
    // Declared outside the inner scope so that they outlive the transport and can show whether its
    // destruction called back.
    sOutcome first, second;
    {
        auto transport = std::unique_ptr<iHttpTransport>(createHttpTransport());
        ASSERT_TRUE(transport->get(m_server.url("/slow").c_str(), 0, record, &first));
        ASSERT_TRUE(transport->post(m_server.url("/slow").c_str(), 0, record, &second, "a", "b",
                                    static_cast<const char*>(nullptr)));
        // A few steps put the requests in progress, so the deletion meets active transfers and not
        // just queued ones.
        for (int i = 0; i < 20; ++i)
            transport->update();
    }
    // Deleting drops the requests silently. An owner that passes memory as user data must free it
    // itself, as no callback will come to do so.
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 0);
}

namespace {
// Carries what a callback needs to start the following request: the transport, the address and a
// place for the second result.
struct sChain {
    cCurlHttpTransport* transport;
    std::string next;
    sOutcome second;
    int calls = 0;
};
// Calls get while the transport is still inside update, so adding a request must not disturb the
// one being finished. The result of get is not looked at; a refusal would show as a second outcome
// without a call.
void startAnother(sHttpRequest*, std::vector<char>*, void* userData)
{
    auto* chain = static_cast<sChain*>(userData);
    ++chain->calls;
    chain->transport->get(chain->next.c_str(), 0, record, &chain->second);
}
} // namespace

TEST_F(HttpTransport, CallbackMayStartANewRequest)
{
    m_server.route("/a", {200, "text/plain", "a"});
    m_server.route("/b", {200, "text/plain", "b"});
    cCurlHttpTransport transport;
    sChain chain{&transport, m_server.url("/b"), {}};
    ASSERT_TRUE(transport.get(m_server.url("/a").c_str(), 0, startAnother, &chain));
    // Waiting for the second outcome is enough, because that request exists only after the first
    // callback has run.
    pump(transport, {&chain.second});
    EXPECT_EQ(chain.calls, 1);
    EXPECT_EQ(chain.second.calls, 1);
    EXPECT_EQ(chain.second.body, "b");
}

TEST(NetworkAvailability, LoopbackCountsAndTestsCanOverride)
{
    // Whatever else the machine has, the loopback interface is up.
    EXPECT_TRUE(platform::isNetworkAvailable());
    EXPECT_TRUE(isNetworkAvailable());
    {
        // The override reaches only the engine's query, and its end brings back the former answer,
        // as the last check shows.
        NetworkQueryGuard down(networkDown);
        EXPECT_FALSE(isNetworkAvailable());
    }
    EXPECT_TRUE(isNetworkAvailable());
}
