/*
 * Reassembles messages from a stream socket, where each message is a two-byte little-endian length
 * followed by that many bytes. receive is called repeatedly and takes what has arrived, first the
 * prefix and then the body, returning 1 when complete, 0 when more is needed and -1 when the
 * connection is lost. serialize then reads from the body. reset must come before the next message,
 * since a non-zero m_length makes receive expect body bytes.
 */
#include "cSockRecvPacket.h"

#include "platform/socket.h"

#include <algorithm>
#include <cstring>

namespace Engine {

cSockRecvPacket::cSockRecvPacket() : iArch(kModeRead), m_buffer(kInitialSize, 0) {}

int cSockRecvPacket::receive()
{
    const bool readingPrefix = m_length == 0;
    int result;
    if (readingPrefix)
        result = m_socket.receive(m_prefix + m_received, static_cast<int>(2 - m_received), 0);
    else
        result = m_socket.receive(m_buffer.data() + m_received, static_cast<int>(m_length - m_received), 0);

    // Only a connection reset is reported as lost. Other errors, including no data yet, return 0,
    // and the caller has to look at the socket's last error.
    if (result < 0)
        return m_socket.getLastError() == platform::kSockErrConnReset ? -1 : 0;

    if (result == 0) {
        if (readingPrefix && m_received == 0) {
            // Closed between messages: an empty packet says so.
            m_length = 0;
            m_position = 0;
            m_state = kComplete;
            return 1;
        }
        // Closed in the middle of a message: what arrived is no packet.
        m_received = 0;
        m_length = 0;
        m_position = 0;
        m_state = kEmpty;
        setFailed();
        m_socket.setLastError(platform::kSockErrConnReset);
        return -1;
    }

    m_received += static_cast<unsigned>(result);
    if (readingPrefix) {
        if (m_received < 2)
            return 0;
        m_received = 0;
        // Bytes 0x2C 0x01 give 44 + 256 = 300.
        m_length = static_cast<unsigned>(m_prefix[0]) | (static_cast<unsigned>(m_prefix[1]) << 8);
        m_buffer.resize(m_length);
        return 0;
    }
    if (m_received < m_length)
        return 0;
    m_position = 0;
    m_received = 0;
    m_state = kComplete;
    return 1;
}

void cSockRecvPacket::serialize(void* data, unsigned size)
{
    const unsigned available = m_position < m_length ? m_length - m_position : 0;
    const unsigned count = std::min(size, available);
    // A read past the end copies what is left, leaves the rest of data untouched and marks the
    // packet failed.
    if (count)
        memcpy(data, m_buffer.data() + m_position, count);
    if (count < size)
        setFailed();
    m_position += count;
    if (m_position >= m_length)
        m_state = kEmpty;
}

void cSockRecvPacket::seek(unsigned position)
{
    if (position < m_length)
        m_position = position;
    else
        m_position = m_length ? m_length - 1 : 0;
}

void cSockRecvPacket::reset()
{
    m_buffer.assign(kInitialSize, 0);
    m_received = 0;
    m_length = 0;
    m_position = 0;
    m_state = kEmpty;
    clearFailed();
}

void cSockRecvPacket::finish()
{
    // Ends a message that has no length prefix: the count of bytes received so far becomes its
    // length.
    m_length = m_received;
    m_position = 0;
    m_received = 0;
    m_state = kComplete;
}

void cSockRecvPacket::setSocket(const cSocket* socket)
{
    if (socket)
        m_socket = *socket;
    else
        m_socket.invalidate();
}

bool cSockRecvPacket::isReadable()
{
    return m_socket.isValid() && m_socket.isReadable();
}

} // namespace Engine
