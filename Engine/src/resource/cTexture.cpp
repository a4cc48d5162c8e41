// The texture resource. The bytes of the file are handed unchanged to the
// graphics owner, which recognises and decodes them; this class derives its
// sizes from the device texture that comes back and keeps the graphics'
// texture-memory counter, counting every texture as width x height x 4 bytes
// whatever its pixel format. The counter holds what device textures are held:
// a texture adds its share when it makes one and takes it back when it drops
// it, so unload and reload cycles do not inflate it.
#include "cTexture.h"

#include "cResourceManager.h"
#include "iFile.h"
#include "iFileManager.h"
#include "iGraphResourceCreator.h"
#include "iGraphics.h"
#include "log.h"

#include <cassert>

namespace Engine {

cTexture::cTexture(const std::string& path) : cResource(path) { load(path); }

cTexture::cTexture(std::unique_ptr<platform::iTexture> texture) : cResource(std::string()), m_texture(std::move(texture))
{
}

cTexture::cTexture(const std::vector<uint8_t>& bytes) : cResource(std::string())
{
    createFromData(bytes.data(), uint32_t(bytes.size()));
}

void cTexture::setDeviceTexture(std::unique_ptr<platform::iTexture> texture)
{
    uncount();
    m_texture = std::move(texture);
    const uint32_t width = m_texture ? m_texture->getWidth() : 0;
    const uint32_t height = m_texture ? m_texture->getHeight() : 0;
    m_textureSize[0] = m_imageSize[0] = width;
    m_textureSize[1] = m_imageSize[1] = height;
    m_uvScale[0] = m_uvScale[1] = 1.f;
    m_halfTexel[0] = width ? 0.5f / float(width) : 0.f;
    m_halfTexel[1] = height ? 0.5f / float(height) : 0.f;
}

void cTexture::uncount()
{
    if (iGraphics* graphics = iGraphics::getInstance())
        graphics->subTextureMemory(m_countedBytes);
    m_countedBytes = 0;
}

cTexture::~cTexture()
{
    const uint32_t bytes = m_textureSize[0] * m_textureSize[1] * 4;
    uncount();
    m_texture.reset();
    log("UnLoaded texture '%s' [%dx%d]=%dkb", m_name.c_str(), int(m_textureSize[0]), int(m_textureSize[1]),
        int(bytes) / 1024);
}

void cTexture::unload()
{
    uncount();
    m_texture.reset();
}

void cTexture::reload() { load(m_name); }

bool cTexture::load(const std::string& path)
{
    iFileManager* files = iFileManager::getInstance();
    iFile* file = files ? files->openFile(path, GENERIC_READ) : nullptr;
    if (!file)
        return false;
    const int32_t size = file->getSize();
    std::vector<uint8_t> bytes(size > 0 ? size_t(size) : 0);
    const uint32_t got = bytes.empty() ? 0 : file->read(bytes.data(), uint32_t(bytes.size()));
    delete file;
    bytes.resize(got);

    iGraphics* graphics = iGraphics::getInstance();
    const uint32_t before = graphics ? graphics->getTextureMemory() : 0;
    if (!createFromData(bytes.data(), uint32_t(bytes.size())))
        return false;
    const uint32_t after = graphics ? graphics->getTextureMemory() : 0;
    log("Loaded texture '%s' [%dx%d]=%dkb", path.c_str(), int(m_textureSize[0]), int(m_textureSize[1]),
        int((after - before) / 1024));
    return true;
}

bool cTexture::createFromData(const uint8_t* bytes, uint32_t count)
{
    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    if (!creator || !bytes || count == 0)
        return false;
    std::unique_ptr<platform::iTexture> texture;
    uint32_t imageSize[2] = {0, 0};
    if (!creator->createTexture(bytes, count, texture, platform::Pool::Managed, imageSize, 0, 0) || !texture)
        return false;
    // A texture made while one is held (reload without unload) replaces it.
    uncount();
    m_texture = std::move(texture);
    m_imageSize[0] = imageSize[0];
    m_imageSize[1] = imageSize[1];
    m_textureSize[0] = m_texture->getWidth();
    m_textureSize[1] = m_texture->getHeight();
    m_uvScale[0] = float(m_imageSize[0]) / float(m_textureSize[0]);
    m_uvScale[1] = float(m_imageSize[1]) / float(m_textureSize[1]);
    m_halfTexel[0] = 0.5f / float(m_textureSize[0]);
    m_halfTexel[1] = 0.5f / float(m_textureSize[1]);
    if (iGraphics* graphics = iGraphics::getInstance()) {
        m_countedBytes = m_textureSize[0] * m_textureSize[1] * 4;
        graphics->addTextureMemory(m_countedBytes);
    }
    return true;
}

const uint32_t* cTexture::getImageSize() const
{
    assert(!isAtlas());
    return m_imageSize;
}

void cTexture::registerKind(cResourceManager& manager)
{
    sResourceKind kind = makeResourceKind<cTexture>();
    kind.setAtlas = [](void* t) { static_cast<cTexture*>(t)->setAtlas(true); };
    kind.isAtlas = [](void* t) { return static_cast<cTexture*>(t)->isAtlas(); };
    kind.textureSize = [](void* t, uint32_t& w, uint32_t& h) {
        const uint32_t* size = static_cast<cTexture*>(t)->getTextureSize();
        w = size[0];
        h = size[1];
    };
    manager.setResourceKind(eResourceClass::Texture, std::move(kind));
}

} // namespace Engine
