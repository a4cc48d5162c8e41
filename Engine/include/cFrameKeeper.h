#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/renderDevice.h"

namespace Engine {

// A render device in front of the real one that lets a frame which repeats
// the last shown frame cost no shading: while keeping, every call of a frame
// is written down (states, clears, draws with copies of their vertices)
// and reaches the device only at present, and a frame written down exactly as
// the one on screen, from the same states, over unchanged textures and
// buffers, is neither drawn nor shown: the window keeps showing it.
//
// Why a repeat shows the same picture: every state call sets a value, so a
// frame's calls replayed from the states they left end in those states again;
// the frame's starting states are part of what is compared; a texture or
// buffer written or freed, a reset, a read of pixels, the window shown again
// (invalidate) or drawing past this device (drawDirectly) make the next
// present draw and show.
//
// Textures and buffers it hands out are its own wrappers around the device's;
// every object drawn with must come from it. Without keeping (the default)
// every call goes straight through.
class cFrameKeeper final : public platform::iRenderDevice {
public:
    explicit cFrameKeeper(std::unique_ptr<platform::iRenderDevice> device);
    ~cFrameKeeper() override;
    cFrameKeeper(const cFrameKeeper&) = delete;
    cFrameKeeper& operator=(const cFrameKeeper&) = delete;

    void setKeeping(bool keep);
    bool isKeeping() const { return m_keeping; }
    // The next present draws and shows its frame whatever it holds (the
    // window was uncovered, resized or shown again).
    void invalidate() { m_mustShow = true; }
    // Someone is about to draw past this device (a vertex program bound on
    // the context): what is kept goes to the device now, and the rest of
    // the frame goes straight through and is shown.
    void drawDirectly();
    // Presents in a row that showed nothing new, and over the whole run.
    unsigned getUnchangedStreak() const { return m_unchangedStreak; }
    unsigned getFramesKept() const { return m_framesKept; }
    platform::iRenderDevice& getDevice() { return *m_device; }

    // Textures, buffers and their writes report here (through a link that
    // outlives this device).
    void onContentChanged();

    std::unique_ptr<platform::iTexture> createTexture(unsigned width, unsigned height, platform::PixelFormat format,
                                                      platform::Pool pool) override;
    std::unique_ptr<platform::iTexture> createTexture(unsigned width, unsigned height, platform::PixelFormat format,
                                                      const void* pixels) override;
    std::unique_ptr<platform::iVertexBuffer> createVertexBuffer(unsigned bytes, bool dynamic,
                                                                platform::Pool pool) override;
    std::unique_ptr<platform::iIndexBuffer> createIndexBuffer(unsigned count, bool dynamic,
                                                              platform::Pool pool) override;
    void setRenderState(platform::RenderState state, uint32_t value) override;
    uint32_t getRenderState(platform::RenderState state) const override;
    void setStageState(unsigned stage, platform::StageState state, uint32_t value) override;
    uint32_t getStageState(unsigned stage, platform::StageState state) const override;
    void setTexture(unsigned stage, platform::iTexture* texture) override;
    platform::iTexture* getTexture(unsigned stage) const override;
    void setTransform(platform::Transform which, const float matrix[16]) override;
    void getTransform(platform::Transform which, float matrix[16]) const override;
    void setWorldMatrix(unsigned index, const float matrix[16]) override;
    void setLight(unsigned index, const platform::Light& light) override;
    void enableLight(unsigned index, bool enable) override;
    void setMaterial(const platform::Material& material) override;
    void setVertexLayout(uint32_t layout) override;
    void setStreamSource(platform::iVertexBuffer* buffer, unsigned stride) override;
    void setIndices(platform::iIndexBuffer* buffer, unsigned baseVertex) override;
    void drawPrimitive(platform::Primitive type, unsigned startVertex, unsigned primitiveCount) override;
    void drawIndexedPrimitive(platform::Primitive type, unsigned minIndex, unsigned vertexCount,
                              unsigned startIndex, unsigned primitiveCount) override;
    void drawPrimitiveUP(platform::Primitive type, unsigned primitiveCount, const void* vertices,
                         unsigned stride) override;
    void drawIndexedPrimitiveUP(platform::Primitive type, unsigned minIndex, unsigned vertexCount,
                                unsigned primitiveCount, const uint16_t* indices, const void* vertices,
                                unsigned stride) override;
    void beginScene() override;
    void endScene() override;
    void clear(uint32_t flags, uint32_t argb, float depth, uint32_t stencil,
               const platform::PixelRect* rect = nullptr) override;
    platform::DeviceStatus present() override;
    platform::DeviceStatus testStatus() override;
    bool reset(const platform::PresentParams& params) override;
    int getBackBufferWidth() const override;
    int getBackBufferHeight() const override;
    std::vector<uint32_t> readPixels(const platform::PixelRect& rect) override;
    const platform::DeviceStats& getStats() const override;

    struct sLink;

private:
    enum class eCall : uint8_t;
    // Writes the call down while keeping, else makes it on the device.
    bool recording() const { return m_keeping && !m_direct; }
    void begin(eCall call);
    void put(const void* data, size_t bytes);
    template <class T> void put(const T& value) { put(&value, sizeof value); }
    // An array read back in place: starts at an aligned offset.
    void putBlock(const void* data, size_t bytes);
    // Makes the calls written down since the last replay on the device.
    void replay();
    void startFrame();

    std::unique_ptr<platform::iRenderDevice> m_device;
    std::shared_ptr<sLink> m_link;
    bool m_keeping = false;
    bool m_direct = false;
    bool m_mustShow = true;
    bool m_haveShown = false;
    unsigned m_unchangedStreak = 0;
    unsigned m_framesKept = 0;

    // Lights whose states are followed; a frame that sets another is shown.
    static constexpr unsigned kLights = 8;
    // The states as the callers left them (what the getters answer), kept
    // here because the device lags behind while a frame is written down.
    struct sStates {
        uint32_t render[unsigned(platform::RenderState::Count)] = {};
        uint32_t stage[platform::kStageCount][unsigned(platform::StageState::Count)] = {};
        platform::iTexture* textures[platform::kStageCount] = {};
        float transforms[3][16] = {};
        float world[platform::kWorldMatrixCount][16] = {};
        platform::Light lights[kLights] = {};
        uint32_t lightOn[kLights] = {};
        platform::Material material;
        uint32_t layout = 0;
        platform::iVertexBuffer* stream = nullptr;
        unsigned stride = 0;
        platform::iIndexBuffer* indices = nullptr;
        unsigned baseVertex = 0;
    } m_states;

    std::vector<uint8_t> m_frame;
    std::vector<uint8_t> m_shown;
    size_t m_replayed = 0;
};

} // namespace Engine
