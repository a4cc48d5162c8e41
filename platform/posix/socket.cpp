/*
 * Wraps the Berkeley socket API so that callers deal in kSockErr codes and portable option, family
 * and type constants. Arguments are mapped to system values, the call is made, and its result goes
 * through check or retrying, which turn errno into the error output and set that to 0 on success.
 * Handles are plain file descriptors, and the caller must close those it opens or accepts. The
 * address and service lookups at the end work in network byte order and report failure only by
 * returning false.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace platform {

namespace {

int translate(int code)
{
    switch (code) {
    case 0: return 0;
    case EINTR: return kSockErrInterrupted;
    case EBADF: return kSockErrNotSocket;
    case EFAULT: return kSockErrFault;
    case EINVAL: return kSockErrInvalid;
    case EMFILE:
    case ENFILE: return kSockErrTooManyOpen;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    // A non-blocking connect that is still under way reports EINPROGRESS; callers see it as
    // would-block and can wait for it with socketPoll.
    case EINPROGRESS: return kSockErrWouldBlock;
    case EALREADY: return kSockErrAlready;
    case ENOTSOCK: return kSockErrNotSocket;
    case EMSGSIZE: return kSockErrMessageSize;
    case ENOPROTOOPT: return kSockErrNoProtocolOption;
    case EAFNOSUPPORT: return kSockErrFamily;
    case EADDRINUSE: return kSockErrAddressInUse;
    case EADDRNOTAVAIL: return kSockErrAddressNotAvailable;
    case ENETDOWN: return kSockErrNetDown;
    case ENETUNREACH: return kSockErrNetUnreachable;
    case ENETRESET: return kSockErrNetReset;
    case ECONNABORTED: return kSockErrConnAborted;
    case ECONNRESET:
    case EPIPE: return kSockErrConnReset; // the peer is gone; writing on is pointless
    case ENOBUFS:
    case ENOMEM: return kSockErrNoBuffers;
    case EISCONN: return kSockErrIsConnected;
    case ENOTCONN: return kSockErrNotConnected;
    case ESHUTDOWN: return kSockErrShutdown;
    case ETIMEDOUT: return kSockErrTimedOut;
    case ECONNREFUSED: return kSockErrConnRefused;
    case EHOSTUNREACH: return kSockErrHostUnreachable;
    // Keeps the system number recoverable: on Linux EPROTO is 71 and comes out as kSockErrOther +
    // 71.
    default: return kSockErrOther + code;
    }
}

bool translateLevel(int level, int option, int& sysLevel, int& sysOption)
{
    if (level == kLevelSocket) {
        sysLevel = SOL_SOCKET;
        switch (option) {
        case kOptReuseAddress: sysOption = SO_REUSEADDR; return true;
        case kOptSendBuffer: sysOption = SO_SNDBUF; return true;
        case kOptReceiveBuffer: sysOption = SO_RCVBUF; return true;
        case kOptError: sysOption = SO_ERROR; return true;
        default: return false;
        }
    }
    if (level == kLevelTcp && option == kOptTcpNoDelay) {
        sysLevel = IPPROTO_TCP;
        sysOption = TCP_NODELAY;
        return true;
    }
    return false;
}

int translateFamily(int family) { return family == kAfInet ? AF_INET : family; }

int translateType(int type)
{
    if (type == kSockStream)
        return SOCK_STREAM;
    if (type == kSockDgram)
        return SOCK_DGRAM;
    return type;
}

// The system call is evaluated as the argument, so errno is read straight after it, before
// anything else can overwrite it.
bool check(int result, int& error)
{
    error = result < 0 ? translate(errno) : 0;
    return result >= 0;
}

// Same conversion as check, but for byte counts. The call has run once by now; an interruption
// reaches the caller as kSockErrInterrupted.
int retrying(int result, int& error)
{
    error = result < 0 ? translate(errno) : 0;
    return result < 0 ? -1 : result;
}

} // namespace

int lastSocketError() { return translate(errno); }

int socketOpen(int family, int type, int protocol, int& error)
{
    // Setting close-on-exec in the same call leaves no moment in which another thread could fork
    // and exec with the handle still inheritable.
    int handle = ::socket(translateFamily(family), translateType(type) | SOCK_CLOEXEC, protocol);
    check(handle, error);
    return handle < 0 ? kInvalidSocket : handle;
}

bool socketClose(int handle, int& error)
{
    // Not repeated after an interruption: Linux has released the descriptor by then, and its
    // number may already belong to another thread's file.
    return check(::close(handle), error);
}

bool socketConnect(int handle, const void* address, int length, int& error)
{
    return check(::connect(handle, static_cast<const sockaddr*>(address), static_cast<socklen_t>(length)), error);
}

bool socketBind(int handle, const void* address, int length, int& error)
{
    return check(::bind(handle, static_cast<const sockaddr*>(address), static_cast<socklen_t>(length)), error);
}

bool socketListen(int handle, int backlog, int& error)
{
    return check(::listen(handle, backlog), error);
}

int socketAccept(int handle, void* address, int* length, int& error)
{
    // length carries the buffer size in and the address size out, which is larger than the buffer
    // if the address was cut short. Null means the address is not wanted.
    socklen_t room = length ? static_cast<socklen_t>(*length) : 0;
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, so callers
    // that need it must call socketSetNonBlocking on the new handle.
    int result = ::accept4(handle, static_cast<sockaddr*>(address), length ? &room : nullptr, SOCK_CLOEXEC);
    if (check(result, error) && length)
        *length = static_cast<int>(room);
    return result < 0 ? kInvalidSocket : result;
}

bool socketShutdown(int handle, int how, int& error)
{
    int sysHow = how == kShutdownReceive ? SHUT_RD : how == kShutdownSend ? SHUT_WR : SHUT_RDWR;
    return check(::shutdown(handle, sysHow), error);
}

bool socketSetNonBlocking(int handle, bool on, int& error)
{
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and only
    // O_NONBLOCK is changed.
    int flags = ::fcntl(handle, F_GETFL);
    if (!check(flags, error))
        return false;
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return check(::fcntl(handle, F_SETFL, flags), error);
}

bool socketPendingBytes(int handle, unsigned long& bytes, int& error)
{
    // FIONREAD writes an int; passing the wider unsigned long directly would leave part of it
    // unset on 64-bit systems.
    int count = 0;
    if (!check(::ioctl(handle, FIONREAD, &count), error))
        return false;
    bytes = static_cast<unsigned long>(count);
    return true;
}

bool socketSetOption(int handle, int level, int option, int value, int& error)
{
    int sysLevel = 0, sysOption = 0;
    if (!translateLevel(level, option, sysLevel, sysOption)) {
        error = kSockErrNoProtocolOption;
        return false;
    }
    return check(::setsockopt(handle, sysLevel, sysOption, &value, sizeof value), error);
}

bool socketGetOption(int handle, int level, int option, int& value, int& error)
{
    int sysLevel = 0, sysOption = 0;
    if (!translateLevel(level, option, sysLevel, sysOption)) {
        error = kSockErrNoProtocolOption;
        return false;
    }
    socklen_t length = sizeof value;
    if (!check(::getsockopt(handle, sysLevel, sysOption, &value, &length), error))
        return false;
    // SO_ERROR yields an errno value as data, so it needs the same mapping as a failed call; 0
    // still means no error. The read also clears the error in the socket.
    if (level == kLevelSocket && option == kOptError)
        value = translate(value);
    return true;
}

bool socketPeerName(int handle, void* address, int* length, int& error)
{
    socklen_t room = static_cast<socklen_t>(*length);
    if (!check(::getpeername(handle, static_cast<sockaddr*>(address), &room), error))
        return false;
    *length = static_cast<int>(room);
    return true;
}

bool socketSockName(int handle, void* address, int* length, int& error)
{
    socklen_t room = static_cast<socklen_t>(*length);
    if (!check(::getsockname(handle, static_cast<sockaddr*>(address), &room), error))
        return false;
    *length = static_cast<int>(room);
    return true;
}

int socketSend(int handle, const void* data, int length, int flags, int& error)
{
    // MSG_NOSIGNAL turns a write to a closed connection into EPIPE, seen as kSockErrConnReset,
    // instead of a SIGPIPE that would by default end the process. The count returned may be less
    // than length, and the caller sends the rest.
    return retrying(static_cast<int>(::send(handle, data, static_cast<size_t>(length), flags | MSG_NOSIGNAL)), error);
}

int socketSendTo(int handle, const void* address, int addressLength, const void* data, int length, int flags,
                 int& error)
{
    return retrying(static_cast<int>(::sendto(handle, data, static_cast<size_t>(length), flags | MSG_NOSIGNAL,
                                              static_cast<const sockaddr*>(address),
                                              static_cast<socklen_t>(addressLength))),
                    error);
}

int socketReceive(int handle, void* buffer, int size, int flags, int& error)
{
    return retrying(static_cast<int>(::recv(handle, buffer, static_cast<size_t>(size), flags)), error);
}

int socketReceiveFrom(int handle, void* buffer, int size, int flags, void* address, int* addressLength, int& error)
{
    socklen_t room = static_cast<socklen_t>(*addressLength);
    int result = retrying(static_cast<int>(::recvfrom(handle, buffer, static_cast<size_t>(size), flags,
                                                      static_cast<sockaddr*>(address), &room)),
                          error);
    if (result >= 0)
        *addressLength = static_cast<int>(room);
    return result;
}

// Returns the subset of wanted that is ready, 0 on timeout, or -1 on failure. error can be set on
// a non-negative return too, when a connect has failed, so callers must look at both.
int socketPoll(int handle, int wanted, long long timeoutMicroseconds, int& error)
{
    pollfd entry{};
    entry.fd = handle;
    if (wanted & kReadable)
        entry.events |= POLLIN;
    if (wanted & kWritable)
        entry.events |= POLLOUT;
    if (wanted & kException)
        entry.events |= POLLPRI;
    // Rounds up to whole milliseconds so that a short wait does not become a busy poll: 1 gives
    // 1000 / 1000 = 1, 1001 gives 2000 / 1000 = 2, and 0 stays 0. A negative value waits without
    // limit.
    int timeout = timeoutMicroseconds < 0 ? -1 : static_cast<int>((timeoutMicroseconds + 999) / 1000);
    int result = ::poll(&entry, 1, timeout);
    if (!check(result, error))
        return -1;
    if (entry.revents & POLLNVAL) {
        error = kSockErrNotSocket;
        return -1;
    }
    int ready = 0;
    const bool failed = entry.revents & POLLERR;
    // A hang-up counts as readable, so that the reader's next receive finds the end of the stream.
    if ((wanted & kReadable) && (entry.revents & (POLLIN | POLLHUP)))
        ready |= kReadable;
    // A failed connect shows as an error, not as a socket ready for writing.
    if ((wanted & kWritable) && (entry.revents & POLLOUT) && !failed)
        ready |= kWritable;
    if ((wanted & kException) && (failed || (entry.revents & POLLPRI)))
        ready |= kException;
    // Reading SO_ERROR clears it: done only for a writer (a failed connect);
    // a reader learns the error from its receive.
    if (failed && (wanted & kWritable) && !(wanted & kReadable)) {
        int pending = 0;
        socklen_t length = sizeof pending;
        if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &pending, &length) == 0 && pending)
            error = translate(pending);
    }
    return ready;
}

bool parseDottedAddress(const char* text, uint32_t& networkOrder)
{
    // INADDR_NONE has all bits set, so the broadcast address is refused along with malformed text.
    in_addr_t value = ::inet_addr(text);
    if (value == INADDR_NONE)
        return false;
    networkOrder = value;
    return true;
}

std::string formatDottedAddress(uint32_t networkOrder)
{
    in_addr address{};
    address.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

bool lookupService(const char* name, const char* protocol, uint16_t& networkOrder)
{
    servent entry{};
    servent* found = nullptr;
    char buffer[1024];
    // A name that is not found gives 0 with a null found, hence both tests. The entry's strings
    // live in buffer.
    if (::getservbyname_r(name, protocol, &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return false;
    networkOrder = static_cast<uint16_t>(found->s_port);
    return true;
}

bool lookupHost(const char* name, uint32_t& networkOrder)
{
    addrinfo hints{};
    // IPv4 only, which makes the cast to sockaddr_in below valid; naming one socket type keeps an
    // address from being listed once for each type.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &list) != 0 || !list)
        return false;
    // Takes the first address; it must be copied before the list is freed.
    networkOrder = reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(list);
    return true;
}


} // namespace platform
