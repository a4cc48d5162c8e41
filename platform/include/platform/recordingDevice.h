#pragma once

#include "platform/renderDevice.h"

#include <string>
#include <vector>

namespace platform {

struct sDrawGeometry;

// A render device that draws nothing and writes down what it is asked, for
// tests of state logic. Textures live in memory; the knobs below make it
// behave like awkward hardware (rounded texture sizes, padded rows, refusals,
// lost devices).
class cRecordingDevice final : public iRenderDevice {
public:
    cRecordingDevice();
    ~cRecordingDevice() override;
    cRecordingDevice(const cRecordingDevice&) = delete;
    cRecordingDevice& operator=(const cRecordingDevice&) = delete;

    // One line per call that reached the device, e.g. "state AlphaRef 136",
    // "stage 1 ColorOp 4", "clear 4 0xff000000 0 0 rect 1 2 3 4", "present".
    // Setting a state to its current value writes nothing.
    std::vector<std::string> calls;
    void clearCalls() { calls.clear(); }
    bool called(const std::string& line) const;
    size_t count(const std::string& prefix) const;

    // Knobs.
    bool roundTexturesToPowerOfTwo = false;
    unsigned texturePitchPadding = 0;   // bytes added to every locked row
    bool refuseTextures = false;
    DeviceStatus presentAnswer = DeviceStatus::Ok;
    DeviceStatus statusAnswer = DeviceStatus::Ok;
    int resetsToRefuse = 0;             // the next n resets fail
    unsigned liveTextures() const { return *m_liveTextures; }
    unsigned resetCount = 0;

    std::unique_ptr<iTexture> createTexture(unsigned width, unsigned height, PixelFormat format, Pool pool) override;
    std::unique_ptr<iTexture> createTexture(unsigned width, unsigned height, PixelFormat format,
                                            const void* pixels) override;
    std::unique_ptr<iVertexBuffer> createVertexBuffer(unsigned bytes, bool dynamic, Pool pool) override;
    std::unique_ptr<iIndexBuffer> createIndexBuffer(unsigned count, bool dynamic, Pool pool) override;
    void setRenderState(RenderState state, uint32_t value) override;
    uint32_t getRenderState(RenderState state) const override;
    void setStageState(unsigned stage, StageState state, uint32_t value) override;
    uint32_t getStageState(unsigned stage, StageState state) const override;
    void setTexture(unsigned stage, iTexture* texture) override;
    iTexture* getTexture(unsigned stage) const override;
    void setTransform(Transform which, const float matrix[16]) override;
    void getTransform(Transform which, float matrix[16]) const override;
    void setWorldMatrix(unsigned index, const float matrix[16]) override;
    void setLight(unsigned index, const Light& light) override;
    void enableLight(unsigned index, bool enable) override;
    void setMaterial(const Material& material) override;
    void setVertexLayout(uint32_t layout) override;
    void setStreamSource(iVertexBuffer* buffer, unsigned stride) override;
    void setIndices(iIndexBuffer* buffer, unsigned baseVertex) override;
    void drawPrimitive(Primitive type, unsigned startVertex, unsigned primitiveCount) override;
    void drawIndexedPrimitive(Primitive type, unsigned minIndex, unsigned vertexCount, unsigned startIndex,
                              unsigned primitiveCount) override;
    void drawPrimitiveUP(Primitive type, unsigned primitiveCount, const void* vertices, unsigned stride) override;
    void drawIndexedPrimitiveUP(Primitive type, unsigned minIndex, unsigned vertexCount, unsigned primitiveCount,
                                const uint16_t* indices, const void* vertices, unsigned stride) override;
    void beginScene() override;
    void endScene() override;
    void clear(uint32_t flags, uint32_t argb, float depth, uint32_t stencil, const PixelRect* rect) override;
    DeviceStatus present() override;
    DeviceStatus testStatus() override;
    bool reset(const PresentParams& params) override;
    int getBackBufferWidth() const override { return m_params.width; }
    int getBackBufferHeight() const override { return m_params.height; }
    std::vector<uint32_t> readPixels(const PixelRect& rect) override;
    const DeviceStats& getStats() const override { return m_stats; }

    const PresentParams& getPresentParams() const { return m_params; }

private:
    void log(std::string line) { calls.push_back(std::move(line)); }
    // Counts the draw and the pixels its triangles cover.
    void countDraw(const sDrawGeometry& geometry);

    uint32_t m_rs[unsigned(RenderState::Count)];
    uint32_t m_ss[kStageCount][unsigned(StageState::Count)];
    iTexture* m_textures[kStageCount] = {};
    const iTexture* m_lastDrawnTexture = nullptr;
    uint32_t m_layout = vertex::kSprite;
    iVertexBuffer* m_stream = nullptr;
    unsigned m_stride = 0;
    iIndexBuffer* m_indices = nullptr;
    unsigned m_baseVertex = 0;
    float m_transforms[3][16];
    PresentParams m_params;
    DeviceStats m_stats;
    std::shared_ptr<unsigned> m_liveTextures; // shared with the textures, which may outlive the device
};

const char* renderStateName(RenderState state);
const char* stageStateName(StageState state);

} // namespace platform
