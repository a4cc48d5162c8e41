/*
 * Checks the engine's two section-and-key stores, cConstants and cSettings, against the XML files
 * behind them. A test builds a store from a path once start() has set up the manager, then goes
 * through typed getters and setters. Values are held as text, so a getter's true result means that
 * the key was present, not that its text converted; on a failed conversion the caller's variable
 * keeps its old value. A getter that misses inserts the key, which makes the order of calls
 * matter. cSettings also saves when destroyed, so tests close a block around it before they look
 * at the file.
 */
#include "resourceFixture.h"

#include "cConstants.h"
#include "cSettings.h"

using namespace qmtest;

namespace {

// Each test gets a fresh store, so keys inserted by a missed lookup in one test cannot be found in
// another.
class ConstantsTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        // The two game sections share the key "one" with different values, which shows how they
        // merge. The other attributes are chosen for conversion: some are valid, some convert up
        // to a stray character, and some do not fit their type.
        write("sys/constants.xml",
            "<root><game app_directory=\"QMTest\" flag=\"true\" one=\"1\" two=\"2\" hex=\"0x10\" empty=\"\""
            " num=\"12abc\" big=\"2147483648\" neg=\"-1\" f=\"0.5\" c=\"80FF0000\" v=\"1 2 3\"/>"
            "<Time MinFps=\"20\"/><game extra=\"x\" one=\"0\"/></root>");
        start();
        m_constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
    }
    void TearDown() override
    {
        // The store goes first, while what the base fixture set up still exists.
        m_constants.reset();
        ResourceTest::TearDown();
    }
    std::unique_ptr<Engine::cConstants> m_constants;
};

TEST_F(ConstantsTest, DefaultIsStoredAsTextAndTheKeyInserted)
{
    int x = 3;
    // The miss returns false but still delivers the default 7 and stores it, so the string getter
    // below finds "7" under the same key.
    EXPECT_FALSE(m_constants->getInt("game", "missing", x, 7));
    EXPECT_EQ(x, 7);
    std::string s;
    EXPECT_TRUE(m_constants->getString("game", "missing", s));
    EXPECT_EQ(s, "7");
    float f = 0;
    EXPECT_FALSE(m_constants->getFloat("new", "f", f, 0.1f));
    std::wstring w;
    EXPECT_TRUE(m_constants->getWString("new", "f", w));
    // The default is stored in its short decimal form, not with the digits of the nearest float to
    // 0.1.
    EXPECT_EQ(w, L"0.1");
    bool b = false;
    EXPECT_FALSE(m_constants->getBool("new", "b", b, true));
    EXPECT_TRUE(m_constants->getWString("new", "b", w));
    // A stored bool is the digit 1, not the word true, which matches what getBool can read back.
    EXPECT_EQ(w, L"1");
}

TEST_F(ConstantsTest, GetterWithoutDefaultInsertsTheEmptyText)
{
    std::wstring w = L"keep";
    // With no default to hand out, the first call leaves the output alone and inserts an empty
    // text. The second call finds that text, returns true and overwrites "keep" with it.
    EXPECT_FALSE(m_constants->getWString("game", "nothing", w));
    EXPECT_EQ(w, L"keep");
    EXPECT_TRUE(m_constants->getWString("game", "nothing", w));
    EXPECT_EQ(w, L"");
    Vector3 v(9, 9, 9);
    EXPECT_FALSE(m_constants->getVector3("x", "v", v));
    EXPECT_TRUE(m_constants->getVector3("x", "v", v));
    // The second call finds the key, but an empty text holds no three numbers, so the vector stays
    // at its starting value.
    EXPECT_EQ(v, Vector3(9, 9, 9));
}

TEST_F(ConstantsTest, ConversionsKeepTheOutputWhenTheTextDoesNotConvert)
{
    bool b = false;
    EXPECT_TRUE(m_constants->getBool("game", "flag", b, false));
    // The stored word "true" does not convert. The output therefore keeps the false set above, and
    // the default is not used because the key exists.
    EXPECT_FALSE(b);
    b = true;
    EXPECT_TRUE(m_constants->getBool("game", "two", b, false)); // only 0 and 1
    EXPECT_TRUE(b);
    uint32_t u = 5;
    EXPECT_TRUE(m_constants->getULong("game", "hex", u, 1));
    // Parsing is decimal and stops at the x, so "0x10" yields its leading 0 and replaces the 5.
    EXPECT_EQ(u, 0u);
    int i = 5;
    EXPECT_TRUE(m_constants->getInt("game", "empty", i, 1));
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(m_constants->getInt("game", "num", i, 1));
    // Leading digits are enough: "12abc" converts to 12, while the empty text before it converted
    // to nothing.
    EXPECT_EQ(i, 12);
    i = 5;
    EXPECT_TRUE(m_constants->getInt("game", "big", i, 1));
    // 2147483648 is one more than a 32-bit int can hold. It counts as a failed conversion and is
    // not clamped or wrapped.
    EXPECT_EQ(i, 5);
    uint32_t n = 0;
    EXPECT_TRUE(m_constants->getUInt("game", "neg", n, 1));
    // A minus sign is accepted for an unsigned value and wraps modulo 2^32, so -1 becomes
    // 4294967295.
    EXPECT_EQ(n, 4294967295u);
    float f = 0;
    EXPECT_TRUE(m_constants->getFloat("game", "f", f, 1));
    EXPECT_EQ(f, 0.5f);
    DXColor c;
    EXPECT_TRUE(m_constants->getColor("game", "c", c));
    // Colour text is hexadecimal even without a 0x prefix, with alpha in the two leading digits.
    EXPECT_EQ(c.toARGB(), 0x80FF0000u);
    Vector3 v;
    EXPECT_TRUE(m_constants->getVector3("game", "v", v));
    EXPECT_EQ(v, Vector3(1, 2, 3));
}

TEST_F(ConstantsTest, SectionsWithOneTagMergeAndTheLaterValueWins)
{
    std::string s;
    // "extra" stands in the second game section and "app_directory" in the first; both are reached
    // through the one merged section.
    EXPECT_TRUE(m_constants->getString("game", "extra", s));
    EXPECT_EQ(s, "x");
    EXPECT_TRUE(m_constants->getString("game", "app_directory", s));
    EXPECT_EQ(s, "QMTest");
    // Both the start value and the default are true, so false can come only from the later
    // section's one="0", which replaced the earlier "1".
    bool one = true;
    EXPECT_TRUE(m_constants->getBool("game", "one", one, true));
    EXPECT_FALSE(one);
    float minFps = 0;
    EXPECT_TRUE(m_constants->getFloat("Time", "MinFps", minFps, 15));
    EXPECT_EQ(minFps, 20);
    // The constants keep their own copy; the document left the cache.
    EXPECT_EQ(m_manager->findResource("sys/constants.xml"), nullptr);
}

// Starts the manager with no settings file written by the test, so the stores begin without keys
// of their own.
class SettingsTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        start();
    }
    // Yields the readable content, unlike the raw stream in the first test below, which sees the
    // scrambled bytes.
    std::string saved() { return readFile("sys/settings.xml"); }
    // Builds the expected file: a little-endian UTF-16 byte order mark, then the declaration and
    // the body in UTF-16. The mark's length is given explicitly to take exactly two bytes.
    static std::string fileBytes(const std::wstring& body)
    {
        return std::string("\xFF\xFE", 2) + utf16(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body);
    }
};

TEST_F(SettingsTest, SavedFileIsByteForByteTheKnownForm)
{
    {
        // No save() is called here; leaving the block destroys the store, and that writes the
        // file.
        Engine::cSettings settings("sys/settings.xml");
        settings.setUInt("graphics", "width", 800);
        settings.setUInt("graphics", "height", 600);
        settings.setBool("graphics", "fullscreen", false);
        settings.setUInt("graphics", "reserve_sprite_count", 1024);
        settings.setFloat("Sound", "Sound", 0.5f);
        settings.setFloat("Sound", "Music", 1.0f);
        settings.setInt("device", "performance", 2);
    }
    // Sections and keys come out sorted by character code, not in the order they were set.
    // Capitals sort first, so Sound precedes device, and Music precedes Sound although it was set
    // later.
    EXPECT_EQ(saved(),
        fileBytes(L"<main><Sound Music=\"1\" Sound=\"0.5\" /><device performance=\"2\" />"
                  L"<graphics fullscreen=\"0\" height=\"600\" reserve_sprite_count=\"1024\" width=\"800\" /></main>"));
    // On disk the file is scrambled.
    std::ifstream disk(m_root / "user" / "QMTest" / "sys" / "settings.xml", std::ios::binary);
    std::string magic(4, '\0');
    disk.read(magic.data(), 4);
    EXPECT_EQ(magic, "SECF");
}

TEST_F(SettingsTest, SaveThenLoadRoundTripsEveryType)
{
    // Holds the characters that XML must escape, plus a newline and a tab, which an XML reader
    // would turn into spaces in an attribute if they were written raw.
    const std::wstring text = L"a&b<c>d\"e'f\ng\th";
    {
        Engine::cSettings settings("sys/settings.xml");
        settings.setColor("t", "color", DXColor(0x80402010u));
        settings.setWString("t", "wide", text);
        settings.setString("t", "narrow", "caf\xC3\xA9 & <tea>");
        settings.setVector3("t", "vector", Vector3(1, 0.5f, -2));
        settings.setFloat("t", "float", 0.333333f);
        settings.setULong("t", "ulong", 4294967295u);
        // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot
        // be spelled as one int literal.
        settings.setLong("t", "long", -2147483647 - 1);
        settings.setUInt("t", "uint", 7);
        settings.setInt("t", "int", -5);
        settings.setBool("t", "bool", true);
    }
    // A new manager makes the values below come from the saved file and not from state held by the
    // old one.
    m_manager.reset();
    start();
    Engine::cSettings settings("sys/settings.xml");
    DXColor c;
    EXPECT_TRUE(settings.getColor("t", "color", c));
    EXPECT_EQ(c.toARGB(), 0x80402010u);
    std::wstring w;
    EXPECT_TRUE(settings.getWString("t", "wide", w));
    EXPECT_EQ(w, text);
    std::string s;
    EXPECT_TRUE(settings.getString("t", "narrow", s));
    EXPECT_EQ(s, "caf\xC3\xA9 & <tea>");
    Vector3 v;
    EXPECT_TRUE(settings.getVector3("t", "vector", v));
    EXPECT_EQ(v, Vector3(1, 0.5f, -2));
    float f = 0;
    EXPECT_TRUE(settings.getFloat("t", "float", f));
    // Floats travel as short decimal text, so this comparison allows a few units in the last
    // place.
    EXPECT_FLOAT_EQ(f, 0.333333f);
    uint32_t ul = 0, ui = 0;
    int32_t l = 0;
    int i = 0;
    bool b = false;
    EXPECT_TRUE(settings.getULong("t", "ulong", ul));
    EXPECT_TRUE(settings.getLong("t", "long", l));
    EXPECT_TRUE(settings.getUInt("t", "uint", ui));
    EXPECT_TRUE(settings.getInt("t", "int", i));
    EXPECT_TRUE(settings.getBool("t", "bool", b));
    EXPECT_EQ(ul, 4294967295u);
    EXPECT_EQ(l, -2147483647 - 1);
    EXPECT_EQ(ui, 7u);
    EXPECT_EQ(i, -5);
    EXPECT_TRUE(b);
    // The settings document is not kept in the cache.
    EXPECT_EQ(m_manager->findResource("sys/settings.xml"), nullptr);
}

TEST_F(SettingsTest, TextForms)
{
    Engine::cSettings settings("sys/settings.xml");
    settings.setFloat("a", "one", 1.0f);
    settings.setFloat("a", "tenth", 0.1f);
    settings.setFloat("a", "third", 1.0f / 3);
    settings.setBool("a", "yes", true);
    settings.setColor("a", "clear", DXColor(0u));
    settings.setColor("a", "white", DXColor(0xFFFFFFFFu));
    settings.setVector3("a", "v", Vector3(1, 0.5f, -2));
    // Floats carry six significant digits, so 1/3 becomes 0.333333. Colours are lower-case hex
    // without padding, which turns a zero colour into "0x0".
    EXPECT_EQ(settings.toText(),
        L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><main><a clear=\"0x0\" one=\"1\" tenth=\"0.1\" "
        L"third=\"0.333333\" v=\"1 0.5 -2\" white=\"0xffffffff\" yes=\"1\" /></main>");
    // A short colour text sets red, green and blue and keeps alpha.
    DXColor c(0, 0, 0, 0.5f);
    // Reads back the "0x0" written for "clear"; that is too short to carry alpha, so the 0.5 from
    // the constructor survives.
    EXPECT_TRUE(settings.getColor("a", "clear", c));
    EXPECT_EQ(c.a, 0.5f);
}

TEST_F(SettingsTest, MissingKeysAreWrittenEmptyAndReadBackAsPresent)
{
    {
        Engine::cSettings settings("sys/settings.xml");
        uint32_t width = 800;
        // Even a read changes the store: the missing key is added with empty text and reaches the
        // file when the block ends.
        EXPECT_FALSE(settings.getUInt("graphics", "width", width));
        EXPECT_EQ(width, 800u);
        std::string s = "keep";
        EXPECT_FALSE(settings.getString("graphics", "name", s));
        EXPECT_EQ(s, "keep");
    }
    EXPECT_EQ(saved(), fileBytes(L"<main><graphics name=\"\" width=\"\" /></main>"));
    m_manager.reset();
    start();
    Engine::cSettings settings("sys/settings.xml");
    uint32_t width = 800;
    EXPECT_TRUE(settings.getUInt("graphics", "width", width));
    // The key is now present, so the getter returns true, but its empty text is no number and 800
    // stays. The string below differs, because an empty text is a valid string and replaces
    // "keep".
    EXPECT_EQ(width, 800u);
    std::string s = "keep";
    EXPECT_TRUE(settings.getString("graphics", "name", s));
    EXPECT_EQ(s, "");
}

// Does not start the manager in SetUp, so that each test can prepare the disk or call start() at
// its own moment.
class SettingsFileTest : public ResourceTest {};

TEST_F(SettingsFileTest, SameTagsMergeAndEmptyElementsVanish)
{
    write("sys/settings.xml",
        "<main><graphics fullscreen=\"true\" width=\"640\"/><empty/><graphics width=\"1024\"/></main>");
    start();
    {
        Engine::cSettings settings("sys/settings.xml");
        bool full = false;
        EXPECT_TRUE(settings.getBool("graphics", "fullscreen", full)); // "true" fails to convert
        EXPECT_FALSE(full);
        int width = 0;
        EXPECT_TRUE(settings.getInt("graphics", "width", width));
        // The later section replaces 640 with 1024, while fullscreen, given only in the first, is
        // kept.
        EXPECT_EQ(width, 1024);
    }
    // The unconvertible "true" is saved back unchanged, since a failed read does not alter the
    // stored text. The element without attributes has nothing to store and is dropped.
    EXPECT_EQ(readFile("sys/settings.xml"),
        std::string("\xFF\xFE", 2)
            + utf16(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><main><graphics fullscreen=\"true\" width=\"1024\" "
                    L"/></main>"));
}

TEST_F(SettingsFileTest, DestructorThatCannotSaveLogsInsteadOfThrowing)
{
    start();
    // A user folder that leads nowhere makes the creation fail.
    fs::remove_all(m_root / "user" / "QMTest");
    // The link's target is not created by this test, so the path exists as a link but cannot be
    // used as a folder.
    fs::create_directory_symlink(m_root / "nowhere", m_root / "user" / "QMTest");
    auto settings = std::make_unique<Engine::cSettings>("sys/settings.xml");
    settings->setInt("a", "b", 1);
    // An explicit save() reports the failure to its caller. The destructor below meets the same
    // failure but must swallow it, because an exception leaving a destructor ends the program.
    EXPECT_ANY_THROW(settings->save());
    EXPECT_NO_THROW(settings.reset());
    EXPECT_TRUE(logged("(EE) Settings not saved to 'sys/settings.xml'"));
}

} // namespace
