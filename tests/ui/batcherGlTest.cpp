// The engine's quad batcher drawing through the OpenGL device (needs a
// display: run under xvfb-run).
#include "uiFakes.h"

#include "cAnimation.h"
#include "cFileManager.h"
#include "cGraphics.h"
#include "cMeshControl.h"
#include "cQuadBatcher.h"
#include "cVertexShader.h"
#include "viewLists.h"
#include "iMesh.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace Engine;
using namespace platform;
using namespace uitest;

namespace {

// Gives the graphics a display backed by the hidden test window. It only remembers the client
// rectangle it is told and leaves the real window alone, and with a frame of zero width the window
// and client rectangles are the same. It does not own the window: the fixture destroys that after
// the graphics.
class cWindowDisplay final : public iDisplay {
public:
    explicit cWindowDisplay(SDL_Window* window) : m_window(window) {}
    ScreenRect getDesktop() override { return {0, 0, 1920, 1080}; }
    ScreenRect getWorkArea() override { return {0, 0, 1920, 1080}; }
    void getFrame(int& l, int& t, int& r, int& b) override { l = t = r = b = 0; }
    void setFullscreen(bool) override {}
    void placeClient(const ScreenRect& c) override { m_client = c; }
    ScreenRect getClientRect() override { return m_client; }
    ScreenRect getWindowRect() override { return m_client; }
    void show() override {}
    void* getNativeWindow() override { return m_window; }

private:
    SDL_Window* m_window;
    ScreenRect m_client;
};

// A mesh in device buffers made from vertices given in code.
class cGpuMesh final : public iMesh {
public:
    // Takes the vertices as a flat list of floats and the stride in bytes, which must match the
    // layout the format describes. With 24 floats and a stride of 24 bytes, 96 / 24 gives 4
    // vertices.
    cGpuMesh(iRenderDevice& device, uint32_t format, uint32_t stride, const std::vector<float>& vertices,
             const std::vector<uint16_t>& indices, size_t bones)
        : iMesh("gpu"), m_format(format), m_stride(stride), m_bones(bones)
    {
        const unsigned bytes = unsigned(vertices.size() * sizeof(float));
        m_vb = device.createVertexBuffer(bytes, false, Pool::Managed);
        std::memcpy(m_vb->lock(0, bytes), vertices.data(), bytes);
        m_vb->unlock();
        // The index buffer is created and locked by number of indices, the vertex buffer by bytes.
        // Only the copy needs bytes, two per index: 12 indices are 24 bytes and 4 triangles.
        m_ib = device.createIndexBuffer(unsigned(indices.size()), false, Pool::Managed);
        std::memcpy(m_ib->lock(0, unsigned(indices.size())), indices.data(), indices.size() * 2);
        m_ib->unlock();
        m_vertexCount = bytes / stride;
        m_triangles = uint32_t(indices.size() / 3);
    }
    const uint32_t& getVertexFormat() const override { return m_format; }
    iVertexBuffer* getVertexBuffer() const override { return m_vb.get(); }
    iIndexBuffer* getIndexBuffer() const override { return m_ib.get(); }
    uint32_t getTriangleCount() const override { return m_triangles; }
    uint32_t getVertexCount() const override { return m_vertexCount; }
    uint32_t getVertexSize() const override { return m_stride; }
    // A mesh made with 0 bones answers null, not an empty list, which is how it shows that it has
    // no skeleton.
    const std::vector<Matrix4>* getBoneMatrices() const override { return m_bones.empty() ? nullptr : &m_bones; }
    sSkinVertex* getSkinVertex(uint32_t) override { return nullptr; }

private:
    uint32_t m_format, m_stride;
    std::vector<Matrix4> m_bones;
    std::unique_ptr<iVertexBuffer> m_vb;
    std::unique_ptr<iIndexBuffer> m_ib;
    uint32_t m_vertexCount = 0, m_triangles = 0;
};

// A square of 20 units around the origin, drawn in both windings so that
// culling cannot hide it.
const std::vector<uint16_t> kSquareIndices = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};

// Bit 0 of i picks the side in x and bit 1 the side in y, so corner 1 is (10, -10) and corner 2 is
// (-10, 10), the order kSquareIndices counts on. Each vertex is six floats, the position and a
// normal along +z, which makes the stride of 24 bytes.
std::vector<float> plainSquare()
{
    std::vector<float> v;
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 10.f : -10.f, y = (i & 2) ? 10.f : -10.f;
        v.insert(v.end(), {x, y, 0, 0, 0, 1});
    }
    return v;
}

// The same corners with twelve floats each, a stride of 48 bytes. The weights 1, 0, 0 bind each
// vertex fully to its first bone.
std::vector<float> skinnedSquare()
{
    std::vector<float> v;
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 10.f : -10.f, y = (i & 2) ? 10.f : -10.f;
        // This works because a float 0 has only zero bytes. Another bone would need its number
        // packed into the bytes, not assigned as a float.
        float indices = 0; // bone 0 in all four index bytes
        v.insert(v.end(), {x, y, 0, 1, 0, 0, indices, 0, 0, 1, 0, 0});
    }
    return v;
}

// An animation with one track and a single key, so there is nothing to interpolate and the pose
// does not depend on the time asked for. The frame buffers inherited from cAnimation are sized
// here by hand and need one entry per track.
class cPoseAnimation final : public cAnimation {
public:
    explicit cPoseAnimation(const Matrix4& pose) : cAnimation("pose")
    {
        m_tracks.resize(1);
        sAnimKey key;
        key.matrix = pose;
        m_tracks[0].keys.push_back(key);
        m_current_frame.assign(1, Matrix4());
        m_composed.assign(1, false);
    }
};

// Each test gets its own hidden window, graphics, device and batcher, draws a frame and reads
// single pixels back. The device pointer is borrowed from m_graphics and is valid only as long as
// that lives.
class BatcherGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // SDL applies GL attributes when a window is created, so they have to be set before the
        // next line.
        prepareGLAttributes();
        m_window = SDL_CreateWindow("batcher test", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_graphics = std::make_unique<cGraphics>(std::make_unique<cWindowDisplay>(m_window), &createGLDevice);
        m_device = m_graphics->getDevice();
        ASSERT_NE(m_device, nullptr);
        m_setup = makeBatcherSetup(*m_graphics);
        m_batcher = std::make_unique<cQuadBatcher>(*m_device, m_setup, 256);
    }
    void TearDown() override
    {
        // The batcher refers to the device, the device belongs to the graphics, and the graphics
        // draw into the window, so they go in this order. This also runs when SetUp stopped early,
        // hence the check for a window.
        m_batcher.reset();
        m_graphics.reset();
        if (m_window)
            SDL_DestroyWindow(m_window);
    }
    // Reads one pixel as 0xAARRGGBB, with y counted downwards from the top.
    uint32_t pixel(int x, int y) { return m_device->readPixels({x, y, 1, 1}).at(0); }
    // Draws one mesh as a frame of its own. The setup is handed over each time, so a test can
    // change m_setup between two calls and see the effect. The info is passed by pointer and has
    // to stay alive until the frame ends.
    void drawMesh(const sMeshRenderInfo& info)
    {
        m_batcher->setSetup(m_setup);
        m_batcher->beginFrame();
        m_batcher->beginCustomBatch(&info, 0);
        m_batcher->endFrame();
    }

    SDL_Window* m_window = nullptr;
    std::unique_ptr<cGraphics> m_graphics;
    iRenderDevice* m_device = nullptr;
    sBatcherSetup m_setup;
    std::unique_ptr<cQuadBatcher> m_batcher;
};

// Corners go left to right, then top to bottom: 0 and 1 are the upper edge, 2 and 3 the lower one.
// A different order would twist the quad.
sQuad rectQuad(float x0, float y0, float x1, float y1, uint32_t colour)
{
    sQuad q;
    q.corner[0] = {x0, y0, colour};
    q.corner[1] = {x1, y0, colour};
    q.corner[2] = {x0, y1, colour};
    q.corner[3] = {x1, y1, colour};
    return q;
}

TEST_F(BatcherGL, AQuadCoversExactlyItsPixels)
{
    m_batcher->beginFrame();
    m_batcher->drawQuad(rectQuad(0, 0, 10, 10, 0xFFFF0000u), nullptr, 0);
    m_batcher->drawQuad(rectQuad(20, 0, 30, 10, 0xFF00FF00u), nullptr, RENDER_OPAQUE);
    m_batcher->endFrame();
    // The right and lower edges are exclusive: a quad from 0 to 10 fills pixels 0 to 9, and pixel
    // 10 stays black. A shift of half a pixel in the projection would show here.
    EXPECT_EQ(pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixel(9, 9), 0xFFFF0000u);
    EXPECT_EQ(pixel(10, 10), 0xFF000000u);
    EXPECT_EQ(pixel(10, 0), 0xFF000000u);
    EXPECT_EQ(pixel(25, 5), 0xFF00FF00u);
}

TEST_F(BatcherGL, AStencilMaskLimitsTheNextQuad)
{
    m_batcher->beginFrame();
    // The mask quad itself is drawn black on black.
    m_batcher->drawQuad(rectQuad(0, 0, 10, 10, 0xFF000000u), nullptr, RENDER_STENCIL_WRITE);
    // Larger than the mask, so only the stencil can keep it away from (15, 15). The white at (5,
    // 5) has to come from this quad, as the mask is black.
    m_batcher->drawQuad(rectQuad(0, 0, 20, 20, 0xFFFFFFFFu), nullptr, RENDER_STENCIL_TEST);
    m_batcher->endFrame();
    EXPECT_EQ(pixel(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(15, 15), 0xFF000000u);
}

TEST_F(BatcherGL, UnlitMeshIsDrawnWhereItsWorldMatrixPutsIt)
{
    cGpuMesh mesh(*m_device, 0x12, 24, plainSquare(), kSquareIndices, 0);
    sMeshRenderInfo info;
    info.mesh = &mesh;
    info.world = meshWorldMatrix(Vector2(100, 100), 0, Vector3(1, 1, 1), 0, 0);
    drawMesh(info);
    // Centred on (100, 100), the square spans 90 to 110. The samples stay about a pixel clear of
    // the edges, so rounding there cannot decide the result.
    EXPECT_EQ(pixel(91, 91), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(108, 108), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(111, 100), 0xFF000000u);
    EXPECT_EQ(pixel(100, 89), 0xFF000000u);
    // The sprite states are back after the mesh.
    EXPECT_EQ(m_device->getRenderState(RenderState::DepthTest), 0u);
    EXPECT_EQ(m_device->getRenderState(RenderState::Lighting), 0u);
}

TEST_F(BatcherGL, LitMeshTakesItsLightFromTheConfiguration)
{
    cGpuMesh mesh(*m_device, 0x12, 24, plainSquare(), kSquareIndices, 0);
    sLightConfig config;
    // Ambient is black here and in the mesh below, as are emissive and specular, so the
    // directional light is the only source of brightness.
    config.ambient = DXColor(0, 0, 0, 1);
    Light light;
    light.type = Light::Directional;
    light.diffuse[0] = light.diffuse[1] = light.diffuse[2] = light.diffuse[3] = 1;
    light.direction[2] = 1; // along +z: onto the flipped square's front
    config.lights.push_back(light);
    // The mesh picks its lights by index: lightTable 0 refers to this first entry.
    m_setup.lightConfigs = {config};
    sMeshRenderInfo info;
    info.mesh = &mesh;
    info.world = meshWorldMatrix(Vector2(100, 100), 0, Vector3(1, 1, 1), 0, 0);
    info.color = DXColor(1, 0, 0, 1);
    info.ambient = DXColor(0, 0, 0, 1);
    info.emissive = DXColor(0, 0, 0, 1);
    info.specular = DXColor(0, 0, 0, 1);
    info.lightingEnable = true;
    info.lightTable = 0;
    drawMesh(info);
    const uint32_t lit = pixel(100, 100);
    // White light on a red material gives nearly full red and almost no green. The bounds leave
    // room for rounding in the lighting.
    EXPECT_GE((lit >> 16) & 0xFF, 0xF0u) << std::hex << lit;
    EXPECT_LE((lit >> 8) & 0xFF, 0x10u) << std::hex << lit;

    // Changes the copy inside the setup; the local light was copied when it was added and no
    // longer matters. The light now comes from behind the lit side, so the red must vanish.
    m_setup.lightConfigs[0].lights[0].direction[2] = -1;
    drawMesh(info);
    const uint32_t dark = pixel(100, 100);
    EXPECT_LE((dark >> 16) & 0xFF, 0x10u) << std::hex << dark;
}

TEST_F(BatcherGL, SkinnedMeshIsDrawnInItsPose)
{
    cGpuMesh mesh(*m_device, 0x111C, 48, skinnedSquare(), kSquareIndices, 1);
    Matrix4 pose;
    // The bone moves the square by 40 before the world matrix places it, so it spans 130 to 150 in
    // x. The place it would have without the pose, (100, 100), has to stay black.
    pose.setTranslation(Vector3(40, 0, 0));
    cPoseAnimation animation(pose);
    sMeshRenderInfo info;
    info.mesh = &mesh;
    info.animation = &animation;
    info.animationTime = 0.5f;
    info.world = meshWorldMatrix(Vector2(100, 100), 0, Vector3(1, 1, 1), 0, 0);
    drawMesh(info);
    EXPECT_EQ(pixel(100, 100), 0xFF000000u);
    EXPECT_EQ(pixel(140, 100), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(131, 91), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(151, 100), 0xFF000000u);

    // Half way back to the bind pose.
    info.blendFrom.assign(1, Matrix4());
    // Half of the 40 units is 20, so the square spans 110 to 130. The pixel at x = 131, white in
    // the first frame, is now black, which also shows that the old frame was cleared.
    info.blendFactor = 0.5f;
    drawMesh(info);
    EXPECT_EQ(pixel(120, 100), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(111, 100), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(129, 100), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(109, 100), 0xFF000000u);
    EXPECT_EQ(pixel(131, 100), 0xFF000000u);
}

TEST_F(BatcherGL, QuadWithAVertexShaderUsesTheProgramAndItsConstants)
{
    // vs.1.1: m4x4 oPos, v0, c0; mov oD0, c4
    const uint32_t tokens[] = {0xFFFE0101u, 0x00000014u, 0xC00F0000u, 0x90E40000u, 0xA0E40000u,
                               0x00000001u, 0xD00F0000u, 0xA0E40004u, 0x0000FFFFu};
    // The process id keeps test runs going on at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qm-views-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "user");
    std::filesystem::create_directories(dir / "data" / "sys");
    {
        std::ofstream out(dir / "data" / "sys" / "constants.xml");
        out << R"(<constants><game app_directory="QuillViewsTest"/></constants>)";
    }
    {
        std::ofstream out(dir / "data" / "tint.vsh", std::ios::binary);
        out.write(reinterpret_cast<const char*>(tokens), sizeof tokens);
    }
    // Set before the file manager is created, so that user data lands in the temporary directory
    // and is removed with it, not left in the real home.
    setenv("XDG_DATA_HOME", (dir / "user").c_str(), 1);
    {
        // The inner block ends the shader first and the file manager after it, both before their
        // directory is deleted.
        cFileManager files(dir.wstring(), "pack");
        cShader shader("tint.vsh");
        ASSERT_NE(shader.getHandle(), 0u);
        const float green[4] = {0, 1, 0, 1};
        // One vector for register 4, the c4 that the program copies to the colour. The entry
        // points to the local array, which has to live until the frame is drawn.
        const tShaderConstants constants = {{4, green, 1}};
        // Its corners are red, so green pixels can only come from the program's constant.
        sQuad q = rectQuad(50, 50, 60, 60, 0xFFFF0000u);
        q.shader = &shader;
        q.constants = &constants;
        m_batcher->beginFrame();
        m_batcher->drawQuad(q, nullptr, 0);
        // A plain quad right after the shaded one: it must stay red, so neither the program nor
        // its constants may carry over.
        m_batcher->drawQuad(rectQuad(70, 50, 80, 60, 0xFFFF0000u), nullptr, 0);
        ASSERT_EQ(m_batcher->getBatches().size(), 1u);
        m_batcher->endFrame();
        EXPECT_EQ(pixel(50, 50), 0xFF00FF00u);
        EXPECT_EQ(pixel(59, 59), 0xFF00FF00u);
        EXPECT_EQ(pixel(60, 60), 0xFF000000u);
        EXPECT_EQ(pixel(75, 55), 0xFFFF0000u);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(BatcherGL, OverlayDrawsItsTextWithTheBitmapFont)
{
    m_setup.sysFontColor = 0xFFFFFF00u;
    // The batcher has to be given the setup again for the changed font colour to count.
    m_batcher->setSetup(m_setup);
    m_batcher->beginFrame();
    m_batcher->addDebugText(L"I");
    m_batcher->endFrame();
    // 'I' is ".###." on top, "..#.." below, at two pixels per font pixel.
    EXPECT_EQ(pixel(1, 1), 0xFF000000u);
    // Font column n covers pixels 2n and 2n + 1, so columns 1 to 3 of the top row fill x from 2 to
    // 7, and x = 1 and x = 9 fall on the empty columns beside them.
    EXPECT_EQ(pixel(3, 1), 0xFFFFFF00u);
    EXPECT_EQ(pixel(7, 1), 0xFFFFFF00u);
    EXPECT_EQ(pixel(9, 1), 0xFF000000u);
    // y = 5 is the third font row, where only column 2 is set: x = 3 is empty and x = 5 is filled.
    EXPECT_EQ(pixel(3, 5), 0xFF000000u);
    EXPECT_EQ(pixel(5, 5), 0xFFFFFF00u);
    EXPECT_EQ(pixel(11, 1), 0xFF000000u);
}

TEST_F(BatcherGL, ControlsAreDrawnInTheEnginesDefaultFrame)
{
    auto* back = new cTestControl(nullptr);
    back->load(parseXml(R"(<c Visible="1" position="200 200" size="10 4" color="FF0000FF" deep="1"/>)").get());
    auto* front = new cTestControl(nullptr);
    front->load(parseXml(R"(<c Visible="1" position="204 200" size="4 4" color="FFFF0000" deep="2"/>)").get());
    // Takes no arguments: the controls are found without being handed over, which is why both are
    // released at the end.
    drawViewFrame();
    // The position is the centre: the back control spans 195 to 205 in x and 198 to 202 in y, the
    // front one 202 to 206. They overlap at x = 203, and 206 is already outside both.
    EXPECT_EQ(pixel(195, 198), 0xFF0000FFu);
    EXPECT_EQ(pixel(201, 201), 0xFF0000FFu);
    EXPECT_EQ(pixel(203, 201), 0xFFFF0000u); // the deeper control lies on top
    EXPECT_EQ(pixel(206, 200), 0xFF000000u);
    release(back);
    release(front);
}

} // namespace
