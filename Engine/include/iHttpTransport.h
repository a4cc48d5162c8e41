#pragma once

#include <cstdint>
#include <vector>

struct curl_mime;

namespace Engine {

struct sHttpRequest;

// Called once when a request ends, inside iHttpTransport::update. The body
// belongs to the transport and is freed right after the call.
using tHttpCallback = void (*)(sHttpRequest* request, std::vector<char>* body, void* userData);

// One running request. A transfer that failed (connection, TLS, time-out,
// size cap, an HTTP status other than 2xx, a lost network) ends with m_failed
// set and an empty body, never with an error page posing as an answer.
struct sHttpRequest {
    int32_t m_tag = 0;
    std::vector<char> m_body;
    curl_mime* m_form = nullptr;
    tHttpCallback m_callback = nullptr;
    void* m_userData = nullptr;
    bool m_failed = false;
    long m_httpStatus = 0;
};

class iHttpTransport {
public:
    // Frees every running request without calling any callback.
    virtual ~iHttpTransport() = default;

    // Once per frame: steps every transfer and calls the callbacks of the
    // finished ones. With the network down every running request ends failed.
    virtual void update() = 0;

    // Multipart form POST; the variable part is name/value C-string pairs
    // closed by a null pointer. False when not started: then no callback comes.
    virtual bool post(const char* url, int32_t tag, tHttpCallback callback, void* userData, ...) = 0;

    // GET; false when not started (only http:// and https:// are accepted).
    virtual bool get(const char* url, int32_t tag, tHttpCallback callback, void* userData) = 0;
};

// A new transport with no running request; the caller owns it.
iHttpTransport* createHttpTransport();

// True for an http:// or https:// address (either case): the only kinds the
// engine fetches, so that an address from data or the network cannot read
// local files.
bool isWebUrl(const char* url);

} // namespace Engine
