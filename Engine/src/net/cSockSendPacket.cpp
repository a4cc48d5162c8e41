/*
 * Collects bytes in a growing buffer and sends them over a socket in as many steps as it takes.
 * serialize writes at m_position and raises m_dataSize when the write ends beyond it; flush sends
 * from m_sent up to m_dataSize and can be called again to continue. No length prefix is added
 * here.
 */
#include "cSockSendPacket.h"

#include "platform/socket.h"

#include <cstring>

namespace Engine {

cSockSendPacket::cSockSendPacket() : iArch(kModeWrite), m_buffer(kInitialSize, 0) {}

void cSockSendPacket::serialize(void* data, unsigned size)
{
    if (size == 0)
        return;
    const size_t end = static_cast<size_t>(m_position) + size;
    if (m_buffer.size() < end)
        m_buffer.resize(end + kGrowth, 0);
    // After 10 bytes and seek(0), writing 2 leaves m_dataSize at 10, so an early field can be
    // overwritten.
    if (end > m_dataSize)
        m_dataSize = static_cast<unsigned>(end);
    memcpy(m_buffer.data() + m_position, data, size);
    m_position = static_cast<unsigned>(end);
}

void cSockSendPacket::seek(unsigned position)
{
    if (position >= m_buffer.size())
        m_buffer.resize(static_cast<size_t>(position) + kGrowth, 0);
    m_position = position;
}

// Returns 1 when everything is sent, also for an empty packet, 0 to try again later and -1 when
// the connection is gone.
int cSockSendPacket::flush()
{
    while (m_sent < m_dataSize) {
        int result = m_socket.send(m_buffer.data() + m_sent, static_cast<int>(m_dataSize - m_sent), 0);
        if (result > 0) {
            m_sent += static_cast<unsigned>(result);
            continue;
        }
        if (result == 0)
            return 0;
        const int error = m_socket.getLastError();
        return (error == platform::kSockErrNotConnected || error == platform::kSockErrConnReset) ? -1 : 0;
    }
    return 1;
}

void cSockSendPacket::reset()
{
    m_buffer.assign(kInitialSize, 0);
    m_position = 0;
    m_sent = 0;
    m_dataSize = 0;
    clearFailed();
}

void cSockSendPacket::setSocket(const cSocket* socket)
{
    if (socket)
        m_socket = *socket;
    else
        m_socket.invalidate();
}

bool cSockSendPacket::isWritable()
{
    return m_socket.isValid() && m_socket.isWritable(0, 0);
}

} // namespace Engine
