#pragma once

#include <cstdint>

namespace Engine {

class cNetAddr;

// One socket handle and the error code (Windows Sockets numbering, see
// platform/socket.h) of the last call made through this object. A plain
// value: copies share the handle and nothing closes it implicitly.
class cSocket {
public:
    cSocket() = default;
    // Creates the socket at once; the error is recorded as by create.
    cSocket(int family, int type, int protocol);

    // Takes a handle opened elsewhere (a socket pair, an inherited socket).
    static cSocket adopt(int handle)
    {
        cSocket socket;
        socket.m_handle = handle;
        return socket;
    }

    bool create(int family, int type, int protocol);
    // The handle becomes -1 whatever the result.
    bool close();
    void invalidate();

    bool connect(const cNetAddr& address);
    bool bind(const cNetAddr& address);
    bool listen(int backlog);
    // The new socket carries error 0; the call's error stays in this object.
    cSocket accept();
    cSocket accept(cNetAddr& peer);
    bool shutdown(int how);

    bool setNonBlocking(int on);
    // Supports the pending-bytes request (kIoctlPendingBytes) only.
    bool ioctl(long command, unsigned long* argument);
    bool setOption(int level, int option, int value);
    bool getOption(int level, int option, char* out);

    int getReceiveBufferSize();
    int getSendBufferSize();
    int setReceiveBufferSize(int size);
    int setSendBufferSize(int size);
    int getReuseAddress();
    bool setReuseAddress(int on);

    bool getPeerName(cNetAddr& address);
    bool getSockName(cNetAddr& address);

    // Byte counts, -1 on failure.
    int send(const void* data, int length, int flags);
    int sendTo(const cNetAddr& address, const void* data, int length, int flags);
    // 0 when the peer closed.
    int receive(void* buffer, int size, int flags);
    int receiveFrom(void* buffer, int size, int flags, cNetAddr& from);

    // Blocking loops over a blocking or non-blocking socket.
    bool sendAll(const void* data, int length, int flags);
    bool receiveAll(void* buffer, int length, int flags);

    // Readiness. A socket with a pending error (a refused connect) is never
    // writable; its error is recorded.
    bool isReadable();
    bool isWritable(unsigned microseconds, unsigned seconds);
    bool hasException(unsigned microseconds, unsigned seconds);
    // Bits: 1 readable, 2 writable, 4 exception; 0 on failure.
    int getReadiness(unsigned microseconds, unsigned seconds);
    bool waitUntilReadable();
    // Afterwards the arguments hold the time spent waiting.
    bool waitReadable(unsigned& microseconds, unsigned& seconds);

    int getLastError() const { return m_error; }
    void setLastError(int error) { m_error = error; }
    int getHandle() const { return m_handle; }
    bool isValid() const { return m_handle != -1; }

    static constexpr long kIoctlPendingBytes = 0x4004667F; // FIONREAD as Windows Sockets numbers it

    friend bool operator==(const cSocket& a, const cSocket& b) { return a.m_handle == b.m_handle; }

private:
    int m_handle = -1;
    int m_error = 0;
};

} // namespace Engine
