// Web image downloader.
//
// Rules: one transport, stepped every frame; requests leave on a sending pass
// (at most one every 15 seconds, or the frame after something was queued),
// only while the network is up. An empty or failed answer is retried on the
// following passes - never frame after frame - and at most kMaxAttempts
// times, so a dead address cannot keep the loader busy for ever. A request
// the transport refuses to start goes back to pending and counts as an
// attempt.
#include "cImageLoader.h"

#include "iHttpTransport.h"
#include "log.h"
#include "netAvailability.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace Engine {

// A new texture decoded from downloaded image bytes, or null when the bytes
// give no picture (cImageLoaderTexture.cpp). The caller owns the texture.
cTexture* createTextureFromImage(const std::vector<char>& bytes);

namespace {


} // namespace

bool isDecodableImage(const char* bytes, size_t count)
{
    if (!bytes || count < 4)
        return false;
    if (memcmp(bytes, "RAW", 3) == 0)
        return true;
    if (memcmp(bytes, "\x89PNG", 4) == 0)
        return true;
    return static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8;
}

cImageLoader::cImageLoader() : m_transport(createHttpTransport()) {}

cImageLoader::cImageLoader(iHttpTransport* transport) : m_transport(transport) {}

cImageLoader::~cImageLoader()
{
    m_transport.reset();
    for (auto it = m_requests.rbegin(); it != m_requests.rend(); ++it)
        delete *it;
    m_requests.clear();
}

bool cImageLoader::loadImage(const std::string& url, tImageCompletion completion, void* userData, bool retryOnEmpty)
{
    return queue(url, reinterpret_cast<void*>(completion), userData, true, retryOnEmpty);
}

bool cImageLoader::loadImageData(const std::string& url, tImageDataCompletion completion, void* userData,
                                 bool retryOnEmpty)
{
    return queue(url, reinterpret_cast<void*>(completion), userData, false, retryOnEmpty);
}

bool cImageLoader::queue(const std::string& url, void* completion, void* userData, bool asTexture, bool retryOnEmpty)
{
    if (!isWebUrl(url.c_str())) {
        log("(WW) Image request refused, not a web address: %s", url.c_str());
        return false;
    }
    auto* request = new sImageRequest();
    request->m_url = url;
    request->m_completion = completion;
    request->m_userData = userData;
    request->m_asTexture = asTexture;
    request->m_retryOnEmpty = retryOnEmpty;
    m_requests.push_back(request);
    m_countdown = 0.0f;
    return true;
}

void cImageLoader::cancel(void* completion, void* userData)
{
    for (auto it = m_requests.rbegin(); it != m_requests.rend(); ++it) {
        sImageRequest* request = *it;
        if (request->m_completion == completion && request->m_userData == userData) {
            request->m_completion = nullptr;
            request->m_userData = nullptr;
        }
    }
}

void cImageLoader::update(float dt)
{
    m_countdown -= dt;
    if (m_countdown <= 0.0f) {
        m_countdown = kSendPeriod;
        if (isNetworkAvailable()) {
            // The transport calls nothing while starting requests, so the
            // queue cannot change during this walk.
            std::vector<sImageRequest*> refused;
            for (sImageRequest* request : m_requests) {
                if (!request->m_pending)
                    continue;
                request->m_pending = false;
                ++request->m_attempts;
                if (!m_transport->get(request->m_url.c_str(), 0, &cImageLoader::onDownloaded, request)) {
                    request->m_pending = true;
                    if (request->m_attempts >= kMaxAttempts)
                        refused.push_back(request);
                }
            }
            for (sImageRequest* request : refused) {
                log("(WW) Image request given up: %s", request->m_url.c_str());
                complete(request, nullptr, true);
            }
        }
    }
    m_transport->update();
}

void cImageLoader::onDownloaded(sHttpRequest* transfer, std::vector<char>* body, void* userData)
{
    auto* request = static_cast<sImageRequest*>(userData);
    cImageLoader* loader = getInstance();
    if (!loader)
        return;
    loader->complete(request, body, transfer->m_failed || body->empty());
}

void cImageLoader::complete(sImageRequest* request, std::vector<char>* body, bool failed)
{
    if (request->m_completion) {
        if (failed && request->m_retryOnEmpty && request->m_attempts < kMaxAttempts) {
            request->m_pending = true; // sent again on a later pass
            return;
        }
        std::vector<char> none;
        std::vector<char>* answer = (body && !failed) ? body : &none;
        if (request->m_asTexture) {
            cTexture* texture = nullptr;
            if (!answer->empty() && isDecodableImage(answer->data(), answer->size()))
                texture = createTextureFromImage(*answer);
            reinterpret_cast<tImageCompletion>(request->m_completion)(texture, request->m_userData);
        } else {
            reinterpret_cast<tImageDataCompletion>(request->m_completion)(answer, request->m_userData);
        }
    }
    remove(request);
}

void cImageLoader::remove(sImageRequest* request)
{
    // Looked up again: the completion may have queued or cancelled requests.
    auto found = std::find(m_requests.begin(), m_requests.end(), request);
    if (found != m_requests.end())
        m_requests.erase(found);
    request->m_completion = nullptr;
    request->m_userData = nullptr;
    delete request;
}

} // namespace Engine
