#pragma once

#include "cSingleton.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class cTexture;
class iHttpTransport;
struct sHttpRequest;

// Image requests receive a new texture (null when the answer is no picture);
// the receiver owns it. Data requests receive the answer's bytes, valid
// during the call only; a failed download gives an empty array.
using tImageCompletion = void (*)(cTexture* texture, void* userData);
using tImageDataCompletion = void (*)(std::vector<char>* bytes, void* userData);

struct sImageRequest {
    std::string m_url;
    void* m_completion = nullptr; // tImageCompletion or tImageDataCompletion; null once cancelled
    void* m_userData = nullptr;
    bool m_asTexture = false;
    bool m_pending = true;
    bool m_retryOnEmpty = false;
    int m_attempts = 0;
};

// Fetches web pictures in the background of the frame loop over its own HTTP
// transport. Pending requests are sent on a pass at most every 15 seconds
// (the next update right after a request is queued) and only while the
// network is up. A download that comes back empty or failed is retried, when
// the caller asked for it, on later passes and at most kMaxAttempts times in
// all; then the request completes as a failure.
class cImageLoader : public cSingleton<cImageLoader> {
public:
    static constexpr float kSendPeriod = 15.0f;
    static constexpr int kMaxAttempts = 4;

    cImageLoader();
    // Over a transport of the caller's making, which the loader then owns.
    explicit cImageLoader(iHttpTransport* transport);
    // Deletes the transport first, so no completion runs.
    ~cImageLoader() override;

    virtual void update(float dt);

    // Only http:// and https:// addresses are queued; anything else answers
    // false and nothing is ever called.
    bool loadImage(const std::string& url, tImageCompletion completion, void* userData, bool retryOnEmpty);
    bool loadImageData(const std::string& url, tImageDataCompletion completion, void* userData, bool retryOnEmpty);

    // Clears the completion of every request queued with this pair; such a
    // request still runs and its answer is dropped.
    void cancel(void* completion, void* userData);
    template <class F>
    void cancel(F* completion, void* userData)
    {
        cancel(reinterpret_cast<void*>(completion), userData);
    }

    float getCountdown() const { return m_countdown; }
    size_t getRequestCount() const { return m_requests.size(); }
    const std::vector<sImageRequest*>& getRequests() const { return m_requests; }

    static void onDownloaded(sHttpRequest* request, std::vector<char>* body, void* userData);

private:
    bool queue(const std::string& url, void* completion, void* userData, bool asTexture, bool retryOnEmpty);
    void complete(sImageRequest* request, std::vector<char>* body, bool failed);
    void remove(sImageRequest* request);

    std::unique_ptr<iHttpTransport> m_transport;
    float m_countdown = kSendPeriod;
    std::vector<sImageRequest*> m_requests;
};

// True for bytes that the texture creation decodes: PNG, JPEG and the
// engine's raw form. JNG and PVR are recognised by the graphics but not
// decoded, so they count as no picture here.
bool isDecodableImage(const char* bytes, size_t count);

} // namespace Engine
