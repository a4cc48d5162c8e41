#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Matrix4.h"
#include "cResource.h"
#include "platform/renderDevice.h"

namespace Engine {

class cResourceManager;

// Per-vertex scratch record of a skinned mesh; the mesh only allocates and
// zero-fills it (32 bytes, the size of a position-normal-UV vertex).
struct sSkinVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(sSkinVertex) == 32);

// A triangle list kept as raw vertex and index bytes and mirrored into device
// buffers (absent while unloaded, or when no device exists).
class iMesh : public cResource {
public:
    explicit iMesh(const std::string& name) : cResource(name) {}
    ~iMesh() override = default;

    int getType() const override { return RESOURCE_MESH; }

    // The vertex layout value of the mesh file (0x12, 0x102, 0x112 or 0x111C).
    virtual const uint32_t& getVertexFormat() const = 0;
    virtual platform::iVertexBuffer* getVertexBuffer() const = 0;
    virtual platform::iIndexBuffer* getIndexBuffer() const = 0;
    virtual uint32_t getTriangleCount() const = 0;
    virtual uint32_t getVertexCount() const = 0;
    virtual uint32_t getVertexSize() const = 0;
    // The bind pose of a skinned mesh; null for static meshes.
    virtual const std::vector<Matrix4>* getBoneMatrices() const = 0;
    // Null for static meshes and for an index at or beyond the vertex count.
    virtual sSkinVertex* getSkinVertex(uint32_t index) = 0;

    // Mesh kind of the resource manager: creates meshes through loadMesh.
    static void registerKind(cResourceManager& manager);
};

// The mesh file's magic and section marker: "korv" with 'k' as the most
// significant byte of a little-endian word.
inline constexpr uint32_t kMediaMagic = 0x6B6F7276u;

// Reads the mesh file at the lower-case path through the file manager and
// builds the class its vertex format names (use count 1). A path with no file
// gives an empty static mesh. Throws std::string for a file that is no mesh or
// names an unknown format, and the C strings "Invalid resource format" and
// "Unexpected end of source" for a corrupt or truncated one.
iMesh* loadMesh(const std::string& path);
// The same from a file image already in memory; `name` becomes the mesh's name.
iMesh* loadMesh(const std::string& name, const uint8_t* image, size_t size);

} // namespace Engine
