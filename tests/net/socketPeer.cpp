/*
 * Implements a loopback TCP server whose own thread accepts connections and gathers their bytes,
 * while the test thread reads those bytes, answers and hangs up. The two share the connection list
 * under one mutex. Entries are not removed, so an index is the order of acceptance and stays valid
 * after a close. A pipe wakes the thread for shutdown.
 */
#include "socketPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testnet {

cSocketPeer::cSocketPeer()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero from the initialisation, so the system picks a free one; getsockname
    // reads it back below.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 8) != 0 || ::pipe(m_wake) != 0)
        throw std::runtime_error("peer");
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, because run() uses the listener and the pipe at once.
    m_thread = std::thread([this] { run(); });
}

cSocketPeer::~cSocketPeer()
{
    char byte = 1;
    (void)!::write(m_wake[1], &byte, 1);
    // Joined before anything is closed, so the thread does not poll a closed descriptor and the
    // list needs no lock here.
    m_thread.join();
    for (auto& connection : m_connections)
        if (connection.fd >= 0)
            ::close(connection.fd);
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void cSocketPeer::run()
{
    for (;;) {
        std::vector<pollfd> entries{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        std::vector<int> indices;
        {
            std::lock_guard lock(m_mutex);
            for (size_t i = 0; i < m_connections.size(); ++i)
                if (m_connections[i].fd >= 0 && !m_connections[i].closedByClient) {
                    entries.push_back({m_connections[i].fd, POLLIN, 0});
                    indices.push_back(int(i));
                }
        }
        // Polled without the lock, so the test can work meanwhile. The 20 ms limit bounds how long
        // an outdated list is used.
        if (::poll(entries.data(), entries.size(), 20) < 0)
            continue;
        if (entries[0].revents)
            return;
        std::lock_guard lock(m_mutex);
        if (entries[1].revents & POLLIN) {
            int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                m_connections.push_back({fd, {}, false});
        }
        for (size_t e = 2; e < entries.size(); ++e) {
            if (!entries[e].revents)
                continue;
            sConnection& connection = m_connections[size_t(indices[e - 2])];
            // The test may have closed this connection during the poll, which leaves -1 here.
            if (connection.fd != entries[e].fd)
                continue;
            char buffer[4096];
            ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                connection.received.append(buffer, size_t(n));
            else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                connection.closedByClient = true;
        }
    }
}

int cSocketPeer::connectionCount()
{
    std::lock_guard lock(m_mutex);
    return int(m_connections.size());
}

std::string cSocketPeer::received(int connection)
{
    std::lock_guard lock(m_mutex);
    // A connection not yet accepted reads as empty, so tests can wait on an index before it
    // exists.
    return connection < int(m_connections.size()) ? m_connections[size_t(connection)].received : std::string();
}

bool cSocketPeer::isClosedByClient(int connection)
{
    std::lock_guard lock(m_mutex);
    return connection < int(m_connections.size()) && m_connections[size_t(connection)].closedByClient;
}

void cSocketPeer::send(int connection, const std::string& bytes)
{
    std::lock_guard lock(m_mutex);
    int fd = m_connections.at(size_t(connection)).fd;
    size_t sent = 0;
    while (sent < bytes.size()) {
        // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a broken
        // connection into an error return instead of SIGPIPE.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}

void cSocketPeer::close(int connection)
{
    std::lock_guard lock(m_mutex);
    sConnection& c = m_connections.at(size_t(connection));
    ::shutdown(c.fd, SHUT_RDWR);
    ::close(c.fd);
    c.fd = -1;
}

void cSocketPeer::reset(int connection)
{
    std::lock_guard lock(m_mutex);
    sConnection& c = m_connections.at(size_t(connection));
    // Lingering for zero seconds makes close drop the connection with a reset instead of an
    // orderly end.
    linger option{1, 0};
    ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
    ::close(c.fd);
    c.fd = -1;
}

} // namespace testnet
