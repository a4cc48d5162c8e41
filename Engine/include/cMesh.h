#pragma once

#include <memory>

#include "iMesh.h"
#include "sDataBlock.h"

namespace Engine {

// Bytes per vertex of each mesh vertex format.
constexpr uint32_t meshVertexSize(uint32_t format)
{
    return format == 0x12 ? 24 : format == 0x102 ? 20 : format == 0x112 ? 32 : format == 0x111C ? 48 : 0;
}

// The render device's vertex layout for a mesh vertex format (0 for none).
constexpr uint32_t meshVertexLayout(uint32_t format)
{
    using namespace platform::vertex;
    return format == 0x12     ? Position | Normal
           : format == 0x102  ? Position | Tex1
           : format == 0x112  ? Position | Normal | Tex1
           : format == 0x111C ? Position | Blend3Indexed | Normal | Tex1
                              : 0;
}

// A static mesh of one vertex format; instantiated for 0x12, 0x102, 0x112 and
// (as the base of the skinned mesh) 0x111C.
template <uint32_t F>
class cMesh : public iMesh {
public:
    static constexpr uint32_t kVertexSize = meshVertexSize(F);

    // Parses a whole mesh file image and creates the device buffers.
    cMesh(const std::string& name, const uint8_t* image, size_t size);
    // An empty mesh: no vertices, no triangles.
    explicit cMesh(const std::string& name);
    ~cMesh() override;

    void unload() override;
    void reload() override;

    const uint32_t& getVertexFormat() const override { return m_vertex_format; }
    platform::iVertexBuffer* getVertexBuffer() const override { return m_vertex_buffer.get(); }
    platform::iIndexBuffer* getIndexBuffer() const override { return m_index_buffer.get(); }
    uint32_t getTriangleCount() const override { return m_triangle_count; }
    uint32_t getVertexCount() const override { return m_vertex_count; }
    uint32_t getVertexSize() const override { return kVertexSize; }
    const std::vector<Matrix4>* getBoneMatrices() const override { return nullptr; }
    sSkinVertex* getSkinVertex(uint32_t) override { return nullptr; }

    // The vertex bytes and the 16-bit indices as read (null for an empty mesh).
    const sDataBlock* getVertexData() const { return m_vertex_data.get(); }
    const sDataBlock* getIndexData() const { return m_index_data.get(); }

protected:
    // Offset just past the index section's marker.
    size_t getSectionsEnd() const;

    std::unique_ptr<platform::iVertexBuffer> m_vertex_buffer;
    std::unique_ptr<platform::iIndexBuffer> m_index_buffer;
    uint32_t m_triangle_count = 0;
    uint32_t m_vertex_count = 0;
    std::unique_ptr<sDataBlock> m_index_data;
    std::unique_ptr<sDataBlock> m_vertex_data;
    uint32_t m_vertex_format = F;
};

extern template class cMesh<0x12>;
extern template class cMesh<0x102>;
extern template class cMesh<0x112>;
extern template class cMesh<0x111C>;

} // namespace Engine
