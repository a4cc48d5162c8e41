#pragma once

#include <string>
#include <sys/types.h>

// An X server of the test's own (Xvfb), so that windows, focus and input of
// tests running side by side on the shared display never meet. Sets DISPLAY
// for the process while it lives.
class cPrivateDisplay {
public:
    cPrivateDisplay();
    ~cPrivateDisplay();
    cPrivateDisplay(const cPrivateDisplay&) = delete;
    cPrivateDisplay& operator=(const cPrivateDisplay&) = delete;

    bool isRunning() const { return m_pid > 0 && !m_display.empty(); }
    const std::string& name() const { return m_display; }

private:
    bool start();
    void stop();

    pid_t m_pid = -1;
    std::string m_display;
    std::string m_previous;
    bool m_hadPrevious = false;
};
