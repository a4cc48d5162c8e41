/*
 * Lets a test feed files in as text, read back what was logged and make buffer creation fail on
 * demand. putText fills the file map, cLogLines takes over the global log sink for its lifetime,
 * and cRefusingDevice passes calls on to a recording device it owns. That device keeps all the
 * state, so what is set through the wrapper can be read back from either. The two flags are the
 * wrapper's only addition, and they affect nothing but the creation of buffers.
 */
#pragma once

// Shared pieces of the particle tests: an in-memory file manager with a
// catalogue and effects, a log reader, and a device that can refuse buffers.

#include "log.h"
#include "platform/recordingDevice.h"
#include "support/memoryFileManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace particletest {

// Stores the characters as they are, with no terminating zero, and replaces a file already at that
// path. A test can therefore change a file's text by putting it again.
inline void putText(testsupport::cMemoryFileManager& files, const std::string& path, const std::string& text)
{
    files.files[path] = std::vector<uint8_t>(text.begin(), text.end());
}

// Collects log lines while alive.
class cLogLines {
public:
    cLogLines()
    {
        // The sink captures this, so the object must stay where it is while it lives. Lines go
        // into this object and are not passed on to the previous sink.
        m_previous = Engine::setLogSink([this](std::string_view, std::string_view line) {
            lines.emplace_back(line);
        });
    }
    // Puts back the sink found at construction. Nested collectors therefore have to end in reverse
    // order, or an outer one would be restored after its death.
    ~cLogLines() { Engine::setLogSink(m_previous); }
    // Matches the text anywhere in a line, with case counting. An empty part is found in every
    // line, so it only tells whether anything was logged.
    bool has(const std::string& part) const
    {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Counts lines, not occurrences: a line that has the part twice adds 1.
    size_t count(const std::string& part) const
    {
        size_t n = 0;
        for (const auto& l : lines)
            n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;

private:
    Engine::LogSink m_previous;
};

// The recording device, with buffers it can refuse.
class cRefusingDevice final : public platform::iRenderDevice {
public:
    // Public, so a test can look at what was recorded without going through the interface.
    platform::cRecordingDevice inner;
    // Looked up on each creation call, so a test can let some buffers through and refuse later
    // ones. Buffers already made are not affected.
    bool refuseIndexBuffers = false;
    bool refuseVertexBuffers = false;

    // Textures are never refused, so a failure under test comes from the buffers alone.
    std::unique_ptr<platform::iTexture> createTexture(unsigned w, unsigned h, platform::PixelFormat f,
                                                      platform::Pool p) override
    {
        return inner.createTexture(w, h, f, p);
    }
    std::unique_ptr<platform::iTexture> createTexture(unsigned w, unsigned h, platform::PixelFormat f,
                                                      const void* pixels) override
    {
        return inner.createTexture(w, h, f, pixels);
    }
    // A refusal returns null without calling the inner device, so the attempt leaves no trace in
    // its recording.
    std::unique_ptr<platform::iVertexBuffer> createVertexBuffer(unsigned bytes, bool dynamic,
                                                                platform::Pool pool) override
    {
        return refuseVertexBuffers ? nullptr : inner.createVertexBuffer(bytes, dynamic, pool);
    }
    // Has a flag of its own, so a test can let the vertex buffer succeed and the index buffer
    // fail, leaving the caller with half a pair to clean up.
    std::unique_ptr<platform::iIndexBuffer> createIndexBuffer(unsigned count, bool dynamic,
                                                              platform::Pool pool) override
    {
        return refuseIndexBuffers ? nullptr : inner.createIndexBuffer(count, dynamic, pool);
    }
    void setRenderState(platform::RenderState s, uint32_t v) override { inner.setRenderState(s, v); }
    uint32_t getRenderState(platform::RenderState s) const override { return inner.getRenderState(s); }
    void setStageState(unsigned st, platform::StageState s, uint32_t v) override { inner.setStageState(st, s, v); }
    uint32_t getStageState(unsigned st, platform::StageState s) const override { return inner.getStageState(st, s); }
    void setTexture(unsigned stage, platform::iTexture* t) override { inner.setTexture(stage, t); }
    platform::iTexture* getTexture(unsigned stage) const override { return inner.getTexture(stage); }
    void setTransform(platform::Transform w, const float m[16]) override { inner.setTransform(w, m); }
    void getTransform(platform::Transform w, float m[16]) const override { inner.getTransform(w, m); }
    void setWorldMatrix(unsigned i, const float m[16]) override { inner.setWorldMatrix(i, m); }
    void setLight(unsigned i, const platform::Light& l) override { inner.setLight(i, l); }
    void enableLight(unsigned i, bool e) override { inner.enableLight(i, e); }
    void setMaterial(const platform::Material& m) override { inner.setMaterial(m); }
    void setVertexLayout(uint32_t l) override { inner.setVertexLayout(l); }
    // Buffers and textures are the inner device's own objects, not wrapped ones, so they can be
    // handed on as they are.
    void setStreamSource(platform::iVertexBuffer* b, unsigned s) override { inner.setStreamSource(b, s); }
    void setIndices(platform::iIndexBuffer* b, unsigned base) override { inner.setIndices(b, base); }
    void drawPrimitive(platform::Primitive t, unsigned s, unsigned c) override { inner.drawPrimitive(t, s, c); }
    void drawIndexedPrimitive(platform::Primitive t, unsigned mi, unsigned vc, unsigned si, unsigned pc) override
    {
        inner.drawIndexedPrimitive(t, mi, vc, si, pc);
    }
    void drawPrimitiveUP(platform::Primitive t, unsigned c, const void* v, unsigned s) override
    {
        inner.drawPrimitiveUP(t, c, v, s);
    }
    void drawIndexedPrimitiveUP(platform::Primitive t, unsigned mi, unsigned vc, unsigned pc, const uint16_t* i,
                                const void* v, unsigned s) override
    {
        inner.drawIndexedPrimitiveUP(t, mi, vc, pc, i, v, s);
    }
    void beginScene() override { inner.beginScene(); }
    void endScene() override { inner.endScene(); }
    void clear(uint32_t f, uint32_t c, float d, uint32_t s, const platform::PixelRect* r) override
    {
        inner.clear(f, c, d, s, r);
    }
    // Both status answers are the inner device's, so a lost device is acted out there and not
    // here.
    platform::DeviceStatus present() override { return inner.present(); }
    platform::DeviceStatus testStatus() override { return inner.testStatus(); }
    // Resets the inner device only. The refusal flags keep their values, so buffers can still be
    // refused when they are made again after a reset.
    bool reset(const platform::PresentParams& p) override { return inner.reset(p); }
    int getBackBufferWidth() const override { return inner.getBackBufferWidth(); }
    int getBackBufferHeight() const override { return inner.getBackBufferHeight(); }
    std::vector<uint32_t> readPixels(const platform::PixelRect& r) override { return inner.readPixels(r); }
    // Refers to the inner device's statistics, so the reference is good only as long as this
    // object lives.
    const platform::DeviceStats& getStats() const override { return inner.getStats(); }
};

} // namespace particletest
