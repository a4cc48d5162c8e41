#include "cAniMesh.h"

#include "cMeshSource.h"

namespace Engine {

// The bone section follows the index section's marker. The device buffers
// already exist when it is read; a throw here releases them with the mesh.
template <uint32_t F>
cAniMesh<F>::cAniMesh(const std::string& name, const uint8_t* image, size_t size) : cMesh<F>(name, image, size)
{
    cMeshSource source(image, size);
    source.take(this->getSectionsEnd());
    const uint32_t bones = source.u32();
    if (!source.has(uint64_t(bones) * 64 + 4))
        throw kUnexpectedEnd;
    m_bones.resize(bones);
    for (Matrix4& bone : m_bones)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                bone(r, c) = source.f32();
    source.marker(kMediaMagic);
    m_skin_vertices.assign(this->m_vertex_count, sSkinVertex{});
}

template <uint32_t F>
sSkinVertex* cAniMesh<F>::getSkinVertex(uint32_t index)
{
    return index < m_skin_vertices.size() ? &m_skin_vertices[index] : nullptr;
}

template class cAniMesh<0x111C>;

} // namespace Engine
