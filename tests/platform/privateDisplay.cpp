/*
 * Forks an Xvfb child, learns its display number through a pipe and points DISPLAY at it once a
 * client has really connected. The constructor tries up to five servers, stopping each failed one
 * before the next; if all fail, isRunning() stays false. The destructor ends the server and puts
 * the environment back.
 */
#include "privateDisplay.h"

#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <thread>

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A server that announced its number may still refuse clients when another
// server raced it for the same number; only a real connection tells.
bool accepts(const std::string& display)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Display* d = XOpenDisplay(display.c_str())) {
            XCloseDisplay(d);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace

cPrivateDisplay::cPrivateDisplay()
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (start() && accepts(m_display)) {
            setenv("DISPLAY", m_display.c_str(), 1);
            return;
        }
        std::fprintf(stderr, "private X server %s refused clients; starting another\n", m_display.c_str());
        stop();
    }
}

void cPrivateDisplay::stop()
{
    // Without this guard, kill() with -1 would signal every process it may reach. waitpid() reaps
    // the child, so no zombie stays.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
    m_display.clear();
}

bool cPrivateDisplay::start()
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    m_pid = fork();
    if (m_pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's write end closed, a server that dies early gives end of file, so the loop
    // below ends without waiting out its timeout.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        return false;
    }
    // The server writes its display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The 20 seconds apply to each byte, not to the whole number; "99\n" becomes ":99".
    while (poll(&p, 1, 20000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (number.empty())
        return false;
    m_display = ":" + number;
    if (!m_hadPrevious) {
        if (const char* old = std::getenv("DISPLAY")) {
            m_previous = old;
            m_hadPrevious = true;
        }
    }
    return true;
}

cPrivateDisplay::~cPrivateDisplay()
{
    // Taken before stop(), which clears what isRunning() looks at.
    const bool wasRunning = isRunning();
    stop();
    if (m_hadPrevious)
        setenv("DISPLAY", m_previous.c_str(), 1);
    else if (wasRunning)
        unsetenv("DISPLAY");
}
