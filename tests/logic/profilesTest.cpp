// The player profile store, its files and the achievements kept in it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cAchievementsDelegate.h"
#include "cAchievementsSystem.h"
#include "cConstants.h"
#include "cFileManager.h"
#include "cProfile.h"
#include "cResourceManager.h"
#include "cXML.h"
#include "log.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Engine::cProfile;

// The profile takes plain functions as callbacks, so their calls are counted in globals that SetUp
// puts back to 0.
int g_corruptedCalls = 0;
void countCorrupted() { ++g_corruptedCalls; }

int g_defaultsCalls = 0;
void writeDefaults()
{
    ++g_defaultsCalls;
    cProfile::setValue<int32_t>("money", 100);
}

// Data and user folders in a temporary directory, with the file manager, the
// resource manager and the constants over them; profiles go to "profiles/".
class ProfileTest : public ::testing::Test {
protected:
    // The order matters: the environment variable and constants.xml are in place before the file
    // manager, the resource manager and the constants are built over them, in that order.
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the XXXXXX in place. Each test thus gets a
        // folder of its own.
        char pattern[] = "/tmp/qm-profiles-XXXXXX";
        m_root = mkdtemp(pattern);
        fs::create_directories(m_root / "data" / "sys");
        fs::create_directories(m_root / "user");
        setenv("XDG_DATA_HOME", (m_root / "user").c_str(), 1);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the constants read it.
        std::ofstream(m_root / "data" / "sys" / "constants.xml")
            << "<root><game app_directory=\"QMTest\" profiles=\"profiles\" /></root>";
        // The sink receives views, so each line is copied into m_log. It also holds a pointer to
        // this fixture and therefore has to be taken out before the fixture goes.
        m_previousSink = Engine::setLogSink([this](std::string_view, std::string_view line) {
            m_log.emplace_back(line);
        });
        m_files = std::make_unique<Engine::cFileManager>(m_root.wstring() + L"/", "pack");
        m_resources = std::make_unique<Engine::cResourceManager>();
        m_constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
        g_corruptedCalls = 0;
        g_defaultsCalls = 0;
    }

    // Callbacks, the achievements system and the property maps are process-wide and would leak
    // into the next test. The managers go in the reverse of their building order. The log sink is
    // restored after them, so anything they log while closing still lands in m_log, and the folder
    // is removed when nothing uses it any more.
    void TearDown() override
    {
        cProfile::setDefaultsCallback(nullptr);
        cProfile::setCorruptedCallback(nullptr);
        Engine::setAchievementsSystem(nullptr);
        cProfile::clearProperties();
        m_constants.reset();
        m_resources.reset();
        m_files.reset();
        Engine::setLogSink(m_previousSink);
        fs::remove_all(m_root);
    }

    // The app_directory value in constants.xml names this folder below XDG_DATA_HOME. Tests use it
    // to work on the disk directly, past the file manager.
    fs::path userFolder() const { return m_root / "user" / "QMTest"; }

    // The bytes as the file manager hands them out (unscrambled).
    std::string read(const std::string& path)
    {
        std::unique_ptr<Engine::iFile> file(m_files->isExist(path) ? m_files->openFile(path, Engine::GENERIC_READ)
                                                                   : nullptr);
        // A missing file reads as "<missing>" and an empty one as "", so a comparison can tell
        // them apart.
        if (!file)
            return "<missing>";
        std::string bytes(size_t(file->getSize()), '\0');
        file->read(bytes.data(), uint32_t(bytes.size()));
        return bytes;
    }

    // Goes through the file manager, so the text is stored in the form that read() undoes. With
    // empty text the file is created and nothing is written to it.
    void write(const std::string& path, const std::string& bytes)
    {
        std::unique_ptr<Engine::iFile> file(m_files->createFile(path, true));
        if (!bytes.empty())
            file->write(bytes.data(), uint32_t(bytes.size()));
    }

    bool exists(const std::string& path) { return m_files->isExist(path); }

    bool logged(const std::string& text) const
    {
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // A player whose file holds `name`=`value` (Int), saved twice so that
    // its backup holds it too.
    void makePlayer(const char* player, const char* name, int value)
    {
        // The first save writes the file, and the second copies that file to the backup before
        // writing again. The object then goes out of scope, which saves once more and makes room
        // for the next cProfile, as only one may exist at a time.
        cProfile profile(player);
        cProfile::setValue<int32_t>(name, value);
        profile.save();
        profile.save();
    }

    fs::path m_root;
    std::unique_ptr<Engine::cFileManager> m_files;
    std::unique_ptr<Engine::cResourceManager> m_resources;
    std::unique_ptr<Engine::cConstants> m_constants;
    std::vector<std::string> m_log;
    Engine::LogSink m_previousSink;
};

const char kDecl[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Sets one property of each type, with values that are easy to lose: the ends of integer ranges, a
// name full of XML special characters, a text that already looks like an entity, and a wide string
// whose last two elements are a surrogate pair.
void setEveryType()
{
    cProfile::setValue<float>("f", 0.1f);
    cProfile::setValue<double>("d", 0.1);
    cProfile::setValue<int32_t>("i", -7);
    cProfile::setValue<uint32_t>("a&b<c\"'>", 4294967295u);
    cProfile::setValue<Engine::sProfileLong>("l", std::numeric_limits<int32_t>::min());
    cProfile::setValue<Engine::sProfileULong>("ul", 4000000000u);
    cProfile::setValue<int64_t>("ll", -9000000000LL);
    cProfile::setValue<DXColor>("c", DXColor(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    cProfile::setValue<bool>("b", true);
    cProfile::setValue<uint16_t>("u16", 65535);
    cProfile::setValue<Vector2>("v", Vector2(1.5f, -2.25f));
    cProfile::setValue<std::string>("s", "&lt; \"q'\n\tx");
    cProfile::setValue<std::wstring>("w", std::wstring {0xC4, 0x20AC, 0xD83D, 0xDE00});
}

TEST_F(ProfileTest, WritesGoldenFilesAndEveryTypeRoundTrips)
{
    const char* player = "Tom & <Jerry> \"x\"";
    {
        cProfile profile(player);
        EXPECT_EQ(profile.getCurrentProfileId(), "00000001");
        // A first run writes the players' file at once, the properties later.
        EXPECT_EQ(read("profiles/profiles.xml"),
            std::string(kDecl) +
                "<Profiles NextID=\"2\" CurrentUser=\"Tom &amp; &lt;Jerry&gt; &quot;x&quot;\" NowPlaying=\"1\" >\n"
                "<Profile Name=\"Tom &amp; &lt;Jerry&gt; &quot;x&quot;\" ID=\"1\" />\n"
                "</Profiles>");
        EXPECT_FALSE(exists("profiles/00000001.xml"));
        setEveryType();
    }
    // Compared with the text above, just NowPlaying changed: it is 1 while a profile object lives
    // and 0 once it has been destroyed normally.
    EXPECT_EQ(read("profiles/profiles.xml"),
        std::string(kDecl) +
            "<Profiles NextID=\"2\" CurrentUser=\"Tom &amp; &lt;Jerry&gt; &quot;x&quot;\" NowPlaying=\"0\" >\n"
            "<Profile Name=\"Tom &amp; &lt;Jerry&gt; &quot;x&quot;\" ID=\"1\" />\n"
            "</Profiles>");
    EXPECT_TRUE(exists("profiles/profiles.xml.backup"));
    // Floats are written with up to nine significant digits and doubles with up to 17, hence
    // 0.100000001 for 0.1f. The colour is packed as alpha, red, green, blue: alpha 128/255 gives
    // 80 and full red gives ff. The pair D83D DE00 is joined into one character and written as the
    // four bytes F0 9F 98 80.
    EXPECT_EQ(read("profiles/00000001.xml"),
        std::string(kDecl) +
            "<props player=\"Tom &amp; &lt;Jerry&gt; &quot;x&quot;\">\n"
            "<p n=\"f\" v=\"0.100000001\" t=\"Float\" />\n"
            "<p n=\"d\" v=\"0.10000000000000001\" t=\"Double\" />\n"
            "<p n=\"i\" v=\"-7\" t=\"Int\" />\n"
            "<p n=\"a&amp;b&lt;c&quot;&apos;&gt;\" v=\"4294967295\" t=\"UInt\" />\n"
            "<p n=\"l\" v=\"-2147483648\" t=\"Long\" />\n"
            "<p n=\"ul\" v=\"4000000000\" t=\"ULong\" />\n"
            "<p n=\"ll\" v=\"-9000000000\" t=\"LongLong\" />\n"
            "<p n=\"c\" v=\"0x80ff0000\" t=\"DXColor\" />\n"
            "<p n=\"b\" v=\"1\" t=\"Bool\" />\n"
            "<p n=\"u16\" v=\"65535\" t=\"UInt16\" />\n"
            "<p n=\"v\" v=\"1.5 -2.25\" t=\"Vector2\" />\n"
            "<p n=\"s\" v=\"&amp;lt; &quot;q&apos;&#10;&#9;x\" t=\"String\" />\n"
            "<p n=\"w\" v=\"\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80\" t=\"WString\" />\n"
            "</props>");
    // The values live in static maps, so without this clearing the next player would start with
    // them.
    EXPECT_FALSE(cProfile::hasValue<float>("f")) << "destruction empties the maps";

    cProfile again(player);
    EXPECT_EQ(cProfile::getValue<float>("f"), 0.1f);
    EXPECT_EQ(cProfile::getValue<double>("d"), 0.1);
    EXPECT_EQ(cProfile::getValue<int32_t>("i"), -7);
    EXPECT_EQ(cProfile::getValue<uint32_t>("a&b<c\"'>"), 4294967295u);
    EXPECT_EQ(int32_t(cProfile::getValue<Engine::sProfileLong>("l")), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(uint32_t(cProfile::getValue<Engine::sProfileULong>("ul")), 4000000000u);
    EXPECT_EQ(cProfile::getValue<int64_t>("ll"), -9000000000LL);
    EXPECT_EQ(cProfile::getValue<DXColor>("c").toARGB(), 0x80ff0000u);
    EXPECT_TRUE(cProfile::getValue<bool>("b"));
    EXPECT_EQ(cProfile::getValue<uint16_t>("u16"), 65535);
    EXPECT_EQ(cProfile::getValue<Vector2>("v"), Vector2(1.5f, -2.25f));
    EXPECT_EQ(cProfile::getValue<std::string>("s"), "&lt; \"q'\n\tx") << "decoded once, not twice";
    // The four UTF-8 bytes are split into two surrogates again, so the string comes back with four
    // elements and not three.
    EXPECT_EQ(cProfile::getValue<std::wstring>("w"), (std::wstring {0xC4, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(again.m_headers.at(player), 1);
}

TEST_F(ProfileTest, NumbersNeedingAllTheirDigitsComeBackExactly)
{
    // Values at the edges of the format: a fraction without end, one just above 2^24 where floats
    // stop holding every integer, the largest float, the smallest positive one and negative zero.
    // The doubles follow the same idea around 2^53.
    const float floats[] = {1.0f / 3.0f, 16777217.0f, 3.4028235e38f, 1e-45f, -0.0f, 123456.789f};
    const double doubles[] = {1.0 / 3.0, 9007199254740993.0, 1.7976931348623157e308, 5e-324, 0.1 + 0.2};
    {
        // The block matters: its end saves the file and empties the maps, so the values checked
        // further down can only come from the file.
        cProfile profile("p");
        for (size_t i = 0; i < std::size(floats); ++i)
            cProfile::setValue<float>("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(doubles); ++i)
            cProfile::setValue<double>("d" + std::to_string(i), doubles[i]);
        cProfile::setValue<Vector2>("v", Vector2(1.0f / 3.0f, 2.0f / 3.0f));
    }
    cProfile profile("p");
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(cProfile::getValue<float>("f" + std::to_string(i)), floats[i]) << i;
    for (size_t i = 0; i < std::size(doubles); ++i)
        EXPECT_EQ(cProfile::getValue<double>("d" + std::to_string(i)), doubles[i]) << i;
    EXPECT_EQ(cProfile::getValue<Vector2>("v"), Vector2(1.0f / 3.0f, 2.0f / 3.0f));
}

TEST_F(ProfileTest, ValueTextsOfTheGeneralForm)
{
    EXPECT_EQ(Engine::profileValueText(1.5f), "1.5");
    EXPECT_EQ(Engine::profileValueText(100.0), "100");
    // The float nearest to 1e20 is slightly larger, and nine digits are enough to show it.
    // Trailing zeros are dropped, which is why 100.0 above becomes "100".
    EXPECT_EQ(Engine::profileValueText(1e20f), "1.00000002e+20");
    EXPECT_EQ(Engine::profileValueText(DXColor(0.0f, 0.0f, 1.0f, 1.0f)), "0xff0000ff");
}

TEST_F(ProfileTest, ReadingTakesTypesExactlyAndBadNumbersAsZero)
{
    // Type names are compared with their case, so "int" matches no type and the property is not
    // stored.
    cProfile::setPropertyFromText("int", "lower", "5");
    EXPECT_FALSE(cProfile::hasValue<int32_t>("lower"));
    cProfile::setValue<int32_t>("bad", 9);
    // A text that is no number still overwrites: the 9 set before becomes 0 instead of staying.
    cProfile::setPropertyFromText("Int", "bad", "x");
    EXPECT_EQ(cProfile::getValue<int32_t>("bad"), 0);
    cProfile::setPropertyFromText("ULong", "hex", "0x10");
    EXPECT_EQ(uint32_t(cProfile::getValue<Engine::sProfileULong>("hex")), 16u);
    // The text counts as already decoded by the XML reader, so an entity in it stays as its five
    // characters. Decoding here again would change a player's own text.
    cProfile::setPropertyFromText("String", "s", "&amp;");
    EXPECT_EQ(cProfile::getValue<std::string>("s"), "&amp;");
    cProfile::setPropertyFromText("WString", "w", "&lt;");
    EXPECT_EQ(cProfile::getValue<std::wstring>("w"), L"&lt;");
    cProfile::clearProperties();
}

TEST_F(ProfileTest, MapsAreIndependentAndGetValueCreatesEntries)
{
    {
        cProfile profile("p");
        cProfile::setValue<int32_t>("x", 3);
        // The same name in another type is a separate entry, and both end up in the file as two
        // lines.
        cProfile::setValue<float>("x", 2.5f);
        EXPECT_FALSE(cProfile::hasValue<bool>("flag"));
        // Asking for a value that is not there creates it with its default. The mere question
        // therefore adds a line with v="0" to the saved file.
        EXPECT_FALSE(cProfile::getValue<bool>("flag"));
        EXPECT_TRUE(cProfile::hasValue<bool>("flag"));
    }
    const std::string text = read("profiles/00000001.xml");
    EXPECT_THAT(text, ::testing::HasSubstr("<p n=\"x\" v=\"2.5\" t=\"Float\" />"));
    EXPECT_THAT(text, ::testing::HasSubstr("<p n=\"x\" v=\"3\" t=\"Int\" />"));
    EXPECT_THAT(text, ::testing::HasSubstr("<p n=\"flag\" v=\"0\" t=\"Bool\" />"));
}

TEST_F(ProfileTest, PropertyNamesThatWouldBreakTheFileAreKeptReadable)
{
    {
        cProfile profile("p");
        cProfile::setValue<uint32_t>("ach<&>", 100);
        // XML allows no byte 01 and UTF-8 no lone FF, so each comes back as the replacement
        // character, EF BF BD. The literal is split because "\x01b" would be read as one longer
        // escape.
        cProfile::setValue<std::string>("ctl", std::string("a\x01" "b\xFF"));
    }
    cProfile profile("p");
    // Shows that the file written with these names and values loads as it is, without falling back
    // to the backup.
    EXPECT_FALSE(logged("Profile file has been corrupted"));
    EXPECT_EQ(cProfile::getValue<uint32_t>("ach<&>"), 100u);
    EXPECT_EQ(cProfile::getValue<std::string>("ctl"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST_F(ProfileTest, DefaultsHookRunsBeforeLoadingAndForNewPlayers)
{
    cProfile::setDefaultsCallback(&writeDefaults);
    {
        cProfile profile("new");
        // No file exists for this player yet, so the 100 can only come from the callback.
        EXPECT_EQ(cProfile::getValue<int32_t>("money"), 100);
        cProfile::setValue<int32_t>("money", 7);
    }
    EXPECT_GE(g_defaultsCalls, 1);
    // The callback sets 100 again before the file is read, and the stored 7 then replaces it.
    // Loading first would lose the player's value.
    cProfile profile("new");
    EXPECT_EQ(cProfile::getValue<int32_t>("money"), 7) << "loaded values override the defaults";
}

TEST_F(ProfileTest, FirstRunThenRemovingTheLastPlayer)
{
    makePlayer("A", "x", 1);
    // Two more files that carry the player's id before a dot; the removal has to find them
    // although the profile did not write them here.
    write("profiles/00000001.save", "mission");
    write("profiles/00000001.xml1.7", "raw");
    {
        cProfile profile("A");
        profile.removeProfile("A");
        EXPECT_TRUE(profile.m_currentUser.empty());
        EXPECT_TRUE(profile.m_headers.empty());
    }
    // With no player left the list is deleted and not written empty, while its backup stays. The
    // end of the block must not write the list again either.
    EXPECT_FALSE(exists("profiles/profiles.xml"));
    EXPECT_TRUE(exists("profiles/profiles.xml.backup"));
    for (const char* gone : {"00000001.xml", "00000001.xml.backup", "00000001.save", "00000001.xml1.7"})
        EXPECT_FALSE(exists(std::string("profiles/") + gone)) << gone;
    EXPECT_FALSE(fs::exists(userFolder() / "profiles" / "00000001.xml"));

    // No numbered files are left, so numbering starts at 1 again and the new player sees none of
    // the old values.
    cProfile next("B");
    EXPECT_EQ(next.getCurrentProfileId(), "00000001");
    EXPECT_EQ(next.m_nextId, 2);
    EXPECT_FALSE(cProfile::hasValue<int32_t>("x"));
}

TEST_F(ProfileTest, RemovingAnotherPlayerKeepsEveryOtherFileAndWritesNothingMore)
{
    makePlayer("A", "x", 1);
    makePlayer("B", "x", 2);
    makePlayer("C", "x", 3);
    write("profiles/00000002.save", "mission");
    // Both names begin with the digits of id 2 but do not belong to it: the first has no dot after
    // the id, and the second has one digit more. Matching by the bare digits would delete them.
    write("profiles/00000002backup.txt", "not the player's");
    write("profiles/000000021.txt", "not the player's either");
    const std::string filesOfC = read("profiles/00000003.xml");
    {
        cProfile profile("C");
        // Left unsaved on purpose: the 99 must reach neither C's file nor that of A, who becomes
        // current when B is removed.
        cProfile::setValue<int32_t>("x", 99);
        profile.removeProfile("B");
        EXPECT_EQ(profile.m_currentUser, "A") << "the first remaining name becomes current";
        profile.removeProfile("nobody");
    }
    EXPECT_FALSE(exists("profiles/00000002.xml"));
    EXPECT_FALSE(exists("profiles/00000002.xml.backup"));
    EXPECT_FALSE(exists("profiles/00000002.save"));
    EXPECT_TRUE(exists("profiles/00000002backup.txt"));
    EXPECT_TRUE(exists("profiles/000000021.txt"));
    EXPECT_EQ(read("profiles/00000003.xml"), filesOfC) << "a removal writes no properties";
    EXPECT_THAT(read("profiles/00000001.xml"), ::testing::HasSubstr("v=\"1\""));
    EXPECT_THAT(read("profiles/profiles.xml"), ::testing::HasSubstr("CurrentUser=\"A\""));

    cProfile profile("D");
    // The list keeps its own next id, so D gets 4 even though id 2 is free again.
    EXPECT_EQ(profile.getCurrentProfileId(), "00000004") << "ids are not reused";
}

TEST_F(ProfileTest, LockedAndEmptyNamedObjectsWriteNothing)
{
    makePlayer("A", "x", 1);
    const std::string headers = read("profiles/profiles.xml");
    const std::string backup = read("profiles/profiles.xml.backup");
    const std::string props = read("profiles/00000001.xml");
    {
        // An object without a player name does not load the list, so saving from it could only
        // write an empty one over the players already there.
        cProfile nobody("");
        EXPECT_TRUE(nobody.m_headers.empty());
        nobody.save();
    }
    EXPECT_EQ(read("profiles/profiles.xml"), headers) << "never deleted nor rewritten";
    EXPECT_EQ(read("profiles/profiles.xml.backup"), backup);
    {
        cProfile profile("A");
        cProfile::setValue<int32_t>("x", 5);
        // The lock also covers the save done on destruction. The 5 is lost with the object, and
        // the maps are still emptied.
        profile.setSaveLocked(true);
        EXPECT_TRUE(profile.isSaveLocked());
    }
    EXPECT_EQ(read("profiles/00000001.xml"), props);
    EXPECT_FALSE(cProfile::hasValue<int32_t>("x"));
}

TEST_F(ProfileTest, SecondInstanceThrows)
{
    cProfile profile("A");
    // The failed second object must leave the first one registered as the instance.
    EXPECT_THROW(cProfile("B"), const char*);
    EXPECT_EQ(cProfile::getInstance(), &profile);
}

TEST_F(ProfileTest, PlayersFileReadingRules)
{
    // The next id may be hexadecimal, so 0x9 is read as 9. The tag name of an entry does not
    // count, which is why the "Other" line is listed as a player too.
    write("profiles/profiles.xml",
        std::string(kDecl) + "<Profiles NextID=\"0x9\" CurrentUser=\"Anna Maria\" NowPlaying=\"0\" >\n"
                             "<Profile Name=\"Anna Maria\" ID=\"3\" />\n"
                             "<Profile Name=\"Anna Maria\" ID=\"5\" />\n"
                             "<Other Name=\"b\" ID=\"4\" />\n"
                             "</Profiles>");
    write("profiles/00000003.xml", "<x><q n=\"k\" t=\"Int\" v=\"12\" /></x>");
    bool clean = false, hasFile = false;
    EXPECT_EQ(cProfile::readCurrentUser(&clean, &hasFile, false), "Anna Maria");
    // The list says NowPlaying is 0, so the last session is reported as ended normally.
    EXPECT_TRUE(clean);
    EXPECT_TRUE(hasFile);

    cProfile profile("Anna Maria");
    EXPECT_EQ(profile.getCurrentProfileId(), "00000003") << "a name listed twice keeps its first id";
    EXPECT_EQ(cProfile::getValue<int32_t>("k"), 12) << "root and tag names do not matter";
    EXPECT_EQ(profile.m_nextId, 9);
    // Names are added behind what the list already holds, and the player listed twice appears
    // once.
    std::list<std::string> names {"first"};
    profile.getProfileNames(names);
    EXPECT_EQ(names, (std::list<std::string> {"first", "Anna Maria", "b"}));
}

TEST_F(ProfileTest, NextIdAtTheTopOfTheRangeWraps)
{
    // The highest 32-bit id is still given out, and adding one for the next player wraps to 0.
    write("profiles/profiles.xml", std::string(kDecl) + "<Profiles NextID=\"4294967295\" CurrentUser=\"\" >\n</Profiles>");
    {
        cProfile profile("A");
        EXPECT_EQ(profile.getCurrentProfileId(), "4294967295");
    }
    EXPECT_THAT(read("profiles/profiles.xml"), ::testing::HasSubstr("NextID=\"0\""));
    EXPECT_THAT(read("profiles/profiles.xml"), ::testing::HasSubstr("ID=\"4294967295\""));
}

TEST_F(ProfileTest, DamagedPropertyFileIsKeptOnceAndItsBackupLoaded)
{
    makePlayer("A", "x", 5);
    cProfile::setCorruptedCallback(&countCorrupted);
    const std::string good = read("profiles/00000001.xml.backup");
    write("profiles/00000001.xml", "<props><p n=\"x\"");
    {
        cProfile profile("A");
        EXPECT_EQ(cProfile::getValue<int32_t>("x"), 5);
        // The backup replaces the damaged file during loading, before anything is saved.
        EXPECT_EQ(read("profiles/00000001.xml"), good) << "the backup is copied back";
        // Keeps the destructor from writing, so the files stay as loading left them for the next
        // step.
        profile.setSaveLocked(true);
    }
    EXPECT_TRUE(logged("(WW) Profile file has been corrupted, try to load backup"));
    EXPECT_EQ(read("profiles/00000001.xml1.7"), "<props><p n=\"x\"");
    // With a usable backup the callback stays silent; it is called further down, where the backup
    // is damaged as well.
    EXPECT_EQ(g_corruptedCalls, 0);

    write("profiles/00000001.xml", "second damage <");
    {
        cProfile profile("A");
        EXPECT_EQ(cProfile::getValue<int32_t>("x"), 5);
        profile.setSaveLocked(true);
    }
    // The kept copy is not overwritten by later damage, so the file from the first incident stays
    // available.
    EXPECT_EQ(read("profiles/00000001.xml1.7"), "<props><p n=\"x\"") << "the first damaged file is kept";

    write("profiles/00000001.xml", "<<<");
    // With both files unreadable there is nothing to restore: the profile starts without values
    // and the callback is called once.
    write("profiles/00000001.xml.backup", ">>> not xml");
    {
        cProfile profile("A");
        EXPECT_FALSE(cProfile::hasValue<int32_t>("x"));
        profile.setSaveLocked(true);
    }
    EXPECT_EQ(g_corruptedCalls, 1);
}

TEST_F(ProfileTest, EmptyOrRootlessPropertyFileIsDamagedAndItsBackupRestored)
{
    makePlayer("A", "x", 5);
    const std::string good = read("profiles/00000001.xml.backup");
    // Four contents without a root element: nothing at all, just the declaration, blanks, and a
    // comment after the declaration. They must count as damage and not as a profile without
    // properties, or the next save would wipe the player's values.
    for (const std::string& damaged : {std::string(), std::string(kDecl), std::string(" \n"), std::string(kDecl) + "<!-- -->"}) {
        // A damaged file is kept just once, so the copy from the previous round has to go before
        // this round can leave its own.
        m_files->deleteFile("profiles/00000001.xml1.7");
        write("profiles/00000001.xml", damaged);
        m_log.clear();
        {
            cProfile profile("A");
            EXPECT_EQ(cProfile::getValue<int32_t>("x"), 5) << "[" << damaged << "]";
        }
        EXPECT_TRUE(logged("(EE) The profile file \"profiles/00000001.xml\" is damaged")) << "[" << damaged << "]";
        EXPECT_EQ(read("profiles/00000001.xml1.7"), damaged) << "kept aside";
        // The destructor has saved by now and copied the main file to the backup. It still equals
        // the good text because the main file had been restored first.
        EXPECT_EQ(read("profiles/00000001.xml.backup"), good) << "[" << damaged << "]";
        EXPECT_THAT(read("profiles/00000001.xml"), ::testing::HasSubstr("v=\"5\""));
    }
}

TEST_F(ProfileTest, OversizedPropertyFileIsRefusedUnreadAndItsBackupLoaded)
{
    makePlayer("A", "x", 5);
    const std::string good = read("profiles/00000001.xml.backup");
    // Sparse: 17 MiB on paper, nothing in memory unless someone reads it.
    ASSERT_EQ(::truncate((userFolder() / "profiles" / "00000001.xml").c_str(), 17 << 20), 0);
    {
        cProfile profile("A");
        EXPECT_EQ(cProfile::getValue<int32_t>("x"), 5);
    }
    EXPECT_TRUE(logged("(EE) File 'profiles/00000001.xml' is refused"));
    EXPECT_EQ(read("profiles/00000001.xml.backup"), good);
    // The file on disk is four bytes longer than the text read() returns, so this size means the
    // big file was replaced by a normal one.
    EXPECT_EQ(fs::file_size(userFolder() / "profiles" / "00000001.xml"), good.size() + 4) << "scrambled copy";
}

TEST_F(ProfileTest, FileThatFailedToLoadIsNeverCopiedOverItsBackup)
{
    makePlayer("A", "x", 5);
    cProfile::setCorruptedCallback(&countCorrupted);
    // Both damaged: whatever the backup still holds is all there is.
    write("profiles/00000001.xml", "");
    // Cut off before the closing tag, so it does not load, but the player's value is still in it
    // and can be read by a person.
    write("profiles/00000001.xml.backup", "<props><p n=\"x\" v=\"5\" t=\"Int\" />");
    {
        cProfile profile("A");
        EXPECT_FALSE(cProfile::hasValue<int32_t>("x"));
        cProfile::setValue<int32_t>("y", 1);
        // A save normally copies the current file to the backup first. That step is skipped here
        // because the current file failed to load, and copying it would destroy the last trace of
        // x.
        profile.save();
        EXPECT_EQ(read("profiles/00000001.xml.backup"), "<props><p n=\"x\" v=\"5\" t=\"Int\" />");
        EXPECT_THAT(read("profiles/00000001.xml"), ::testing::HasSubstr("n=\"y\""));
        // Once written anew, the file is good and backs up as usual.
        cProfile::setValue<int32_t>("y", 2);
        // The file now holds y=1 from the save before. This save copies it to the backup and then
        // writes y=2, so the backup is one save behind.
        profile.save();
        EXPECT_THAT(read("profiles/00000001.xml.backup"), ::testing::HasSubstr("v=\"1\""));
    }
    EXPECT_EQ(g_corruptedCalls, 1);

    // The same for the players' file.
    write("profiles/profiles.xml", "");
    // Cut off inside an attribute, so the list can be read from neither file.
    write("profiles/profiles.xml.backup", "<Profiles NextID=\"");
    {
        cProfile profile("A");
        profile.setSaveLocked(true);
    }
    EXPECT_EQ(read("profiles/profiles.xml.backup"), "<Profiles NextID=\"");
    EXPECT_TRUE(logged("(EE) The players' file and its backup are both damaged."));
}

TEST_F(ProfileTest, EmptyPlayersFileIsRestoredAndEveryPlayerKeepsTheirId)
{
    makePlayer("A", "x", 1);
    makePlayer("B", "x", 2);
    write("profiles/profiles.xml", "");
    {
        cProfile profile("B");
        // B's number comes from the restored list. Treating the empty list as a first run would
        // have renumbered the players and mixed up their files.
        EXPECT_EQ(profile.getCurrentProfileId(), "00000002");
        EXPECT_EQ(cProfile::getValue<int32_t>("x"), 2);
        EXPECT_EQ(profile.m_headers.size(), 2u);
    }
    EXPECT_TRUE(logged("(EE) The players' file \"profiles/profiles.xml\" is damaged"));
    // An empty result means the damaged list was kept aside; a copy that was not made would read
    // as "<missing>".
    EXPECT_EQ(read("profiles/profiles.xml1.7"), "");
    EXPECT_THAT(read("profiles/profiles.xml"), ::testing::HasSubstr("Name=\"A\" ID=\"1\""));
}

TEST_F(ProfileTest, DamagedPlayersFileIsRestoredFromItsBackupFirst)
{
    makePlayer("A", "x", 1);
    makePlayer("B", "x", 2);
    write("profiles/profiles.xml", "<Profiles NextID=\"");
    {
        cProfile profile("C");
        // Two players come from the backup and C is added to them. Adding C before restoring would
        // have left a list with C alone.
        EXPECT_EQ(profile.m_headers.size(), 3u);
        EXPECT_EQ(profile.m_headers.at("A"), 1);
        EXPECT_EQ(profile.m_headers.at("B"), 2);
        EXPECT_EQ(profile.getCurrentProfileId(), "00000003");
    }
    cProfile profile("B");
    EXPECT_EQ(cProfile::getValue<int32_t>("x"), 2);
}

TEST_F(ProfileTest, NoNewPlayerIsGivenAnIdThatStillHasFiles)
{
    makePlayer("A", "x", 1);
    makePlayer("B", "x", 2);
    write("profiles/profiles.xml", "garbage <");
    write("profiles/profiles.xml.backup", "garbage too <");
    {
        cProfile profile("C");
        // With no readable list the next id is unknown. Ids 1 and 2 still have files, so C gets
        // the first number after them and does not take over another player's values.
        EXPECT_EQ(profile.getCurrentProfileId(), "00000003");
        EXPECT_FALSE(cProfile::hasValue<int32_t>("x")) << "nobody else's values";
    }
    EXPECT_THAT(read("profiles/00000001.xml"), ::testing::HasSubstr("v=\"1\""));
    EXPECT_THAT(read("profiles/00000002.xml"), ::testing::HasSubstr("v=\"2\""));
}

// With no list to read, every player's file is listed again under the name
// it carries (a default name when it carries none or the name is taken), and
// a new player never gets an id whose file is there in any form.
TEST_F(ProfileTest, ListRebuiltFromThePlayersFilesKeepsEveryFile)
{
    // The four ids cover the cases: a file with a name, a file without one, a backup alone whose
    // name is already taken, and a folder where a profile file would be.
    write("profiles/00000001.xml", "<props player=\"Alice\"><p n=\"x\" v=\"1\" t=\"Int\" /></props>");
    write("profiles/00000002.xml", "<props><p n=\"x\" v=\"2\" t=\"Int\" /></props>");
    write("profiles/00000003.xml.backup", "<props player=\"Alice\"><p n=\"x\" v=\"3\" t=\"Int\" /></props>");
    fs::create_directories(userFolder() / "profiles" / "00000004.xml");
    EXPECT_EQ(cProfile::readStartUpUser(), "Alice");
    EXPECT_TRUE(cProfile::hasStoredPlayers());
    EXPECT_FALSE(exists("profiles/profiles.xml")) << "asking writes nothing";
    {
        cProfile profile("C");
        // Id 2 carries no name and becomes "user". Id 3 also says "Alice", which belongs to id 1
        // by then, and becomes "user 3". The folder still occupies id 4, so C gets 5.
        EXPECT_EQ(profile.m_headers, (std::map<std::string, int32_t> {{"Alice", 1}, {"user", 2}, {"user 3", 3}, {"C", 5}}));
    }
    EXPECT_TRUE(logged("(WW) \"profiles/00000002.xml\" is in no players' list; it is listed again as the player \"user\"."));
    EXPECT_TRUE(fs::is_directory(userFolder() / "profiles" / "00000004.xml"));
    cProfile user3("user 3");
    EXPECT_EQ(cProfile::getValue<int32_t>("x"), 3) << "read from its backup";
    user3.setSaveLocked(true);
}

// A list or profile path taken by something that is not a regular file is
// never opened, replaced or deleted: the backup is read and saved instead.
TEST_F(ProfileTest, PathsThatAreNoRegularFilesAreLeftAlone)
{
    makePlayer("A", "x", 5);
    const fs::path folder = userFolder() / "profiles";
    for (const char* name : {"profiles.xml", "00000001.xml"}) {
        fs::remove(folder / name);
        // Opening a FIFO for reading normally waits for a writer, so code that opened one of these
        // would hang here instead of just failing.
        ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0);
    }
    {
        cProfile profile("A");
        EXPECT_EQ(cProfile::getValue<int32_t>("x"), 5);
        cProfile::setValue<int32_t>("x", 6);
    }
    EXPECT_TRUE(logged("is not a regular file; it is left as it is and saved as"));
    for (const char* name : {"profiles.xml", "00000001.xml"})
        EXPECT_EQ(fs::symlink_status(folder / name).type(), fs::file_type::fifo) << name;
    // The old file manager is gone before the new one is made over the same folders, and the value
    // is then read through the new one.
    m_files.reset();
    m_files = std::make_unique<Engine::cFileManager>(m_root.wstring() + L"/", "pack");
    cProfile again("A");
    EXPECT_EQ(cProfile::getValue<int32_t>("x"), 6) << "the save went to the backup";
    again.setSaveLocked(true);
}

TEST_F(ProfileTest, FailedBackupCopyIsReportedAndTheSaveStillLands)
{
    makePlayer("A", "x", 1);
    // A folder where the backup goes: the copy cannot replace it.
    fs::remove(userFolder() / "profiles" / "00000001.xml.backup");
    // The folder holds an entry of its own, so neither a rename nor a plain delete can clear the
    // way for the backup.
    fs::create_directories(userFolder() / "profiles" / "00000001.xml.backup" / "blocker");
    {
        cProfile profile("A");
        cProfile::setValue<int32_t>("x", 2);
        profile.save();
        profile.setSaveLocked(true);
    }
    EXPECT_TRUE(logged("(EE)"));
    EXPECT_THAT(read("profiles/00000001.xml"), ::testing::HasSubstr("v=\"2\""));
}

TEST_F(ProfileTest, FailedWriteKeepsThePreviousFile)
{
    makePlayer("A", "x", 1);
    const std::string before = read("profiles/00000001.xml");
    // No temporary file can be made beside the target in a folder that is a
    // file now; the writer reports it and nothing is replaced.
    {
        cProfile profile("A");
        cProfile::setValue<int32_t>("x", 2);
        // The folder is moved away and a plain file takes its name, so no path below "profiles/"
        // can be created, neither the target nor a temporary file.
        fs::rename(userFolder() / "profiles", userFolder() / "moved");
        std::ofstream(userFolder() / "profiles") << "in the way";
        m_log.clear();
        profile.save();
        EXPECT_TRUE(logged("(EE)"));
        // Locked, and the folder put back, while the object still lives: otherwise its destructor
        // would save x=2 and the comparison below would fail.
        profile.setSaveLocked(true);
        fs::remove(userFolder() / "profiles");
        fs::rename(userFolder() / "moved", userFolder() / "profiles");
    }
    EXPECT_EQ(read("profiles/00000001.xml"), before);
}

TEST_F(ProfileTest, DumpWritesThePropertyDocumentToTheLog)
{
    cProfile profile("A");
    cProfile::setValue<bool>("b", true);
    m_log.clear();
    profile.dump();
    // One entry for the heading, one for the whole document with its line breaks, and one for the
    // closing line.
    ASSERT_EQ(m_log.size(), 3u);
    EXPECT_EQ(m_log[0], "Profile: ----------");
    // Unlike a saved file, the dumped document carries no player name on its root element.
    EXPECT_EQ(m_log[1], std::string(kDecl) + "<props>\n<p n=\"b\" v=\"1\" t=\"Bool\" />\n</props>");
    EXPECT_EQ(m_log[2], "----------");
}

TEST_F(ProfileTest, IdsAreEightDigitsAtLeast)
{
    EXPECT_EQ(cProfile::formatProfileId(1), "00000001");
    EXPECT_EQ(cProfile::formatProfileId(123456789), "123456789");
    // Ids are held as signed numbers but printed as unsigned, so -1 appears as the highest 32-bit
    // value.
    EXPECT_EQ(cProfile::formatProfileId(-1), "4294967295");
    EXPECT_EQ(cProfile::getProfilesFolder(), "profiles/");
    cProfile profile("A");
    // The current player is no longer in the map, so there is no id to answer and the call throws.
    // The lock keeps the destructor from saving in that state.
    profile.m_headers.clear();
    EXPECT_THROW(profile.getCurrentProfileId(), const char*);
    profile.setSaveLocked(true);
}

// ---- achievements --------------------------------------------------------

class RecordingDelegate : public Engine::cAchievementsDelegate {
public:
    void setProgress(const std::string& name, int value) override { values[name] = value; }
    void onAchievementCommand1(const std::string&) override {}
    void onAchievementCommand2(const std::string&) override {}
    // Looks the name up first, because indexing the map directly would add it with 0.
    int getProgress(const std::string& name) override { return values.count(name) ? values[name] : -1; }
    void onSystemCommand1() override { ++commands; }
    void onSystemCommand2() override { ++commands; }
    std::map<std::string, int> values;
    int commands = 0;
};

std::unique_ptr<Engine::cXML> parse(const std::string& text)
{
    auto doc = std::make_unique<Engine::cXML>();
    std::string error;
    doc->parseText(text.data(), text.size(), error);
    return doc;
}

class AchievementsTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_system = new Engine::cAchievementsSystem();
        Engine::setAchievementsSystem(m_system);
        // The name is cut at the blank, giving "first", and the element without a name still
        // counts as an entry with an empty one.
        auto doc = parse("<a><items><i name=\"first blood\" /><i name=\"hero\" /><j /></items></a>");
        m_system->load(doc.get());
    }
    Engine::cAchievementsSystem* m_system = nullptr;
};

TEST_F(AchievementsTest, ListedNamesReadZeroAfterAProfileSynchronises)
{
    EXPECT_EQ(m_system->getAchievements(), (std::vector<std::string> {"first", "hero", ""}));
    EXPECT_EQ(m_system->getProgress("first"), -1) << "no profile yet";
    {
        // Creating the profile synchronises the system with it, and from then on the listed names
        // have an entry of 0.
        cProfile profile("A");
        EXPECT_EQ(m_system->getProgress("first"), 0);
        EXPECT_EQ(m_system->getProgress("hero"), 0);
        EXPECT_EQ(m_system->getProgress("unknown"), -1);
        m_system->setProgress("hero", 100);
        // A name outside the list is stored as well; the list decides which names start at 0, not
        // which may be set.
        m_system->setProgress("other", 100);
    }
    EXPECT_THAT(read("profiles/00000001.xml"), ::testing::HasSubstr("<p n=\"hero\" v=\"100\" t=\"UInt\" />"));
    cProfile profile("A");
    EXPECT_EQ(m_system->getProgress("hero"), 100) << "stored values win over 0";
    EXPECT_EQ(m_system->getProgress("other"), 100);
}

TEST_F(AchievementsTest, MinusOneRoundTripsAndListedNamesAreResetBySynchronize)
{
    {
        cProfile profile("A");
        m_system->setProgress("unlisted", -1);
        // Both are stored as 4294967295 and read back as -1, the value that also means "not
        // known". The next profile therefore sets the listed "hero" to 0 when it synchronises, and
        // leaves the unlisted name alone.
        m_system->setProgress("hero", -1);
        EXPECT_EQ(m_system->getProgress("unlisted"), -1);
        EXPECT_EQ(cProfile::getValue<uint32_t>("unlisted"), 4294967295u);
    }
    cProfile profile("A");
    EXPECT_TRUE(cProfile::hasValue<uint32_t>("unlisted"));
    EXPECT_EQ(m_system->getProgress("unlisted"), -1);
    EXPECT_EQ(m_system->getProgress("hero"), 0);
}

TEST_F(AchievementsTest, NewDelegateReceivesTheProfileValuesAtOnce)
{
    cProfile profile("A");
    m_system->setProgress("hero", 100);
    RecordingDelegate delegate;
    // The delegate joins after the value was set, so it must be brought up to date at once: 100
    // for "hero" and 0 for "first", which was listed but not set.
    m_system->addDelegate("store", &delegate);
    EXPECT_EQ(delegate.values["hero"], 100);
    EXPECT_EQ(delegate.values["first"], 0);
    m_system->setProgress("first", 50);
    EXPECT_EQ(delegate.values["first"], 50);
    m_system->sendSystemCommand1();
    m_system->sendSystemCommand2();
    EXPECT_EQ(delegate.commands, 2);
    // The caller gets its pointer back and the system no longer uses the delegate, which is a
    // local here. A second removal finds nothing and answers null.
    EXPECT_EQ(m_system->removeDelegate("store"), &delegate);
    EXPECT_EQ(m_system->removeDelegate("store"), nullptr);
}

TEST_F(AchievementsTest, ListLoadingAndTheProfileBackEndMissing)
{
    // A null document leaves the three names from SetUp in place, while one with an empty items
    // element clears them.
    m_system->load(nullptr);
    EXPECT_EQ(m_system->getAchievements().size(), 3u);
    m_system->load(parse("<a><items /></a>").get());
    EXPECT_TRUE(m_system->getAchievements().empty());
    m_system->load(parse("<a><other /></a>").get());
    EXPECT_TRUE(m_system->getAchievements().empty());
    m_system->addAchievement("x");

    cProfile profile("A");
    EXPECT_EQ(m_system->getProgress("x"), 0);
    // The profile's own delegate is handed over on removal, so the unique_ptr takes charge of
    // deleting it.
    std::unique_ptr<Engine::cAchievementsDelegate> own(
        m_system->removeDelegate(Engine::cAchievementsSystem::kProfileDelegateName));
    ASSERT_TRUE(own);
    EXPECT_EQ(m_system->getProgress("x"), -1);
    // With no delegate left both calls have nowhere to put a value, so "y" is still unknown to the
    // removed delegate.
    m_system->synchronize();
    m_system->setProgress("y", 1);
    EXPECT_EQ(own->getProgress("y"), -1);
}

} // namespace
