/*
 * Lets the particle kit create buffers and textures on the game's render device and draw quads
 * with them. The kit fills a vertex buffer through update, sets blending and texture, then calls
 * renderQuads2, which draws with one index buffer shared by all quads and filled once in the
 * constructor. Failures come back as negative results, except in the constructor, which throws.
 * Objects handed back by the kit are cast without a check, so they must have been created by this
 * device.
 */
#include "gfxparticle_d3d8.h"

#include "log.h"

#include <cstring>

namespace PyroParticles {

using namespace PyroGraphics;

namespace {

// Kit blend factors in their order.
constexpr platform::BlendFactor kBlendFactors[] = {
    platform::BlendFactor::Zero,        platform::BlendFactor::One,
    platform::BlendFactor::DestColor,   platform::BlendFactor::InvDestColor,
    platform::BlendFactor::SrcAlpha,    platform::BlendFactor::InvSrcAlpha,
    platform::BlendFactor::DestAlpha,   platform::BlendFactor::InvDestAlpha,
    platform::BlendFactor::SrcAlphaSaturate,
};
constexpr int kBlendFactorCount = int(sizeof kBlendFactors / sizeof kBlendFactors[0]);

} // namespace

uint32_t convertVertexFormat(uint32_t kitFormat)
{
    if (!(kitFormat & VF_POSITION)) {
        Engine::log("(EE) particle kit vertex format 0x%x: VertexFormat & VF_POSITION", kitFormat);
        return 0;
    }
    if (kitFormat & (VF_TEX2 | VF_TEX3 | VF_TEX4)) {
        Engine::log("(EE) particle kit vertex format 0x%x: only one texture-coordinate set is drawn", kitFormat);
        return 0;
    }
    // Transformed positions carry a fourth component (RHW) and so need their own layout flag.
    // Either flag makes the result nonzero, which keeps 0 free to mean failure.
    uint32_t layout = (kitFormat & VF_TRANSFORMED) ? platform::vertex::PositionRHW : platform::vertex::Position;
    if (kitFormat & VF_DIFFUSE)
        layout |= platform::vertex::Color;
    if (kitFormat & VF_TEX1)
        layout |= platform::vertex::Tex1;
    return layout;
}

int CVertexBuffer_D3D8::update(const void* data, uint32_t offset, uint32_t size)
{
    // An empty update succeeds even without a buffer; any other update without one fails.
    if (!m_buffer || size == 0)
        return size == 0 ? 0 : kDeviceError;
    void* target = m_buffer->lock(offset, size);
    if (!target)
        return kDeviceError;
    std::memcpy(target, data, size);
    m_buffer->unlock();
    return 0;
}

int CIndexBuffer_D3D8::lock()
{
    if (!m_buffer) {
        Engine::log("(EE) particle index buffer: m_pIB != NULL");
        return kDeviceError;
    }
    m_locked = m_buffer->lock(0, m_buffer->getCount());
    return m_locked ? 0 : kDeviceError;
}

int CIndexBuffer_D3D8::unlock()
{
    if (!m_buffer) {
        Engine::log("(EE) particle index buffer: m_pIB != NULL");
        return kDeviceError;
    }
    // Only a lock that succeeded is undone, so a second unlock is harmless and returns 0.
    if (m_locked) {
        m_buffer->unlock();
        m_locked = nullptr;
    }
    return 0;
}

CGraphicsDevice_D3D8::CGraphicsDevice_D3D8(platform::iRenderDevice& device, iParticleRenderHost& host,
                                           uint32_t maxQuads)
    : m_device(device), m_host(host)
{
    createQuadIndexBuffer(maxQuads);
}

// Fills the index buffer once for the life of the device. Every throw comes before m_maxQuads is
// set, and the buffers are owned by smart pointers, so a failed construction releases them.
void CGraphicsDevice_D3D8::createQuadIndexBuffer(uint32_t maxQuads)
{
    // 16-bit indices reach 65536 vertices, 16384 quads.
    if (maxQuads == 0 || maxQuads > 16384)
        throw CPyroException("Can't create quad index buffer");
    std::unique_ptr<IIndexBuffer> buffer;
    const int result = createIndexBuffer(buffer, 0, maxQuads * 6, 0);
    if (result < 0 || !buffer)
        throw CPyroException("Can't create quad index buffer (" + std::to_string(result) + ")");
    // The cast holds because createIndexBuffer makes nothing but CIndexBuffer_D3D8 objects.
    m_quadIndices.reset(static_cast<CIndexBuffer_D3D8*>(buffer.release()));
    if (m_quadIndices->lock() < 0)
        throw CPyroException("Can't create quad index buffer (lock)");
    auto* indices = static_cast<uint16_t*>(m_quadIndices->getLockedPointer());
    for (uint32_t k = 0; k < maxQuads; ++k) {
        // Each quad has four vertices in order around its edge and is split along the diagonal
        // from corner 0 to corner 2. Quad 1 gives b = 4 and the triangles 4, 6, 7 and 4, 5, 6. The
        // last possible quad, 16383, gives b = 65532 and reaches index 65535, the highest that 16
        // bits hold.
        const uint16_t b = uint16_t(4 * k);
        uint16_t* q = indices + 6 * k;
        q[0] = b;
        q[1] = uint16_t(b + 2);
        q[2] = uint16_t(b + 3);
        q[3] = b;
        q[4] = uint16_t(b + 1);
        q[5] = uint16_t(b + 2);
    }
    m_quadIndices->unlock();
    m_maxQuads = maxQuads;
}

int CGraphicsDevice_D3D8::setAlphaBlend(int index, bool enable)
{
    // Only index 0 has a blend switch here; other indices are ignored and still report success.
    if (index != 0)
        return 0;
    m_host.flush();
    m_host.setAlphaBlend(enable);
    return 0;
}

int CGraphicsDevice_D3D8::setBlendFunc(int source, int destination)
{
    // The kit's numbers index kBlendFactors, so the range test must come before the lookup.
    // Unknown factors leave the blending as it was and report success.
    if (source < 0 || source >= kBlendFactorCount || destination < 0 || destination >= kBlendFactorCount)
        return 0;
    m_host.flush();
    m_host.setBlendFunc(kBlendFactors[source], kBlendFactors[destination]);
    return 0;
}

int CGraphicsDevice_D3D8::createVertexBuffer2(std::unique_ptr<IVertexBuffer2>& out, uint32_t vertexCount,
                                              uint32_t vertexSize, uint32_t format, uint32_t)
{
    out.reset();
    const uint32_t layout = convertVertexFormat(format);
    // The kit's vertex size must equal the size of the converted layout, or the device would step
    // through the vertices at the wrong stride. The product is taken in 64 bits so that it cannot
    // wrap before it is compared with the limit of 64 MiB; the 32-bit product below then fits.
    if (layout == 0 || vertexSize != platform::vertexSize(layout) || vertexCount == 0 ||
        uint64_t(vertexCount) * vertexSize > (64u << 20))
        return kDeviceError;
    auto buffer = m_device.createVertexBuffer(vertexCount * vertexSize, true, platform::Pool::Managed);
    if (!buffer)
        return kDeviceError;
    out = std::make_unique<CVertexBuffer_D3D8>(std::move(buffer), format, vertexSize);
    return 0;
}

int CGraphicsDevice_D3D8::createIndexBuffer(std::unique_ptr<IIndexBuffer>& out, uint32_t, uint32_t indexCount,
                                            uint32_t)
{
    out.reset();
    if (indexCount == 0)
        return kDeviceError;
    auto buffer = m_device.createIndexBuffer(indexCount, false, platform::Pool::Managed);
    if (!buffer)
        return kDeviceError;
    out = std::make_unique<CIndexBuffer_D3D8>(std::move(buffer));
    return 0;
}

int CGraphicsDevice_D3D8::createTexture(std::unique_ptr<ITexture>& out, const CBitmap& bitmap, uint32_t)
{
    out.reset();
    if (!bitmap.pixels || bitmap.width == 0 || bitmap.height == 0 || bitmap.width > 8192 || bitmap.height > 8192)
        return kDeviceError;
    auto texture = m_device.createTexture(bitmap.width, bitmap.height, platform::PixelFormat::A8R8G8B8,
                                          platform::Pool::Managed);
    if (!texture)
        return kDeviceError;
    unsigned pitch = 0;
    uint8_t* rows = texture->lock(pitch);
    if (!rows)
        return kDeviceError; // the texture is released on the way out
    // The atlas holds red, green, blue, alpha; the device's ARGB words lie in
    // memory as blue, green, red, alpha.
    for (uint32_t y = 0; y < bitmap.height; ++y) {
        // Source rows are packed at width * 4 bytes, while texture rows are pitch bytes apart,
        // which may be more. Each row start is therefore computed separately for the two sides.
        const uint8_t* from = bitmap.pixels + size_t(y) * bitmap.width * 4;
        uint8_t* to = rows + size_t(y) * pitch;
        for (uint32_t x = 0; x < bitmap.width; ++x, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    texture->unlock();
    out = std::make_unique<CTexture_D3D8>(std::move(texture));
    return 0;
}

int CGraphicsDevice_D3D8::createBitmap(std::unique_ptr<CBitmap>& out, const uint8_t* pixels, uint32_t width,
                                       uint32_t height, uint32_t flags)
{
    out = std::make_unique<CBitmap>();
    // The bitmap only points at the caller's pixels, so they must stay valid until createTexture
    // has copied them.
    out->pixels = pixels;
    out->width = width;
    out->height = height;
    out->flags = flags;
    return 0;
}

int CGraphicsDevice_D3D8::setTexture(int stage, ITexture* texture)
{
    m_host.flush();
    auto* ours = static_cast<CTexture_D3D8*>(texture);
    // Pending quads were flushed first, so they still draw with their old texture. Stages of 0 or
    // less become 0 and all others 1; a null texture unbinds the stage.
    m_host.setTexture(ours ? ours->get() : nullptr, stage <= 0 ? 0u : 1u);
    return 0;
}

int CGraphicsDevice_D3D8::renderQuads2(IVertexBuffer2* buffer, uint32_t firstQuad, uint32_t quadCount)
{
    if (quadCount == 0)
        return 0;
    // The sum is taken in 64 bits so that a large firstQuad cannot wrap past the check.
    if (!buffer || uint64_t(firstQuad) + quadCount > m_maxQuads)
        return kDeviceError;
    m_host.flush();
    auto* ours = static_cast<CVertexBuffer_D3D8*>(buffer);
    const uint32_t layout = convertVertexFormat(ours->getFormat());
    if (layout == 0)
        return kDeviceError;
    m_device.setStreamSource(ours->get(), ours->getVertexSize());
    m_host.setVertexFormat(layout);
    m_device.setVertexLayout(layout);
    // The shared indices start at vertex 0, so the base vertex moves them to the first wanted
    // quad. With firstQuad 10 and quadCount 3 the base is 40, and the draw covers 12 vertices and
    // 6 triangles.
    m_device.setIndices(m_quadIndices->get(), 4 * firstQuad);
    m_device.drawIndexedPrimitive(platform::Primitive::TriangleList, 0, 4 * quadCount, 0, 2 * quadCount);
    return 0;
}

} // namespace PyroParticles
