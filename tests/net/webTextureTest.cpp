/*
 * Tests textures that are fetched over HTTP, from the request to the picture that replaces a
 * placeholder. A local server supplies the answers and a fake device object accepts anything that
 * starts with the PNG signature, so neither network nor graphics hardware is needed. The image
 * loader works only when its update is called, which the fixture's frame loops do until an answer
 * has been handled. Textures are not given the loader or the device object explicitly, so the
 * fixture creates both before a test makes its first texture.
 */
#include "cImageLoader.h"
#include "cResourceManager.h"
#include "cTexture.h"
#include "cWebTexture.h"
#include "iGraphResourceCreator.h"
#include "log.h"
#include "netAvailability.h"

#include "net/localHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace Engine;
using testnet::cLocalHttpServer;

namespace {

// Only the eight signature bytes matter, because the fake creator looks no further; the rest is
// filler and no real image data.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "picture bytes";

class cFakeTexture : public platform::iTexture {
public:
    unsigned getWidth() const override { return 64; }
    unsigned getHeight() const override { return 32; }
    platform::PixelFormat getFormat() const override { return platform::PixelFormat::A8R8G8B8; }
    // There is no pixel memory behind this texture, so locking it yields null.
    uint8_t* lock(unsigned&, bool) override { return nullptr; }
    void unlock() override {}
};

// Stands in for the device: any PNG becomes a 64x32 texture holding a 50x30
// image; everything else is refused.
class cFakeCreator : public iGraphResourceCreator {
public:
    bool createIndexBuffer(unsigned, std::unique_ptr<platform::iIndexBuffer>&, platform::Pool) override
    {
        return false;
    }
    bool createVertexBuffer(unsigned, unsigned, std::unique_ptr<platform::iVertexBuffer>&, platform::Pool) override
    {
        return false;
    }
    bool createTexture(const void* data, uint32_t size, std::unique_ptr<platform::iTexture>& out, platform::Pool,
                       uint32_t imageSize[2], unsigned, unsigned) override
    {
        // The size is tested before the comparison, which would otherwise read past the end of a
        // short answer.
        if (!data || size < 8 || memcmp(data, kPng.data(), 8) != 0)
            return false;
        out = std::make_unique<cFakeTexture>();
        // The image is smaller than its texture, 50x30 in 64x32, so the tests can tell which of
        // the two sizes a getter returns.
        imageSize[0] = 50;
        imageSize[1] = 30;
        ++created;
        return true;
    }
    bool createVertexShader(const void*, uint32_t, uint32_t& handle) override
    {
        handle = 0;
        return false;
    }
    void deleteVertexShader(uint32_t& handle) override { handle = 0; }

    int created = 0;
};

// Records what arrives with the loaded signal. The width is read inside the callback, which proves
// that the image size is already set when subscribers are told.
class cSubscriber {
public:
    void onLoaded(cWebTexture* texture, int user)
    {
        ++calls;
        last = texture;
        lastUser = user;
        width = texture->getImageSize()[0];
    }
    int calls = 0;
    cWebTexture* last = nullptr;
    int lastUser = 0;
    uint32_t width = 0;
};

bool networkUp() { return true; }

class WebTexture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes the network count as available whatever the state of the machine running the
        // tests.
        m_previousQuery = setNetworkQuery(networkUp);
        m_previousSink = setLogSink([](std::string_view, std::string_view) {});
        m_creator = std::make_unique<cFakeCreator>();
        m_loader = std::make_unique<cImageLoader>();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of creation, so textures held by the manager go while
        // the loader and the creator still exist.
        m_manager.reset();
        m_loader.reset();
        m_creator.reset();
        setNetworkQuery(m_previousQuery);
        setLogSink(m_previousSink);
    }

    // Not part of SetUp, because only the test of shared textures needs a manager; the others
    // construct their textures directly. Both kinds are registered before the first getTexture.
    void startManager()
    {
        m_manager = std::make_unique<cResourceManager>();
        cTexture::registerKind(*m_manager);
        cWebTexture::registerKind(*m_manager);
    }

    // Updates until the condition holds or ten seconds have passed. Reaching the limit is not
    // reported, so a test has to check the outcome afterwards. The twenty extra updates give a
    // repeated callback the chance to show up.
    template <class Condition>
    void frames(Condition condition)
    {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < limit) {
            m_loader->update(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 20; ++i) {
            m_loader->update(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Enough frames for an answer to arrive if one were coming.
    void settle()
    {
        for (int i = 0; i < 100; ++i) {
            m_loader->update(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    cLocalHttpServer m_server;
    std::unique_ptr<cFakeCreator> m_creator;
    std::unique_ptr<cImageLoader> m_loader;
    std::unique_ptr<cResourceManager> m_manager;
    tNetworkQuery m_previousQuery = nullptr;
    LogSink m_previousSink;
};

} // namespace

TEST_F(WebTexture, SharedByTheResourceManagerWithOneDownload)
{
    m_server.route("/Avatar.png", {200, "image/png", kPng});
    startManager();
    const std::string url = m_server.url("/Avatar.png");
    cTexture* first = m_manager->getTexture(url);
    cTexture* second = m_manager->getTexture(url);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    auto* web = dynamic_cast<cWebTexture*>(first);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->getUrl(), url); // the address keeps its case
    // Two lookups of the same address must lead to one texture and a single pending download.
    EXPECT_EQ(m_loader->getRequestCount(), 1u);
    frames([&] { return web->isDownloaded(); });
    EXPECT_EQ(m_server.hits("/Avatar.png"), 1);
    EXPECT_TRUE(web->isLoaded());
    // One release for each getTexture, since both calls handed out the same texture.
    m_manager->release(url);
    m_manager->release(url);
}

TEST_F(WebTexture, SubscribersAreToldOncePerPicture)
{
    m_server.route("/a.png", {200, "image/png", kPng});
    cWebTexture texture(m_server.url("/a.png"));
    cSubscriber before, after;
    // The 7 is the subscriber's own value, which the signal passes back as the second argument.
    texture.onLoaded().connect(&before, &cSubscriber::onLoaded, 7);
    EXPECT_EQ(texture.getImageSize()[0], 0u);
    frames([&] { return texture.isDownloaded(); });
    EXPECT_EQ(before.calls, 1);
    EXPECT_EQ(before.last, &texture);
    EXPECT_EQ(before.lastUser, 7);
    EXPECT_EQ(before.width, 50u);
    EXPECT_EQ(texture.getTextureSize()[0], 64u);

    texture.onLoaded().connect(&after, &cSubscriber::onLoaded, 0);
    // A subscriber who connects after the picture has arrived is not told about it; it hears of
    // the next one only.
    settle();
    EXPECT_EQ(before.calls, 1);
    EXPECT_EQ(after.calls, 0);

    // Unloaded, then reloaded: fetched again, everyone connected told again.
    texture.unload();
    EXPECT_FALSE(texture.isLoaded());
    EXPECT_FALSE(texture.isDownloaded());
    texture.reload();
    frames([&] { return texture.isDownloaded(); });
    EXPECT_EQ(m_server.hits("/a.png"), 2);
    EXPECT_TRUE(texture.isLoaded());
    EXPECT_EQ(before.calls, 2);
    EXPECT_EQ(after.calls, 1);
    // The subscribers are declared after the texture and so are destroyed first. Disconnecting
    // them leaves no pointers to them in the signal.
    texture.onLoaded().disconnect(&before, &cSubscriber::onLoaded, 7);
    texture.onLoaded().disconnect(&after, &cSubscriber::onLoaded, 0);
}

TEST_F(WebTexture, HtmlAnswerIsNoPicture)
{
    m_server.route("/page", {200, "text/html", "<html><body>Not an image</body></html>"});
    cWebTexture texture(m_server.url("/page"));
    cSubscriber subscriber;
    texture.onLoaded().connect(&subscriber, &cSubscriber::onLoaded, 0);
    frames([&] { return texture.isDownloaded(); });
    // Downloaded means only that an answer was handled. With no picture in it, the texture stays
    // unloaded and nobody is told.
    EXPECT_TRUE(texture.isDownloaded());
    EXPECT_EQ(subscriber.calls, 0);
    EXPECT_EQ(texture.getImageSize()[0], 0u);
    EXPECT_FALSE(texture.isLoaded());
    EXPECT_EQ(m_creator->created, 0);
    texture.onLoaded().disconnect(&subscriber, &cSubscriber::onLoaded, 0);
}

TEST_F(WebTexture, DeletedBeforeTheAnswerHearsNothing)
{
    m_server.route("/slow.png", {200, "image/png", kPng.substr(0, 4), "", 1000, true});
    m_server.route("/a.png", {200, "image/png", kPng});
    cSubscriber subscriber;
    {
        // The inner block destroys the texture while its request is pending. The subscriber lives
        // outside it, so a late call would be counted.
        cWebTexture texture(m_server.url("/a.png"));
        texture.onLoaded().connect(&subscriber, &cSubscriber::onLoaded, 0);
        EXPECT_EQ(m_loader->getRequestCount(), 1u);
    }
    // The request outlives its texture, so the test waits for the loader to finish with it.
    frames([&] { return m_loader->getRequestCount() == 0; });
    EXPECT_EQ(m_server.hits("/a.png"), 1); // still sent, answer dropped
    EXPECT_EQ(subscriber.calls, 0);
    EXPECT_EQ(m_loader->getRequestCount(), 0u);
}

TEST_F(WebTexture, OnlyWebAddressesAreFetched)
{
    cWebTexture texture("file:///etc/passwd");
    EXPECT_EQ(m_loader->getRequestCount(), 0u);
    // Reloading must apply the same check of the address as construction does.
    texture.reload();
    EXPECT_EQ(m_loader->getRequestCount(), 0u);
    settle();
    EXPECT_FALSE(texture.isDownloaded());
    EXPECT_FALSE(texture.isLoaded());
}

namespace {
// Reaches the callback as an untyped pointer, so it has to stay alive until the answer has come.
struct sImageAnswer {
    int calls = 0;
    cTexture* texture = nullptr;
};
void onImage(cTexture* texture, void* userData)
{
    auto* answer = static_cast<sImageAnswer*>(userData);
    ++answer->calls;
    answer->texture = texture;
}
} // namespace

TEST_F(WebTexture, ImageRequestsGiveTexturesOrNull)
{
    m_server.route("/a.png", {200, "image/png", kPng});
    m_server.route("/page", {200, "text/html", "<html/>"});
    m_server.route("/a.jng", {200, "image/x-jng", std::string("\x8bJNG\r\n\x1a\n", 8) + "data"});
    sImageAnswer picture, page, jng;
    ASSERT_TRUE(m_loader->loadImage(m_server.url("/a.png"), onImage, &picture, false));
    ASSERT_TRUE(m_loader->loadImage(m_server.url("/page"), onImage, &page, false));
    ASSERT_TRUE(m_loader->loadImage(m_server.url("/a.jng"), onImage, &jng, false));
    // Waits for all three answers, so it does not matter in which order they finish.
    frames([&] { return picture.calls && page.calls && jng.calls; });
    EXPECT_EQ(picture.calls, 1);
    ASSERT_NE(picture.texture, nullptr);
    EXPECT_EQ(picture.texture->getImageSize()[1], 30u);
    EXPECT_TRUE(picture.texture->getName().empty());
    // The texture from an image request belongs to the caller, who has to delete it.
    delete picture.texture;
    EXPECT_EQ(page.calls, 1);
    EXPECT_EQ(page.texture, nullptr);
    EXPECT_EQ(jng.calls, 1);
    // The server did send this image, but its format is not one that gets decoded, so the callback
    // receives null, as it does for the HTML page.
    EXPECT_EQ(jng.texture, nullptr);
}

TEST(DecodableImage, RecognisesOnlyWhatIsDecoded)
{
    struct sCase {
        std::string bytes;
        bool decodable;
    };
    // The accepted cases consist of four bytes each, so four are enough to decide. Three bytes of
    // the PNG signature are too few, and an empty input is refused as well.
    const sCase cases[] = {
        {"\x89PNG", true},
        {"\xFF\xD8\xFF\xE0", true},
        {"RAW0", true},
        {std::string("\x8bJNG", 4), false},
        {"<htm", false},
        {"\x89PN", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isDecodableImage(c.bytes.data(), c.bytes.size()), c.decodable) << c.bytes;
}

TEST_F(WebTexture, PlaceholderIsShownUntilThePictureReplacesIt)
{
    m_server.route("/b.png", {200, "image/png", kPng});
    auto placeholder = std::make_unique<cFakeTexture>();
    // Kept for comparison only, since ownership of the placeholder moves into the texture on the
    // next line.
    platform::iTexture* shown = placeholder.get();
    cWebTexture texture(m_server.url("/b.png"), std::move(placeholder));
    EXPECT_EQ(texture.getDeviceTexture(), shown);
    EXPECT_FALSE(texture.isDownloaded());
    frames([&] { return texture.isDownloaded(); });
    ASSERT_TRUE(texture.isLoaded());
    // The downloaded picture has taken the placeholder's place as the device texture.
    EXPECT_NE(texture.getDeviceTexture(), shown);
    EXPECT_EQ(texture.getImageSize()[0], 50u);

    // A new address with a new placeholder: shown again until its picture comes.
    m_server.route("/page", {200, "text/html", "<html></html>"});
    auto second = std::make_unique<cFakeTexture>();
    platform::iTexture* secondShown = second.get();
    // The new placeholder replaces the earlier picture at once, without waiting for the answer
    // from the new address.
    texture.setUrl(m_server.url("/page"), std::move(second));
    EXPECT_EQ(texture.getDeviceTexture(), secondShown);
    frames([&] { return texture.isDownloaded(); });
    EXPECT_EQ(texture.getDeviceTexture(), secondShown); // no picture: the placeholder stays
}
