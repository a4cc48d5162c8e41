#pragma once

#include "DXColor.h"
#include "Matrix4.h"
#include "cGraphics.h"
#include "cSingleton.h"
#include "sMeshRenderInfo.h"
#include "sQuad.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/renderDevice.h"
#include "platform/vertexShader.h"

namespace Engine {

class cTexture;
class cShader;

// The sprite vertex: position, packed ARGB colour, one texture coordinate.
struct sSpriteVertex {
    float x = 0, y = 0, z = 0;
    uint32_t color = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(sSpriteVertex) == 24);

// What the batcher takes from the graphics owner: the screen it draws on, the
// transforms, the default material, the light configurations and the debug
// overlay's switches.
struct sBatcherSetup {
    bool fullscreen = false;
    sScreenLayout layout;
    int backBufferWidth = 800, backBufferHeight = 600;
    int overlayWidth = 800, overlayHeight = 600; // the configured logical size
    Matrix4 screenMatrix;
    Matrix4 view;
    platform::Material material;
    std::vector<sLightConfig> lightConfigs;
    uint32_t backColor = 0xFF000000u;
    uint32_t sysFontColor = 0xFFFFFFFFu;
    bool showTriangles = false, showFps = false, showCursorPos = false;
    // The program the graphics owner made for a shader handle; without one
    // (or for handle 0) the batcher translates the shader's code itself.
    std::function<platform::iVertexProgram*(uint32_t handle)> programOfHandle;
};

// The setup of a live graphics owner (its screen, transforms and lights) with
// the overlay switches and colours read from the constants.
sBatcherSetup makeBatcherSetup(const cGraphics& graphics);

// The engine's own 2D drawing: textured, coloured quads and mesh batches
// collected between beginFrame and endFrame and drawn in order, each batch
// with the states its render flags name (see eRenderFlags), followed by the
// letterbox bars in fullscreen and the debug overlay.
//
// The sprite buffers hold `reserve` quads (at most kMaxSpriteReserve, since
// the indices are 16-bit); a frame with more quads draws what it has so far
// and starts the buffers again instead of writing past them.
class cQuadBatcher : public cSingleton<cQuadBatcher> {
public:
    static constexpr unsigned kMaxSpriteReserve = 16384;

    cQuadBatcher(platform::iRenderDevice& device, const sBatcherSetup& setup, unsigned spriteReserve);
    ~cQuadBatcher() override;

    void setSetup(const sBatcherSetup& setup) { m_setup = setup; }
    const sBatcherSetup& getSetup() const { return m_setup; }

    // Starts collecting a frame. With `sceneOpen` the caller has already
    // cleared the target and opened the scene, and closes it after drawFrame.
    void beginFrame(bool sceneOpen = false);
    // Clears the target, opens the scene, draws the frame and closes the scene.
    void endFrame();
    // Draws the frame into the open scene and leaves the scene open.
    void drawFrame();

    // Appends a quad; nothing outside a frame.
    void drawQuad(const sQuad& quad, const cTexture* texture, uint32_t flags);
    // An empty path draws without texture; otherwise the texture is taken from
    // the resource manager for this quad and given back once the frame is
    // drawn (given back at once, a texture nobody else holds would be
    // deleted before its quad is drawn).
    void drawQuadWithTexture(const sQuad& quad, const std::string& path, uint32_t flags);
    // Closes the open batch and opens a mesh batch; the record must stay alive
    // until the frame is drawn.
    void beginCustomBatch(const sMeshRenderInfo* record, uint32_t flags);
    // Appends the text and a line break to the overlay.
    void addDebugText(const std::wstring& text);
    void setWireframe(bool wireframe);
    unsigned getSpriteReserve() const { return m_spriteReserve; }
    // Clamped to 1..kMaxSpriteReserve; re-creates the sprite buffers (a frame
    // in progress draws what it has first).
    void setSpriteReserve(unsigned quads);
    // After the device was reset: the sprite buffers and the font texture are
    // made again, since a reset may drop default-pool objects.
    void onDeviceReset();

    // Introspection for tests and statistics.
    bool isInFrame() const { return m_inFrame; }
    const std::vector<sBatch>& getBatches() const { return m_batches; }
    const sBatch& getOpenBatch() const { return m_batch; }
    const std::vector<sSpriteVertex>& getFrameVertices() const { return m_vertices; }
    const std::vector<uint16_t>& getFrameIndices() const { return m_indices; }
    unsigned getTriangles() const { return m_triangles; }
    unsigned getFlushCount() const { return m_flushes; }
    const std::wstring& getOverlayText() const { return m_overlayText; }
    // The overlay text drawn by the last frame.
    const std::wstring& getLastOverlayText() const { return m_lastOverlayText; }
    float getFps() const { return m_fps; }
    // The sprite reserve of the settings (graphics/reserve_sprite_count), clamped.
    static unsigned clampSpriteReserve(unsigned quads);

private:
    void giveBackFrameTextures();
    void createBuffers();
    void openScene();
    void flushBatches();
    void uploadGeometry();
    void drawBatches();
    void drawBatch(const sBatch& batch);
    void drawMeshGeometry(const sMeshRenderInfo& mesh, bool full);
    void drawSpriteGeometry(const sBatch& batch);
    void applyFilters(uint32_t flags, bool sprite);
    void drawLetterbox();
    void drawOverlay();
    platform::iVertexProgram* programFor(const cShader* shader);
    Matrix4 projection() const;

    platform::iRenderDevice& m_device;
    sBatcherSetup m_setup;
    unsigned m_spriteReserve = 0;
    std::unique_ptr<platform::iVertexBuffer> m_spriteVertexBuffer;
    std::unique_ptr<platform::iIndexBuffer> m_spriteIndexBuffer;
    unsigned m_vertexCapacity = 0, m_indexCapacity = 0;
    std::vector<sSpriteVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<sBatch> m_batches;
    sBatch m_batch;
    unsigned m_triangles = 0;
    unsigned m_flushes = 0;
    bool m_inFrame = false;
    bool m_sceneOpen = false;
    bool m_wireframe = false;
    std::wstring m_overlayText;
    std::wstring m_lastOverlayText;
    std::vector<std::string> m_frameTextures; // paths taken by drawQuadWithTexture
    double m_fpsTime = 0;
    float m_fps = 0;
    unsigned m_fpsFrames = 0;
    Matrix4 m_savedProjection;
    std::unique_ptr<platform::iTexture> m_fontTexture;
    struct sProgram {
        std::vector<uint8_t> code;
        std::unique_ptr<platform::iVertexProgram> program;
    };
    std::vector<sProgram> m_programs;
};

} // namespace Engine
