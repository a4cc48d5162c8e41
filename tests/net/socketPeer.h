#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testnet {

// A TCP peer on 127.0.0.1 and a free port, on its own thread: it accepts
// every connection and collects what each one sends. The test answers
// through send and ends connections with close or reset.
class cSocketPeer {
public:
    cSocketPeer();
    ~cSocketPeer();

    cSocketPeer(const cSocketPeer&) = delete;
    cSocketPeer& operator=(const cSocketPeer&) = delete;

    uint16_t port() const { return m_port; }

    int connectionCount();
    std::string received(int connection);
    bool isClosedByClient(int connection);
    void send(int connection, const std::string& bytes);
    // Orderly close, or an abortive one that the client sees as a reset.
    void close(int connection);
    void reset(int connection);

private:
    void run();

    struct sConnection {
        int fd = -1;
        std::string received;
        bool closedByClient = false;
    };

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    uint16_t m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<sConnection> m_connections;
};

} // namespace testnet
