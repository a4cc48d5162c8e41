/*
 * Runs the Python score server as a child process with a temporary folder for its database and
 * clock file. The constructor writes the clock before it forks, then waits on a pipe for the line
 * that carries the port. The port stays 0 if a step fails, so a test checks running() before it
 * asks for a url.
 */
#include "scoreServerProcess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tournamenttest {

cScoreServerProcess::cScoreServerProcess(const std::vector<std::string>& extra)
{
    char folder[] = "/tmp/qm_scoreserver_XXXXXX";
    if (!mkdtemp(folder))
        return;
    m_folder = folder;
    // Ten seconds into the first period, which leaves 90 of its 100 seconds.
    setTime(kStart + 10.0);
    std::vector<std::string> args = {"python3",
                                     std::string(QM_SOURCE_DIR) + "/tools/scoreserver/scoreserver.py",
                                     "--port", "0", "--quiet", "--db", m_folder + "/scores.sqlite3",
                                     "--period", std::to_string(kPeriod), "--start", std::to_string(kStart),
                                     "--clock-file", m_folder + "/clock"};
    args.insert(args.end(), extra.begin(), extra.end());
    int out[2];
    if (pipe(out) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only if execvp failed. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // While the parent held this end open, the read below would see no end of file if the child
    // died, and would wait forever.
    close(out[1]);
    // The server's first line names the port it took: it listens from then on.
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    const size_t colon = line.rfind(':');
    // The port follows the last colon, so colons earlier in the address do no harm.
    if (line.rfind("listening on ", 0) == 0 && colon != std::string::npos)
        m_port = std::atoi(line.c_str() + colon + 1);
}

cScoreServerProcess::~cScoreServerProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        // Waits for the child to end before its files are removed, and leaves no zombie process.
        waitpid(m_pid, &status, 0);
    }
    if (!m_folder.empty()) {
        std::remove((m_folder + "/clock").c_str());
        std::remove((m_folder + "/scores.sqlite3").c_str());
        rmdir(m_folder.c_str());
    }
}

std::string cScoreServerProcess::url(const std::string& request) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + request;
}

void cScoreServerProcess::setTime(double seconds)
{
    // Written whole, then renamed, so the server never reads half a number.
    const std::string path = m_folder + "/clock", temporary = path + ".new";
    {
        std::ofstream file(temporary);
        // The default six digits would turn a present-day Unix time into something like 1.7e+09.
        file.precision(17);
        file << seconds;
    }
    std::rename(temporary.c_str(), path.c_str());
}

} // namespace tournamenttest
