#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testnet {

// A small HTTP/1.1 server on 127.0.0.1 and a free port, run on its own thread
// for the length of a test. Each path answers with a fixed reply; requests are
// counted and their bodies kept.
class cLocalHttpServer {
public:
    struct sReply {
        sReply(int status_ = 200, std::string contentType_ = "text/plain", std::string body_ = "",
               std::string location_ = "", long long announcedLength_ = -1, bool stall_ = false)
            : status(status_), contentType(std::move(contentType_)), body(std::move(body_)),
              location(std::move(location_)), announcedLength(announcedLength_), stall(stall_)
        {
        }
        int status = 200;
        std::string contentType = "text/plain";
        std::string body;
        std::string location;        // sent as Location when not empty
        long long announcedLength = -1; // Content-Length to claim; -1 = the body's size
        bool stall = false;          // send the headers and the body, then keep the connection silent
    };

    cLocalHttpServer();
    ~cLocalHttpServer();

    cLocalHttpServer(const cLocalHttpServer&) = delete;
    cLocalHttpServer& operator=(const cLocalHttpServer&) = delete;

    uint16_t port() const { return m_port; }
    std::string url(const std::string& path) const;

    void route(const std::string& path, sReply reply);
    int hits(const std::string& path);
    std::string lastBody(const std::string& path);
    std::string lastHeaders(const std::string& path);

private:
    void run();
    void serve(int fd);

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    uint16_t m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, sReply> m_routes;
    std::map<std::string, int> m_hits;
    std::map<std::string, std::string> m_bodies;
    std::map<std::string, std::string> m_headers;
    std::vector<int> m_stalled;
};

// A port on 127.0.0.1 on which nothing listens.
uint16_t closedPort();

} // namespace testnet
