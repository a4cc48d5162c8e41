// Packet reader fuzz target: the input arrives over a socket pair, split at
// points the input chooses, and whatever completes is read back through the
// archive operators.
#include "cSockRecvPacket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return 0;
    Engine::cSocket mine = Engine::cSocket::adopt(ends[0]);
    mine.setNonBlocking(1);
    // One thread both sends and receives, so a full buffer must make send fail at once instead of
    // waiting for a reader.
    fcntl(ends[1], F_SETFL, O_NONBLOCK);

    // The first byte sets the split: 0x83 gives chunks of 4 bytes and, through its top bit, an
    // early close of the sending end.
    const size_t chunk = size_t(data[0] % 16) + 1;
    const bool closeEarly = data[0] & 0x80;
    ++data;
    --size;

    Engine::cSockRecvPacket packet;
    packet.setSocket(&mine);
    size_t sent = 0;
    int result = 0;
    for (int step = 0; step < 100000 && result == 0; ++step) {
        if (sent < size) {
            ssize_t n = send(ends[1], data + sent, std::min(chunk, size - sent), MSG_NOSIGNAL);
            if (n > 0)
                sent += size_t(n);
        } else if (ends[1] >= 0 && closeEarly) {
            close(ends[1]);
            // The -1 marks the end as closed, so the cleanup below does not close it a second
            // time.
            ends[1] = -1;
        }
        result = packet.receive();
        // With everything sent and the sender still open, an unreadable socket means nothing more
        // can arrive, so an incomplete packet stops here instead of running out the step limit.
        if (result == 0 && sent >= size && !closeEarly && !packet.isReadable())
            break;
    }

    if (result == 1) {
        // Seeks can move backwards, so the end may never be reached; the 64 rounds bound the loop.
        for (int round = 0; round < 64 && !packet.isEnd() && !packet.hasFailed(); ++round) {
            uint8_t kind = 0;
            packet & kind;
            switch (kind % 5) {
            case 0: {
                std::string text;
                packet & text;
                break;
            }
            case 1: {
                std::wstring text;
                packet & text;
                break;
            }
            case 2: {
                double value;
                packet & value;
                break;
            }
            case 3:
                // The kind also sets the target: 8 seeks to 296, which may lie beyond a short
                // packet.
                packet.seek(kind * 37u);
                break;
            default: {
                char text[9] = "12345678";
                packet & text;
                break;
            }
            }
        }
    }
    packet.reset();
    // Seeks once more after the reset, when the packet's data has been given up.
    packet.seek(5);
    if (ends[1] >= 0)
        close(ends[1]);
    mine.close();
    return 0;
}
