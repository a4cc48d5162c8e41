/*
 * Fetches a texture's image from a web address and swaps it in when the download ends.
 * Construction, reload and setUrl all go through request, which hands the image loader a static
 * callback and this object's raw pointer. The callback builds the device texture and emits
 * m_onLoaded. Because the loader holds that pointer, the destructor must cancel the request.
 */
#include "cWebTexture.h"

#include "cImageLoader.h"
#include "cResourceManager.h"
#include "log.h"

namespace Engine {

cWebTexture::cWebTexture(const std::string& name, const std::string& url) : cTexture(name), m_url(url)
{
    request();
}

cWebTexture::cWebTexture(const std::string& url) : cWebTexture(url, url) {}

cWebTexture::cWebTexture(const std::string& url, std::unique_ptr<platform::iTexture> placeholder)
    : cTexture(url), m_url(url)
{
    setDeviceTexture(std::move(placeholder));
    request();
}

cWebTexture::~cWebTexture()
{
    if (cImageLoader* loader = cImageLoader::getInstance())
        loader->cancel(&cWebTexture::onWebTextureDownloaded, this);
}

void cWebTexture::request()
{
    cImageLoader* loader = cImageLoader::getInstance();
    if (!loader)
        return; // a later reload asks
    // One request at a time: an earlier one still running is dropped.
    loader->cancel(&cWebTexture::onWebTextureDownloaded, this);
    if (!loader->loadImageData(m_url, &cWebTexture::onWebTextureDownloaded, this, true))
        log("(WW) Web texture '%s' has no web address", m_name.c_str());
}

void cWebTexture::unload()
{
    m_loaded = false;
    cTexture::unload();
}

// Nothing is unloaded here, so a texture still held stays in use until the new image replaces it.
void cWebTexture::reload()
{
    request();
}

void cWebTexture::setUrl(const std::string& url)
{
    if (&url != &m_url)
        m_url = url;
    unload();
    request();
}

void cWebTexture::setUrl(const std::string& url, std::unique_ptr<platform::iTexture> placeholder)
{
    if (&url != &m_url)
        m_url = url;
    // Unloading first clears m_loaded and the old image, so only the placeholder shows while the
    // download runs.
    unload();
    setDeviceTexture(std::move(placeholder));
    request();
}

void cWebTexture::onWebTextureDownloaded(std::vector<char>* bytes, void* userData)
{
    auto* texture = static_cast<cWebTexture*>(userData);
    if (bytes && !bytes->empty() && isDecodableImage(bytes->data(), bytes->size()) &&
        texture->createFromData(reinterpret_cast<const uint8_t*>(bytes->data()), static_cast<uint32_t>(bytes->size()))) {
        texture->m_loaded = true;
        texture->m_onLoaded.emit(texture);
        return;
    }
    // After a failure the flag is set too: it says that the request has ended, not that an image
    // came. Listeners hear only of success, and a placeholder stays in place.
    texture->m_loaded = true;
}

void cWebTexture::registerKind(cResourceManager& manager)
{
    manager.setResourceKind(eResourceClass::WebTexture,
                            makeResourceKind<cWebTexture>([](const std::string& name, const std::string& url) {
                                return new cWebTexture(name, url);
                            }));
}

} // namespace Engine
