/*
 * Runs the image loader against a local HTTP server and checks when requests go out, how failures
 * are retried and what reaches the owner's callback. A test queues a request with loadImageData
 * and then steps update itself, passing the elapsed seconds, so the retry countdown moves under
 * its control while the transfers take real time. The callback records into an sAnswer on the
 * test's stack. The fixture replaces the network query and the log sink for each test and puts
 * them back afterwards. The last test swaps HTTP for a transport that refuses, so it needs no
 * waiting.
 */
#include "cImageLoader.h"
#include "iHttpTransport.h"
#include "log.h"
#include "netAvailability.h"

#include "net/localHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace Engine;
using testnet::cLocalHttpServer;

namespace {

// Outlives a single test, so SetUp sets it back to true in case the previous test left the network
// off.
bool g_network = true;
bool networkState() { return g_network; }

// The count tells a request that never completed from one that completed with nothing, since both
// leave bytes empty.
struct sAnswer {
    int calls = 0;
    std::string bytes;
};

// The userData must be the sAnswer given to loadImageData and must still exist on delivery. The
// bytes are copied, so nothing here depends on how long the loader keeps its vector. A failure has
// to arrive as an empty vector, because the pointer is dereferenced without a check.
void onData(std::vector<char>* bytes, void* userData)
{
    auto* answer = static_cast<sAnswer*>(userData);
    ++answer->calls;
    answer->bytes.assign(bytes->begin(), bytes->end());
}

class ImageLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_network = true;
        // Both setters return the hook they replace, and TearDown needs it to leave later tests
        // unaffected.
        m_previousQuery = setNetworkQuery(networkState);
        m_previousSink = setLogSink([](std::string_view, std::string_view) {});
    }
    void TearDown() override
    {
        setNetworkQuery(m_previousQuery);
        setLogSink(m_previousSink);
    }

    // Frames of a few milliseconds until the condition holds or the server
    // has long had time to answer; the countdown moves by dt each frame.
    template <class Condition>
    void frames(cImageLoader& loader, Condition condition, float dt = 0.0f)
    {
        // Running into the limit is not reported here; the loop just ends and the caller's next
        // expectation fails. With the default dt of 0 the waiting never uses up the countdown, so
        // it cannot trigger a retry by itself.
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < limit) {
            loader.update(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void settle(cImageLoader& loader)
    {
        // At least 50 ms of extra frames, which give a second delivery or an unwanted resend time
        // to show before the counts are checked.
        for (int i = 0; i < 50; ++i) {
            loader.update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // As a fixture member it outlives the loaders, which are locals of the test bodies, so a
    // loader is gone before its server stops.
    cLocalHttpServer m_server;
    tNetworkQuery m_previousQuery = nullptr;
    LogSink m_previousSink;
};

} // namespace

TEST_F(ImageLoader, QueuedRequestIsSentByTheNextUpdate)
{
    m_server.route("/a.bin", {200, "application/octet-stream", "bytes"});
    cImageLoader loader;
    EXPECT_EQ(loader.getCountdown(), 15.0f);
    sAnswer answer;
    ASSERT_TRUE(loader.loadImageData(m_server.url("/a.bin"), onData, &answer, false));
    loader.update(0.016f);
    // Sending a fresh request does not eat into the countdown: it still reads 15, not 14.984.
    EXPECT_EQ(loader.getCountdown(), 15.0f);
    frames(loader, [&] { return answer.calls > 0; });
    settle(loader);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.bytes, "bytes");
    EXPECT_EQ(loader.getRequestCount(), 0u);
    EXPECT_EQ(m_server.hits("/a.bin"), 1);
}

TEST_F(ImageLoader, WaitsForTheNetworkOnFifteenSecondPasses)
{
    m_server.route("/a.bin", {200, "application/octet-stream", "bytes"});
    cImageLoader loader;
    sAnswer answer;
    g_network = false;
    ASSERT_TRUE(loader.loadImageData(m_server.url("/a.bin"), onData, &answer, false));
    // This update finds no network, so the request stays queued and now has to wait for a full
    // countdown.
    loader.update(0.016f);
    EXPECT_EQ(loader.getCountdown(), 15.0f);
    g_network = true;
    // 15 - 14 leaves one second, so the network coming back does not send the request early. The
    // update by 1.0 below uses up the rest and starts the pass.
    loader.update(14.0f);
    settle(loader);
    EXPECT_EQ(m_server.hits("/a.bin"), 0);
    loader.update(1.0f);
    frames(loader, [&] { return answer.calls > 0; });
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(m_server.hits("/a.bin"), 1);
}

// A 200 without a body counts as a failure just like a 500. Both requests allow retries, so each
// uses up its attempts before its owner hears anything.
TEST_F(ImageLoader, EmptyOrFailedAnswersRetryOnPassesAndGiveUp)
{
    m_server.route("/empty", {200, "text/plain", ""});
    m_server.route("/broken", {500, "text/html", "<html>oops</html>"});
    cImageLoader loader;
    sAnswer empty, broken;
    ASSERT_TRUE(loader.loadImageData(m_server.url("/empty"), onData, &empty, true));
    ASSERT_TRUE(loader.loadImageData(m_server.url("/broken"), onData, &broken, true));
    loader.update(0.0f);
    // The update above made the first attempt and each turn starts one more at its end. With a
    // limit of 3, the loop would run twice and the third answer would be awaited after it.
    for (int attempt = 1; attempt < cImageLoader::kMaxAttempts; ++attempt) {
        // The server counts a hit before it replies, so the hits alone do not show that the loader
        // has handled the answer. Waiting for m_pending as well makes sure the 15 second step
        // below finds both requests ready to be sent.
        frames(loader, [&] { return m_server.hits("/empty") == attempt && m_server.hits("/broken") == attempt &&
                                    loader.getRequests().size() == 2 && loader.getRequests()[0]->m_pending &&
                                    loader.getRequests()[1]->m_pending; });
        // Back to pending, but not sent again frame after frame.
        settle(loader);
        EXPECT_EQ(m_server.hits("/empty"), attempt);
        EXPECT_EQ(m_server.hits("/broken"), attempt);
        EXPECT_EQ(empty.calls, 0);
        EXPECT_EQ(broken.calls, 0);
        loader.update(15.0f);
    }
    frames(loader, [&] { return empty.calls > 0 && broken.calls > 0; });
    settle(loader);
    EXPECT_EQ(m_server.hits("/empty"), cImageLoader::kMaxAttempts);
    EXPECT_EQ(empty.calls, 1);
    EXPECT_EQ(broken.calls, 1);
    EXPECT_TRUE(empty.bytes.empty());
    EXPECT_TRUE(broken.bytes.empty()); // the error page never reaches the owner
    EXPECT_EQ(loader.getRequestCount(), 0u);
}

// With the last argument false, the first failure is final: one call with no bytes, and no wait
// for another pass.
TEST_F(ImageLoader, FailureWithoutRetryCompletesOnceEmpty)
{
    m_server.route("/broken", {500, "text/html", "<html>oops</html>"});
    cImageLoader loader;
    sAnswer answer;
    ASSERT_TRUE(loader.loadImageData(m_server.url("/broken"), onData, &answer, false));
    loader.update(0.0f);
    frames(loader, [&] { return answer.calls > 0; });
    settle(loader);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(answer.bytes.empty());
}

TEST_F(ImageLoader, CancelledRequestIsSentButNotDelivered)
{
    m_server.route("/a.bin", {200, "application/octet-stream", "bytes"});
    cImageLoader loader;
    sAnswer cancelled, other, kept;
    ASSERT_TRUE(loader.loadImageData(m_server.url("/a.bin"), onData, &cancelled, false));
    ASSERT_TRUE(loader.loadImageData(m_server.url("/a.bin"), onData, &kept, false));
    // Both requests share the address and the callback, so the user data is what tells them apart.
    loader.cancel(onData, &cancelled);
    loader.cancel(onData, &other); // matches nothing
    // The cancelled request keeps its place in the list, which is why the kept one is still at
    // index 1.
    EXPECT_EQ(loader.getRequests()[1]->m_userData, &kept);
    loader.update(0.0f);
    // A cancelled request ends without a callback, so the empty list is the sign that it has
    // finished too.
    frames(loader, [&] { return kept.calls > 0 && loader.getRequestCount() == 0; });
    settle(loader);
    EXPECT_EQ(m_server.hits("/a.bin"), 2);
    EXPECT_EQ(cancelled.calls, 0);
    EXPECT_EQ(kept.calls, 1);
    EXPECT_EQ(loader.getRequestCount(), 0u);
}

TEST_F(ImageLoader, DeletingWithRequestsInFlightCallsNothing)
{
    // Announces 1000 bytes, sends the 4 of "part" and then goes silent, so the request cannot
    // finish before the loader is destroyed.
    m_server.route("/slow", {200, "text/plain", "part", "", 1000, true});
    sAnswer answer;
    {
        cImageLoader loader;
        ASSERT_TRUE(loader.loadImageData(m_server.url("/slow"), onData, &answer, true));
        loader.update(0.0f);
        settle(loader);
    }
    EXPECT_EQ(answer.calls, 0);
}

TEST_F(ImageLoader, OnlyWebAddressesAreQueued)
{
    cImageLoader loader;
    sAnswer answer;
    EXPECT_FALSE(loader.loadImageData("file:///etc/passwd", onData, &answer, true));
    EXPECT_FALSE(loader.loadImageData("ftp://127.0.0.1/x", onData, &answer, true));
    EXPECT_EQ(loader.getRequestCount(), 0u);
}

TEST_F(ImageLoader, SecondLoaderThrows)
{
    cImageLoader loader;
    try {
        cImageLoader second;
        FAIL();
    } catch (const char* message) {
        EXPECT_STREQ(message, "Object already exist.");
    }
    // The failed construction must not have replaced or cleared the registered instance.
    EXPECT_EQ(cImageLoader::getInstance(), &loader);
}

namespace {
// A transport that refuses every request, as one whose multi handle is gone.
class cRefusingTransport : public iHttpTransport {
public:
    // The counter belongs to the test, which can read it without keeping a pointer to the
    // transport.
    explicit cRefusingTransport(int* starts) : m_starts(starts) {}
    void update() override {}
    bool post(const char*, int32_t, tHttpCallback, void*, ...) override { return false; }
    // Never runs the callback, so the return value is all the loader has to learn of the refusal.
    bool get(const char*, int32_t, tHttpCallback, void*) override
    {
        ++*m_starts;
        return false;
    }

private:
    int* m_starts;
};
} // namespace

TEST_F(ImageLoader, RefusedRequestGoesBackToPending)
{
    int starts = 0;
    cImageLoader loader(new cRefusingTransport(&starts));
    sAnswer answer;
    ASSERT_TRUE(loader.loadImageData("http://127.0.0.1:1/a", onData, &answer, true));
    loader.update(0.0f);
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(loader.getRequestCount(), 1u);
    EXPECT_TRUE(loader.getRequests()[0]->m_pending);
    loader.update(0.016f);
    EXPECT_EQ(starts, 1); // the next pass, not the next frame
    // One attempt was made above and each full countdown adds one, which reaches kMaxAttempts. The
    // refusals are immediate, so no frames have to be waited for.
    for (int i = 1; i < cImageLoader::kMaxAttempts; ++i)
        loader.update(15.0f);
    EXPECT_EQ(starts, cImageLoader::kMaxAttempts);
    EXPECT_EQ(answer.calls, 1); // given up, reported as a failure
    EXPECT_TRUE(answer.bytes.empty());
    EXPECT_EQ(loader.getRequestCount(), 0u);
}
