// Mesh files and the mesh resources built from them.
#include "mediaTestSupport.h"

#include "cAniMesh.h"
#include "cMesh.h"

using namespace qmtest;
using qmtools::Bytes;

namespace {

// Builds a mesh with 32-byte vertices and a running byte pattern, so a shifted copy shows up. The
// indices cycle through the vertices and stay in range; vertices must not be 0 when indices are
// wanted.
qmtools::sMesh staticMesh(uint32_t vertices, uint32_t indexCount)
{
    qmtools::sMesh m;
    m.format = 0x112;
    m.vertexCount = vertices;
    for (uint32_t i = 0; i < vertices * 32; ++i)
        m.vertices.push_back(uint8_t(i));
    m.indexCount = indexCount;
    for (uint32_t i = 0; i < indexCount; ++i)
        m.indices.push_back(uint16_t(i % vertices));
    return m;
}

// Builds one triangle with 48-byte zeroed vertices. Bone b is moved by b + 1 in x, so each bone
// can be told apart, and from the identity too.
qmtools::sMesh skinnedMesh(size_t bones)
{
    qmtools::sMesh m;
    m.format = 0x111C;
    m.vertexCount = 3;
    m.vertices.assign(3 * 48, 0);
    m.indexCount = 3;
    m.indices = {0, 1, 2};
    for (size_t b = 0; b < bones; ++b) {
        qmtools::Matrix bone = qmtools::identity();
        bone[12] = float(b + 1);
        m.bones.push_back(bone);
    }
    return m;
}

// Takes ownership of the mesh that loadMesh returns; exceptions pass through to the callers that
// check them.
std::unique_ptr<Engine::iMesh> load(const Bytes& file)
{
    return std::unique_ptr<Engine::iMesh>(Engine::loadMesh("m.mesh", file.data(), file.size()));
}

TEST(MediaMesh, SevenIndicesGiveTwoTrianglesAndTheMarkerFollowsThem)
{
    // Declared before the mesh, so it is destroyed after the mesh.
    FakeCreator creator;
    const Bytes file = qmtools::writeMesh(staticMesh(4, 7));
    // 24 bytes cover the 20-byte header and the marker behind the vertices. Only six indices (12
    // bytes) are stored, since the seventh completes no triangle, and the last 4 bytes are the
    // closing marker.
    ASSERT_EQ(file.size(), 24 + 4 * 32 + 12 + 4u);
    // Loads from a temporary copy that is gone after this line, so the reload below must work from
    // bytes the mesh keeps itself.
    auto mesh = load(Bytes(file.begin(), file.end()));
    EXPECT_EQ(mesh->getType(), Engine::RESOURCE_MESH);
    EXPECT_EQ(mesh->getName(), "m.mesh");
    EXPECT_EQ(mesh->getTriangleCount(), 2u);
    EXPECT_EQ(mesh->getVertexCount(), 4u);
    EXPECT_EQ(mesh->getVertexSize(), 32u);
    EXPECT_EQ(mesh->getVertexFormat(), 0x112u);
    EXPECT_EQ(mesh->getBoneMatrices(), nullptr);
    EXPECT_EQ(mesh->getSkinVertex(0), nullptr);

    auto* vb = dynamic_cast<MemoryVertexBuffer*>(mesh->getVertexBuffer());
    auto* ib = dynamic_cast<MemoryIndexBuffer*>(mesh->getIndexBuffer());
    ASSERT_TRUE(vb && ib);
    // The vertices start right behind the 20-byte header and fill 4 * 32 = 128 bytes.
    EXPECT_EQ(vb->bytes, std::vector<uint8_t>(file.begin() + 20, file.begin() + 20 + 128));
    EXPECT_EQ(ib->indices, (std::vector<uint16_t>{0, 1, 2, 3, 0, 1}));

    // Device loss: buffers go, the bytes stay and fill new buffers.
    mesh->unload();
    EXPECT_EQ(mesh->getVertexBuffer(), nullptr);
    EXPECT_EQ(mesh->getIndexBuffer(), nullptr);
    EXPECT_EQ(mesh->getTriangleCount(), 2u);
    mesh->reload();
    // Fetched again because unload() dropped the earlier buffers and the old pointer is stale.
    vb = dynamic_cast<MemoryVertexBuffer*>(mesh->getVertexBuffer());
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(vb->bytes, std::vector<uint8_t>(file.begin() + 20, file.begin() + 20 + 128));
    // One vertex and one index buffer were made on loading, and one of each again on reloading.
    EXPECT_EQ(creator.buffers, 4);
}

TEST(MediaMesh, EachFormatHasItsVertexSizeAndExtraBytesAreIgnored)
{
    for (auto [format, size] : {std::pair{0x12u, 24u}, {0x102u, 20u}, {0x112u, 32u}}) {
        qmtools::sMesh m;
        m.format = format;
        m.vertexCount = 3;
        m.vertices.assign(3 * size, 1);
        m.indexCount = 3;
        m.indices = {2, 1, 0};
        Bytes file = qmtools::writeMesh(m);
        // A stray byte behind the last marker must not make the file invalid.
        file.push_back(0xEE);
        auto mesh = load(file);
        EXPECT_EQ(mesh->getVertexFormat(), format);
        EXPECT_EQ(mesh->getVertexSize(), size);
        EXPECT_EQ(mesh->getTriangleCount(), 1u);
    }
    // The device reads the same strides from the matching layouts.
    for (uint32_t format : {0x12u, 0x102u, 0x112u, 0x111Cu})
        EXPECT_EQ(platform::vertexSize(Engine::meshVertexLayout(format)), Engine::meshVertexSize(format)) << format;
}

TEST(MediaMesh, SkinnedMeshCarriesItsBones)
{
    auto none = load(qmtools::writeMesh(skinnedMesh(0)));
    ASSERT_NE(dynamic_cast<Engine::cAniMesh<0x111C>*>(none.get()), nullptr);
    // A skinned mesh without bones still has a bone list, only an empty one; a null list marks a
    // mesh that is not skinned.
    ASSERT_NE(none->getBoneMatrices(), nullptr);
    EXPECT_TRUE(none->getBoneMatrices()->empty());
    EXPECT_EQ(none->getName(), "m.mesh");

    auto two = load(qmtools::writeMesh(skinnedMesh(2)));
    ASSERT_EQ(two->getBoneMatrices()->size(), 2u);
    // The second bone was moved by 2 in x, and the offset sits in row 3, column 0.
    EXPECT_EQ((*two->getBoneMatrices())[1](3, 0), 2.0f);
    EXPECT_EQ(two->getVertexSize(), 48u);
    ASSERT_NE(two->getSkinVertex(2), nullptr);
    EXPECT_EQ(two->getSkinVertex(2)->uv[1], 0.0f);
    // Three vertices have the indices 0 to 2, so 3 is one past the end and gives null instead of
    // an address.
    EXPECT_EQ(two->getSkinVertex(3), nullptr);
}

TEST(MediaMesh, CorruptFilesAreRefused)
{
    const Bytes good = qmtools::writeMesh(staticMesh(4, 6));
    // Changes one byte in a fresh copy. With 4 vertices and 6 indices the markers stand at bytes
    // 16, 148 and 164.
    auto with = [&](size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    Bytes bigVertexCount = good;
    // Makes the vertex count 0x40000004. Times 32 that is 2^35 + 128, which cut to 32 bits is 128,
    // exactly the real size, so a size check in 32 bits would pass it.
    bigVertexCount[11] = 0x40;
    Bytes bigIndexCount = good;
    bigIndexCount[15] = 0x40;
    Bytes skinnedBigBones = qmtools::writeMesh(skinnedMesh(1));
    // The 28 bytes are the header and the two later markers; 3 * 48 are the vertices and 6 the
    // indices.
    const size_t boneCountAt = 28 + 3 * 48 + 6;
    // Raises the count from 1 to 0x10000001. At 64 bytes a matrix, this product also wraps to the
    // true size in 32 bits.
    skinnedBigBones[boneCountAt + 3] = 0x10;
    qmtools::sMesh beyond = staticMesh(4, 6);
    // Four vertices allow the indices 0 to 3, so 4 is the smallest bad one.
    beyond.indices[4] = 4;

    struct Case {
        const char* what;
        Bytes file;
        std::string error;
    } cases[] = {
        {"no magic", with(0, 0), "Invalid mesh format. File:m.mesh"},
        {"two bytes", Bytes(good.begin(), good.begin() + 2), "Invalid mesh format. File:m.mesh"},
        {"no format word", Bytes(good.begin(), good.begin() + 6), "Unexpected end of source"},
        {"unknown format", with(4, 0x13), "Undefined vertex format. Resource:m.mesh"},
        {"header marker", with(16, 0), "Invalid resource format"},
        {"vertex marker", with(20 + 128, 0), "Invalid resource format"},
        {"index marker", with(20 + 128 + 4 + 12, 0), "Invalid resource format"},
        {"vertex count past the end", bigVertexCount, "Unexpected end of source"},
        {"index count past the end", bigIndexCount, "Unexpected end of source"},
        {"bone count past the end", skinnedBigBones, "Unexpected end of source"},
        {"index beyond the vertices", qmtools::writeMesh(beyond), "Invalid resource format"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thrownText([&] { load(c.file); }), c.error) << c.what;
}

TEST(MediaMesh, EveryTruncationThrowsWithoutReadingPastTheEnd)
{
    FakeCreator creator;
    for (const Bytes& good : {qmtools::writeMesh(staticMesh(4, 6)), qmtools::writeMesh(skinnedMesh(2))}) {
        // Starts at 4 because a file cut inside the magic gives the mesh format error instead, as
        // the two-byte case above shows.
        for (size_t n = 4; n < good.size(); ++n) {
            // A copy of exactly n bytes, so a read past it is a heap overflow.
            std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(n));
            EXPECT_EQ(thrownText([&] { load(cut); }), "Unexpected end of source")
                << n;
        }
    }
}

class MediaMeshFiles : public MediaTest {};

TEST_F(MediaMeshFiles, ManagerBuildsMeshesAndAMissingFileGivesAnEmptyOne)
{
    FakeCreator creator;
    writeBytes("meshes/quad.mesh", qmtools::writeMesh(staticMesh(4, 6)));
    startMedia();
    Engine::iMesh* mesh = m_manager->getMesh("Meshes/Quad.mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getName(), "meshes/quad.mesh");
    EXPECT_EQ(mesh->getTriangleCount(), 2u);
    // A second request must return the same object, not a second mesh with its own buffers.
    EXPECT_EQ(m_manager->getMesh("meshes/quad.mesh"), mesh);

    // The manager passes device loss and reset on to its meshes. The mesh pointer stays valid
    // throughout; only its buffers go and come back.
    m_manager->onDeviceLost();
    EXPECT_EQ(mesh->getVertexBuffer(), nullptr);
    m_manager->onDeviceReset();
    EXPECT_NE(mesh->getVertexBuffer(), nullptr);

    Engine::iMesh* missing = m_manager->getMesh("meshes/none.mesh");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getVertexCount(), 0u);
    EXPECT_EQ(missing->getTriangleCount(), 0u);
    EXPECT_EQ(missing->getVertexBuffer(), nullptr);
    // The manager would make these calls on a device reset, so they must also work on a mesh with
    // no data and no buffers.
    missing->unload();
    missing->reload();
}

} // namespace
