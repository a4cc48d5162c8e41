// The settings file as written and read across runs: what the writer writes
// the reader takes back, and a damaged file costs the user nothing but itself.
#include "resourceFixture.h"

#include "cSettings.h"
#include "settingNumbers.h"
#include "iXML.h"

using namespace qmtest;

namespace {

// Each test writes through one cSettings, lets it go out of scope, and reads with a new one,
// mostly after restart(). What the second store returns must then have gone through the file on
// disk.
class SettingsRoundTripTest : public ResourceTest {
protected:
    void restart()
    {
        // The old manager goes before start() runs again, so no document it held can answer the
        // next reading in place of the file.
        m_manager.reset();
        start();
    }
    // The user's copy, written as the file manager writes every file.
    void writeUserCopy(const std::string& bytes)
    {
        // The handle is deleted when the function returns, so the file is closed before a store
        // opens it. An empty string skips the write, and the copy is then a file of no bytes.
        std::unique_ptr<Engine::iFile> file(m_files->createFile("sys/settings.xml", true));
        if (!bytes.empty())
            file->write(bytes.data(), uint32_t(bytes.size()));
    }
    bool userCopyExists() const { return fs::exists(m_root / "user" / "QMTest" / "sys" / "settings.xml"); }
};

// U+FFFD, the Unicode replacement character, expected once for each unit that XML 1.0 text cannot
// carry.
const wchar_t R = 0xFFFD;

TEST_F(SettingsRoundTripTest, AnyValueComesBackOrAsReplacementCharactersAndNothingElseIsLost)
{
    // Values are judged unit by unit as UTF-16. 0xD83D followed by 0xDE00 is a valid pair and
    // stays as two units, while the same two in reverse order are two lone halves and give R
    // twice. A single wchar_t above 0xFFFF gives one R, even 0x1F600, which is a valid code point.
    // Tab, line feed, carriage return and 0x7F are legal in XML 1.0 and survive, but 0, 1 and 0x1F
    // do not.
    struct Case {
        std::wstring value;
        std::wstring back;
    } cases[] = {
        {L"plain", L"plain"},
        {L"", L""},
        {L"&<>\"' \t\n\r", L"&<>\"' \t\n\r"},
        {{0xD83D, 0xDE00}, {0xD83D, 0xDE00}},
        {{L'a', 0xD800, L'b'}, {L'a', R, L'b'}},
        {{L'a', 0xDC00}, {L'a', R}},
        {{0xDE00, 0xD83D}, {R, R}},
        {{L'x', 0xD83D}, {L'x', R}},
        {{0xFFFF, 0xFFFE, 0xFFFD}, {R, R, R}},
        {{0, 1, 0x1F, 0x7F}, {R, R, R, 0x7F}},
        {{wchar_t(0x1F600), wchar_t(0x110000)}, {R, R}},
    };
    start();
    {
        // The block ends this store's life before restart(). No save is called by hand, so the
        // values must have reached the file by the time the store is destroyed.
        Engine::cSettings settings("sys/settings.xml");
        settings.setUInt("graphics", "width", 1024);
        for (size_t i = 0; i < std::size(cases); ++i)
            settings.setWString("values", "v" + std::to_string(i), cases[i].value);
    }
    restart();
    Engine::cSettings settings("sys/settings.xml");
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Starts as a text that is in no case, so that the empty value of the second case can be
        // told from a value that was never read.
        std::wstring back = L"unset";
        EXPECT_TRUE(settings.getWString("values", "v" + std::to_string(i), back)) << i;
        EXPECT_EQ(back, cases[i].back) << i;
    }
    uint32_t width = 0;
    EXPECT_TRUE(settings.getUInt("graphics", "width", width));
    EXPECT_EQ(width, 1024u);
    // Replacing characters is not damage: the file reads back without an error line.
    EXPECT_FALSE(logged("(EE)"));
}

TEST_F(SettingsRoundTripTest, AnySectionOrKeyNameComesBackExactly)
{
    // Many of these are not legal XML names: they are empty, start with a digit or a dash, hold
    // blanks or quotes, or are not valid UTF-8. Names such as "_x41_" and "_x_" look like an
    // escaped form themselves and still have to come back letter for letter.
    const std::vector<std::string> names = {
        "plain", "Sound", "with blank", "quote\"d", "apos'", "", "1st", "-dash", ".dot", "x<y>", "a=b", "colon:",
        "caf\xC3\xA9", "\xFF\xFE bad UTF-8", "tab\there", "_x41_", "a_x", "_x", "_x_", "under_score", "x_y.z-1",
        // The XML reader's own directives as attribute names.
        "copy", "remove", "copyright", "removed",
    };
    start();
    {
        Engine::cSettings settings("sys/settings.xml");
        settings.setUInt("graphics", "width", 1024);
        for (size_t i = 0; i < names.size(); ++i) {
            // Every name serves once as a section and once as a key, with its index as the value.
            // If two names fell together in the file, the later would overwrite the earlier, and
            // the earlier would read back the wrong number.
            settings.setInt(names[i], "key", int(i));
            settings.setInt("keys", names[i], int(i));
        }
    }
    restart();
    Engine::cSettings settings("sys/settings.xml");
    for (size_t i = 0; i < names.size(); ++i) {
        int section = -1, key = -1;
        EXPECT_TRUE(settings.getInt(names[i], "key", section)) << "[" << names[i] << "]";
        EXPECT_TRUE(settings.getInt("keys", names[i], key)) << "[" << names[i] << "]";
        EXPECT_EQ(section, int(i));
        EXPECT_EQ(key, int(i));
    }
    uint32_t width = 0;
    EXPECT_TRUE(settings.getUInt("graphics", "width", width));
    EXPECT_EQ(width, 1024u);
    EXPECT_FALSE(logged("(EE)"));
    // Plain names keep the known form.
    EXPECT_NE(settings.toText().find(L"<graphics width=\"1024\" />"), std::wstring::npos);
}

TEST_F(SettingsRoundTripTest, DamagedUserCopyIsKeptAsideAndTheShippedSettingsApply)
{
    // The shipped copy differs from the damaged one in both values, 800 against 1920 and 0 against
    // 1, so the numbers read below show which file they came from.
    write("sys/settings.xml", "<main><graphics width=\"800\" fullscreen=\"0\"/></main>");
    start();
    // FF FE is the UTF-16 little-endian byte order mark. The text stops inside the graphics tag
    // after both attributes are complete, so a reader that kept what it had parsed so far would
    // give 1920.
    const std::string truncated = std::string("\xFF\xFE", 2) + utf16(L"<main><graphics width=\"1920\" fullscreen=\"1\"");
    // No bytes at all, a document cut short, bytes that are not XML, and a byte order mark with
    // nothing after it.
    const std::string cases[] = {std::string(), truncated, "\x01\x02 garbage", std::string("\xFF\xFE", 2)};
    for (const std::string& damaged : cases) {
        writeUserCopy(damaged);
        m_log.clear();
        {
            Engine::cSettings settings("sys/settings.xml");
            int width = 0;
            // Starts as true because the shipped value is 0; a false below can only have been
            // read.
            bool fullscreen = true;
            EXPECT_TRUE(settings.getInt("graphics", "width", width));
            EXPECT_TRUE(settings.getBool("graphics", "fullscreen", fullscreen));
            EXPECT_EQ(width, 800) << "the shipped value, not the damaged one";
            EXPECT_FALSE(fullscreen);
        }
        EXPECT_TRUE(logged("(EE) The settings file 'sys/settings.xml' is damaged"));
        // The first damaged copy is kept; the save wrote a sound file.
        EXPECT_EQ(readFile("sys/settings.xml1.7"), cases[0]);
        restart();
        m_log.clear();
        // The store in the block above is gone by now and has replaced the damaged copy, so this
        // reading finds 800 with no error line.
        Engine::cSettings settings("sys/settings.xml");
        int width = 0;
        EXPECT_TRUE(settings.getInt("graphics", "width", width));
        EXPECT_EQ(width, 800);
        EXPECT_FALSE(logged("(EE)"));
    }
}

TEST_F(SettingsRoundTripTest, DamagedUserCopyWithoutShippedSettingsLeavesTheStoreEmpty)
{
    start();
    writeUserCopy(std::string("\xFF\xFE", 2) + utf16(L"<main><graphics width=\"1920\""));
    {
        Engine::cSettings settings("sys/settings.xml");
        // A failed getInt leaves the caller's variable alone, so 640 must still be there
        // afterwards.
        int width = 640;
        EXPECT_FALSE(settings.getInt("graphics", "width", width));
        EXPECT_EQ(width, 640);
        // The store stays usable after the damage: this value is saved and found again after the
        // restart.
        settings.setInt("graphics", "height", 480);
    }
    EXPECT_TRUE(logged("(EE) The settings file 'sys/settings.xml' is damaged"));
    EXPECT_TRUE(fs::exists(m_root / "user" / "QMTest" / "sys" / "settings.xml1.7"));
    restart();
    Engine::cSettings settings("sys/settings.xml");
    int height = 0;
    EXPECT_TRUE(settings.getInt("graphics", "height", height));
    EXPECT_EQ(height, 480);
}

// A hand-edited number that sizes or counts something is held to its bounds:
// one that is too big, negative, or not one plain number falls back to the
// caller's default with a warning naming the key, and any value within the
// bounds, the bounds included, is taken.
TEST_F(SettingsRoundTripTest, NumbersThatSizeOrCountAreReadWithinTheirBounds)
{
    namespace n = Engine::settingNumbers;
    const Engine::sIntSetting ints[] = {n::kWidth, n::kHeight, n::kSpriteReserve, n::kPerformance};
    const Engine::sFloatSetting floats[] = {n::kSoundVolume, n::kMusicVolume};
    // Every text must be refused for the whole numbers and for the volumes alike. Some are too big
    // even for 64 bits, some are below zero, and "12px" and "1 2" begin with a good number but do
    // not end there.
    const std::string refused[] = {
        "2000000000", "-2147483648", "99999999999999999999999", "1e300", "-1", "-0.5", "wide",
        "12px",       "0x10",        "1 2",                     "nan",   "inf",
    };
    // Puts one text into all six attributes, so a single file serves the four whole-number
    // settings and the two volumes.
    const auto settingsFile = [](const std::string& text) {
        return "<main><graphics width=\"" + text + "\" height=\"" + text + "\" reserve_sprite_count=\"" + text +
               "\" /><Sound Sound=\"" + text + "\" Music=\"" + text + "\" /><device performance=\"" + text +
               "\" /></main>";
    };
    start();
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        writeUserCopy(settingsFile(text));
        Engine::cSettings settings("sys/settings.xml");
        for (const Engine::sIntSetting& setting : ints) {
            // Cleared before every reading, so the warning found below belongs to this key and not
            // to the one before it.
            m_log.clear();
            // 77 is none of the refused texts, so getting it back means the caller's default was
            // used.
            EXPECT_EQ(Engine::readSetting(settings, setting, 77), 77) << setting.key;
            EXPECT_TRUE(logged(std::string("(WW) Setting ") + setting.section + "/" + setting.key)) << setting.key;
        }
        for (const Engine::sFloatSetting& setting : floats) {
            m_log.clear();
            EXPECT_EQ(Engine::readSetting(settings, setting, 0.25f), 0.25f) << setting.key;
            EXPECT_TRUE(logged(std::string("(WW) Setting ") + setting.section + "/" + setting.key)) << setting.key;
        }
    }
    for (const Engine::sIntSetting& setting : ints) {
        SCOPED_TRACE(setting.key);
        for (const int value : {setting.lowest, setting.highest}) {
            // Blanks around the number are allowed, in contrast to "1 2" above, which holds two
            // numbers. The value also lands in the other five attributes, where it may be out of
            // bounds, but only the setting under test is read.
            writeUserCopy(settingsFile(" " + std::to_string(value) + " "));
            Engine::cSettings settings("sys/settings.xml");
            EXPECT_EQ(Engine::readSetting(settings, setting, 77), value);
        }
    }
    writeUserCopy(settingsFile("0.5"));
    {
        Engine::cSettings settings("sys/settings.xml");
        // 0.5 and the default 0.25 are both exact in binary, so comparing floats for equality is
        // sound here.
        for (const Engine::sFloatSetting& setting : floats)
            EXPECT_EQ(Engine::readSetting(settings, setting, 0.25f), 0.5f) << setting.key;
    }
    // An absent key, and the empty value the store writes for one, keep the
    // default without a word.
    writeUserCopy("<main><graphics width=\"\" /></main>");
    m_log.clear();
    Engine::cSettings settings("sys/settings.xml");
    EXPECT_EQ(Engine::readSetting(settings, n::kWidth, 800), 800);
    EXPECT_EQ(Engine::readSetting(settings, n::kHeight, 600), 600);
    EXPECT_FALSE(logged("(WW)"));
}

} // namespace
