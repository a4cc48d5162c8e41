/*
 * Answers HTTP requests on a loopback port with replies set by the test. One background thread
 * polls the listening socket and a wake pipe, and serves each accepted connection to its end
 * before taking the next. Routes, hit counts and the last requests are shared with the test thread
 * under one mutex. The destructor writes to the pipe, joins the thread and then closes the
 * descriptors, in that order because the thread uses them until it returns.
 */
#include "localHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace testnet {

namespace {

int bindLoopback(uint16_t& port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname below reads back which, and ntohs turns
    // it into host order for the caller.
    address.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        throw std::runtime_error("bind");
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Waits up to 5 s for the descriptor to become readable.
bool waitReadable(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    // A timeout gives 0 and an error -1, so both count as not readable and a silent client cannot
    // hold the thread forever.
    return poll(&entry, 1, 5000) > 0;
}

void sendAll(int fd, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        // A send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has hung up into an error return, where SIGPIPE would end the whole test process.
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

// Binds to learn a free port number and closes the socket without ever calling listen on it.
uint16_t closedPort()
{
    uint16_t port = 0;
    int fd = bindLoopback(port);
    close(fd);
    return port;
}

cLocalHttpServer::cLocalHttpServer()
{
    m_listen = bindLoopback(m_port);
    if (listen(m_listen, 16) != 0 || pipe(m_wake) != 0)
        throw std::runtime_error("listen");
    // Started last, because run uses the listening socket and the pipe at once. Clients can
    // already connect by then, as the socket is listening.
    m_thread = std::thread([this] { run(); });
}

cLocalHttpServer::~cLocalHttpServer()
{
    // The poll in run has no timeout, so this byte is what ends it. A connection being served is
    // finished first, and join waits for that.
    char byte = 1;
    (void)!write(m_wake[1], &byte, 1);
    m_thread.join();
    for (int fd : m_stalled)
        close(fd);
    close(m_listen);
    close(m_wake[0]);
    close(m_wake[1]);
}

std::string cLocalHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void cLocalHttpServer::route(const std::string& path, sReply reply)
{
    std::lock_guard lock(m_mutex);
    m_routes[path] = std::move(reply);
}

// Indexing creates a missing entry, so a path that was never requested gives 0.
int cLocalHttpServer::hits(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    return m_hits[path];
}

std::string cLocalHttpServer::lastBody(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    return m_bodies[path];
}

std::string cLocalHttpServer::lastHeaders(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    return m_headers[path];
}

void cLocalHttpServer::run()
{
    for (;;) {
        pollfd entries[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // A failed poll, such as one interrupted by a signal, is tried again.
        if (poll(entries, 2, -1) < 0)
            continue;
        // Checked before the listener, so stopping wins over a connection that is still waiting.
        if (entries[1].revents)
            return;
        if (entries[0].revents & POLLIN) {
            int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                serve(fd);
        }
    }
}

void cLocalHttpServer::serve(int fd)
{
    std::string request;
    size_t headerEnd = std::string::npos;
    char buffer[4096];
    while (headerEnd == std::string::npos) {
        if (!waitReadable(fd)) {
            close(fd);
            return;
        }
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            close(fd);
            return;
        }
        request.append(buffer, static_cast<size_t>(n));
        // The whole request is searched again after each read, since the blank line may be split
        // between two of them.
        headerEnd = request.find("\r\n\r\n");
    }
    std::string headers = request.substr(0, headerEnd);
    // The last read may have brought the start of the body along; the 4 skips the blank line's own
    // characters.
    std::string body = request.substr(headerEnd + 4);

    size_t contentLength = 0;
    for (const char* key : {"Content-Length:", "content-length:"}) {
        size_t at = headers.find(key);
        // Without either spelling the length stays 0 and no body is awaited. stoul skips the space
        // after the colon and stops at the line's end.
        if (at != std::string::npos)
            contentLength = std::stoul(headers.substr(at + strlen(key)));
    }
    // Such a client may hold its body back until it gets this interim answer.
    if (headers.find("100-continue") != std::string::npos)
        sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    while (body.size() < contentLength) {
        if (!waitReadable(fd))
            break;
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        body.append(buffer, static_cast<size_t>(n));
    }

    size_t space = headers.find(' ');
    size_t space2 = headers.find(' ', space + 1);
    // For "GET /a.bin HTTP/1.1" the spaces are at 3 and 10, so 6 characters from position 4 give
    // "/a.bin".
    std::string path = headers.substr(space + 1, space2 - space - 1);

    sReply reply;
    {
        // The hit is recorded before the reply goes out, so a test that has its answer also sees
        // the count. The reply is copied, so the lock is not held while sending.
        std::lock_guard lock(m_mutex);
        ++m_hits[path];
        m_bodies[path] = body;
        m_headers[path] = headers;
        auto found = m_routes.find(path);
        if (found != m_routes.end())
            reply = found->second;
        else
            reply = sReply{404, "text/plain", "not found"};
    }

    // Announcing more than the body holds, such as 1000 for 4 bytes, leaves the client waiting for
    // the rest.
    long long length = reply.announcedLength >= 0 ? reply.announcedLength : static_cast<long long>(reply.body.size());
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n" +
                       "Content-Type: " + reply.contentType + "\r\n" + "Content-Length: " + std::to_string(length) +
                       "\r\n" + "Connection: close\r\n";
    if (!reply.location.empty())
        head += "Location: " + reply.location + "\r\n";
    head += "\r\n";
    sendAll(fd, head + reply.body);
    if (reply.stall) {
        // Kept open, as closing would end the client's wait. The destructor closes these after the
        // join, when this thread no longer touches the list.
        m_stalled.push_back(fd);
        return;
    }
    shutdown(fd, SHUT_WR);
    close(fd);
}

} // namespace testnet
