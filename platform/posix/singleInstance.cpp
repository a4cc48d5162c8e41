// One running copy per user. The lock file decides who runs: flock is released
// by the kernel when its holder dies, even by kill -9, so a stale lock never
// blocks a new start. The socket beside it only carries the raise request; the
// holder unlinks a stale one before listening. Both sides check the peer's uid,
// because /tmp is shared with other users.
#include "platform/singleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace platform {
namespace {

const char kRequest[] = "raise\n";
const char kAnswer[] = "ok\n";

bool ownedPrivateFolder(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}

// $XDG_RUNTIME_DIR when it is an absolute folder of ours, else a private
// folder of ours under /tmp; empty when neither can be had safely.
std::string lockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && ownedPrivateFolder(runtime))
        return runtime;
    const std::string folder = "/tmp/quillmarch-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return ownedPrivateFolder(folder) ? folder : std::string();
}

bool peerIsUs(int fd)
{
    struct ucred cred;
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == getuid();
}

bool fillAddress(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Reads exactly `expected` within `timeoutMs`.
bool readExpected(int fd, const char* expected, int timeoutMs)
{
    const size_t size = std::strlen(expected);
    std::string got;
    while (got.size() < size) {
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        char buffer[16];
        const ssize_t n = recv(fd, buffer, std::min(sizeof(buffer), size - got.size()), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got.append(buffer, size_t(n));
    }
    return got == expected;
}

// The later copy: hand the raise request to the holder. The holder may have
// taken the lock a moment ago and not listen yet, so connecting is retried.
bool askHolderToRaise(const std::string& socketPath)
{
    sockaddr_un addr;
    if (!fillAddress(socketPath, addr))
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
            const bool ok = peerIsUs(fd) && writeAll(fd, kRequest, sizeof(kRequest) - 1) &&
                            readExpected(fd, kAnswer, 3000);
            close(fd);
            return ok;
        }
        close(fd);
        usleep(20000);
    }
    return false;
}

} // namespace

SingleInstance::Outcome SingleInstance::acquire(const std::string& name, std::unique_ptr<SingleInstance>& instance)
{
    instance.reset();
    if (name.empty() || name.find('/') != std::string::npos)
        return Outcome::Unavailable;
    const std::string folder = lockFolder();
    if (folder.empty())
        return Outcome::Unavailable;
    const std::string lockPath = folder + "/" + name + ".lock";
    const std::string socketPath = folder + "/" + name + ".sock";

    const int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
        return Outcome::Unavailable;
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        close(lockFd);
        if (errno != EWOULDBLOCK)
            return Outcome::Unavailable;
        askHolderToRaise(socketPath);
        // Whether or not the holder answered, it runs: this copy gives way.
        return Outcome::HandedOver;
    }

    sockaddr_un addr;
    int listenFd = -1;
    if (fillAddress(socketPath, addr)) {
        unlink(socketPath.c_str());
        listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listenFd >= 0 &&
            (bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(listenFd, 8) != 0)) {
            close(listenFd);
            listenFd = -1;
        }
    }
    instance.reset(new SingleInstance(lockFd, listenFd, folder, listenFd >= 0 ? socketPath : std::string()));
    return Outcome::First;
}

SingleInstance::~SingleInstance()
{
    if (m_listenFd >= 0) {
        close(m_listenFd);
        // Still holding the lock, so the socket is ours to remove.
        unlink(m_socketPath.c_str());
    }
    if (m_lockFd >= 0)
        close(m_lockFd);
}

bool SingleInstance::pollRaiseRequest()
{
    if (m_listenFd < 0)
        return false;
    bool raise = false;
    for (;;) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        if (peerIsUs(fd) && readExpected(fd, kRequest, 200)) {
            writeAll(fd, kAnswer, sizeof(kAnswer) - 1);
            raise = true;
        }
        close(fd);
    }
    return raise;
}

std::string executableName()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return {};
    std::string path(buffer, size_t(n));
    std::string name = path.substr(path.rfind('/') + 1);
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string executableFolder()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return {};
    std::string path(buffer, size_t(n));
    return path.substr(0, path.rfind('/') + 1);
}

} // namespace platform
