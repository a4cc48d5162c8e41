/*
 * Finds and creates the per-user data folder, starts the URL opener as a child process, and reads
 * the locale and last system error. Child pids stay in one static list, and each new spawn first
 * collects those that have exited, so zombies don't pile up.
 */
#include "platform/desktop.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {
namespace {

// Creates every missing component with mode 0700: the folder holds the
// player's files and nobody else needs to read them.
bool makeFolders(const std::string& path)
{
    // The search starts at 1 to skip the root slash: "/a/b" makes "/a", then npos makes substr
    // return the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // mkdir also reports EEXIST for a plain file, so the final path must prove to be a folder.
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<pid_t>& openers()
{
    static std::vector<pid_t> pids;
    return pids;
}

void reapOpeners()
{
    auto& pids = openers();
    for (size_t i = 0; i < pids.size();) {
        // Zero means the child still runs; its pid or -1 both drop the entry, and i then already
        // points at the next one.
        if (waitpid(pids[i], nullptr, WNOHANG) != 0)
            pids.erase(pids.begin() + long(i));
        else
            ++i;
    }
}

} // namespace

std::string appDataFolder()
{
    std::string folder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        folder = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || home[0] != '/')
            return {};
        folder = std::string(home) + "/.local/share";
    }
    // The size check keeps a bare "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!makeFolders(folder))
        return {};
    return folder;
}

int spawnUrlOpener(const char* url)
{
    reapOpeners();
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return -1;
    openers().push_back(pid);
    return int(pid);
}

std::string userLocaleName()
{
    // LC_ALL overrides the others, and LANG is the fallback; an empty value counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return {};
}

std::string lastSystemErrorText()
{
    // Saved first, since later library calls may change errno.
    const int error = errno;
    if (error == 0)
        return {};
    char buffer[256];
    // The GNU form may answer a static text instead of filling the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return text ? text : "";
}

} // namespace platform
