// HTTP transport over libcurl's multi interface.
//
// Rules: nothing blocks - update does one curl_multi_perform step and hands
// every finished transfer to its callback exactly once; callbacks run only
// inside update. A transfer that did not end with a 2xx status is reported as
// a failure with an empty body, so an error page can never pass for an
// answer. Every request is bounded: connect and low-speed time-outs, a body
// cap, and an announced length that reserves no more than a few megabytes.
#include "cCurlHttpTransport.h"

#include "log.h"
#include "netAvailability.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>

namespace Engine {

namespace {

struct sRecord : sHttpRequest {
    char m_error[CURL_ERROR_SIZE] = {};
    size_t m_maxBody = 0;
    bool m_overflow = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    auto* record = static_cast<sRecord*>(user);
    const size_t bytes = size * count;
    if (bytes > record->m_maxBody - std::min(record->m_maxBody, record->m_body.size())) {
        record->m_overflow = true;
        return 0; // aborts the transfer
    }
    record->m_body.insert(record->m_body.end(), data, data + bytes);
    return bytes;
}

int presizeBody(void* user, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t)
{
    // One allocation for a reply of known length, with room for the reply
    // check's terminator; the server's figure is not trusted beyond the caps.
    auto* record = static_cast<sRecord*>(user);
    if (downloadTotal > 0) {
        const size_t cap = std::min(cCurlHttpTransport::kMaxPresize, record->m_maxBody + 1);
        const size_t wanted = std::min(static_cast<unsigned long long>(downloadTotal) + 1,
                                       static_cast<unsigned long long>(cap));
        if (record->m_body.capacity() < wanted)
            record->m_body.reserve(wanted);
    }
    return 0;
}


void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

iHttpTransport* createHttpTransport()
{
    return new cCurlHttpTransport();
}

cCurlHttpTransport::cCurlHttpTransport()
{
    initCurlOnce();
    m_multi = curl_multi_init();
}

cCurlHttpTransport::~cCurlHttpTransport()
{
    auto requests = std::move(m_requests);
    m_requests.clear();
    for (auto& [handle, request] : requests)
        finish(handle, request, false);
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

void cCurlHttpTransport::setTimeouts(long connectSeconds, long lowSpeedSeconds)
{
    m_connectTimeout = connectSeconds;
    m_lowSpeedTime = lowSpeedSeconds;
}

void cCurlHttpTransport::setTotalTimeout(long seconds)
{
    m_totalTimeout = seconds;
}

void cCurlHttpTransport::setMaxBodySize(size_t bytes)
{
    m_maxBodySize = bytes;
}

bool cCurlHttpTransport::get(const char* url, int32_t tag, tHttpCallback callback, void* userData)
{
    return start(url, tag, nullptr, callback, userData);
}

bool cCurlHttpTransport::post(const char* url, int32_t tag, tHttpCallback callback, void* userData, ...)
{
    std::vector<std::pair<std::string, std::string>> fields;
    va_list args;
    va_start(args, userData);
    for (;;) {
        const char* name = va_arg(args, const char*);
        if (!name)
            break;
        const char* value = va_arg(args, const char*);
        if (!value)
            break;
        fields.emplace_back(name, value);
    }
    va_end(args);
    return postForm(url, tag, fields, callback, userData);
}

bool cCurlHttpTransport::postForm(const char* url, int32_t tag,
                                  const std::vector<std::pair<std::string, std::string>>& fields,
                                  tHttpCallback callback, void* userData)
{
    if (!isWebUrl(url))
        return start(url, tag, nullptr, callback, userData); // refused there, with its log line
    // The form needs an easy handle to be built on; any handle will do, the
    // parts are copied.
    CURL* scratch = curl_easy_init();
    if (!scratch)
        return false;
    curl_mime* form = curl_mime_init(scratch);
    curl_easy_cleanup(scratch);
    if (!form)
        return false;
    for (const auto& [name, value] : fields) {
        curl_mimepart* part = curl_mime_addpart(form);
        if (!part || curl_mime_name(part, name.c_str()) != CURLE_OK ||
            curl_mime_data(part, value.data(), value.size()) != CURLE_OK) {
            curl_mime_free(form);
            return false;
        }
    }
    return start(url, tag, form, callback, userData);
}

bool cCurlHttpTransport::start(const char* url, int32_t tag, curl_mime* form, tHttpCallback callback,
                               void* userData)
{
    if (!isWebUrl(url)) {
        log("(WW) HTTP request refused, only http and https are allowed: %s", url ? url : "(null)");
        curl_mime_free(form);
        return false;
    }
    CURL* handle = m_multi ? curl_easy_init() : nullptr;
    if (!handle) {
        curl_mime_free(form);
        return false;
    }
    auto* record = new sRecord();
    record->m_tag = tag;
    record->m_form = form;
    record->m_callback = callback;
    record->m_userData = userData;
    record->m_maxBody = m_maxBodySize;

    curl_easy_setopt(handle, CURLOPT_URL, url);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, record);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, presizeBody);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, record);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, record->m_error);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, m_connectTimeout);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, m_lowSpeedTime);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, m_totalTimeout);
    // A server announcing more than the cap is refused before any byte is kept.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxBodySize));
    if (form)
        curl_easy_setopt(handle, CURLOPT_MIMEPOST, form);

    if (curl_multi_add_handle(static_cast<CURLM*>(m_multi), handle) != CURLM_OK) {
        curl_easy_cleanup(handle);
        curl_mime_free(form);
        delete record;
        return false;
    }
    m_requests[handle] = record;
    return true;
}

void cCurlHttpTransport::finish(void* handle, sHttpRequest* request, bool callBack)
{
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(handle));
    curl_easy_cleanup(static_cast<CURL*>(handle));
    if (callBack && request->m_callback)
        request->m_callback(request, &request->m_body, request->m_userData);
    curl_mime_free(request->m_form);
    delete static_cast<sRecord*>(request);
}

void cCurlHttpTransport::update()
{
    if (m_requests.empty())
        return;

    if (!isNetworkAvailable()) {
        // Taken out first: a callback may start new requests on this transport.
        auto requests = std::move(m_requests);
        m_requests.clear();
        for (auto& [handle, request] : requests) {
            request->m_failed = true;
            request->m_body.clear();
            finish(handle, request, true);
        }
        return;
    }

    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(m_multi), &running);

    // Messages do not survive removing handles, so collect them first.
    std::vector<std::pair<CURL*, CURLcode>> done;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(m_multi), &queued)) {
        if (message->msg == CURLMSG_DONE)
            done.emplace_back(message->easy_handle, message->data.result);
    }

    for (auto [handle, result] : done) {
        auto found = m_requests.find(handle);
        if (found == m_requests.end())
            continue;
        auto* record = static_cast<sRecord*>(found->second);
        m_requests.erase(found);

        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        record->m_httpStatus = status;
        if (result != CURLE_OK || status < 200 || status > 299) {
            record->m_failed = true;
            record->m_body.clear();
            if (result != CURLE_OK)
                log("(WW) HTTP request failed: %s", record->m_error[0] ? record->m_error : curl_easy_strerror(result));
            else
                log("(WW) HTTP request failed with status %ld", status);
        }
        finish(handle, record, true);
    }
}

bool isWebUrl(const char* url)
{
    return url && (strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0);
}

} // namespace Engine
