// The engine's quad batcher on the recording device.
#include "uiFakes.h"

#include "cAnimation.h"
#include "cQuadBatcher.h"
#include "cTexture.h"
#include "iMesh.h"
#include "platform/recordingDevice.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace platform;
using namespace uitest;

namespace {

// Checks the quad batcher by drawing into a device that records its calls as text, then comparing
// those strings, the device's states and the batcher's own vertex, index and batch lists. A
// typical test opens a frame, adds quads or mesh batches, clears the recorded calls and ends the
// frame, so the record holds just what ending it issued. The quads come from rectQuad, whose
// corners run top left, top right, bottom left, bottom right, all opaque white, with n as the
// subdivision count.
sQuad rectQuad(float x0, float y0, float x1, float y1, unsigned n = 1)
{
    sQuad q;
    q.corner[0] = {x0, y0, 0xFFFFFFFFu};
    q.corner[1] = {x1, y0, 0xFFFFFFFFu};
    q.corner[2] = {x0, y1, 0xFFFFFFFFu};
    q.corner[3] = {x1, y1, 0xFFFFFFFFu};
    q.subdivisions = n;
    return q;
}

// Has counts but no buffers, which is enough because the recording device only notes the draw. Its
// 8 vertices and 12 triangles are what appear in the expected "drawIndexed list 0 8 0 12".
class cMeshStub final : public iMesh {
public:
    explicit cMeshStub(size_t bones) : iMesh("stub"), m_bones(bones) {}
    const uint32_t& getVertexFormat() const override { return m_format; }
    iVertexBuffer* getVertexBuffer() const override { return nullptr; }
    iIndexBuffer* getIndexBuffer() const override { return nullptr; }
    uint32_t getTriangleCount() const override { return 12; }
    uint32_t getVertexCount() const override { return 8; }
    uint32_t getVertexSize() const override { return 48; }
    // Null stands for a mesh without bones, so the count given to the constructor decides whether
    // the mesh can be skinned.
    const std::vector<Matrix4>* getBoneMatrices() const override { return m_bones.empty() ? nullptr : &m_bones; }
    sSkinVertex* getSkinVertex(uint32_t) override { return nullptr; }

private:
    // A member rather than a constant in the getter, because getVertexFormat returns a reference
    // that must outlive the call.
    uint32_t m_format = 0x111C;
    std::vector<Matrix4> m_bones;
};

// Gives each test a fresh device and a batcher with room for 64 quads. Tests that need another
// size call setSpriteReserve, and those that need other options call setSetup, in both cases on
// this same batcher.
class Batcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The states the graphics owner leaves on a new device.
        m_device.setRenderState(RenderState::Lighting, 0);
        m_device.setRenderState(RenderState::Cull, uint32_t(CullMode::None));
        m_device.setRenderState(RenderState::DepthTest, 0);
        m_device.setRenderState(RenderState::DepthWrite, 0);
        m_batcher = std::make_unique<cQuadBatcher>(m_device, sBatcherSetup(), 64);
    }
    // The caller owns the result and has to keep it until the frame has ended, since the quads are
    // handed only a raw pointer to it.
    std::unique_ptr<cTexture> texture()
    {
        return std::make_unique<cTexture>(m_device.createTexture(4, 4, PixelFormat::A8R8G8B8, Pool::Managed));
    }
    uint32_t state(RenderState s) const { return m_device.getRenderState(s); }
    uint32_t stage(StageState s) const { return m_device.getStageState(0, s); }

    // Declared before the batcher, so it is destroyed after it; the batcher goes on calling the
    // device it was built on.
    cRecordingDevice m_device;
    std::unique_ptr<cQuadBatcher> m_batcher;
};

TEST_F(Batcher, OneQuadWritesFourVerticesAndSixIndices)
{
    m_batcher->beginFrame();
    m_batcher->drawQuad(rectQuad(0, 0, 10, 10), nullptr, 0);
    EXPECT_EQ(m_batcher->getFrameVertices().size(), 4u);
    // The two triangles share the diagonal between corners 1 and 2: 0-2-1 is the top left half and
    // 1-2-3 the bottom right one.
    EXPECT_EQ(m_batcher->getFrameIndices(), (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    // Windowed: whole-number corners stay whole, so the quad covers exactly
    // pixels 0..9 on a device with pixel centres half a pixel in.
    const auto& v = m_batcher->getFrameVertices();
    EXPECT_EQ(v[0].x, 0.0f);
    EXPECT_EQ(v[0].y, 0.0f);
    EXPECT_EQ(v[3].x, 10.0f);
    EXPECT_EQ(v[3].y, 10.0f);
    EXPECT_EQ(v[1].u, 1.0f);
    EXPECT_EQ(v[2].v, 1.0f);
    // The clear and the scene calls counted below are recorded after this point, so it is endFrame
    // that opens the scene, not beginFrame.
    m_device.clearCalls();
    m_batcher->endFrame();
    // The numbers are first vertex, vertex count, first index and triangle count.
    EXPECT_TRUE(m_device.called("drawIndexed list 0 4 0 2"));
    EXPECT_EQ(m_device.count("clear"), 1u);
    EXPECT_EQ(m_device.count("beginScene"), 1u);
    EXPECT_EQ(m_device.count("endScene"), 1u);
}

TEST_F(Batcher, QuadsShareABatchUntilTheTextureChanges)
{
    auto a = texture(), b = texture();
    m_batcher->beginFrame();
    m_batcher->drawQuad(rectQuad(0, 0, 1, 1), a.get(), 0);
    m_batcher->drawQuad(rectQuad(1, 0, 2, 1), a.get(), 0);
    // A batch joins this list only when it is closed; the one still being filled is read through
    // getOpenBatch.
    EXPECT_TRUE(m_batcher->getBatches().empty());
    EXPECT_EQ(m_batcher->getOpenBatch().primitiveCount, 4u);
    // Another texture closes the batch of two quads and opens a new one behind it, at index 2 * 6
    // = 12 and vertex 2 * 4 = 8.
    m_batcher->drawQuad(rectQuad(2, 0, 3, 1), b.get(), 0);
    ASSERT_EQ(m_batcher->getBatches().size(), 1u);
    const sBatch& open = m_batcher->getOpenBatch();
    EXPECT_EQ(open.firstIndex, 12u);
    EXPECT_EQ(open.baseVertex, 8u);
    EXPECT_EQ(open.primitiveCount, 2u);
    // Indices count from the start of the frame's vertices, not from the start of the batch, so
    // the third quad's first index is already 8.
    EXPECT_EQ(m_batcher->getFrameIndices()[12], 8u);
    m_device.clearCalls();
    m_batcher->endFrame();
    EXPECT_TRUE(m_device.called("drawIndexed list 0 8 0 4"));
    EXPECT_TRUE(m_device.called("drawIndexed list 8 4 12 2"));
    EXPECT_EQ(m_device.count("drawIndexed"), 2u);
}

TEST_F(Batcher, SubdividedQuadInterpolatesCornerColours)
{
    // Two subdivisions per side give a grid of 3 x 3 = 9 vertices and 2 x 2 cells of 6 indices
    // each, 24 in all.
    sQuad q = rectQuad(0, 0, 10, 10, 2);
    q.corner[0].color = 0xFFFF0000u;
    q.corner[1].color = 0xFF00FF00u;
    q.corner[2].color = 0xFF0000FFu;
    q.corner[3].color = 0xFFFFFFFFu;
    m_batcher->beginFrame();
    m_batcher->drawQuad(q, nullptr, 0);
    ASSERT_EQ(m_batcher->getFrameVertices().size(), 9u);
    EXPECT_EQ(m_batcher->getFrameIndices().size(), 24u);
    // Vertices are stored row by row, so entry 4 of the nine is the middle of the middle row.
    const sSpriteVertex& centre = m_batcher->getFrameVertices()[4];
    // Each colour channel is 255 in two of the four corners and 0 in the others. The average of
    // 127.5 is rounded up to 0x80, while alpha is 255 everywhere and stays so.
    EXPECT_EQ(centre.color, 0xFF808080u);
    EXPECT_EQ(centre.x, 5.0f);
    m_batcher->endFrame();
}

TEST_F(Batcher, FullscreenPlacesQuadsInTheLetterbox)
{
    sBatcherSetup setup;
    setup.fullscreen = true;
    // 800 x 600 fits 1920 x 1080 at a scale of 1080 / 600 = 1.8. The picture is then 1440 wide,
    // which leaves a bar of (1920 - 1440) / 2 = 240 on each side.
    setup.layout = computeScreenLayout(1920, 1080, 800, 600);
    setup.backBufferWidth = 1920;
    setup.backBufferHeight = 1080;
    m_batcher->setSetup(setup);
    m_batcher->beginFrame();
    m_batcher->drawQuad(rectQuad(0, 0, 10, 10), nullptr, 0);
    const auto& v = m_batcher->getFrameVertices();
    EXPECT_FLOAT_EQ(v[0].x, 240);
    EXPECT_FLOAT_EQ(v[0].y, 0);
    // The far corner is 240 + 10 * 1.8 = 258 across and 10 * 1.8 = 18 down.
    EXPECT_FLOAT_EQ(v[3].x, 258);
    EXPECT_FLOAT_EQ(v[3].y, 18);
    m_device.clearCalls();
    m_batcher->endFrame();
    // The two bars as one list of four triangles.
    EXPECT_TRUE(m_device.called("drawUP list 4 24"));
}

TEST_F(Batcher, QuadsOutsideAFrameAreIgnored)
{
    // No beginFrame comes before this, so the quad must leave no vertices behind.
    m_batcher->drawQuad(rectQuad(0, 0, 1, 1), nullptr, 0);
    EXPECT_TRUE(m_batcher->getFrameVertices().empty());
    m_device.clearCalls();
    // Ending a frame that was never begun must not touch the device at all, not even to clear it
    // or open a scene.
    m_batcher->endFrame();
    EXPECT_TRUE(m_device.calls.empty());
}

TEST_F(Batcher, SpriteReserveIsClampedToWhatSixteenBitIndicesReach)
{
    // Has to exist before the reserve is set, so that it catches what the batcher logs.
    cLogCapture log;
    m_device.clearCalls();
    m_batcher->setSpriteReserve(100000);
    EXPECT_EQ(m_batcher->getSpriteReserve(), cQuadBatcher::kMaxSpriteReserve);
    // Sixteen-bit indices reach 65536 vertices, which is 16384 quads of four. The index buffer
    // then holds 16384 * 6 = 98304 indices, and the vertex buffer 65536 * 24 = 1572864 bytes.
    EXPECT_TRUE(m_device.called("createIndexBuffer 98304 dynamic"));
    EXPECT_TRUE(m_device.called("createVertexBuffer 1572864 dynamic"));
    // Zero is raised to one, so there is room for at least a single plain quad.
    m_batcher->setSpriteReserve(0);
    EXPECT_EQ(m_batcher->getSpriteReserve(), 1u);
    EXPECT_TRUE(log.contains("(WW)"));
}

TEST_F(Batcher, AFullBufferIsDrawnAndStartedAgain)
{
    // Room for two quads means 8 vertices and 12 indices, the limits checked after each draw
    // below.
    m_batcher->setSpriteReserve(2);
    m_batcher->beginFrame();
    for (int i = 0; i < 5; ++i) {
        m_batcher->drawQuad(rectQuad(float(i), 0, float(i) + 1, 1), nullptr, 0);
        EXPECT_LE(m_batcher->getFrameVertices().size(), 8u);
        EXPECT_LE(m_batcher->getFrameIndices().size(), 12u);
    }
    m_batcher->endFrame();
    // Quads 3 and 5 find the buffer full and each cause a flush. The fifth quad is drawn by
    // endFrame, which does not count as a flush, so there are two full draws and one of a single
    // quad.
    EXPECT_EQ(m_batcher->getFlushCount(), 2u);
    EXPECT_EQ(m_device.count("drawIndexed list 0 8 0 4"), 2u);
    EXPECT_EQ(m_device.count("drawIndexed list 0 4 0 2"), 1u);
    // One clear and one scene for the whole frame.
    EXPECT_EQ(m_device.count("clear"), 1u);
    EXPECT_EQ(m_device.count("beginScene"), 1u);
    // A quad that could never fit is refused, not written.
    m_batcher->beginFrame();
    // Three subdivisions need 16 vertices and 54 indices, more than the whole buffer holds, so
    // flushing first would not make room.
    m_batcher->drawQuad(rectQuad(0, 0, 1, 1, 3), nullptr, 0);
    EXPECT_TRUE(m_batcher->getFrameVertices().empty());
    m_batcher->endFrame();
}

TEST_F(Batcher, AQuadAfterAMeshBatchStartsItsOwnBatch)
{
    cMeshStub mesh(0);
    sMeshRenderInfo info;
    info.mesh = &mesh;
    m_batcher->beginFrame();
    // Starting a mesh batch closes the open one even though it is still empty, which is why the
    // list already has an entry with no primitives and no mesh.
    m_batcher->beginCustomBatch(&info, 0);
    ASSERT_EQ(m_batcher->getBatches().size(), 1u);
    EXPECT_EQ(m_batcher->getBatches()[0].primitiveCount, 0u);
    EXPECT_EQ(m_batcher->getBatches()[0].mesh, nullptr);
    m_batcher->drawQuad(rectQuad(0, 0, 1, 1), nullptr, 0);
    ASSERT_EQ(m_batcher->getBatches().size(), 2u);
    // The batch keeps the address of the record, not a copy, so info and its mesh must live until
    // the frame has been drawn.
    EXPECT_EQ(m_batcher->getBatches()[1].mesh, &info);
    EXPECT_EQ(m_batcher->getOpenBatch().mesh, nullptr);
    EXPECT_EQ(m_batcher->getOpenBatch().primitiveCount, 2u);
    m_device.clearCalls();
    m_batcher->endFrame();
    EXPECT_TRUE(m_device.called("drawIndexed list 0 8 0 12"));
    // The quad starts at vertex 0 and index 0 although it follows the mesh: mesh geometry takes no
    // room in the frame's own lists.
    EXPECT_TRUE(m_device.called("drawIndexed list 0 4 0 2"));
}

// One row of the table below: the input flags and screen mode, then the states expected on the
// device after the frame.
struct sFlagCase {
    uint32_t flags;
    bool fullscreen;
    // Compared in windowed rows only, because in fullscreen the bars overwrite the blend factors.
    BlendFactor src, dest;
    // Expected value of both AlphaBlend and AlphaTest, which are switched together.
    uint32_t blend;
    Filter min, mag;
    Address address;
    uint32_t alphaRef;
};

TEST_F(Batcher, EachFlagSetsItsStates)
{
    using B = BlendFactor;
    using F = Filter;
    // Some rows fix more than one flag at a time. 0x1 and 0x40 choose the same blend factors, 0xA0
    // shows that 0x20 wins over 0x80, and the fullscreen rows show that magnification becomes
    // anisotropic for plain quads but stays at Point with 0x1.
    const sFlagCase cases[] = {
        {0x0, false, B::SrcAlpha, B::InvSrcAlpha, 1, F::Point, F::Point, Address::Clamp, 0},
        {0x1, false, B::DestColor, B::SrcAlpha, 1, F::Point, F::Point, Address::Clamp, 0},
        {0x40, false, B::DestColor, B::SrcAlpha, 1, F::Point, F::Point, Address::Clamp, 0},
        {0x2, false, B::SrcAlpha, B::InvSrcAlpha, 0, F::Point, F::Point, Address::Clamp, 0},
        {0x20, false, B::SrcAlpha, B::InvSrcAlpha, 1, F::Linear, F::Linear, Address::Clamp, 0},
        {0x80, false, B::SrcAlpha, B::InvSrcAlpha, 1, F::Anisotropic, F::Anisotropic, Address::Clamp, 0},
        {0xA0, false, B::SrcAlpha, B::InvSrcAlpha, 1, F::Linear, F::Linear, Address::Clamp, 0},
        {0x100, false, B::SrcAlpha, B::InvSrcAlpha, 1, F::Point, F::Point, Address::Clamp, 160},
        {0x200, false, B::SrcAlpha, B::InvSrcAlpha, 1, F::Point, F::Point, Address::Mirror, 0},
        {0x0, true, B::SrcAlpha, B::InvSrcAlpha, 1, F::Point, F::Anisotropic, Address::Clamp, 0},
        {0x1, true, B::DestColor, B::SrcAlpha, 1, F::Point, F::Point, Address::Clamp, 0},
    };
    for (const sFlagCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << k.flags << " fullscreen " << k.fullscreen);
        m_batcher.reset();
        // A new device for each row keeps states set by one row from satisfying or breaking the
        // next.
        cRecordingDevice device;
        sBatcherSetup setup;
        setup.fullscreen = k.fullscreen;
        cQuadBatcher batcher(device, setup, 8);
        batcher.beginFrame();
        batcher.drawQuad(rectQuad(0, 0, 1, 1), nullptr, k.flags);
        batcher.endFrame();
        // States are read after endFrame, so the table lists what the frame leaves behind, not
        // what was set at the moment of drawing.
        auto rs = [&](RenderState s) { return device.getRenderState(s); };
        // In fullscreen the letterbox bars are drawn last with the plain blend.
        if (!k.fullscreen) {
            EXPECT_EQ(rs(RenderState::SrcBlend), uint32_t(k.src));
            EXPECT_EQ(rs(RenderState::DestBlend), uint32_t(k.dest));
        }
        EXPECT_EQ(rs(RenderState::AlphaBlend), k.blend);
        EXPECT_EQ(rs(RenderState::AlphaTest), k.blend);
        EXPECT_EQ(device.getStageState(0, StageState::MinFilter), uint32_t(k.min));
        EXPECT_EQ(device.getStageState(0, StageState::MagFilter), uint32_t(k.mag));
        EXPECT_EQ(device.getStageState(0, StageState::AddressU), uint32_t(k.address));
        EXPECT_EQ(device.getStageState(0, StageState::AddressV), uint32_t(k.address));
        EXPECT_EQ(rs(RenderState::AlphaRef), k.alphaRef);
        EXPECT_EQ(rs(RenderState::Stencil), 0u);
    }
}

TEST_F(Batcher, StencilFlagsWriteThenTestTheMask)
{
    m_batcher->beginFrame();
    m_batcher->drawQuad(rectQuad(0, 0, 1, 1), nullptr, RENDER_STENCIL_WRITE | RENDER_ALPHA_REF_160);
    // Same texture as the quad before; the different flags alone put it into a batch of its own,
    // seen below as the draw from vertex 4 and index 6.
    m_batcher->drawQuad(rectQuad(0, 0, 1, 1), nullptr, RENDER_STENCIL_TEST);
    m_device.clearCalls();
    m_batcher->endFrame();
    // The writing quad is drawn twice from the same indices, first into the mask with an alpha
    // reference of 136 instead of the 160 its flag asks for, then to the screen. The testing quad
    // follows, and the stencil is switched off at the end so that it cannot affect later drawing.
    const std::vector<std::string> expected = {
        "state Stencil 1",     "state StencilRef 1", "state StencilPass 2", "state AlphaRef 136",
        "state SrcBlend 0",    "state DestBlend 1",  "drawIndexed list 0 4 0 2",
        "state AlphaRef 0",    "state Stencil 0",
        // Drawn again, visibly; the mask flag leaves the reference at 0.
        "state SrcBlend 4", "state DestBlend 5", "drawIndexed list 0 4 0 2",
        "state Stencil 1",     "state StencilFunc 2", "state StencilPass 0",
        "drawIndexed list 4 4 6 2", "state Stencil 0"};
    size_t at = 0;
    // Matches the list as an ordered subsequence: other calls may come in between, but each
    // expected one must follow the one before it. If one is missing, the position stops there and
    // the message names it.
    for (const std::string& call : m_device.calls)
        if (at < expected.size() && call == expected[at])
            ++at;
    EXPECT_EQ(at, expected.size()) << "stopped before: " << (at < expected.size() ? expected[at] : "");
}

TEST_F(Batcher, MeshBatchesLightAndSkin)
{
    sBatcherSetup setup;
    sLightConfig config;
    config.ambient = DXColor(0.5f, 0.5f, 0.5f, 1);
    // Two lights lead to the "light" and "enableLight" pairs for slots 0 and 1 in the expected
    // calls.
    config.lights.resize(2);
    setup.lightConfigs.push_back(config);
    m_batcher->setSetup(setup);

    cMeshStub mesh(3);
    // Fills the animation's track arrays directly, with three entries each to match the three
    // bones of the mesh, so no animation file is needed.
    struct cPose : cAnimation {
        cPose() : cAnimation("pose")
        {
            m_tracks.resize(3);
            m_current_frame.assign(3, Matrix4());
            m_composed.assign(3, false);
        }
    } pose;
    sMeshRenderInfo lit;
    lit.mesh = &mesh;
    lit.lightingEnable = true;
    // Index into the setup's lightConfigs, which holds a single entry here.
    lit.lightTable = 0;
    // Uses the same mesh as the lit record; having an animation as well is what makes this one
    // skinned. blendFrom needs one matrix per bone, and a factor of 0.5 puts the pose halfway
    // through a blend.
    sMeshRenderInfo skinned;
    skinned.mesh = &mesh;
    skinned.animation = &pose;
    skinned.animationTime = 0.5f;
    skinned.blendFactor = 0.5f;
    skinned.blendFrom.assign(3, Matrix4(2.0f));
    sMeshRenderInfo badTable = lit;
    // Lighting is still enabled in this copy, but the index lies past the one light table there
    // is.
    badTable.lightTable = 7;

    m_batcher->beginFrame();
    m_batcher->beginCustomBatch(&lit, 0);
    m_batcher->beginCustomBatch(&skinned, 0);
    m_batcher->beginCustomBatch(&badTable, 0);
    m_device.clearCalls();
    m_batcher->endFrame();
    // Each mesh puts back what it changed before the next begins: lights, culling and layout after
    // the lit one, vertex blending after the skinned one. Without that the second mesh would
    // inherit the lighting of the first. The skinned mesh sets a world matrix per bone where the
    // lit one sets a single transform.
    const std::vector<std::string> expected = {
        "state Cull 2", "state DepthTest 1", "state DepthWrite 1", "state DepthFunc 4",
        "state Ambient " + std::to_string(DXColor(0.5f, 0.5f, 0.5f, 1).toARGB()), "state Lighting 1", "light 0",
        "enableLight 0 1", "light 1", "enableLight 1 1", "layout 0x2d", "material", "transform world",
        "drawIndexed list 0 8 0 12", "enableLight 0 0", "state Lighting 0", "state Cull 0", "layout 0x31",
        "state Cull 2", "layout 0x2d", "state VertexBlend 3", "world 0", "world 1", "world 2",
        "drawIndexed list 0 8 0 12", "state VertexBlend 0", "layout 0x31", "state Cull 2",
        "drawIndexed list 0 8 0 12"};
    size_t at = 0;
    for (const std::string& call : m_device.calls)
        if (at < expected.size() && call == expected[at])
            ++at;
    EXPECT_EQ(at, expected.size()) << "stopped before: " << (at < expected.size() ? expected[at] : "");
    // An unknown light table draws unlit.
    EXPECT_EQ(m_device.getRenderState(RenderState::Lighting), 0u);
    // Depth testing is off again after the meshes, as sprites expect it.
    EXPECT_EQ(m_device.getRenderState(RenderState::DepthTest), 0u);
}

TEST_F(Batcher, OverlayListsStatisticsAfterAddedLines)
{
    cFakeTime time;
    sBatcherSetup setup;
    setup.showFps = true;
    setup.showTriangles = true;
    m_batcher->setSetup(setup);
    m_batcher->beginFrame();
    m_batcher->drawQuad(rectQuad(0, 0, 1, 1), nullptr, 0);
    m_batcher->addDebugText(L"hello");
    m_batcher->endFrame();
    // The added line comes first because the statistics are appended when the frame ends. Two
    // triangles are the single quad.
    EXPECT_EQ(m_batcher->getLastOverlayText(), L"hello\nFPS: 0\nPPS: 0\nTPS: 60\nTriangles: 2\n");
    // Ending the frame moves the text to getLastOverlayText and starts the text and the triangle
    // count afresh, so nothing carries over into the next frame.
    EXPECT_TRUE(m_batcher->getOverlayText().empty());
    EXPECT_EQ(m_batcher->getTriangles(), 0u);
}

TEST_F(Batcher, WireframeDrawsSpritesWithoutTextures)
{
    auto t = texture();
    m_batcher->setWireframe(true);
    // The state reaches the device at once, without waiting for a frame.
    EXPECT_EQ(m_device.getRenderState(RenderState::Wireframe), 1u);
    m_batcher->beginFrame();
    m_batcher->drawQuad(rectQuad(0, 0, 1, 1), t.get(), 0);
    m_device.clearCalls();
    m_batcher->endFrame();
    // The quad was given a texture, yet none may be bound while wireframe is on.
    EXPECT_EQ(m_device.count("texture 0 set"), 0u);
}

} // namespace

namespace {

TEST_F(Batcher, AFrameInASceneOpenedByTheOwnerLeavesTheSceneToIt)
{
    // With room for one quad, the second forces a flush, so the check covers the flush path as
    // well as the final draw.
    m_batcher->setSpriteReserve(1);
    m_device.clearCalls();
    // True says that the caller has already opened the scene, so the batcher must neither clear
    // nor begin or end one.
    m_batcher->beginFrame(true);
    m_batcher->drawQuad(rectQuad(0, 0, 1, 1), nullptr, 0);
    m_batcher->drawQuad(rectQuad(1, 0, 2, 1), nullptr, 0); // a flush in between
    m_batcher->drawFrame();
    EXPECT_EQ(m_device.count("drawIndexed"), 2u);
    EXPECT_EQ(m_device.count("clear"), 0u);
    EXPECT_EQ(m_device.count("beginScene"), 0u);
    EXPECT_EQ(m_device.count("endScene"), 0u);
    // The batcher's own frame is over after drawFrame, even though the device's scene is still
    // open.
    EXPECT_FALSE(m_batcher->isInFrame());
}

} // namespace

namespace {

TEST_F(Batcher, ChangingTheReserveInAFrameDrawsWhatItHasFirst)
{
    m_batcher->beginFrame();
    for (int i = 0; i < 3; ++i)
        m_batcher->drawQuad(rectQuad(0, 0, 1, 1), nullptr, 0);
    // Replacing the buffers would lose the three waiting quads, so they are drawn first: 12
    // vertices and 6 triangles in one call.
    m_batcher->setSpriteReserve(1);
    EXPECT_TRUE(m_batcher->getFrameVertices().empty());
    EXPECT_TRUE(m_device.called("drawIndexed list 0 12 0 6"));
    // The frame goes on after the change, and this quad starts again at vertex 0 in the new
    // buffer.
    m_batcher->drawQuad(rectQuad(0, 0, 1, 1), nullptr, 0);
    m_batcher->endFrame();
    EXPECT_TRUE(m_device.called("drawIndexed list 0 4 0 2"));
    m_device.clearCalls();
    m_batcher->onDeviceReset();
    // A reset recreates the buffer at the current reserve, not at the 64 of the fixture: 1 quad *
    // 4 vertices * 24 bytes = 96.
    EXPECT_EQ(m_device.count("createVertexBuffer 96 dynamic"), 1u);
}

} // namespace
