#pragma once

#include "cSocket.h"
#include "iArch.h"

#include <vector>

namespace Engine {

// An outgoing message: the bytes written into it, sent as they are (no
// length prefix of its own) without blocking. Keeps a copy of a socket
// handle; it never opens or closes the socket.
class cSockSendPacket : public iArch {
public:
    cSockSendPacket();

    void serialize(void* data, unsigned size) override;
    unsigned getPosition() const override { return m_position; }
    unsigned getSize() const override { return m_dataSize; }
    void seek(unsigned position) override;

    // 1 everything sent, 0 not finished (try again), -1 the connection is gone.
    int flush();
    void reset();

    void setSocket(const cSocket* socket);
    const cSocket& getSocket() const { return m_socket; }
    cSocket& getSocket() { return m_socket; }
    bool isWritable();

    const std::vector<char>& getBuffer() const { return m_buffer; }
    unsigned getSentCount() const { return m_sent; }
    void setSentCount(unsigned sent) { m_sent = sent; }

    static constexpr unsigned kInitialSize = 1024;
    static constexpr unsigned kGrowth = 256;

private:
    std::vector<char> m_buffer;
    unsigned m_position = 0;
    unsigned m_sent = 0;
    unsigned m_dataSize = 0;
    cSocket m_socket;
};

} // namespace Engine
