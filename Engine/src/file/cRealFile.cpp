#include "cRealFile.h"

#include "fileServices.h"
#include "textUtils.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

int openFlags(uint32_t access, int creation)
{
    int flags = O_RDONLY;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        flags = O_RDWR;
    else if (access & GENERIC_WRITE)
        flags = O_WRONLY;
    if (creation == CREATE_ALWAYS)
        flags |= O_CREAT | O_TRUNC;
    return flags | O_CLOEXEC;
}

int openRetrying(const std::string& path, int flags)
{
    for (;;) {
        const int fd = ::open(path.c_str(), flags, 0666);
        if (fd >= 0 || (errno != EAGAIN && errno != EINTR))
            return fd;
    }
}

bool retryable() { return errno == EAGAIN || errno == EINTR; }

} // namespace

cRealFile::cRealFile(const std::string& path, uint32_t access, int creation)
    : m_fd(openRetrying(path, openFlags(access, creation)))
{
    if (m_fd < 0)
        throw std::string("Can't open file \"") + path + "\".";
}

cRealFile::cRealFile(const std::wstring& path, uint32_t access, int creation)
    : m_fd(openRetrying(toPathBytes(path), openFlags(access, creation)))
{
    if (m_fd < 0)
        throw std::wstring(L"Can't open file \"") + path + L"\".";
}

cRealFile::cRealFile(int fd)
    : m_fd(fd)
{
}

cRealFile::~cRealFile()
{
    cRealFile::close();
}

int32_t cRealFile::getSize()
{
    if (m_fd < 0)
        return 0;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return 0;
    return st.st_size > INT32_MAX ? INT32_MAX : int32_t(st.st_size);
}

int32_t cRealFile::seek(int32_t offset, int origin)
{
    if (m_fd < 0)
        return 0;
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    const off_t position = ::lseek(m_fd, offset, whence);
    if (position < 0 || position > INT32_MAX)
        return -1;
    return int32_t(position);
}

uint32_t cRealFile::read(void* buffer, uint32_t count)
{
    const uint32_t started = fileServices::clock();
    if (m_fd < 0) {
        fileServices::countRead(started, 0);
        return 0;
    }
    auto* out = static_cast<char*>(buffer);
    uint32_t total = 0;
    while (total < count) {
        const ssize_t n = ::read(m_fd, out + total, count - total);
        if (n > 0)
            total += uint32_t(n);
        else if (n == 0 || !retryable())
            break;
    }
    fileServices::countRead(started, total);
    return total;
}

uint32_t cRealFile::write(const void* buffer, uint32_t count)
{
    if (m_fd < 0)
        return 0;
    const auto* in = static_cast<const char*>(buffer);
    uint32_t total = 0;
    while (total < count) {
        const ssize_t n = ::write(m_fd, in + total, count - total);
        if (n > 0)
            total += uint32_t(n);
        else if (n == 0 || !retryable())
            break;
    }
    return total;
}

void cRealFile::close()
{
    if (m_fd < 0)
        return;
    // Linux releases the descriptor even when close reports EINTR, so it is
    // not closed a second time (that could close a descriptor reused since).
    ::close(m_fd);
    m_fd = -1;
}

} // namespace Engine
