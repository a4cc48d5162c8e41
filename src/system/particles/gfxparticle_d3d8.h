#pragma once

#include "iParticleRenderHost.h"
#include "platform/particleKit.h"
#include "platform/renderDevice.h"

#include <cstdint>
#include <memory>

// The particle kit's graphics device over the game's render device. It draws
// in step with the quad renderer: every state change or draw first has the
// renderer draw its pending quads, and states go through the renderer so its
// caches stay true.
namespace PyroParticles {

inline constexpr int kDeviceError = -1;

// Kit vertex flags to the render device's layout; 0 when the kit's flags
// cannot be drawn (no position, more than one texture-coordinate set).
uint32_t convertVertexFormat(uint32_t kitFormat);

class CTexture_D3D8 final : public PyroGraphics::ITexture {
public:
    explicit CTexture_D3D8(std::unique_ptr<platform::iTexture> texture) : m_texture(std::move(texture)) {}
    platform::iTexture* get() const { return m_texture.get(); }

private:
    std::unique_ptr<platform::iTexture> m_texture;
};

class CVertexBuffer_D3D8 final : public PyroGraphics::IVertexBuffer2 {
public:
    CVertexBuffer_D3D8(std::unique_ptr<platform::iVertexBuffer> buffer, uint32_t kitFormat, uint32_t vertexSize)
        : m_buffer(std::move(buffer)), m_format(kitFormat), m_vertexSize(vertexSize)
    {
    }
    int update(const void* data, uint32_t offset, uint32_t size) override;
    platform::iVertexBuffer* get() const { return m_buffer.get(); }
    uint32_t getFormat() const { return m_format; }
    uint32_t getVertexSize() const { return m_vertexSize; }

private:
    std::unique_ptr<platform::iVertexBuffer> m_buffer;
    uint32_t m_format;
    uint32_t m_vertexSize;
};

class CIndexBuffer_D3D8 final : public PyroGraphics::IIndexBuffer {
public:
    explicit CIndexBuffer_D3D8(std::unique_ptr<platform::iIndexBuffer> buffer) : m_buffer(std::move(buffer)) {}
    int lock() override;
    int unlock() override;
    void* getLockedPointer() override { return m_locked; }
    platform::iIndexBuffer* get() const { return m_buffer.get(); }

private:
    std::unique_ptr<platform::iIndexBuffer> m_buffer;
    uint16_t* m_locked = nullptr;
};

class CGraphicsDevice_D3D8 final : public PyroGraphics::IDevice {
public:
    // Makes the shared quad index buffer for `maxQuads` quads; throws
    // CPyroException "Can't create quad index buffer" when it cannot. Device
    // and host are borrowed and must outlive this object.
    CGraphicsDevice_D3D8(platform::iRenderDevice& device, iParticleRenderHost& host, uint32_t maxQuads);

    int setAlphaBlend(int index, bool enable) override;
    int setBlendFunc(int source, int destination) override;
    int createVertexBuffer2(std::unique_ptr<PyroGraphics::IVertexBuffer2>& out, uint32_t vertexCount,
                            uint32_t vertexSize, uint32_t format, uint32_t usage) override;
    int createIndexBuffer(std::unique_ptr<PyroGraphics::IIndexBuffer>& out, uint32_t format, uint32_t indexCount,
                          uint32_t usage) override;
    int createTexture(std::unique_ptr<PyroGraphics::ITexture>& out, const PyroGraphics::CBitmap& bitmap,
                      uint32_t flags) override;
    int createBitmap(std::unique_ptr<PyroGraphics::CBitmap>& out, const uint8_t* pixels, uint32_t width,
                     uint32_t height, uint32_t flags) override;
    int setTexture(int stage, PyroGraphics::ITexture* texture) override;
    int renderQuads2(PyroGraphics::IVertexBuffer2* buffer, uint32_t firstQuad, uint32_t quadCount) override;

    platform::iRenderDevice& getDevice() const { return m_device; }

private:
    void createQuadIndexBuffer(uint32_t maxQuads);

    platform::iRenderDevice& m_device;
    iParticleRenderHost& m_host;
    std::unique_ptr<CIndexBuffer_D3D8> m_quadIndices;
    uint32_t m_maxQuads = 0;
};

} // namespace PyroParticles
