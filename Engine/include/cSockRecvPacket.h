#pragma once

#include "cSocket.h"
#include "iArch.h"

#include <vector>

namespace Engine {

// One incoming message: a 16-bit little-endian length, then that many body
// bytes, received without blocking and then read out through the archive
// operators. A peer that closes before a message begins yields a complete
// packet of length 0; one that closes in the middle of a message fails it.
class cSockRecvPacket : public iArch {
public:
    enum eState : int { kComplete = 1, kEmpty = 2 };

    cSockRecvPacket();

    // 1 a complete packet is in the buffer, 0 not yet, -1 the connection was
    // reset or closed in the middle of the message.
    int receive();

    void serialize(void* data, unsigned size) override;
    unsigned getPosition() const override { return m_position; }
    unsigned getSize() const override { return m_length; }
    void seek(unsigned position) override;

    void reset();
    // Takes what has arrived as the whole packet (replies without a prefix).
    void finish();

    void setSocket(const cSocket* socket);
    const cSocket& getSocket() const { return m_socket; }
    cSocket& getSocket() { return m_socket; }
    bool isReadable();

    int getState() const { return m_state; }
    unsigned getLength() const { return m_length; }
    unsigned getReceivedCount() const { return m_received; }
    // True once a length prefix has been read for the message in progress.
    bool hasLength() const { return m_length != 0; }
    const std::vector<char>& getBuffer() const { return m_buffer; }

    static constexpr unsigned kInitialSize = 1024;

private:
    std::vector<char> m_buffer;
    unsigned m_received = 0;
    unsigned m_length = 0;
    unsigned m_position = 0;
    int m_state = kEmpty;
    cSocket m_socket;
    unsigned char m_prefix[2] = {};
};

} // namespace Engine
