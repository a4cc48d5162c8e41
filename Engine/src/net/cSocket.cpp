/*
 * Wraps one platform socket handle and turns its calls into methods that return plain results and
 * leave the error code in m_error. A handle of -1 means no socket, and it is also how a failed
 * create or accept shows. The handle has to come from create or accept before data can move. send
 * and receive may move part of a buffer, so sendAll and receiveAll loop over them until the whole
 * length is through. The readiness methods share one poll call and differ in the events they ask
 * for and how long they wait.
 */
#include "cSocket.h"

#include "cNetAddr.h"
#include "platformHelpers.h"

#include "platform/socket.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace Engine {

namespace {

// Microseconds come first, as in the callers' parameters. Seconds are widened before multiplying
// because 5000 seconds is already 5000000000 microseconds, too much for 32 bits. Example: (500000,
// 2) gives 2500000.
long long toMicroseconds(unsigned microseconds, unsigned seconds)
{
    return static_cast<long long>(seconds) * 1000000 + microseconds;
}

} // namespace

// A failure does not throw; it shows as a false result from create, which is dropped here, so
// callers have to look at the socket's state afterwards.
cSocket::cSocket(int family, int type, int protocol)
{
    create(family, type, protocol);
}

// The previous handle value is simply overwritten, so an open socket should be closed or
// invalidated before this is called again.
bool cSocket::create(int family, int type, int protocol)
{
    m_handle = platform::socketOpen(family, type, protocol, m_error);
    return m_handle != -1;
}

bool cSocket::close()
{
    bool ok = platform::socketClose(m_handle, m_error);
    // The handle is forgotten even when closing fails, because the system may give the same number
    // to another socket and a second close would then hit that one.
    m_handle = -1;
    return ok;
}

// Forgets the handle without closing it, so whoever else holds the handle stays responsible for
// closing it.
void cSocket::invalidate()
{
    m_handle = -1;
    m_error = 0;
}

bool cSocket::connect(const cNetAddr& address)
{
    return platform::socketConnect(m_handle, address.data(), address.getLength(), m_error);
}

bool cSocket::bind(const cNetAddr& address)
{
    return platform::socketBind(m_handle, address.data(), address.getLength(), m_error);
}

bool cSocket::listen(int backlog)
{
    return platform::socketListen(m_handle, backlog, m_error);
}

cSocket cSocket::accept()
{
    cSocket accepted;
    // A failed accept puts its error in this listening socket, not in the returned one, which then
    // just holds -1.
    accepted.m_handle = platform::socketAccept(m_handle, nullptr, nullptr, m_error);
    return accepted;
}

cSocket cSocket::accept(cNetAddr& peer)
{
    // The length passed in is the room available for the peer's address and the call replaces it
    // with the size used. It is reset first so that a shorter address left from an earlier use
    // does not limit the new one.
    peer.resetSize();
    int length = peer.getLength();
    cSocket accepted;
    accepted.m_handle = platform::socketAccept(m_handle, peer.data(), &length, m_error);
    if (accepted.m_handle != -1)
        peer.setLength(length);
    return accepted;
}

bool cSocket::shutdown(int how)
{
    return platform::socketShutdown(m_handle, how, m_error);
}

bool cSocket::setNonBlocking(int on)
{
    return platform::socketSetNonBlocking(m_handle, on != 0, m_error);
}

// Supports the pending-bytes query alone. Any other command, or a null argument, is refused with
// kSockErrInvalid before the platform is called, since the argument is dereferenced for the
// result.
bool cSocket::ioctl(long command, unsigned long* argument)
{
    if (command != kIoctlPendingBytes || !argument) {
        m_error = platform::kSockErrInvalid;
        return false;
    }
    return platform::socketPendingBytes(m_handle, *argument, m_error);
}

bool cSocket::setOption(int level, int option, int value)
{
    return platform::socketSetOption(m_handle, level, option, value, m_error);
}

// Writes sizeof(int) bytes to out, so the buffer must have room for an int whatever the option is.
// On failure out is left untouched.
bool cSocket::getOption(int level, int option, char* out)
{
    int value = 0;
    if (!platform::socketGetOption(m_handle, level, option, value, m_error))
        return false;
    // Copying bytes puts no alignment demand on the caller's char buffer.
    memcpy(out, &value, sizeof value);
    return true;
}

// A result of 0 stands for a failed query as well; m_error holds the reason.
int cSocket::getReceiveBufferSize()
{
    int value = 0;
    return getOption(platform::kLevelSocket, platform::kOptReceiveBuffer, reinterpret_cast<char*>(&value)) ? value : 0;
}

int cSocket::getSendBufferSize()
{
    int value = 0;
    return getOption(platform::kLevelSocket, platform::kOptSendBuffer, reinterpret_cast<char*>(&value)) ? value : 0;
}

// Returns the error code left in m_error, not a success flag as setOption does.
int cSocket::setReceiveBufferSize(int size)
{
    setOption(platform::kLevelSocket, platform::kOptReceiveBuffer, size);
    return m_error;
}

int cSocket::setSendBufferSize(int size)
{
    setOption(platform::kLevelSocket, platform::kOptSendBuffer, size);
    return m_error;
}

int cSocket::getReuseAddress()
{
    int value = 0;
    return getOption(platform::kLevelSocket, platform::kOptReuseAddress, reinterpret_cast<char*>(&value)) ? value : 0;
}

bool cSocket::setReuseAddress(int on)
{
    return setOption(platform::kLevelSocket, platform::kOptReuseAddress, on);
}

bool cSocket::getPeerName(cNetAddr& address)
{
    address.resetSize();
    int length = address.getLength();
    if (!platform::socketPeerName(m_handle, address.data(), &length, m_error))
        return false;
    // Address sizes differ between families, so the size the platform reported is stored with the
    // address. On failure the address keeps its reset length.
    address.setLength(length);
    return true;
}

bool cSocket::getSockName(cNetAddr& address)
{
    address.resetSize();
    int length = address.getLength();
    if (!platform::socketSockName(m_handle, address.data(), &length, m_error))
        return false;
    address.setLength(length);
    return true;
}

// May accept fewer bytes than asked; the count is the return value. The error is collected in a
// local so that m_error is 0 after any successful send, whatever it held before.
int cSocket::send(const void* data, int length, int flags)
{
    int error = 0;
    int result = platform::socketSend(m_handle, data, length, flags, error);
    m_error = result < 0 ? error : 0;
    return result;
}

int cSocket::sendTo(const cNetAddr& address, const void* data, int length, int flags)
{
    int error = 0;
    int result = platform::socketSendTo(m_handle, address.data(), address.getLength(), data, length, flags, error);
    m_error = result < 0 ? error : 0;
    return result;
}

int cSocket::receive(void* buffer, int size, int flags)
{
    return platform::socketReceive(m_handle, buffer, size, flags, m_error);
}

int cSocket::receiveFrom(void* buffer, int size, int flags, cNetAddr& from)
{
    from.resetSize();
    int length = from.getLength();
    int result = platform::socketReceiveFrom(m_handle, buffer, size, flags, from.data(), &length, m_error);
    // The sender's length is taken over for a result of 0 too, because an empty datagram still has
    // a sender.
    if (result >= 0)
        from.setLength(length);
    return result;
}

// Blocks the calling thread until everything is sent or an error ends it, with no time limit. With
// 1000 bytes, a first send of 600 leads to a second call for the 400 from offset 600. A length of
// 0 succeeds without a call. After false, the caller cannot tell how many bytes already left.
bool cSocket::sendAll(const void* data, int length, int flags)
{
    const char* bytes = static_cast<const char*>(data);
    int sent = 0;
    while (sent < length) {
        int result = send(bytes + sent, length - sent, flags);
        if (result > 0) {
            sent += result;
        } else if (result < 0) {
            // A full send buffer on a non-blocking socket is not a failure: the same remainder is
            // tried again after a millisecond, which keeps the loop from spinning.
            if (m_error != platform::kSockErrWouldBlock)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            break;
        }
    }
    return sent == length;
}

// Mirrors sendAll for reading: waits without a time limit until length bytes have arrived. On
// false the buffer may already hold the first part of the data, and those bytes are gone from the
// socket.
bool cSocket::receiveAll(void* buffer, int length, int flags)
{
    char* bytes = static_cast<char*>(buffer);
    int received = 0;
    while (received < length) {
        int result = receive(bytes + received, length - received, flags);
        if (result > 0) {
            received += result;
        } else if (result < 0) {
            if (m_error != platform::kSockErrWouldBlock)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            // On a stream, 0 means the peer has finished sending, so more waiting could not bring
            // the missing bytes and the final comparison returns false.
            break;
        }
    }
    return received == length;
}

bool cSocket::isReadable()
{
    // A timeout of 0 asks for the present state and returns at once.
    int ready = platform::socketPoll(m_handle, platform::kReadable, 0, m_error);
    // The sign is tested before the mask because a negative error result such as -1 has every bit
    // set and would look ready.
    return ready > 0 && (ready & platform::kReadable);
}

bool cSocket::isWritable(unsigned microseconds, unsigned seconds)
{
    int ready = platform::socketPoll(m_handle, platform::kWritable, toMicroseconds(microseconds, seconds), m_error);
    return ready > 0 && (ready & platform::kWritable);
}

bool cSocket::hasException(unsigned microseconds, unsigned seconds)
{
    int ready = platform::socketPoll(m_handle, platform::kException, toMicroseconds(microseconds, seconds), m_error);
    return ready > 0 && (ready & platform::kException);
}

// Asks for all three events at once and returns the mask of those that are ready. A failed poll is
// folded into 0, the same as a timeout, so m_error is what tells them apart.
int cSocket::getReadiness(unsigned microseconds, unsigned seconds)
{
    int ready = platform::socketPoll(m_handle, platform::kReadable | platform::kWritable | platform::kException,
                                     toMicroseconds(microseconds, seconds), m_error);
    return ready < 0 ? 0 : ready;
}

bool cSocket::waitUntilReadable()
{
    // The timeout of -1 means no limit, so this can hold the thread for as long as no data comes.
    int ready = platform::socketPoll(m_handle, platform::kReadable, -1, m_error);
    return ready > 0 && (ready & platform::kReadable);
}

// The two references carry the time limit in and the time actually spent out. A caller that waits
// in a loop must set the limit again before each call.
bool cSocket::waitReadable(unsigned& microseconds, unsigned& seconds)
{
    int64_t startSeconds = 0, startMicro = 0, endSeconds = 0, endMicro = 0;
    getTimeOfDay(startSeconds, startMicro);
    int ready = platform::socketPoll(m_handle, platform::kReadable, toMicroseconds(microseconds, seconds), m_error);
    getTimeOfDay(endSeconds, endMicro);
    int64_t spentSeconds = endSeconds - startSeconds;
    int64_t spentMicro = endMicro - startMicro;
    // Borrows a second when the microsecond part runs backwards. From 10 s 900000 to 12 s 100000
    // the raw difference is 2 s and -800000, which becomes 1 s and 200000.
    if (spentMicro < 0) {
        spentMicro += 1000000;
        --spentSeconds;
    }
    // The seconds are held at 0 if the clock was set back during the wait; a negative value would
    // turn into a huge unsigned one.
    seconds = static_cast<unsigned>(spentSeconds < 0 ? 0 : spentSeconds);
    microseconds = static_cast<unsigned>(spentMicro);
    return ready > 0 && (ready & platform::kReadable);
}

} // namespace Engine
