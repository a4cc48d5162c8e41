/*
 * Checks how texts are looked up by key in sys/strings.xml and how keys without a translation are
 * collected. Dump mode comes from the DumpStrings constant or from setDumpMode(). While it is on,
 * an unknown key comes back marked and is remembered, and destroying the string manager writes the
 * remembered keys to strdubp.xml. The tests therefore reset m_strings before they look at the
 * file, while the file manager is still alive.
 */
#include "resourceFixture.h"

#include "cConstants.h"
#include "cStringManager.h"

using namespace qmtest;

namespace {

class StringManagerTest : public ResourceTest {
protected:
    // The constants file must be on disk before cConstants is built, and the constants must exist
    // before the string manager takes its dump mode from them.
    void startStrings(bool dump)
    {
        write("sys/constants.xml",
            std::string("<root><game app_directory=\"QMTest\" DumpStrings=\"") + (dump ? "1" : "0") + "\"/></root>");
        start();
        m_constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
        m_strings = std::make_unique<Engine::cStringManager>();
    }
    void TearDown() override
    {
        // The string manager goes first, since its end may write the dump and log, which needs the
        // base fixture still standing.
        m_strings.reset();
        m_constants.reset();
        ResourceTest::TearDown();
    }
    std::unique_ptr<Engine::cConstants> m_constants;
    std::unique_ptr<Engine::cStringManager> m_strings;
};

TEST_F(StringManagerTest, LaterEntryWithTheSameKeyWins)
{
    write("sys/strings.xml",
        "<Strings><s><text>Play</text><translation>A</translation></s>"
        "<s><text>Play</text><translation>B</translation></s>"
        "<s><translation>orphan</translation></s>"
        "<s><text>Quit</text></s></Strings>");
    startStrings(false);
    EXPECT_EQ(m_strings->getString(L"Play"), L"B");
    // An entry without a translation gives an empty text; only a key that is not in the list, like
    // "Unknown", comes back as itself.
    EXPECT_EQ(m_strings->getString(L"Quit"), L"");
    EXPECT_EQ(m_strings->getString(L""), L"");
    EXPECT_EQ(m_strings->getString(L"Unknown"), L"Unknown");
    EXPECT_FALSE(m_strings->isDumpMode());
    // The list's document is not kept in the cache once its entries have been read.
    EXPECT_EQ(m_manager->findResource("sys/strings.xml"), nullptr);
}

TEST_F(StringManagerTest, DumpModeMarksRecordsAndWritesTheMissingKeys)
{
    startStrings(true);
    EXPECT_TRUE(m_strings->isDumpMode());
    EXPECT_EQ(m_strings->getString(L"Exit"), L"!!!!!!!Exit");
    EXPECT_EQ(m_strings->getString(L"Exit"), L"!!!!!!!Exit");
    EXPECT_EQ(m_strings->getString(L"b"), L"!!!!!!!b");
    EXPECT_EQ(m_strings->getString(L"a<&>\"'"), L"!!!!!!!a<&>\"'");
    // The empty key is neither marked nor recorded: the file below has no entry for it.
    EXPECT_EQ(m_strings->getString(L""), L"");
    m_strings.reset();
    // One entry per key, however often it was asked for, in sorted order and not in the order of
    // asking: "Exit", then "a...", then "b", as capitals sort before small letters.
    EXPECT_EQ(readFile("strdubp.xml"),
        utf16(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Strings>"
              L"<s>\n<text>Exit</text>\n<translation>Exit</translation>\n</s>"
              L"<s>\n<text>a&lt;&amp;&gt;&quot;&apos;</text>\n<translation>a&lt;&amp;&gt;&quot;&apos;</translation>\n</s>"
              L"<s>\n<text>b</text>\n<translation>b</translation>\n</s>"
              L"</Strings>"));
}

TEST_F(StringManagerTest, DumpWithoutMissingKeysHoldsOnlyTheFrame)
{
    startStrings(false);
    // Asked for while dump mode is off, so it must be missing from the file.
    m_strings->getString(L"before");
    m_strings->setDumpMode(true);
    m_strings.reset();
    EXPECT_EQ(readFile("strdubp.xml"), utf16(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Strings></Strings>"));
}

TEST_F(StringManagerTest, NoDumpFileWithoutDumpMode)
{
    startStrings(false);
    m_strings->getString(L"x");
    m_strings.reset();
    EXPECT_FALSE(m_files->isExist("strdubp.xml"));
}

TEST_F(StringManagerTest, DumpThatCannotBeWrittenIsLogged)
{
    startStrings(true);
    fs::remove_all(m_root / "user" / "QMTest");
    // A link to a directory that does not exist takes the user directory's place, so the dump file
    // cannot be created. The failure comes up while the manager is being destroyed and may only be
    // logged, not thrown.
    fs::create_directory_symlink(m_root / "nowhere", m_root / "user" / "QMTest");
    m_strings->getString(L"x");
    EXPECT_NO_THROW(m_strings.reset());
    EXPECT_TRUE(logged("(EE) strdubp.xml cannot be written."));
}

TEST_F(StringManagerTest, SecondInstanceIsRefused)
{
    startStrings(false);
    // The refusal is thrown as a plain string, so a handler for std::exception would not catch it.
    EXPECT_THROW(Engine::cStringManager(), const char*);
}

} // namespace
