/*
 * Checks the document that lists cached resources, in both directions: saving writes one tag per
 * resource with its path and kind number, and loading brings a range of tags into the cache
 * without holding them. Most tests start the test kinds, fill the cache or build a log text in
 * memory, and then compare the written bytes, the creation counts or the cache entries. Where a
 * log is read back, the manager is reset first, since an entry still cached would not be created
 * again. The last test covers name listing and the texture report.
 */
#include "resourceFixture.h"

#include <set>

#include "cXML.h"

using namespace qmtest;

namespace {

class ResourceLogTest : public ResourceTest {
protected:
    // A log document with `count` texture entries t0.png ... plus `extra`.
    static std::string logText(int count, const std::string& extra = "")
    {
        // With a count of 2 this lists t0.png and t1.png, both of kind 0, before the extra tags.
        std::string text = "<ResourceLog>";
        for (int i = 0; i < count; ++i)
            text += "<Tag Path=\"t" + std::to_string(i) + ".png\" Type=\"0\" />";
        return text + extra + "</ResourceLog>";
    }
};

TEST_F(ResourceLogTest, EmptyCacheWritesExactlyThreeLines)
{
    // No kinds are registered here: saving an empty cache needs none.
    startFiles();
    m_manager = std::make_unique<Engine::cResourceManager>();
    m_manager->saveResourceLog("logs/resources.xml");
    EXPECT_EQ(readFile("logs/resources.xml"),
        utf16(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResourceLog>\n</ResourceLog>"));
}

TEST_F(ResourceLogTest, EntriesInPathOrderWithTheirKinds)
{
    start();
    // The texture is requested first but must be written second, because the order follows the
    // lower-case paths and not the requests.
    m_manager->getTexture("UI/Button.png");
    m_manager->getXML("sys/constants.xml");
    m_manager->saveResourceLog("resources.xml");
    EXPECT_EQ(readFile("resources.xml"),
        utf16(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResourceLog>\n"
              L"<Tag Path=\"sys/constants.xml\" Type=\"1\" />\n"
              L"<Tag Path=\"ui/button.png\" Type=\"0\" />\n"
              L"</ResourceLog>"));
}

TEST_F(ResourceLogTest, PathsWithMarkupCharactersReadBack)
{
    start();
    // Holds all five characters that XML escapes. It is in lower case already, so the name read
    // back can be compared with it directly.
    const std::string odd = "odd/a&b\"c<d>'e.png";
    m_manager->getTexture(odd);
    m_manager->saveResourceLog("resources.xml");
    m_manager.reset();

    std::string bytes = readFile("resources.xml");
    // The same log read by a fresh manager loads the same path.
    Engine::cXML log(bytes.data(), bytes.size());
    start();
    // Cleared after the restart, so that the record holds what the log alone creates.
    stats() = sKindStats();
    m_manager->loadResourceLog(&log, 0, 10);
    ASSERT_EQ(stats().names.size(), 1u);
    EXPECT_EQ(stats().names[0], odd);
}

TEST_F(ResourceLogTest, LoadedResourcesAreHeldByNobodyAndPurged)
{
    start();
    const std::string text = logText(2, "<Tag Path=\"sys/constants.xml\" Type=\"1\" />");
    Engine::cXML log(text.data(), text.size());
    // t1.png is cached with one reference before the log is read. Loading it again must leave that
    // count at 1, or its holder's release would no longer be enough to free it.
    auto* held = as(m_manager->getTexture("t1.png"));
    m_manager->loadResourceLog(&log, 0, 3);
    auto* loaded = dynamic_cast<TestResource*>(m_manager->findResource("t0.png"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->useCount(), 0);
    EXPECT_EQ(held->useCount(), 1);
    ASSERT_NE(m_manager->findResource("sys/constants.xml"), nullptr);

    // t0.png has no holder and goes, while t1.png stays for the reference taken above.
    m_manager->deleteUnusedResources();
    EXPECT_EQ(m_manager->findResource("t0.png"), nullptr);
    EXPECT_EQ(m_manager->findResource("t1.png"), held);
    EXPECT_NE(m_manager->findResource("sys/constants.xml"), nullptr); // XML keeps its count
    held->release();
    m_manager->purgeUnusedResources();
    EXPECT_EQ(m_manager->findResource("t1.png"), nullptr);
}

TEST_F(ResourceLogTest, RangesAndUnknownKinds)
{
    start();
    const std::string ten = logText(10);
    Engine::cXML log(ten.data(), ten.size());
    // Ranges include the first index and exclude the end: 2 to 4 loads t2.png and t3.png. Equal or
    // reversed bounds load nothing, and an end past the list, up to the largest unsigned value,
    // stops at the last entry.
    const struct {
        unsigned first, end;
        int loaded;
    } ranges[] = {{3, 3, 0}, {5, 2, 0}, {0, 100, 10}, {2, 4, 2}, {0, 0xFFFFFFFFu, 10}};
    for (const auto& range : ranges) {
        stats() = sKindStats();
        // An entry left in the cache would be found and not created, which would make the count
        // too low.
        m_manager.reset();
        start();
        m_manager->loadResourceLog(&log, range.first, range.end);
        EXPECT_EQ(stats().created, range.loaded) << range.first << ".." << range.end;
    }

    // Kinds 7 and 8, a missing kind and a kind that is no number are all skipped. The last two
    // must not be read as 0, which would load them as textures; e.fnt alone has a usable kind.
    const std::string odd = "<ResourceLog><Tag Path=\"a.png\" Type=\"7\" /><Tag Path=\"b.png\" Type=\"8\" />"
                            "<Tag Path=\"c.png\" /><Tag Path=\"d.png\" Type=\"x\" /><Tag Path=\"e.fnt\" Type=\"2\" />"
                            "</ResourceLog>";
    Engine::cXML oddLog(odd.data(), odd.size());
    stats() = sKindStats();
    m_manager->loadResourceLog(&oddLog, 0, 10);
    EXPECT_EQ(stats().names, std::vector<std::string>{"e.fnt"});
    // A null document is accepted and does nothing.
    m_manager->loadResourceLog(nullptr, 0, 1);
}

TEST_F(ResourceLogTest, WrongKindInALogPassesTheErrorOn)
{
    start();
    // Caches a.png as a font, so the second entry of the log asks for it as the wrong kind.
    m_manager->getFont("a.png");
    const std::string text = "<ResourceLog><Tag Path=\"b.png\" Type=\"0\" /><Tag Path=\"a.png\" Type=\"0\" /></ResourceLog>";
    Engine::cXML log(text.data(), text.size());
    EXPECT_THROW(m_manager->loadResourceLog(&log, 0, 2), const char*);
    // The error stops the load but does not undo it: the entry read before it stays cached.
    EXPECT_NE(m_manager->findResource("b.png"), nullptr);
}

TEST_F(ResourceLogTest, DeviceSoundsAndNamesAndTextureReport)
{
    start();
    m_manager->getTexture("a.png");
    m_manager->getSound("s.ogg");
    m_manager->deleteDeviceSounds(); // no sound joins the device set
    EXPECT_NE(m_manager->findResource("s.ogg"), nullptr);

    // The old content must be gone afterwards, since the call replaces the set instead of adding
    // to it.
    std::set<std::string> names = {"stale"};
    m_manager->getResourceNames(names);
    EXPECT_EQ(names, (std::set<std::string>{"a.png", "s.ogg"}));

    m_manager->logLoadedTextures();
    EXPECT_TRUE(logged("-----------------Loaded textures: ----------------"));
    // 64 x 32 pixels at four bytes are 8192 bytes, or 8 kb, with one reference held. The total
    // below rounds down to 0 Mb.
    EXPECT_TRUE(logged("a.png [64x32] 8kb using=1"));
    EXPECT_TRUE(logged("--------- 8Kb ---- 0 Mb ------------------"));
}

} // namespace
