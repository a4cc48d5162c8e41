#pragma once

#include "iHttpTransport.h"

#include <map>
#include <string>
#include <utility>

namespace Engine {

// HTTP transport over libcurl's multi interface, stepped once per update.
// Only http and https are spoken, for the request and for redirects; peer
// certificate and host name are verified.
class cCurlHttpTransport : public iHttpTransport {
public:
    cCurlHttpTransport();
    ~cCurlHttpTransport() override;

    cCurlHttpTransport(const cCurlHttpTransport&) = delete;
    cCurlHttpTransport& operator=(const cCurlHttpTransport&) = delete;

    void update() override;
    bool post(const char* url, int32_t tag, tHttpCallback callback, void* userData, ...) override;
    bool get(const char* url, int32_t tag, tHttpCallback callback, void* userData) override;

    // The same as post with the form given as name/value pairs.
    bool postForm(const char* url, int32_t tag, const std::vector<std::pair<std::string, std::string>>& fields,
                  tHttpCallback callback, void* userData);

    // Limits applied to requests started afterwards. A connection not made
    // within connectSeconds, or a transfer slower than one byte a second for
    // lowSpeedSeconds, fails; so does a body larger than maxBodySize.
    void setTimeouts(long connectSeconds, long lowSpeedSeconds);
    void setMaxBodySize(size_t bytes);
    // A request not done within this many seconds fails, however steadily
    // its server dribbles; 0 sets no such limit.
    void setTotalTimeout(long seconds);

    size_t getPendingCount() const { return m_requests.size(); }

    static constexpr long kConnectTimeout = 20;
    static constexpr long kLowSpeedTime = 30;
    static constexpr size_t kMaxBodySize = 32u << 20;
    // A server's announced length reserves at most this much up front.
    static constexpr size_t kMaxPresize = 4u << 20;

private:
    bool start(const char* url, int32_t tag, curl_mime* form, tHttpCallback callback, void* userData);
    void finish(void* handle, sHttpRequest* request, bool callBack);

    void* m_multi = nullptr;
    std::map<void*, sHttpRequest*> m_requests;
    long m_connectTimeout = kConnectTimeout;
    long m_lowSpeedTime = kLowSpeedTime;
    size_t m_maxBodySize = kMaxBodySize;
    long m_totalTimeout = 0;
};

} // namespace Engine
