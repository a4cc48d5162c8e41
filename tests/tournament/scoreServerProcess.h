#pragma once

#include <string>
#include <vector>

namespace tournamenttest {

// The score server we ship, run as its own process on 127.0.0.1 and a free
// port for the length of a test, its clock read from a file the test writes.
class cScoreServerProcess {
public:
    static constexpr double kStart = 1000.0;
    static constexpr double kPeriod = 100.0;

    explicit cScoreServerProcess(const std::vector<std::string>& extra = {});
    ~cScoreServerProcess();

    cScoreServerProcess(const cScoreServerProcess&) = delete;
    cScoreServerProcess& operator=(const cScoreServerProcess&) = delete;

    bool running() const { return m_port != 0; }
    std::string url(const std::string& request) const;
    // The Unix time the server takes as now.
    void setTime(double seconds);

private:
    int m_pid = -1;
    int m_port = 0;
    std::string m_folder;
};

} // namespace tournamenttest
