// The real program, started headless with the repository's data.
#include "privateDisplay.h"
#include "xCloseRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// -1 when the process did not end in time.
int waitExit(pid_t pid, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

constexpr const char* kSoftwareDriver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";

struct App : ::testing::Test {
    void SetUp() override
    {
        display = std::make_unique<cPrivateDisplay>();
        if (!display->isRunning())
            GTEST_SKIP() << "needs Xvfb";
        char pattern[] = "/tmp/qm-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        mkdir((root + "/data").c_str(), 0700);
        mkdir((root + "/run").c_str(), 0700);
    }
    void TearDown() override
    {
        if (!root.empty())
            std::system(("rm -rf " + root).c_str());
    }

    pid_t start(const std::string& log)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            // A display that cannot be reached must fail the start, not fall
            // back to an invisible one.
            setenv("SDL_VIDEODRIVER", "x11", 1);
            // The software GL driver is unloaded before the leak report runs,
            // so its allocations could not be named and suppressed: keep it
            // loaded.
            if (access(kSoftwareDriver, R_OK) == 0) {
                const char* asan = getenv("ASAN_OPTIONS");
                const std::string options = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
                setenv("ASAN_OPTIONS", options.c_str(), 1);
                setenv("LD_PRELOAD", kSoftwareDriver, 1);
            }
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            dup2(fd, 2);
            execl(QM_APP_PATH, QM_APP_PATH, static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }

    // The program's window, once it is mapped.
    unsigned long findWindow(pid_t pid, int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return 0;
            if (const unsigned long w = findTopLevelWindow("Quill March", width, height))
                return w;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return 0;
    }

    std::string settingsPath() const { return root + "/data/QuillMarch/sys/settings.xml"; }

    std::unique_ptr<cPrivateDisplay> display;
    std::string root;
    int width = 0, height = 0;
};

} // namespace

TEST_F(App, StartsRaisesOnASecondLaunchAndQuitsWhenTheCloseIsConfirmed)
{
    const std::string log = root + "/first.log";
    const pid_t first = start(log);
    const unsigned long window = findWindow(first, 60);
    ASSERT_NE(window, 0u) << readFile(log);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_NE(readFile(log).find("Video driver: x11"), std::string::npos) << readFile(log);

    // A second copy hands over to the first and ends at once.
    const pid_t second = start(root + "/second.log");
    EXPECT_EQ(waitExit(second, 30), 0) << readFile(root + "/second.log");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (readFile(log).find("raising it") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(readFile(log).find("raising it"), std::string::npos) << readFile(log);
    struct stat st;
    EXPECT_NE(stat(settingsPath().c_str(), &st), 0) << "nothing is written before the program ends";

    // Closing the window asks first; the program runs on until the player
    // confirms with the question's left button ("mainmenu/confirmation_exit.xml":
    // a 416x256 box centred on the 800x600 client area, its left button
    // 176x52 centred at (116, 210) in the box), held long enough for frames
    // to see it.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(sendCloseRequest(window));
    EXPECT_EQ(waitExit(first, 3), -1) << readFile(log);
    const std::string id = std::to_string(window);
    EXPECT_EQ(std::system(("xdotool windowfocus --sync " + id + " >/dev/null 2>&1; sleep 0.5; xdotool mousemove --window " +
                           id + " 308 382 mousedown 1 sleep 0.5 mouseup 1 >/dev/null 2>&1")
                              .c_str()),
              0);
    const int status = waitExit(first, 30);
    if (status < 0)
        kill(first, SIGKILL);
    EXPECT_EQ(status, 0) << readFile(log);

    const std::string text = readFile(log);
    const size_t at = text.find("per second).");
    ASSERT_NE(at, std::string::npos) << text;
    const size_t open = text.rfind('(', at);
    const double fps = std::atof(text.c_str() + open + 1);
    EXPECT_GT(fps, 0.0);
    EXPECT_LE(fps, 60.0 * 1.05) << "the frame rate is held at MaxFps (60) or below";
    EXPECT_EQ(stat(settingsPath().c_str(), &st), 0) << "settings written to the per-user folder";
    EXPECT_GT(st.st_size, 0);
}

TEST_F(App, TerminationSignalEndsCleanlyAndSavesTheSettings)
{
    const std::string log = root + "/term.log";
    const pid_t pid = start(log);
    ASSERT_NE(findWindow(pid, 60), 0u) << readFile(log);
    kill(pid, SIGTERM);
    const int status = waitExit(pid, 30);
    if (status < 0)
        kill(pid, SIGKILL);
    EXPECT_EQ(status, 0) << readFile(log);
    struct stat st;
    EXPECT_EQ(stat(settingsPath().c_str(), &st), 0) << readFile(log);
}
