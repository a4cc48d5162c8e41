#pragma once

#include "sGfxQuad.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/renderDevice.h"

namespace Engine {
struct Rect;
struct Vector2;
} // namespace Engine
class gfxDeveloperMode;

// The game's 2D renderer: every picture of the game is a textured, coloured
// quad batched here and drawn through the graphics owner's render device,
// one indexed draw per change of texture, blend pair or filter flag. It also
// keeps the virtual screen that anchors and layouts are measured against, the
// 2D camera (offset and zoom), clip rectangles through the stencil buffer and
// the frame statistics. One instance, created by getInstance and destroyed by
// the shell at shutdown.
//
// The renderer clears the back buffer (colour and stencil) to opaque black at
// the start of every frame, so no frame (a loading frame included) ever shows
// what a previous frame left.
class gfxRenderer {
public:
    // Layout of the renderer's own vertices.
    static constexpr uint32_t kVertexFormat = platform::vertex::kSprite;

    static gfxRenderer* getInstance();
    static void destroyInstance();
    static bool hasInstance();

    virtual ~gfxRenderer();
    gfxRenderer(const gfxRenderer&) = delete;
    gfxRenderer& operator=(const gfxRenderer&) = delete;

    gfxDeveloperMode* getDeveloperMode() { return m_developerMode.get(); }

    // Sizes the batch for maxQuads (at least 2) and sets the virtual screen
    // (a size of -1 keeps the current one). Always true.
    bool init(int maxQuads, int width, int height);
    bool beginFrame();
    void endFrame();
    void drawQuad(const sGfxQuad* quad);
    void flush();
    // One draw call with the current vertex format; `count` is the number of
    // indices (with indices) or of primitives (without).
    void drawPrimitives(platform::Primitive type, int count, int stride, const void* vertices,
                        const uint16_t* indices);
    void clear(float r, float g, float b, float a);
    // Null stops clipping. A rectangle (virtual-screen pixels) replaces the
    // previous one: drawing passes only inside the newest. The batch drawn
    // so far is flushed first, so it keeps the clip it was issued under.
    void setClipRect(const Engine::Rect* rect);
    void setTexture(Engine::cTexture* texture, int stage);
    void setBlendFunc(int source, int destination);
    void setAlphaBlend(bool enable);
    // Linear filtering, or nearest (`enable` false) for a batch whose quads
    // all show their texture 1:1 on whole pixels: the same texels, without
    // blending four of them at every pixel. The quads' filter flag only
    // separates batches.
    void setFilter(bool enable, int stage = 0);
    // Plain drawing: every quad whole and blended, particles in the order
    // their emitters issue them, as the frame was drawn before pictures were
    // cut to their pixels. The reference that pixel comparisons hold the
    // optimised frame against.
    void setPlainDrawing(bool plain) { m_plainDrawing = plain; }
    bool isPlainDrawing() const { return m_plainDrawing; }
    // Nearest filtering for batches drawn 1:1 (on by default). It changes
    // the picture by design: a sprite's rectangle is inset by half a texel,
    // so a 1:1 quad filtered linearly blends up to half of the neighbouring
    // texel into its pixels; filtered nearest it shows its texels as they are.
    void setNearestOneToOne(bool nearest) { m_nearestOneToOne = nearest; }
    bool isNearestOneToOne() const { return m_nearestOneToOne; }
    void setVertexFormat(uint32_t layout) { m_vertexFormat = layout; }
    // Another drawer (the particle adapter) set texture, blend pair or vertex
    // layout straight on the device: the next batch sets its own again.
    void forgetDeviceStates();
    // Flushes whatever another drawer (the particle kit) holds pending; called
    // before each quad and before a projection change so the picture keeps
    // the order things were issued in.
    using tForeignFlush = void (*)();
    void setForeignFlush(tForeignFlush flush) { m_foreignFlush = flush; }

    void setViewOffset(float x, float y);
    void getViewOffset(float* x, float* y) const;
    void setZoom(float zoom) { m_zoom = zoom; }
    float getZoom() const { return m_zoom; }
    // Turns a changed camera into the projection (nothing when unchanged).
    void applyView();
    void setOrtho(const Engine::Vector2* topLeft, const Engine::Vector2* bottomRight);

    float getFps() const { return m_fps; }
    int getQuadsDrawn() const { return m_quadsDrawn; }
    int getTextureChanges() const { return m_textureChanges; }
    int getDrawCalls() const { return m_drawCalls; }
    int getVertexCapacity() const { return m_vertexCapacity; }
    platform::iRenderDevice* getDevice() const { return m_device; }

    // The virtual screen every layout is measured against.
    static int s_screenWidth;
    static int s_screenHeight;
    // True for exactly one frame after the virtual screen size changed.
    static bool s_screenChanged;
    // The stencil value of the next clip rectangle (1..254).
    static uint8_t s_stencilRef;

private:
    gfxRenderer();
    // Takes the graphics owner's current device; a new device starts with
    // forgotten caches and gets the fixed state again.
    void attachDevice();
    void applyFixedState();

    Engine::cTexture* m_cachedTexture[2] = {nullptr, nullptr};
    bool m_textureKnown[2] = {true, true};
    int m_cachedSrcBlend = -1, m_cachedDstBlend = -1;
    uint32_t m_vertexFormat = 0;
    uint32_t m_lastVertexFormat = 0;
    bool m_cachedAlphaBlend = false;
    bool m_cacheValid = false;

    // Whether the quad shows its texture 1:1 on whole back-buffer pixels.
    bool isDrawnOneToOne(const sGfxQuad& quad) const;

    Engine::cTexture* m_batchTexture = nullptr;
    int m_batchSrcBlend = -1, m_batchDstBlend = -1;
    bool m_batchFilter = false;
    bool m_batchOpaque = false;
    bool m_batchNearest = false;
    bool m_plainDrawing = false;
    bool m_nearestOneToOne = true;
    // Virtual-screen units to back-buffer pixels under the applied camera.
    float m_pixelScaleX = 1, m_pixelScaleY = 1;

    bool m_viewApplied = false;
    float m_appliedX = 0, m_appliedY = 0, m_appliedZoom = 0;
    int m_appliedWidth = 0, m_appliedHeight = 0;
    float m_viewX = 0, m_viewY = 0;
    float m_zoom = 1.0f;

    std::vector<sGfxVertex> m_vertices;
    int m_vertexCount = 0;
    int m_vertexCapacity = 0;
    platform::iRenderDevice* m_device = nullptr;
    std::vector<uint16_t> m_indices;
    int m_indexCount = 0;
    int m_indexCapacity = 0;

    std::unique_ptr<gfxDeveloperMode> m_developerMode;
    int m_frameCounter = 0;
    double m_statisticsTime = 0;
    float m_fps = 21.0f;
    int m_quadsDrawn = 0, m_textureChanges = 0, m_drawCalls = 0;
    bool m_inScene = false;
    tForeignFlush m_foreignFlush = nullptr;
};
