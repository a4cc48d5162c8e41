#pragma once

#include "cResource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/renderDevice.h"

namespace Engine {

class cResourceManager;

// A texture resource (kind 0): one device texture made from an image file of
// the data folder, from image bytes in memory, or around a device texture
// made in code. Drawing code reads the device texture, its size, the image's
// size and the UV scale (image size over texture size) from it.
//
// A file that is missing or does not decode leaves the texture unloaded: no
// device texture, UV scale 1, sizes 0.
class cTexture : public cResource {
public:
    // Loads the file at once.
    explicit cTexture(const std::string& path);
    // Takes the device texture over; sizes 0, UV scale 1, nothing counted.
    explicit cTexture(std::unique_ptr<platform::iTexture> texture);
    // From image bytes (RAW, JPEG or PNG); the bytes are not kept.
    explicit cTexture(const std::vector<uint8_t>& bytes);
    // Takes its share back from the texture-memory counter.
    ~cTexture() override;

    int getType() const override { return RESOURCE_TEXTURE; }
    // Drops the device texture and its share of the texture-memory counter;
    // sizes and UV scale stay.
    void unload() override;
    // Reads the file of the resource's name again (an unnamed texture stays unloaded).
    void reload() override;

    // Reads the image file and makes the device texture; false when it was not made.
    bool load(const std::string& path);
    bool createFromData(const uint8_t* bytes, uint32_t count);

    bool isLoaded() const { return m_texture != nullptr; }
    platform::iTexture* getDeviceTexture() const { return m_texture.get(); }
    const uint32_t* getTextureSize() const { return m_textureSize; }
    const uint32_t* getImageSize() const;
    const float* getUVScale() const { return m_uvScale; }
    const float* getHalfTexel() const { return m_halfTexel; }
    bool isAtlas() const { return m_isAtlas; }
    void setAtlas(bool atlas) { m_isAtlas = atlas; }

    // Makes the resource manager create cTexture objects for texture paths.
    static void registerKind(cResourceManager& manager);

protected:
    // Makes a device texture supplied by the caller this texture's own (sizes
    // from the texture, UV scale 1, nothing counted); the one it had is released.
    void setDeviceTexture(std::unique_ptr<platform::iTexture> texture);

private:
    std::unique_ptr<platform::iTexture> m_texture;
    float m_uvScale[2] = {1.f, 1.f};
    float m_halfTexel[2] = {0.f, 0.f};
    uint32_t m_textureSize[2] = {0, 0};
    uint32_t m_imageSize[2] = {0, 0};
    bool m_isAtlas = false;
    // Bytes this texture added to the graphics' counter and not yet taken back.
    uint32_t m_countedBytes = 0;
    void uncount();
};

} // namespace Engine
