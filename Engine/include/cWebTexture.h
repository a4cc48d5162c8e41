#pragma once

#include "cTexture.h"
#include "signals.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class cResourceManager;

// A texture whose picture comes from an http:// or https:// address through
// the web image downloader. It starts empty; when a picture arrives it makes
// its device texture and tells its subscribers once per picture. An answer
// that is no picture (an error page, a failed download) leaves it loaded with
// no device texture and tells nobody. Any other kind of address is refused.
class cWebTexture : public cTexture {
public:
    // `name` is the resource's cache key, `url` the address as the caller
    // wrote it (servers are case-sensitive).
    cWebTexture(const std::string& name, const std::string& url);
    explicit cWebTexture(const std::string& url);
    // The placeholder is shown until the picture arrives; the texture owns it
    // and releases it when the picture replaces it, on unload or on deletion.
    cWebTexture(const std::string& url, std::unique_ptr<platform::iTexture> placeholder);
    // Cancels its request: no answer reaches a deleted texture.
    ~cWebTexture() override;

    void unload() override;
    // Asks the downloader for the address again.
    void reload() override;

    // Drops the current picture and asks for another address.
    void setUrl(const std::string& url);
    // The same, showing the placeholder until the new picture arrives.
    void setUrl(const std::string& url, std::unique_ptr<platform::iTexture> placeholder);

    const std::string& getUrl() const { return m_url; }
    bool isDownloaded() const { return m_loaded; }

    // Subscribers: a member function taking (cWebTexture*, user value).
    cSignal1<cWebTexture*>& onLoaded() { return m_onLoaded; }

    static void onWebTextureDownloaded(std::vector<char>* bytes, void* texture);

    // Makes the resource manager create web textures for remote texture paths.
    static void registerKind(cResourceManager& manager);

private:
    void request();

    cSignal1<cWebTexture*> m_onLoaded;
    std::string m_url;
    bool m_loaded = false;
};

} // namespace Engine
