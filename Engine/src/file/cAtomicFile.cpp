/*
 * Streams bytes into a uniquely named file in the target's own folder, then puts it in the
 * target's place with a rename. The constructor makes that file, write remembers any short write,
 * and close and the destructor both end in commit, which either syncs and renames or throws the
 * bytes away. Commit and discard act only while the descriptor is not negative.
 */
#include "cAtomicFile.h"

#include "log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

// Keeps the trailing slash, so "a/b.txt" gives "a/" and a bare name gives an empty string.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes up to 100 tries. The counter rises on each one, so a name already taken is not tried
// again.
int createTemporary(const std::string& target, std::string& temporary)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folderOf(target) + "." + nameOf(target) + ".tmp" + std::to_string(::getpid()) + "-"
            + std::to_string(++counter);
        // O_EXCL makes the open fail with EEXIST on an existing name, so another writer's file is
        // never reused.
        const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST && errno != EINTR && errno != EAGAIN)
            return -1;
    }
    return -1;
}

void syncFolder(const std::string& path)
{
    const std::string folder = folderOf(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool cAtomicFile::isTemporaryName(const std::string& name)
{
    // "." + target name + ".tmp" + pid + "-" + counter
    if (name.size() < 8 || name[0] != '.')
        return false;
    // For ".a.tmp12-3" this finds 2, leaving the tail "12-3", which splits into "12" and "3". An
    // index below 2 would mean an empty target name.
    const size_t tmp = name.rfind(".tmp");
    if (tmp == std::string::npos || tmp < 2)
        return false;
    const std::string tail = name.substr(tmp + 4);
    const size_t dash = tail.find('-');
    auto digits = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    return dash != std::string::npos && digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

cAtomicFile::cAtomicFile(const std::string& target)
    : cRealFile(-1)
    , m_target(target)
{
    m_fd = createTemporary(target, m_temporary);
    // The new file takes the user's ordinary mode (0666 less the umask), never
    // the old file's bits: a file once made unreadable would stay so for good
    // and its backup could never be put back.
    if (m_fd < 0)
        throw std::string("Can't open file \"") + target + "\".";
}

cAtomicFile::~cAtomicFile()
{
    cAtomicFile::close();
}

uint32_t cAtomicFile::write(const void* buffer, uint32_t count)
{
    const uint32_t n = cRealFile::write(buffer, count);
    // Stays set: one short write makes commit refuse the whole file, even if later writes succeed.
    if (n != count)
        m_failed = true;
    return n;
}

void cAtomicFile::discard()
{
    if (m_fd < 0)
        return;
    cRealFile::close();
    ::unlink(m_temporary.c_str());
}

void cAtomicFile::close()
{
    commit();
}

bool cAtomicFile::commit()
{
    if (m_fd < 0)
        return false;
    if (m_failed) {
        log("(EE) Writing \"%s\" failed; the previous file is kept.", m_target.c_str());
        discard();
        return false;
    }
    const bool synced = ::fsync(m_fd) == 0;
    // Saved at once because closing the file may change errno before the message is logged.
    const int error = errno;
    cRealFile::close();
    if (!synced || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        log("(EE) Can't replace \"%s\": %s", m_target.c_str(), std::strerror(synced ? errno : error));
        ::unlink(m_temporary.c_str());
        return false;
    }
    // The rename changes the folder, so the folder is synced too; a failure here does not undo the
    // replacement.
    syncFolder(m_target);
    return true;
}

} // namespace Engine
