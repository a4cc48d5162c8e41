/*
 * Implements a rendering device that draws nothing: it writes calls to a text log, keeps state in
 * plain arrays and backs textures and buffers with ordinary memory. Render and stage state and
 * texture setters drop redundant values before logging, so the log shows real changes there. Draw
 * calls check their vertex and index ranges where the buffer sizes are known, then pass a geometry
 * description to one counting routine that updates the statistics from the current layout,
 * transforms and bound texture. Answers for present, status and reset come from fields that can be
 * set beforehand, which lets a caller play through device loss.
 */
#include "platform/recordingDevice.h"

#include "drawCoverage.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// The attribute makes the compiler check the arguments against the format string, which a plain
// variadic function would not get.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...)
{
    // Longer text is cut at 255 characters; vsnprintf still terminates it.
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

class cRecordedTexture final : public iTexture {
public:
    // The pitch is the row size plus padding: 5 pixels of 4 bytes with 12 bytes of padding give
    // 32. Padding exposes code that assumes rows are packed tightly.
    cRecordedTexture(std::shared_ptr<unsigned> live, unsigned w, unsigned h, PixelFormat f, unsigned padding)
        : m_live(std::move(live)), m_width(w), m_height(h), m_format(f),
          m_pitch(w * bytesPerPixel(f) + padding), m_pixels(size_t(m_pitch) * h)
    {
        ++*m_live;
    }
    ~cRecordedTexture() override { --*m_live; }
    unsigned getWidth() const override { return m_width; }
    unsigned getHeight() const override { return m_height; }
    PixelFormat getFormat() const override { return m_format; }
    uint8_t* lock(unsigned& pitch, bool) override
    {
        // A second lock before unlock gets null and leaves pitch untouched.
        if (m_locked)
            return nullptr;
        m_locked = true;
        pitch = m_pitch;
        return m_pixels.data();
    }
    void unlock() override { m_locked = false; }

private:
    // Shared with the device, so the destructor can still lower the count if the texture outlives
    // the device.
    std::shared_ptr<unsigned> m_live;
    unsigned m_width, m_height;
    PixelFormat m_format;
    // Must stay declared before m_pixels, whose size is computed from it during construction.
    unsigned m_pitch;
    std::vector<uint8_t> m_pixels;
    bool m_locked = false;
};

class cRecordedVertexBuffer final : public iVertexBuffer {
public:
    explicit cRecordedVertexBuffer(unsigned bytes) : m_data(bytes) {}
    unsigned getSize() const override { return unsigned(m_data.size()); }
    void* lock(unsigned offset, unsigned size) override
    {
        // Testing the offset first keeps the subtraction from wrapping. In a 100-byte buffer,
        // offset 90 with size 20 fails because only 10 bytes remain; offset 100 with size 0
        // passes.
        if (offset > m_data.size() || size > m_data.size() - offset)
            return nullptr;
        return m_data.data() + offset;
    }
    void unlock() override {}
    const uint8_t* data() const { return m_data.data(); }

private:
    std::vector<uint8_t> m_data;
};

class cRecordedIndexBuffer final : public iIndexBuffer {
public:
    explicit cRecordedIndexBuffer(unsigned count) : m_data(count) {}
    unsigned getCount() const override { return unsigned(m_data.size()); }
    uint16_t* lock(unsigned first, unsigned count) override
    {
        // Same check as for vertex buffers, but counted in indices rather than bytes.
        if (first > m_data.size() || count > m_data.size() - first)
            return nullptr;
        return m_data.data() + first;
    }
    void unlock() override {}
    const uint16_t* data() const { return m_data.data(); }

private:
    std::vector<uint16_t> m_data;
};

// Gives the smallest power of two not below v: 5 becomes 8, 64 stays 64, and 0 becomes 1.
unsigned roundUp(unsigned v)
{
    unsigned p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

const char* primitiveName(Primitive p)
{
    switch (p) {
    case Primitive::TriangleStrip: return "strip";
    case Primitive::TriangleFan: return "fan";
    default: return "list";
    }
}

} // namespace

const char* renderStateName(RenderState s)
{
    static const char* names[] = {"AlphaBlend", "SrcBlend", "DestBlend", "AlphaTest", "AlphaFunc", "AlphaRef",
                                  "Cull", "DepthTest", "DepthWrite", "DepthFunc", "ColorWriteMask", "Stencil",
                                  "StencilFunc", "StencilRef", "StencilMask", "StencilWriteMask", "StencilFail",
                                  "StencilDepthFail", "StencilPass", "Lighting", "Ambient", "ConstantColor",
                                  "Wireframe", "VertexBlend"};
    // Catches a state added without a name, but not a changed order; the names must follow the
    // enum's order by hand.
    static_assert(sizeof names / sizeof names[0] == unsigned(RenderState::Count));
    return unsigned(s) < unsigned(RenderState::Count) ? names[unsigned(s)] : "?";
}

const char* stageStateName(StageState s)
{
    static const char* names[] = {"ColorOp", "AlphaOp", "MinFilter", "MagFilter", "AddressU", "AddressV"};
    static_assert(sizeof names / sizeof names[0] == unsigned(StageState::Count));
    return unsigned(s) < unsigned(StageState::Count) ? names[unsigned(s)] : "?";
}

// Fills the arrays directly instead of through the setters, so a new device has no log lines or
// state changes from its defaults. Setting a state to its default afterwards is therefore
// redundant and goes unlogged.
cRecordingDevice::cRecordingDevice() : m_liveTextures(std::make_shared<unsigned>(0))
{
    for (unsigned i = 0; i < unsigned(RenderState::Count); ++i)
        m_rs[i] = defaultRenderState(RenderState(i));
    for (unsigned s = 0; s < kStageCount; ++s)
        for (unsigned i = 0; i < unsigned(StageState::Count); ++i)
            m_ss[s][i] = defaultStageState(s, StageState(i));
    for (auto& m : m_transforms) {
        std::memset(m, 0, sizeof m);
        // The diagonal of a 4x4 matrix, making each transform the identity.
        m[0] = m[5] = m[10] = m[15] = 1;
    }
}

cRecordingDevice::~cRecordingDevice() = default;

bool cRecordingDevice::called(const std::string& line) const
{
    for (const auto& c : calls)
        if (c == line)
            return true;
    return false;
}

// Counts by prefix, so "draw" also matches drawIndexed and drawUP lines, while "draw " with the
// trailing space matches only drawPrimitive. An empty prefix counts every entry.
size_t cRecordingDevice::count(const std::string& prefix) const
{
    size_t n = 0;
    for (const auto& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0)
            ++n;
    return n;
}

std::unique_ptr<iTexture> cRecordingDevice::createTexture(unsigned w, unsigned h, PixelFormat f, Pool pool)
{
    // Logged before any refusal and before rounding, so the line shows the size asked for: a 5x3
    // request may return an 8x4 texture but still reads 5 3.
    log(format("createTexture %u %u %u %s", w, h, unsigned(f), pool == Pool::Default ? "default" : "managed"));
    if (refuseTextures || w == 0 || h == 0)
        return nullptr;
    if (roundTexturesToPowerOfTwo) {
        w = roundUp(w);
        h = roundUp(h);
    }
    return std::make_unique<cRecordedTexture>(m_liveTextures, w, h, f, texturePitchPadding);
}

std::unique_ptr<iTexture> cRecordingDevice::createTexture(unsigned w, unsigned h, PixelFormat f, const void* pixels)
{
    // Going through the other overload gives the same log line, refusals and rounding.
    auto t = createTexture(w, h, f, Pool::Managed);
    if (t && pixels) {
        unsigned pitch = 0;
        uint8_t* dst = t->lock(pitch, false);
        const size_t row = size_t(w) * bytesPerPixel(f);
        // Source rows are tightly packed while the texture's rows are pitch bytes apart, so each
        // is copied separately. Rounding or padding leaves the rest of the texture at zero.
        for (unsigned y = 0; y < h; ++y)
            std::memcpy(dst + size_t(y) * pitch, static_cast<const uint8_t*>(pixels) + y * row, row);
        t->unlock();
    }
    return t;
}

std::unique_ptr<iVertexBuffer> cRecordingDevice::createVertexBuffer(unsigned bytes, bool dynamic, Pool)
{
    log(format("createVertexBuffer %u%s", bytes, dynamic ? " dynamic" : ""));
    return std::make_unique<cRecordedVertexBuffer>(bytes);
}

std::unique_ptr<iIndexBuffer> cRecordingDevice::createIndexBuffer(unsigned count, bool dynamic, Pool)
{
    log(format("createIndexBuffer %u%s", count, dynamic ? " dynamic" : ""));
    return std::make_unique<cRecordedIndexBuffer>(count);
}

void cRecordingDevice::setRenderState(RenderState s, uint32_t v)
{
    // Out-of-range states and unchanged values leave neither a log line nor a count.
    if (unsigned(s) >= unsigned(RenderState::Count) || m_rs[unsigned(s)] == v)
        return;
    m_rs[unsigned(s)] = v;
    ++m_stats.stateChanges;
    log(format("state %s %u", renderStateName(s), v));
}

uint32_t cRecordingDevice::getRenderState(RenderState s) const
{
    return unsigned(s) < unsigned(RenderState::Count) ? m_rs[unsigned(s)] : 0;
}

void cRecordingDevice::setStageState(unsigned stage, StageState s, uint32_t v)
{
    if (stage >= kStageCount || unsigned(s) >= unsigned(StageState::Count) || m_ss[stage][unsigned(s)] == v)
        return;
    m_ss[stage][unsigned(s)] = v;
    ++m_stats.stateChanges;
    log(format("stage %u %s %u", stage, stageStateName(s), v));
}

uint32_t cRecordingDevice::getStageState(unsigned stage, StageState s) const
{
    return stage < kStageCount && unsigned(s) < unsigned(StageState::Count) ? m_ss[stage][unsigned(s)] : 0;
}

void cRecordingDevice::setTexture(unsigned stage, iTexture* t)
{
    // Compares pointers, not contents; null unbinds the stage. The change is counted here, whereas
    // textureBinds waits for a draw.
    if (stage >= kStageCount || m_textures[stage] == t)
        return;
    m_textures[stage] = t;
    ++m_stats.textureChanges;
    log(format("texture %u %s", stage, t ? "set" : "none"));
}

iTexture* cRecordingDevice::getTexture(unsigned stage) const { return stage < kStageCount ? m_textures[stage] : nullptr; }

void cRecordingDevice::setTransform(Transform which, const float m[16])
{
    // Unlike the state setters, this logs even when the matrix is unchanged. The value of which
    // indexes the array directly, so it must be one of the three transforms.
    std::memcpy(m_transforms[unsigned(which)], m, sizeof m_transforms[0]);
    static const char* names[] = {"world", "view", "projection"};
    log(format("transform %s", names[unsigned(which)]));
}

void cRecordingDevice::getTransform(Transform which, float m[16]) const
{
    std::memcpy(m, m_transforms[unsigned(which)], sizeof m_transforms[0]);
}

void cRecordingDevice::setWorldMatrix(unsigned index, const float m[16])
{
    // Index 0 shares storage with the world transform and so affects coverage; other indices are
    // only logged.
    if (index == 0)
        std::memcpy(m_transforms[0], m, sizeof m_transforms[0]);
    log(format("world %u", index));
}

void cRecordingDevice::setLight(unsigned index, const Light&) { log(format("light %u", index)); }
void cRecordingDevice::enableLight(unsigned index, bool enable) { log(format("enableLight %u %d", index, enable)); }
void cRecordingDevice::setMaterial(const Material&) { log("material"); }
void cRecordingDevice::setVertexLayout(uint32_t layout)
{
    m_layout = layout;
    log(format("layout 0x%x", layout));
}
void cRecordingDevice::setStreamSource(iVertexBuffer* b, unsigned stride)
{
    m_stream = b;
    m_stride = stride;
    log(format("stream %s %u", b ? "set" : "none", stride));
}
void cRecordingDevice::setIndices(iIndexBuffer* b, unsigned baseVertex)
{
    m_indices = b;
    m_baseVertex = baseVertex;
    log(format("indices %s %u", b ? "set" : "none", baseVertex));
}

namespace {

// A list uses three vertices per primitive; strips and fans share edges and need two extra in
// total. Three triangles take 9 in a list and 5 in a strip. Zero primitives must give 0, not 2.
unsigned primitiveIndexCount(Primitive p, unsigned primitives)
{
    if (primitives == 0)
        return 0;
    return p == Primitive::TriangleList ? primitives * 3 : primitives + 2;
}

} // namespace

// Common end of all four draw methods. A null base means the geometry could not be verified: the
// draw still counts, but adds no covered pixels.
void cRecordingDevice::countDraw(const sDrawGeometry& geometry)
{
    ++m_stats.drawCalls;
    // Compares with the texture of the previous draw, so switching from A to B and back to A
    // between two draws adds texture changes but no bind.
    if (m_textures[0] != m_lastDrawnTexture) {
        m_lastDrawnTexture = m_textures[0];
        ++m_stats.textureBinds;
    }
    const bool pretransformed = (m_layout & vertex::PositionRHW) != 0;
    // A stride smaller than the layout's vertex would make reads run into the next vertex, so such
    // draws are not measured.
    if (!geometry.base || vertexSize(m_layout) == 0 || geometry.stride < vertexSize(m_layout))
        return;
    float viewProj[16], toClip[16];
    multiplyMatrices(viewProj, m_transforms[unsigned(Transform::View)], m_transforms[unsigned(Transform::Projection)]);
    multiplyMatrices(toClip, m_transforms[unsigned(Transform::World)], viewProj);
    // Vertices already in screen space get no matrix; others go through world, view and projection
    // combined. The target size comes from the last accepted reset.
    m_stats.coveredPixels += uint64_t(
        std::llround(coveredPixels(geometry, pretransformed ? nullptr : toClip, m_params.width, m_params.height)));
}

void cRecordingDevice::drawPrimitive(Primitive type, unsigned start, unsigned count)
{
    sDrawGeometry geometry{type, nullptr, m_stride, start, primitiveIndexCount(type, count), nullptr, 0};
    // The cast gives null for no stream or a foreign buffer type. The base is set only if the
    // vertices fit: start 4 with a two-triangle strip uses 4 vertices, so a stride of 20 needs 160
    // bytes.
    if (auto* stream = dynamic_cast<cRecordedVertexBuffer*>(m_stream);
        stream && uint64_t(start + geometry.used) * m_stride <= stream->getSize())
        geometry.base = stream->data();
    countDraw(geometry);
    log(format("draw %s %u %u", primitiveName(type), start, count));
}

void cRecordingDevice::drawIndexedPrimitive(Primitive type, unsigned minIndex, unsigned vertexCount,
                                            unsigned startIndex, unsigned count)
{
    sDrawGeometry geometry{type, nullptr, m_stride, minIndex, vertexCount, nullptr, primitiveIndexCount(type, count)};
    auto* stream = dynamic_cast<cRecordedVertexBuffer*>(m_stream);
    auto* indices = dynamic_cast<cRecordedIndexBuffer*>(m_indices);
    if (stream && indices && uint64_t(startIndex) + geometry.count <= indices->getCount() &&
        uint64_t(m_baseVertex + minIndex + vertexCount) * m_stride <= stream->getSize()) {
        bool inRange = true;
        for (unsigned i = 0; i < geometry.count; ++i) {
            const uint16_t v = indices->data()[startIndex + i];
            // Indices are relative to the base vertex and must lie in the declared range: minIndex
            // 4 with 4 vertices admits 4 to 7. One stray index leaves the whole draw unmeasured.
            inRange = inRange && v >= minIndex && v < minIndex + vertexCount;
        }
        if (inRange) {
            // Advanced by the base vertex only, since the index values already include minIndex.
            geometry.base = stream->data() + size_t(m_baseVertex) * m_stride;
            geometry.indices = indices->data() + startIndex;
        }
    }
    countDraw(geometry);
    log(format("drawIndexed %s %u %u %u %u", primitiveName(type), minIndex, vertexCount, startIndex, count));
}

void cRecordingDevice::drawPrimitiveUP(Primitive type, unsigned count, const void* vertices, unsigned stride)
{
    const unsigned used = primitiveIndexCount(type, count);
    // The vertices are in the caller's memory with no known size, so the caller must supply enough
    // for the primitive count.
    countDraw({type, static_cast<const uint8_t*>(vertices), stride, 0, used, nullptr, 0});
    log(format("drawUP %s %u %u", primitiveName(type), count, stride));
}

void cRecordingDevice::drawIndexedPrimitiveUP(Primitive type, unsigned minIndex, unsigned vertexCount,
                                              unsigned count, const uint16_t* indices, const void* vertices,
                                              unsigned stride)
{
    // Without indices the base is dropped too, so the draw is not measured as if it were
    // unindexed.
    countDraw({type, indices ? static_cast<const uint8_t*>(vertices) : nullptr, stride, minIndex, vertexCount, indices,
               primitiveIndexCount(type, count)});
    log(format("drawIndexedUP %s %u %u %u %u", primitiveName(type), minIndex, vertexCount, count, stride));
}

void cRecordingDevice::beginScene() { log("beginScene"); }
void cRecordingDevice::endScene() { log("endScene"); }

void cRecordingDevice::clear(uint32_t flags, uint32_t argb, float depth, uint32_t stencil, const PixelRect* rect)
{
    std::string line = format("clear %u 0x%08x %g %u", flags, argb, double(depth), stencil);
    // The rectangle is added only when given, so a full clear has a shorter line.
    if (rect)
        line += format(" rect %d %d %d %d", rect->x, rect->y, rect->width, rect->height);
    log(line);
}

DeviceStatus cRecordingDevice::present()
{
    log("present");
    return presentAnswer;
}

DeviceStatus cRecordingDevice::testStatus()
{
    log("testStatus");
    return statusAnswer;
}

bool cRecordingDevice::reset(const PresentParams& params)
{
    log(format("reset %d %d", params.width, params.height));
    // A refused reset leaves parameters and answers as they were but is still logged. With
    // resetsToRefuse at 2, the third attempt succeeds.
    if (resetsToRefuse > 0) {
        --resetsToRefuse;
        return false;
    }
    ++resetCount;
    m_params = params;
    // An accepted reset ends any simulated device loss, for both present and testStatus.
    statusAnswer = DeviceStatus::Ok;
    presentAnswer = DeviceStatus::Ok;
    return true;
}

std::vector<uint32_t> cRecordingDevice::readPixels(const PixelRect& r)
{
    // The rectangle must lie wholly inside the target: on a 640-wide one, x 600 with width 50
    // reaches 650 and returns an empty vector. Valid requests return zeros, one per pixel, as
    // nothing is rendered.
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > m_params.width ||
        r.y + r.height > m_params.height)
        return {};
    return std::vector<uint32_t>(size_t(r.width) * r.height, 0);
}

} // namespace platform
