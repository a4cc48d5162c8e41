/*
 * Exercises the platform layer against the real system: clock, language, data folder, URL opener,
 * text conversion, quitting and error reports. Much of this is process-wide state, so the tests
 * set it up and put it back: EnvGuard restores environment variables, TempDir removes its folder
 * and LogCapture reinstates the previous log sink, all in their destructors. The quit and error
 * tests install counting handlers and reset them by hand at the end.
 */
#include "platformHelpers.h"
#include "platform/desktop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    // Only the first call for a name saves the old value; later calls would otherwise save a value
    // set by the test itself. An empty optional records that the variable did not exist, and a
    // null value removes the variable.
    void set(const char* name, const char* value)
    {
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            // The text is copied because setenv may invalidate the pointer that getenv returned.
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

class TempDir {
public:
    TempDir()
    {
        // Must be a writable array, since mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/qm_core_XXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(m_path); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The sink holds a pointer to this object, so a capture must stay where it was built and must not
// be copied. Captures may nest if they end in reverse order.
struct LogCapture {
    std::vector<std::pair<std::string, std::string>> lines;
    LogSink previous;
    LogCapture()
    {
        previous = setLogSink([this](std::string_view channel, std::string_view line) {
            lines.emplace_back(std::string(channel), std::string(line));
        });
    }
    ~LogCapture() { setLogSink(previous); }
};

} // namespace

TEST(PlatformHelpers, ClockIsMillisecondsSince1970)
{
    // The tick count is taken between two readings of the system time, so its whole seconds must
    // lie between them. The finer clock is read later and may not be behind: 10000 units of 100 ns
    // make one millisecond.
    const uint64_t before = uint64_t(std::time(nullptr));
    const uint64_t ms = getTickCount();
    const uint64_t after = uint64_t(std::time(nullptr));
    EXPECT_GE(ms / 1000, before);
    EXPECT_LE(ms / 1000, after);
    EXPECT_GE(getSystemTime100ns() / 10000u, ms); // the same clock, finer
    // Microseconds start at -1, outside the allowed range, so the check below fails if the call
    // leaves them unwritten.
    int64_t seconds = 0, micro = -1;
    getTimeOfDay(seconds, micro);
    EXPECT_GE(seconds, int64_t(before));
    EXPECT_TRUE(micro >= 0 && micro < 1000000);
    Engine::sleep(1);
    Engine::yield();
}

// LC_ALL goes before LC_MESSAGES and that before LANG, but an empty variable is passed over: ""
// with "fr_FR" gives "fr". Region, encoding and modifier are ignored, so "de_AT.UTF-8@euro" gives
// "de", and so is letter case. A language without a translation, such as "pt_BR", gives "en" and
// does not move on to the next variable.
TEST(PlatformHelpers, SystemLanguageTable)
{
    EnvGuard env;
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"zh_TW.UTF-8", nullptr, nullptr, "zh-Hans"},
        {nullptr, nullptr, "zh_CN", "zh-Hans"},
        {"pt_BR.UTF-8", nullptr, "de_DE", "en"}, // LC_ALL wins
        {"", "fr_FR", "de_DE", "fr"},
        {nullptr, nullptr, "de_AT.UTF-8@euro", "de"},
        {nullptr, nullptr, "es", "es"},
        {nullptr, nullptr, "hu_HU", "hu"},
        {nullptr, nullptr, "it_IT", "it"},
        {nullptr, nullptr, "ja_JP.eucJP", "ja"},
        {nullptr, nullptr, "ko_KR", "ko"},
        {nullptr, nullptr, "RU_RU", "ru"},
        {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    for (const auto& c : cases) {
        // All three are set in every round, null meaning removed, so neither the machine's
        // settings nor the previous row can affect the result.
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        env.set("LANG", c.lang);
        EXPECT_EQ(getSystemLanguage(), c.expected) << (c.lang ? c.lang : "-");
    }
    EXPECT_STREQ(getPlatformName(), "linux");
    EXPECT_EQ(getMaxFloat(), 3.4028235e38f);
}

// The wanted folder lies two levels below an existing one, so missing parents must be created as
// well. The trailing slash is dropped from the answer.
TEST(PlatformHelpers, AppDataFolderIsCreatedPrivate)
{
    TempDir temp;
    // Declared after the folder, so the old environment returns before the folder is deleted.
    EnvGuard env;
    const std::string xdg = temp.path() + "/data/home/";
    env.set("XDG_DATA_HOME", xdg.c_str());
    const std::wstring folder = getAppDataFolder();
    const std::string expected = temp.path() + "/data/home";
    EXPECT_EQ(folder, std::wstring(expected.begin(), expected.end()));
    struct stat st{};
    ASSERT_EQ(stat(expected.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Keeps only the permission bits; 0700 gives access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A relative XDG_DATA_HOME is ignored in favour of the home folder.
    env.set("XDG_DATA_HOME", "relative/path");
    env.set("HOME", temp.path().c_str());
    const std::string fallback = temp.path() + "/.local/share";
    EXPECT_EQ(getAppDataFolder(), std::wstring(fallback.begin(), fallback.end()));
    EXPECT_TRUE(fs::is_directory(fallback));

    // A file in the way: no folder.
    const std::string blocked = temp.path() + "/file";
    std::ofstream(blocked) << "x";
    env.set("XDG_DATA_HOME", (blocked + "/sub").c_str());
    EXPECT_EQ(getAppDataFolder(), L"");
}

TEST(PlatformHelpers, OpenUrlRefusesWhatIsNotAPlainWebAddress)
{
    TempDir temp;
    EnvGuard env;
    // A stand-in opener records its argument.
    const std::string marker = temp.path() + "/opened";
    const std::string script = temp.path() + "/xdg-open";
    // Writes the script to the front of the PATH set below, so it is found before an installed
    // opener. It saves its first argument without a line break, which allows an exact comparison.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << marker << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    const std::string path = temp.path() + ":/usr/bin:/bin";
    env.set("PATH", path.c_str());

    LogCapture capture;
    // The last entry is 7 + 1017 = 1024 characters long, one more than the longest accepted
    // address, which is 8 + 1015 = 1023.
    const std::string refused[] = {
        "", "file:///etc/passwd", "ftp://example.org", "http://", "javascript:alert(1)",
        "http://a b", "https://x\n--help", std::string("http://x\x7f"), "--version", "HTTP//x",
        "http://" + std::string(1024 - 7, 'a'),
    };
    for (const auto& url : refused)
        EXPECT_FALSE(openUrl(url)) << url;
    EXPECT_FALSE(fs::exists(marker));
    ASSERT_FALSE(capture.lines.empty());
    // rfind from position 0 can match only at the start, so this asks whether the line begins with
    // the warning mark.
    EXPECT_EQ(capture.lines.front().second.rfind("(WW) ", 0), 0u);

    const std::string longest = "https://" + std::string(1023 - 8, 'b');
    const int pid = platform::spawnUrlOpener(longest.c_str());
    ASSERT_GT(pid, 0);
    int status = 0;
    // Waiting for the child ensures that the marker is complete before it is read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::string written;
    std::getline(std::ifstream(marker), written);
    EXPECT_EQ(written, longest);

    // The old marker has to go first, or the wait below would end at once on the file from the
    // previous run.
    fs::remove(marker);
    EXPECT_TRUE(openUrl(longest));
    // The opener runs on its own; let it finish before its folder goes.
    for (int i = 0; i < 1000 && !fs::exists(marker); ++i)
        Engine::sleep(10);
    EXPECT_TRUE(fs::exists(marker));
    // The shell creates the marker before it writes the text, so seeing the file does not yet mean
    // that the script has finished.
    Engine::sleep(20);
}

// The size includes the terminating null, and the result counts the bytes before it. With a size
// of 1 only the null fits, and a size of 0 or a null text gives 0.
TEST(PlatformHelpers, WideToAnsiNeverCutsACharacter)
{
    char buffer[8];
    EXPECT_EQ(wideToAnsi(buffer, sizeof buffer, std::wstring(L"abc")), 3u);
    EXPECT_STREQ(buffer, "abc");
    // "aé€" is 1 + 2 + 3 bytes; 5 bytes of room hold only "aé".
    EXPECT_EQ(wideToAnsi(buffer, 5, std::wstring(L"a\x00e9\x20ac")), 3u);
    EXPECT_STREQ(buffer, "a\xc3\xa9");
    EXPECT_EQ(wideToAnsi(buffer, 1, L"abc"), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(wideToAnsi(buffer, 0, L"abc"), 0u);
    EXPECT_EQ(wideToAnsi(buffer, sizeof buffer, static_cast<const wchar_t*>(nullptr)), 0u);
}

namespace {
int g_quitCalls = 0;
int g_callbackCalls = 0;
// Null outside the sequence test, in which case the handlers only count. While set, it points to a
// local vector of that test.
std::vector<std::string>* g_order = nullptr;
void countQuit()
{
    ++g_quitCalls;
    if (g_order)
        g_order->push_back("quit");
}
void countCallback()
{
    ++g_callbackCalls;
    if (g_order)
        g_order->push_back("callback");
}
} // namespace

// The request flag is raised with or without a handler, so code that polls it still learns of the
// quit. It outlives the call, which is why it is cleared between the steps and at the end.
TEST(PlatformHelpers, QuitCallsTheInstalledHandler)
{
    clearQuitRequest();
    const QuitHandler previous = setQuitHandler(&countQuit);
    g_quitCalls = 0;
    quit();
    EXPECT_EQ(g_quitCalls, 1);
    EXPECT_TRUE(isQuitRequested());
    clearQuitRequest();
    setQuitHandler(nullptr);
    quit();
    EXPECT_EQ(g_quitCalls, 1);
    EXPECT_TRUE(isQuitRequested());
    clearQuitRequest();
    setQuitHandler(previous);
}

// A fatal error logs its message on the "error" channel and runs the callback before the quit
// handler. The later call, made with the callback removed, must reach only the quit handler.
TEST(PlatformHelpers, FatalErrorSequence)
{
    std::vector<std::string> order;
    g_order = &order;
    const QuitHandler previous = setQuitHandler(&countQuit);
    getLastError() = "disk on fire";
    LogCapture capture;
    setFatalErrorCallback(&countCallback);
    fatalError("cannot go on", 3);
    setFatalErrorCallback(nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "quit"}));
    ASSERT_FALSE(capture.lines.empty());
    EXPECT_EQ(capture.lines.front(), (std::pair<std::string, std::string>{"error", "cannot go on"}));

    order.clear();
    showErrorAndQuit("again", 0, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"quit"}));
    // Has to be reset before the local vector is destroyed, or a later quit would write through a
    // dangling pointer.
    g_order = nullptr;
    getLastError().clear();
    clearQuitRequest();
    setQuitHandler(previous);
}

// Two reports must leave a single line: the true condition stays silent, and the false one is
// logged with its expression, file and line.
TEST(PlatformHelpers, AssertReportLogsOnlyFailures)
{
    LogCapture capture;
    assertReport(true, "x > 0", "a.cpp", 3);
    assertReport(false, "n != 0", "src/b.cpp", 42);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].second, "Assert('n != 0') at src/b.cpp:42");
}

// errno is set directly before each call, because any library call in between could change it.
// Zero gives an empty text.
TEST(PlatformHelpers, SystemErrorTextAndLastError)
{
    errno = ENOENT;
    EXPECT_EQ(getLastSystemErrorText(), "No such file or directory");
    errno = 0;
    EXPECT_EQ(getLastSystemErrorText(), "");
    // Equal addresses show that the last error is one stored string, which is why the fatal error
    // test can assign to it.
    EXPECT_EQ(&getLastError(), &getLastError());
}

TEST(PlatformHelpers, DesktopCallsWithoutADisplayAreHarmless)
{
    LogCapture capture;
    copyToClipboard("");
    EXPECT_TRUE(capture.lines.empty());
    hideCursor();
    showCursor();
    // Starts away from the origin, so reading (0, 0) shows that the call wrote the point even
    // without a display.
    Point p(5, 5);
    getCursorPosition(p);
    EXPECT_EQ(p, Point(0, 0));
}
