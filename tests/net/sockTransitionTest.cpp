/*
 * Runs the request transport against a real loopback TCP peer while the tests hold its clock, so
 * time-outs need no real waiting. A test queues requests, pumps update() until the peer has seen
 * the expected bytes, scripts a reply, then checks what the callbacks recorded. The callbacks are
 * plain functions, so their results go into globals that SetUp empties before each test. The
 * scripted packets are a two-byte length, low byte first, then a flag byte and the payload, with
 * the length counting flag and payload. Flag 0 marks an answer; the nonzero flags used here mark
 * pushes.
 */
#include "cSockTransition.h"
#include "log.h"

#include "net/localHttpServer.h"
#include "net/socketPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Engine;
using testnet::cSocketPeer;
using tTransport = cSockTransition;

namespace {

// One answer callback as it arrived. The packet member tells a null packet from one with nothing
// left to read, since rest is empty in both cases.
struct sCall {
    int id;
    int value;
    int status;
    bool packet;
    std::string rest;
};

std::vector<sCall> g_calls;
std::vector<std::pair<int, std::string>> g_pushes;
std::vector<bool> g_errors;
std::vector<tTransport::sRequest> g_lost;

// Drains the packet from its current read position, so the result also shows where the transport
// left that position: length 3, flag 0 and "ok" must give "ok", without the flag.
std::string restOf(tTransport::cRecvPacket* packet)
{
    std::string rest;
    while (!packet->isEnd()) {
        char c = 0;
        packet->serialize(&c, 1);
        rest += c;
    }
    return rest;
}

void onAnswer(int id, int value, tTransport::cRecvPacket* answer, int status)
{
    // The payload is copied out during the callback, so later checks do not depend on how long the
    // packet lives. Failures and the first exchange pass null, hence the test before restOf.
    g_calls.push_back({id, value, status, answer != nullptr, answer ? restOf(answer) : std::string()});
}
void onPush(int flag, tTransport::cRecvPacket* packet) { g_pushes.emplace_back(flag, restOf(packet)); }
void onError(bool networkReset) { g_errors.push_back(networkReset); }
// Copied by value, because the resend test uses the request after the hook has returned.
void onLost(tTransport::sRequest* copy) { g_lost.push_back(*copy); }

int callsOf(int id)
{
    int count = 0;
    for (const auto& call : g_calls)
        count += call.id == id;
    return count;
}
// Searches from the newest call back and gives null when the id was never called. The pointer
// leads into g_calls, so it holds only until the next callback or clear.
const sCall* lastCallOf(int id)
{
    for (auto it = g_calls.rbegin(); it != g_calls.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}

class SockTransition : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_pushes.clear();
        g_errors.clear();
        g_lost.clear();
        // The sink captures the fixture, so the previous one has to be put back before the fixture
        // goes.
        m_previousSink = setLogSink([this](std::string_view, std::string_view line) { m_log.emplace_back(line); });
        // The transport reads its time through this lambda. It stands still until a test changes
        // m_now, so the sleeps in drive and settle do not age a request.
        m_transport = std::make_unique<tTransport>([this] { return m_now; });
        m_transport->setPushHandler(onPush);
        m_transport->setErrorHook(onError);
    }
    void TearDown() override
    {
        // The transport goes first, while the sink that writes to m_log is still in place for
        // anything it logs on the way out.
        m_transport.reset();
        setLogSink(m_previousSink);
    }

    // The value is ten times the id, so request 1 carries 10 and swapped callback arguments would
    // show. The request is already in the queue when its bytes are filled in, which has to be
    // finished before the next update().
    tTransport::sRequest* queue(int id, const std::string& bytes, bool resendOnLoss = false)
    {
        tTransport::sRequest* request = m_transport->addRequest(id, id * 10, resendOnLoss, onAnswer, false);
        request->m_request.serialize(const_cast<char*>(bytes.data()), unsigned(bytes.size()));
        return request;
    }

    // Pumps update() until the condition holds and returns false after ten seconds of real time,
    // independent of m_now. The condition is tested first, so one that already holds costs no
    // update.
    template <class Condition>
    bool drive(Condition condition)
    {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            m_transport->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Forty updates over at least 40 ms, for checks that something does not happen, or does not
    // happen twice. There is no event to wait for in such cases, so a fixed span stands in for
    // one.
    void settle()
    {
        for (int i = 0; i < 40; ++i) {
            m_transport->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void connect() { ASSERT_TRUE(m_transport->setServer("127.0.0.1", m_peer.port())); }

    // The first request after setServer and its answer.
    void firstExchange()
    {
        connect();
        queue(1, "hello");
        ASSERT_TRUE(drive([&] { return m_peer.received(0) == "hello"; }));
        // Length 2 covers the flag and the 'x'. The count of 4 is needed because the literal
        // contains zero bytes, at which a string built from the bare pointer would end.
        m_peer.send(0, std::string("\x02\x00\x00x", 4));
        ASSERT_TRUE(drive([&] { return callsOf(1) == 1; }));
        ASSERT_TRUE(m_transport->isFirstExchangeDone());
        // From here g_calls[0] is the test's own first answer. The peer's text is not cleared,
        // which is why later checks expect "helloask" and not "ask".
        g_calls.clear();
    }

    bool logged(const std::string& text) const
    {
        for (const auto& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    double m_now = 1000.0;
    cSocketPeer m_peer;
    std::unique_ptr<tTransport> m_transport;
    LogSink m_previousSink;
    std::vector<std::string> m_log;
};

} // namespace

TEST_F(SockTransition, NothingHappensBeforeSetServer)
{
    queue(1, "hello");
    settle();
    EXPECT_EQ(m_peer.connectionCount(), 0);
    EXPECT_FALSE(m_transport->isActive());
    EXPECT_EQ(m_transport->getQueueSize(), 1u);
}

TEST_F(SockTransition, HostsThatAreNotDottedAreRefused)
{
    // The last host is well-formed dotted notation and is refused all the same; its value equals
    // INADDR_NONE.
    for (const char* host : {"localhost", "10.0.0.1:80", "", "255.255.255.255"})
        EXPECT_FALSE(m_transport->setServer(host, 80)) << host;
    // A port has 16 bits, so 70000 is above the highest one, 65535.
    EXPECT_FALSE(m_transport->setServer("127.0.0.1", 70000));
    EXPECT_FALSE(m_transport->isActive());
    queue(1, "x");
    settle();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(SockTransition, FirstExchangeThenAnswersWithTheirPackets)
{
    connect();
    queue(1, "hello");
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == "hello"; }));
    m_peer.send(0, std::string("\x02\x00\x00x", 4));
    ASSERT_TRUE(drive([&] { return !g_calls.empty(); }));
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].id, 1);
    EXPECT_EQ(g_calls[0].value, 10);
    EXPECT_EQ(g_calls[0].status, 1);
    EXPECT_FALSE(g_calls[0].packet); // the first exchange hands no packet over

    queue(2, "second");
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == "hellosecond"; }));
    m_peer.send(0, std::string("\x03\x00\x00ok", 5));
    ASSERT_TRUE(drive([&] { return callsOf(2) == 1; }));
    // Further updates before counting, so a second callback for the same answer would be caught.
    settle();
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[1].status, 1);
    EXPECT_TRUE(g_calls[1].packet);
    EXPECT_EQ(g_calls[1].rest, "ok"); // positioned after the flag byte
    EXPECT_EQ(m_peer.connectionCount(), 1);
    EXPECT_EQ(m_transport->getQueueSize(), 0u);
    EXPECT_TRUE(logged("answer: 2"));
}

TEST_F(SockTransition, PushWhileARequestWaits)
{
    firstExchange();
    queue(2, "ask");
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == "helloask"; }));
    // Flag 3 makes this a push even though request 2 is waiting. The request has to stay queued
    // with its callback silent until a packet with flag 0 comes.
    m_peer.send(0, std::string("\x02\x00\x03p", 4));
    ASSERT_TRUE(drive([&] { return !g_pushes.empty(); }));
    settle();
    ASSERT_EQ(g_pushes.size(), 1u);
    EXPECT_EQ(g_pushes[0].first, 3);
    EXPECT_EQ(g_pushes[0].second, "p");
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(m_transport->getQueueSize(), 1u);

    // Length 1 is the flag alone: an answer with an empty payload, which still counts as success.
    m_peer.send(0, std::string("\x01\x00\x00", 3));
    ASSERT_TRUE(drive([&] { return callsOf(2) == 1; }));
    EXPECT_EQ(g_calls[0].status, 1);

    // With nothing asked, pushes keep coming through.
    m_peer.send(0, std::string("\x03\x00\x05qr", 5));
    ASSERT_TRUE(drive([&] { return g_pushes.size() == 2; }));
    EXPECT_EQ(g_pushes[1].first, 5);
    EXPECT_EQ(g_pushes[1].second, "qr");
}

TEST_F(SockTransition, ZeroFlagWithNothingAskedIsIgnored)
{
    firstExchange();
    // The packet starts arriving while nothing is queued...
    m_peer.send(0, std::string("\x01\x00", 2));
    settle();
    // ...and a request is queued before it ends.
    queue(3, "late");
    // The flag arrives only now, with request 3 queued but not yet sent. Matching the packet to it
    // would answer a question the server has not seen, so what counts is the state in which the
    // packet began.
    m_peer.send(0, std::string("\x00", 1));
    settle();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(logged("answer with no request waiting"));
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == "hellolate"; }));
    m_peer.send(0, std::string("\x02\x00\x00!", 4));
    ASSERT_TRUE(drive([&] { return callsOf(3) == 1; }));
    EXPECT_EQ(lastCallOf(3)->status, 1);
    EXPECT_EQ(lastCallOf(3)->rest, "!");
}

TEST_F(SockTransition, SilentServerTimesOutOnceAndTheNextRequestReconnects)
{
    firstExchange();
    queue(2, "ask");
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == "helloask"; }));
    // 14.5 seconds are still within the limit and the 15.0 reached below are not, so the limit
    // itself already counts as a time-out.
    m_now += 14.5;
    settle();
    EXPECT_TRUE(g_calls.empty());
    m_now += 0.5;
    settle();
    // The second round shows that the failure is not reported again while the clock stays past the
    // limit.
    settle();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].id, 2);
    EXPECT_EQ(g_calls[0].status, -1);
    EXPECT_FALSE(g_calls[0].packet);
    EXPECT_FALSE(m_transport->isConnected());
    EXPECT_TRUE(logged("onTimeout"));

    queue(3, "again");
    // Index 1 is the second accepted connection. It receives "again" alone: the opening request is
    // not repeated after a reconnect.
    ASSERT_TRUE(drive([&] { return m_peer.received(1) == "again"; }));
    EXPECT_EQ(m_peer.connectionCount(), 2);
    m_peer.send(1, std::string("\x01\x00\x00", 3));
    ASSERT_TRUE(drive([&] { return callsOf(3) == 1; }));
    EXPECT_EQ(lastCallOf(3)->status, 1);
    EXPECT_EQ(callsOf(2), 1);
}

TEST_F(SockTransition, APushCutShortEndsWithinTheTimeOutAndFreesTheQueue)
{
    firstExchange();
    // A length prefix and the flag byte, then silence.
    m_peer.send(0, std::string("\x05\x00\x03", 3));
    // Length 5 promises four bytes after the flag and none of them come, so the transport is left
    // in the middle of a packet.
    settle();
    queue(2, "late");
    queue(3, "later");
    settle();
    EXPECT_EQ(m_peer.received(0), "hello") << "nothing is sent behind a push being received";
    m_now += 14.9;
    settle();
    EXPECT_TRUE(g_calls.empty());
    m_now += 0.1;
    settle();
    // Neither request was sent, yet both fail together with the connection, and the incomplete
    // push is not delivered.
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(lastCallOf(2)->status, -1);
    EXPECT_EQ(lastCallOf(3)->status, -1);
    EXPECT_FALSE(m_transport->isConnected());
    EXPECT_TRUE(g_pushes.empty());

    // The next request starts afresh on a new connection.
    queue(4, "again");
    ASSERT_TRUE(drive([&] { return m_peer.received(1) == "again"; }));
    m_peer.send(1, std::string("\x01\x00\x00", 3));
    ASSERT_TRUE(drive([&] { return callsOf(4) == 1; }));
    EXPECT_EQ(lastCallOf(4)->status, 1);

    // With nothing queued, a push cut short still ends the connection.
    m_peer.send(1, std::string("\x04\x00", 2));
    settle();
    // This time only the length prefix came, not even the flag, and the same 15 seconds end the
    // connection.
    m_now += 15.0;
    settle();
    EXPECT_FALSE(m_transport->isConnected());
    EXPECT_TRUE(g_pushes.empty());
}

TEST_F(SockTransition, LostRequestIsHandedBackForResending)
{
    firstExchange();
    m_transport->setLostRequestHook(onLost);
    // Only this request asks for resending. The one behind it takes the ordinary way out, a
    // callback with status -1.
    queue(2, "resend-me", true);
    queue(3, "behind");
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == "helloresend-me"; }));
    m_now += 15.0;
    ASSERT_TRUE(drive([&] { return !g_lost.empty(); }));
    settle();
    ASSERT_EQ(g_lost.size(), 1u);
    EXPECT_EQ(m_transport->getQueueSize(), 0u);
    EXPECT_EQ(callsOf(2), 0); // the hook took it over
    EXPECT_EQ(callsOf(3), 1); // lost with the connection, told once
    EXPECT_EQ(lastCallOf(3)->status, -1);

    tTransport::sRequest copy = g_lost[0];
    EXPECT_EQ(copy.m_request.m_id, 2);
    EXPECT_EQ(std::string(copy.m_request.getBuffer().data(), copy.m_request.getSize()), "resend-me");
    copy.resetForResend();
    // addRequest provides a queue entry, which the copy then overwrites as a whole, bytes
    // included. Both steps come before the next update(), so the empty entry is not what gets
    // sent.
    tTransport::sRequest* again = m_transport->addRequest(2, 20, true, onAnswer, false);
    *again = copy;
    ASSERT_TRUE(drive([&] { return m_peer.received(1) == "resend-me"; }));
    m_peer.send(1, std::string("\x01\x00\x00", 3));
    ASSERT_TRUE(drive([&] { return callsOf(2) == 1; }));
    EXPECT_EQ(lastCallOf(2)->status, 1);
}

TEST_F(SockTransition, SocketErrorTellsTheErrorHookOnceAndEveryRequest)
{
    firstExchange();
    queue(2, "a");
    queue(3, "b");
    // Only "a" has gone out, so the reset meets one request waiting for its answer and one still
    // unsent.
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == "helloa"; }));
    m_peer.reset(0);
    // The lambda joins the log lines for the failure message and is evaluated only when the
    // assertion fails.
    ASSERT_TRUE(drive([&] { return !g_errors.empty(); })) << [&] { std::string all; for (auto& l : m_log) all += l + "\n"; return all; }();
    settle();
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_TRUE(g_errors[0]); // a reset
    EXPECT_EQ(callsOf(2), 1);
    EXPECT_EQ(callsOf(3), 1);
    EXPECT_EQ(lastCallOf(2)->status, -1);
    EXPECT_EQ(lastCallOf(3)->status, -1);
    EXPECT_EQ(m_transport->getQueueSize(), 0u);
}

TEST_F(SockTransition, ServerClosingBeforeAnsweringIsAFailure)
{
    firstExchange();
    queue(2, "ask");
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == "helloask"; }));
    m_peer.close(0);
    ASSERT_TRUE(drive([&] { return callsOf(2) == 1; }));
    settle();
    EXPECT_EQ(callsOf(2), 1);
    EXPECT_EQ(lastCallOf(2)->status, -1);
}

TEST_F(SockTransition, ServerClosingInsideAnAnswerIsAFailure)
{
    firstExchange();
    queue(2, "ask");
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == "helloask"; }));
    // Length 10 promises nine bytes after the flag and three arrive. The literal is split because
    // 'a', 'b' and 'c' are hex digits and would otherwise extend the \x00 escape.
    m_peer.send(0, std::string("\x0A\x00\x00" "abc", 6));
    // Gives the transport time to read the partial packet, so the close falls inside it and not
    // before it.
    settle();
    m_peer.close(0);
    ASSERT_TRUE(drive([&] { return callsOf(2) == 1; }));
    settle();
    EXPECT_EQ(callsOf(2), 1);
    EXPECT_EQ(lastCallOf(2)->status, -1);
    EXPECT_FALSE(lastCallOf(2)->packet);
}

TEST_F(SockTransition, FirstExchangeFailuresAreReportedOnce)
{
    // Nobody listens: the first request fails once and leaves the queue.
    ASSERT_TRUE(m_transport->setServer("127.0.0.1", testnet::closedPort()));
    queue(1, "hello");
    ASSERT_TRUE(drive([&] { return callsOf(1) == 1; }));
    settle();
    EXPECT_EQ(callsOf(1), 1);
    EXPECT_EQ(lastCallOf(1)->status, -1);
    EXPECT_EQ(m_transport->getQueueSize(), 0u);

    // A silent server: the first answer times out, once.
    g_calls.clear();
    connect();
    queue(1, "hello");
    // The failed attempt went to another port, so the peer's first connection is this one, index
    // 0.
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == "hello"; }));
    m_now += 15.0;
    ASSERT_TRUE(drive([&] { return callsOf(1) == 1; }));
    settle();
    EXPECT_EQ(callsOf(1), 1);
    EXPECT_EQ(lastCallOf(1)->status, -1);
    // A first exchange that ends in a time-out counts as done, just like an answered one.
    EXPECT_TRUE(m_transport->isFirstExchangeDone());
}

TEST_F(SockTransition, SetServerDropsTheQueueTellingEveryRequest)
{
    connect();
    queue(1, "a");
    queue(2, "b");
    // No update() runs in this test, so both callbacks must come from within the second setServer
    // call.
    connect();
    EXPECT_EQ(callsOf(1), 1);
    EXPECT_EQ(callsOf(2), 1);
    EXPECT_EQ(m_transport->getQueueSize(), 0u);
}

TEST_F(SockTransition, DestroyingCallsNothing)
{
    connect();
    queue(1, "hello");
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == "hello"; }));
    queue(2, "more");
    // One request is waiting for its answer and one is unsent. Neither callback nor the error hook
    // may run during destruction.
    m_transport.reset();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(g_errors.empty());
}

TEST_F(SockTransition, SecondInstanceThrows)
{
    // The constructor throws a plain string literal, so it is caught as const char*. The failed
    // attempt must leave the first object registered as the instance.
    try {
        tTransport second;
        FAIL();
    } catch (const char* message) {
        EXPECT_STREQ(message, "Object already exist.");
    }
    EXPECT_EQ(tTransport::getInstance(), m_transport.get());
}

TEST_F(SockTransition, PingStatistics)
{
    // Ten samples fill the store without touching the average. The next call then yields (1 + ...
    // + 10) / 10 = 5.5, with the 100 left out, and empties the store.
    for (int i = 1; i <= 10; ++i)
        m_transport->addPingSample(float(i));
    EXPECT_EQ(m_transport->getSampleCount(), 10);
    EXPECT_EQ(m_transport->getAveragePing(), 0.0f);
    // The eleventh is not stored: the average is recomputed at once.
    m_transport->addPingSample(100.0f);
    EXPECT_FLOAT_EQ(m_transport->getAveragePing(), 5.5f);
    EXPECT_EQ(m_transport->getSampleCount(), 0);

    // Answers add samples (their round trip on the clock); the period
    // refreshes the average.
    firstExchange();
    // The clock did not move during the exchange, so this sample is 0. The next round trip adds a
    // sample of 2.
    EXPECT_EQ(m_transport->getSampleCount(), 1);
    queue(2, "ask");
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == "helloask"; }));
    m_now += 2.0;
    m_peer.send(0, std::string("\x01\x00\x00", 3));
    ASSERT_TRUE(drive([&] { return callsOf(2) == 1; }));
    EXPECT_EQ(m_transport->getSampleCount(), 2);
    m_now += 5.0;
    m_transport->update();
    EXPECT_EQ(m_transport->getSampleCount(), 0);
    EXPECT_FLOAT_EQ(m_transport->getAveragePing(), 1.0f); // (0 + 2) / 2
}

TEST_F(SockTransition, TunnelThroughAProxy)
{
    ASSERT_FALSE(m_transport->setProxy("proxy.example", 8080));
    ASSERT_TRUE(m_transport->setProxy("127.0.0.1", m_peer.port()));
    // This address is not contacted directly: the connection goes to the peer acting as proxy, and
    // the address appears only in the CONNECT line.
    ASSERT_TRUE(m_transport->setServer("10.9.8.7", 4000));
    EXPECT_TRUE(m_transport->isProxyEnabled());
    queue(1, "hello");
    const std::string line = "CONNECT 10.9.8.7:4000 HTTP/1.0\r\n\r\n";
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == line; }));
    settle();
    EXPECT_EQ(m_peer.received(0), line); // nothing more before the tunnel is open
    m_peer.send(0, "HTTP/1.0 200 Connection established\r\n\r\n");
    // The peer's text accumulates, so the CONNECT line is still in front of the request.
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == line + "hello"; }));
    // A one-byte first answer turns the proxy off for later connections.
    m_peer.send(0, std::string("\x01\x00\x00", 3));
    ASSERT_TRUE(drive([&] { return callsOf(1) == 1; }));
    EXPECT_EQ(lastCallOf(1)->status, 1);
    EXPECT_FALSE(m_transport->isProxyEnabled());

    // The tunnel stays: the next request goes straight through it.
    queue(2, "next");
    ASSERT_TRUE(drive([&] { return m_peer.received(0) == line + "hellonext"; }));
    EXPECT_EQ(m_peer.connectionCount(), 1);
}

TEST_F(SockTransition, ProxyRefusingTheTunnel)
{
    ASSERT_TRUE(m_transport->setProxy("127.0.0.1", m_peer.port()));
    ASSERT_TRUE(m_transport->setServer("10.9.8.7", 4000));
    queue(1, "hello");
    // Queued behind the opening request, to show that a refused tunnel fails what is waiting as
    // well.
    queue(2, "other");
    ASSERT_TRUE(drive([&] { return !m_peer.received(0).empty(); }));
    m_peer.send(0, "HTTP/1.0 403 Forbidden\r\n\r\n");
    ASSERT_TRUE(drive([&] { return callsOf(1) == 1; }));
    settle();
    EXPECT_EQ(lastCallOf(1)->status, -1);
    EXPECT_EQ(callsOf(2), 1);
    EXPECT_FALSE(m_transport->isActive());
    // The request's bytes must not reach a proxy that has refused the tunnel.
    EXPECT_EQ(m_peer.received(0).find("hello"), std::string::npos);
}
