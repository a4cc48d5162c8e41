// Mesh resources. The mesh file is read whole and parsed with every count
// checked against the image before it is used; indices that name a vertex
// beyond the vertex count are refused, since the device would read past its
// vertex buffer when drawing them. The raw vertex and index bytes are kept for
// the mesh's whole life so that reload can refill the device buffers.

#include "cMesh.h"

#include "cAniMesh.h"
#include "cMeshSource.h"
#include "cResourceManager.h"
#include "iGraphResourceCreator.h"
#include "log.h"

namespace Engine {

template <uint32_t F>
cMesh<F>::cMesh(const std::string& name) : iMesh(name)
{
}

// Expected layout: magic, format, vertex count, index count, marker, vertex bytes, marker, 16-bit
// indices, marker. Any mismatch or shortage throws before a member is filled.
template <uint32_t F>
cMesh<F>::cMesh(const std::string& name, const uint8_t* image, size_t size) : iMesh(name)
{
    cMeshSource source(image, size);
    source.need(4);
    if (source.u32() != kMediaMagic)
        throw kInvalidFormat;
    source.need(12);
    source.u32(); // format word: chosen by the factory
    const uint32_t vertices = source.u32();
    const uint32_t indices = source.u32();
    source.marker(kMediaMagic);

    // Sizes are computed in 64 bits because the counts come from the file: 0x10000000 vertices of
    // 32 bytes would wrap to 0 in 32 bits and pass the size check.
    const uint64_t vertexBytes = uint64_t(vertices) * kVertexSize;
    // Leftover indices are dropped: a count of 7 gives 2 triangles and 12 bytes, and the closing
    // marker must follow directly after those 12.
    const uint64_t triangles = indices / 3;
    const uint64_t indexBytes = triangles * 6;
    source.need(vertexBytes + 4);
    const uint8_t* vertexData = source.take(vertexBytes);
    source.marker(kMediaMagic);
    source.need(indexBytes + 4);
    const uint8_t* indexData = source.take(indexBytes);
    source.marker(kMediaMagic);

    // Each index is two bytes, low byte first, so 03 01 reads as 259. With 4 vertices, index 3
    // passes and 4 throws.
    for (uint64_t i = 0; i < triangles * 3; ++i) {
        const uint32_t index = uint32_t(indexData[2 * i]) | uint32_t(indexData[2 * i + 1]) << 8;
        if (index >= vertices)
            throw kInvalidFormat;
    }

    m_vertex_count = vertices;
    m_triangle_count = uint32_t(triangles);
    m_vertex_data = std::make_unique<sDataBlock>(vertexData, uint32_t(vertexBytes));
    m_index_data = std::make_unique<sDataBlock>(indexData, uint32_t(indexBytes));
    // Comes last because reload works from the counts and both data blocks.
    reload();
}

template <uint32_t F>
cMesh<F>::~cMesh() = default;

// Offset just past the last marker: four header words and three markers make 7 x 4 = 28 bytes,
// plus the vertex and index bytes.
template <uint32_t F>
size_t cMesh<F>::getSectionsEnd() const
{
    return 28 + size_t(m_vertex_count) * kVertexSize + size_t(m_triangle_count) * 6;
}

template <uint32_t F>
void cMesh<F>::unload()
{
    m_vertex_buffer.reset();
    m_index_buffer.reset();
}

// Builds both device buffers from the kept bytes. A mesh without data, vertices or triangles ends
// up without buffers, which is no error.
template <uint32_t F>
void cMesh<F>::reload()
{
    unload();
    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    if (!creator || !m_vertex_data || !m_index_data || m_vertex_count == 0 || m_triangle_count == 0)
        return;
    // When the second creation fails, unload also drops the index buffer already made, so the mesh
    // never keeps just one of the two.
    if (!creator->createIndexBuffer(m_triangle_count * 3, m_index_buffer, platform::Pool::Managed) ||
        !creator->createVertexBuffer(m_vertex_count, kVertexSize, m_vertex_buffer, platform::Pool::Managed)) {
        log("(EE) Can't create the device buffers of mesh '%s'.", m_name.c_str());
        unload();
        return;
    }
    if (void* v = m_vertex_buffer->lock(0, m_vertex_data->m_size)) {
        std::memcpy(v, m_vertex_data->data(), m_vertex_data->m_size);
        m_vertex_buffer->unlock();
    }
    // This lock counts 16-bit indices while the copy counts bytes: 2 triangles lock 6 indices and
    // copy 12 bytes.
    if (uint16_t* i = m_index_buffer->lock(0, m_triangle_count * 3)) {
        std::memcpy(i, m_index_data->data(), m_index_data->m_size);
        m_index_buffer->unlock();
    }
}

// The member bodies live in this source file, so each format used elsewhere must be instantiated
// here. A new format also needs a case in loadMesh.
template class cMesh<0x12>;
template class cMesh<0x102>;
template class cMesh<0x112>;
template class cMesh<0x111C>;

// Picks the class by the format word; the constructor then parses the image again from its start.
// Errors thrown here are std::string, those from the parser are C strings, so a handler must
// expect both.
iMesh* loadMesh(const std::string& name, const uint8_t* image, size_t size)
{
    cMeshSource source(image, size);
    if (!source.has(4) || source.u32() != kMediaMagic)
        throw std::string("Invalid mesh format. File:") + name;
    switch (source.u32()) {
    case 0x12: return new cMesh<0x12>(name, image, size);
    case 0x102: return new cMesh<0x102>(name, image, size);
    case 0x112: return new cMesh<0x112>(name, image, size);
    case 0x111C: return new cAniMesh<0x111C>(name, image, size);
    default: throw std::string("Undefined vertex format. Resource:") + name;
    }
}

// A missing file yields an empty mesh, so the request still succeeds. A file that exists but holds
// no bytes fails the magic check and throws.
iMesh* loadMesh(const std::string& path)
{
    std::vector<uint8_t> image;
    if (!readMediaFile(path, image)) {
        log("(WW) Mesh '%s' not found; it stays empty.", path.c_str());
        return new cMesh<0x112>(path);
    }
    return loadMesh(path, image.data(), image.size());
}

void iMesh::registerKind(cResourceManager& manager)
{
    manager.setResourceKind(eResourceClass::Mesh, makeResourceKind<iMesh>([](const std::string& name,
                                                                             const std::string&) {
        return loadMesh(name);
    }));
}

} // namespace Engine
