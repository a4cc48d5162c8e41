// The frame keeper.
//
// Rules and why they hold:
// - A frame is written down as bytes: the starting states first, then every
//   call with its arguments and copies of the memory it reads (client
//   vertices and indices), so two frames are the same exactly when their
//   bytes are. Objects are written as the caller's pointers; an object freed
//   and another made at its address is caught because freeing reports a
//   change.
// - What is written down is replayed before anything that needs the device
//   to be current: a texture or buffer written or freed (a draw written
//   earlier reads the old content), a reset, a read of pixels. Such a frame
//   is shown whatever it holds.
// - A skipped present leaves the device exactly as the shown frame left it,
//   so the window, a later read of pixels and the device's states agree with
//   the frame the callers drew.
#include "cFrameKeeper.h"

#include <algorithm>
#include <cstring>

namespace Engine {

using namespace platform;

struct cFrameKeeper::sLink {
    cFrameKeeper* keeper = nullptr;
    void changed() const
    {
        if (keeper)
            keeper->onContentChanged();
    }
};

enum class cFrameKeeper::eCall : uint8_t {
    RenderState,
    StageState,
    Texture,
    Transform,
    WorldMatrix,
    Light,
    EnableLight,
    Material,
    VertexLayout,
    StreamSource,
    Indices,
    Draw,
    DrawIndexed,
    DrawUP,
    DrawIndexedUP,
    BeginScene,
    EndScene,
    Clear,
};

namespace {

unsigned indexCountOf(Primitive type, unsigned primitives)
{
    if (primitives == 0)
        return 0;
    return type == Primitive::TriangleList ? primitives * 3 : primitives + 2;
}

class cKeptTexture final : public iTexture {
public:
    cKeptTexture(std::unique_ptr<iTexture> texture, std::shared_ptr<cFrameKeeper::sLink> link)
        : m_texture(std::move(texture)), m_link(std::move(link))
    {
    }
    ~cKeptTexture() override
    {
        // A draw written down may still name this texture.
        m_link->changed();
    }
    unsigned getWidth() const override { return m_texture->getWidth(); }
    unsigned getHeight() const override { return m_texture->getHeight(); }
    PixelFormat getFormat() const override { return m_texture->getFormat(); }
    uint8_t* lock(unsigned& pitch, bool readOnly) override
    {
        if (!readOnly)
            m_link->changed();
        uint8_t* rows = m_texture->lock(pitch, readOnly);
        m_writing = rows && !readOnly;
        return rows;
    }
    void unlock() override
    {
        m_texture->unlock();
        if (m_writing)
            m_link->changed();
        m_writing = false;
    }
    iTexture* device() const { return m_texture.get(); }

private:
    std::unique_ptr<iTexture> m_texture;
    std::shared_ptr<cFrameKeeper::sLink> m_link;
    bool m_writing = false;
};

class cKeptVertexBuffer final : public iVertexBuffer {
public:
    cKeptVertexBuffer(std::unique_ptr<iVertexBuffer> buffer, std::shared_ptr<cFrameKeeper::sLink> link)
        : m_buffer(std::move(buffer)), m_link(std::move(link))
    {
    }
    ~cKeptVertexBuffer() override { m_link->changed(); }
    unsigned getSize() const override { return m_buffer->getSize(); }
    void* lock(unsigned offset, unsigned size) override
    {
        m_link->changed();
        return m_buffer->lock(offset, size);
    }
    void unlock() override
    {
        m_buffer->unlock();
        m_link->changed();
    }
    iVertexBuffer* device() const { return m_buffer.get(); }

private:
    std::unique_ptr<iVertexBuffer> m_buffer;
    std::shared_ptr<cFrameKeeper::sLink> m_link;
};

class cKeptIndexBuffer final : public iIndexBuffer {
public:
    cKeptIndexBuffer(std::unique_ptr<iIndexBuffer> buffer, std::shared_ptr<cFrameKeeper::sLink> link)
        : m_buffer(std::move(buffer)), m_link(std::move(link))
    {
    }
    ~cKeptIndexBuffer() override { m_link->changed(); }
    unsigned getCount() const override { return m_buffer->getCount(); }
    uint16_t* lock(unsigned first, unsigned count) override
    {
        m_link->changed();
        return m_buffer->lock(first, count);
    }
    void unlock() override
    {
        m_buffer->unlock();
        m_link->changed();
    }
    iIndexBuffer* device() const { return m_buffer.get(); }

private:
    std::unique_ptr<iIndexBuffer> m_buffer;
    std::shared_ptr<cFrameKeeper::sLink> m_link;
};

// Every texture and buffer drawn with comes from the keeper (see the header).
iTexture* deviceOf(iTexture* t)
{
    return t ? static_cast<cKeptTexture*>(t)->device() : nullptr;
}
iVertexBuffer* deviceOf(iVertexBuffer* b)
{
    return b ? static_cast<cKeptVertexBuffer*>(b)->device() : nullptr;
}
iIndexBuffer* deviceOf(iIndexBuffer* b)
{
    return b ? static_cast<cKeptIndexBuffer*>(b)->device() : nullptr;
}

constexpr size_t kBlockAlign = 16;

// Reads back what put wrote.
class cReader {
public:
    cReader(const std::vector<uint8_t>& bytes, size_t at) : m_bytes(bytes), m_at(at) {}
    bool done() const { return m_at >= m_bytes.size(); }
    size_t at() const { return m_at; }
    template <class T> T get()
    {
        T value;
        std::memcpy(&value, m_bytes.data() + m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    // Memory handed on as arrays starts aligned (see cFrameKeeper::putBlock).
    const uint8_t* skip(size_t bytes)
    {
        m_at = (m_at + kBlockAlign - 1) & ~(kBlockAlign - 1);
        const uint8_t* p = m_bytes.data() + m_at;
        m_at += bytes;
        return p;
    }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_at;
};

} // namespace

cFrameKeeper::cFrameKeeper(std::unique_ptr<iRenderDevice> device)
    : m_device(std::move(device)), m_link(std::make_shared<sLink>())
{
    m_link->keeper = this;
    for (unsigned s = 0; s < unsigned(RenderState::Count); ++s)
        m_states.render[s] = m_device->getRenderState(RenderState(s));
    for (unsigned stage = 0; stage < kStageCount; ++stage)
        for (unsigned s = 0; s < unsigned(StageState::Count); ++s)
            m_states.stage[stage][s] = m_device->getStageState(stage, StageState(s));
    for (unsigned t = 0; t < 3; ++t)
        m_device->getTransform(Transform(t), m_states.transforms[t]);
    // Textures bound before the keeper came are not its own: none is named.
    for (unsigned stage = 0; stage < kStageCount; ++stage)
        m_device->setTexture(stage, nullptr);
}

cFrameKeeper::~cFrameKeeper()
{
    m_link->keeper = nullptr;
}

void cFrameKeeper::setKeeping(bool keep)
{
    if (keep == m_keeping)
        return;
    replay();
    m_keeping = keep;
    m_mustShow = true;
    m_haveShown = false;
    startFrame();
}

void cFrameKeeper::drawDirectly()
{
    if (!m_keeping || m_direct)
        return;
    replay();
    m_direct = true;
    m_mustShow = true;
}

void cFrameKeeper::onContentChanged()
{
    m_mustShow = true;
    replay();
}

void cFrameKeeper::begin(eCall call)
{
    m_frame.push_back(uint8_t(call));
}

void cFrameKeeper::put(const void* data, size_t bytes)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_frame.insert(m_frame.end(), p, p + bytes);
}

void cFrameKeeper::putBlock(const void* data, size_t bytes)
{
    m_frame.resize((m_frame.size() + kBlockAlign - 1) & ~(kBlockAlign - 1), 0);
    put(data, bytes);
}

void cFrameKeeper::startFrame()
{
    m_frame.clear();
    m_replayed = 0;
    if (!recording())
        return;
    const sStates& s = m_states;
    put(s.render);
    put(s.stage);
    put(s.textures);
    put(s.transforms);
    put(s.world);
    for (const Light& light : s.lights)
        put(light);
    put(s.lightOn);
    put(s.material);
    put(s.layout);
    put(s.stream);
    put(s.stride);
    put(s.indices);
    put(s.baseVertex);
    // The starting states are compared, never replayed.
    m_replayed = m_frame.size();
}

void cFrameKeeper::replay()
{
    if (m_replayed >= m_frame.size())
        return;
    iRenderDevice& d = *m_device;
    cReader r(m_frame, m_replayed);
    while (!r.done()) {
        switch (eCall(r.get<uint8_t>())) {
        case eCall::RenderState: {
            const auto state = r.get<RenderState>();
            d.setRenderState(state, r.get<uint32_t>());
            break;
        }
        case eCall::StageState: {
            const auto stage = r.get<unsigned>();
            const auto state = r.get<StageState>();
            d.setStageState(stage, state, r.get<uint32_t>());
            break;
        }
        case eCall::Texture: {
            const auto stage = r.get<unsigned>();
            d.setTexture(stage, deviceOf(r.get<iTexture*>()));
            break;
        }
        case eCall::Transform: {
            const auto which = r.get<Transform>();
            d.setTransform(which, reinterpret_cast<const float*>(r.skip(16 * sizeof(float))));
            break;
        }
        case eCall::WorldMatrix: {
            const auto index = r.get<unsigned>();
            d.setWorldMatrix(index, reinterpret_cast<const float*>(r.skip(16 * sizeof(float))));
            break;
        }
        case eCall::Light: {
            const auto index = r.get<unsigned>();
            d.setLight(index, r.get<Light>());
            break;
        }
        case eCall::EnableLight: {
            const auto index = r.get<unsigned>();
            d.enableLight(index, r.get<bool>());
            break;
        }
        case eCall::Material: d.setMaterial(r.get<Material>()); break;
        case eCall::VertexLayout: d.setVertexLayout(r.get<uint32_t>()); break;
        case eCall::StreamSource: {
            auto* buffer = r.get<iVertexBuffer*>();
            d.setStreamSource(deviceOf(buffer), r.get<unsigned>());
            break;
        }
        case eCall::Indices: {
            auto* buffer = r.get<iIndexBuffer*>();
            d.setIndices(deviceOf(buffer), r.get<unsigned>());
            break;
        }
        case eCall::Draw: {
            const auto type = r.get<Primitive>();
            const auto start = r.get<unsigned>();
            d.drawPrimitive(type, start, r.get<unsigned>());
            break;
        }
        case eCall::DrawIndexed: {
            const auto type = r.get<Primitive>();
            const auto minIndex = r.get<unsigned>();
            const auto vertexCount = r.get<unsigned>();
            const auto startIndex = r.get<unsigned>();
            d.drawIndexedPrimitive(type, minIndex, vertexCount, startIndex, r.get<unsigned>());
            break;
        }
        case eCall::DrawUP: {
            const auto type = r.get<Primitive>();
            const auto count = r.get<unsigned>();
            const auto stride = r.get<unsigned>();
            const auto bytes = r.get<size_t>();
            d.drawPrimitiveUP(type, count, r.skip(bytes), stride);
            break;
        }
        case eCall::DrawIndexedUP: {
            const auto type = r.get<Primitive>();
            const auto minIndex = r.get<unsigned>();
            const auto vertexCount = r.get<unsigned>();
            const auto count = r.get<unsigned>();
            const auto stride = r.get<unsigned>();
            const auto indexCount = r.get<size_t>();
            const auto bytes = r.get<size_t>();
            const auto* indices = reinterpret_cast<const uint16_t*>(r.skip(indexCount * sizeof(uint16_t)));
            d.drawIndexedPrimitiveUP(type, minIndex, vertexCount, count, indices, r.skip(bytes), stride);
            break;
        }
        case eCall::BeginScene: d.beginScene(); break;
        case eCall::EndScene: d.endScene(); break;
        case eCall::Clear: {
            const auto flags = r.get<uint32_t>();
            const auto argb = r.get<uint32_t>();
            const auto depth = r.get<float>();
            const auto stencil = r.get<uint32_t>();
            const bool hasRect = r.get<bool>();
            const auto rect = r.get<PixelRect>();
            d.clear(flags, argb, depth, stencil, hasRect ? &rect : nullptr);
            break;
        }
        }
    }
    m_replayed = m_frame.size();
}

std::unique_ptr<iTexture> cFrameKeeper::createTexture(unsigned width, unsigned height, PixelFormat format, Pool pool)
{
    std::unique_ptr<iTexture> texture = m_device->createTexture(width, height, format, pool);
    if (!texture)
        return nullptr;
    return std::make_unique<cKeptTexture>(std::move(texture), m_link);
}

std::unique_ptr<iTexture> cFrameKeeper::createTexture(unsigned width, unsigned height, PixelFormat format,
                                                      const void* pixels)
{
    std::unique_ptr<iTexture> texture = m_device->createTexture(width, height, format, pixels);
    if (!texture)
        return nullptr;
    return std::make_unique<cKeptTexture>(std::move(texture), m_link);
}

std::unique_ptr<iVertexBuffer> cFrameKeeper::createVertexBuffer(unsigned bytes, bool dynamic, Pool pool)
{
    std::unique_ptr<iVertexBuffer> buffer = m_device->createVertexBuffer(bytes, dynamic, pool);
    if (!buffer)
        return nullptr;
    return std::make_unique<cKeptVertexBuffer>(std::move(buffer), m_link);
}

std::unique_ptr<iIndexBuffer> cFrameKeeper::createIndexBuffer(unsigned count, bool dynamic, Pool pool)
{
    std::unique_ptr<iIndexBuffer> buffer = m_device->createIndexBuffer(count, dynamic, pool);
    if (!buffer)
        return nullptr;
    return std::make_unique<cKeptIndexBuffer>(std::move(buffer), m_link);
}

void cFrameKeeper::setRenderState(RenderState state, uint32_t value)
{
    if (unsigned(state) >= unsigned(RenderState::Count))
        return;
    m_states.render[unsigned(state)] = value;
    if (!recording())
        return m_device->setRenderState(state, value);
    begin(eCall::RenderState);
    put(state);
    put(value);
}

uint32_t cFrameKeeper::getRenderState(RenderState state) const
{
    return unsigned(state) < unsigned(RenderState::Count) ? m_states.render[unsigned(state)] : 0;
}

void cFrameKeeper::setStageState(unsigned stage, StageState state, uint32_t value)
{
    if (stage >= kStageCount || unsigned(state) >= unsigned(StageState::Count))
        return;
    m_states.stage[stage][unsigned(state)] = value;
    if (!recording())
        return m_device->setStageState(stage, state, value);
    begin(eCall::StageState);
    put(stage);
    put(state);
    put(value);
}

uint32_t cFrameKeeper::getStageState(unsigned stage, StageState state) const
{
    if (stage >= kStageCount || unsigned(state) >= unsigned(StageState::Count))
        return 0;
    return m_states.stage[stage][unsigned(state)];
}

void cFrameKeeper::setTexture(unsigned stage, iTexture* texture)
{
    if (stage >= kStageCount)
        return;
    m_states.textures[stage] = texture;
    if (!recording())
        return m_device->setTexture(stage, deviceOf(texture));
    begin(eCall::Texture);
    put(stage);
    put(texture);
}

iTexture* cFrameKeeper::getTexture(unsigned stage) const
{
    return stage < kStageCount ? m_states.textures[stage] : nullptr;
}

void cFrameKeeper::setTransform(Transform which, const float matrix[16])
{
    if (unsigned(which) >= 3 || !matrix)
        return;
    std::memcpy(m_states.transforms[unsigned(which)], matrix, 16 * sizeof(float));
    if (which == Transform::World)
        std::memcpy(m_states.world[0], matrix, 16 * sizeof(float));
    if (!recording())
        return m_device->setTransform(which, matrix);
    begin(eCall::Transform);
    put(which);
    putBlock(matrix, 16 * sizeof(float));
}

void cFrameKeeper::getTransform(Transform which, float matrix[16]) const
{
    if (unsigned(which) < 3 && matrix)
        std::memcpy(matrix, m_states.transforms[unsigned(which)], 16 * sizeof(float));
}

void cFrameKeeper::setWorldMatrix(unsigned index, const float matrix[16])
{
    if (!matrix)
        return;
    if (index < kWorldMatrixCount)
        std::memcpy(m_states.world[index], matrix, 16 * sizeof(float));
    if (index == 0)
        std::memcpy(m_states.transforms[unsigned(Transform::World)], matrix, 16 * sizeof(float));
    if (!recording())
        return m_device->setWorldMatrix(index, matrix);
    begin(eCall::WorldMatrix);
    put(index);
    putBlock(matrix, 16 * sizeof(float));
}

void cFrameKeeper::setLight(unsigned index, const Light& light)
{
    if (index < kLights)
        m_states.lights[index] = light;
    else
        m_mustShow = true;
    if (!recording())
        return m_device->setLight(index, light);
    begin(eCall::Light);
    put(index);
    put(light);
}

void cFrameKeeper::enableLight(unsigned index, bool enable)
{
    if (index < kLights)
        m_states.lightOn[index] = enable ? 1 : 0;
    else
        m_mustShow = true;
    if (!recording())
        return m_device->enableLight(index, enable);
    begin(eCall::EnableLight);
    put(index);
    put(enable);
}

void cFrameKeeper::setMaterial(const Material& material)
{
    m_states.material = material;
    if (!recording())
        return m_device->setMaterial(material);
    begin(eCall::Material);
    put(material);
}

void cFrameKeeper::setVertexLayout(uint32_t layout)
{
    m_states.layout = layout;
    if (!recording())
        return m_device->setVertexLayout(layout);
    begin(eCall::VertexLayout);
    put(layout);
}

void cFrameKeeper::setStreamSource(iVertexBuffer* buffer, unsigned stride)
{
    m_states.stream = buffer;
    m_states.stride = stride;
    if (!recording())
        return m_device->setStreamSource(deviceOf(buffer), stride);
    begin(eCall::StreamSource);
    put(buffer);
    put(stride);
}

void cFrameKeeper::setIndices(iIndexBuffer* buffer, unsigned baseVertex)
{
    m_states.indices = buffer;
    m_states.baseVertex = baseVertex;
    if (!recording())
        return m_device->setIndices(deviceOf(buffer), baseVertex);
    begin(eCall::Indices);
    put(buffer);
    put(baseVertex);
}

void cFrameKeeper::drawPrimitive(Primitive type, unsigned startVertex, unsigned primitiveCount)
{
    if (!recording())
        return m_device->drawPrimitive(type, startVertex, primitiveCount);
    begin(eCall::Draw);
    put(type);
    put(startVertex);
    put(primitiveCount);
}

void cFrameKeeper::drawIndexedPrimitive(Primitive type, unsigned minIndex, unsigned vertexCount, unsigned startIndex,
                                        unsigned primitiveCount)
{
    if (!recording())
        return m_device->drawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primitiveCount);
    begin(eCall::DrawIndexed);
    put(type);
    put(minIndex);
    put(vertexCount);
    put(startIndex);
    put(primitiveCount);
}

void cFrameKeeper::drawPrimitiveUP(Primitive type, unsigned primitiveCount, const void* vertices, unsigned stride)
{
    if (!recording())
        return m_device->drawPrimitiveUP(type, primitiveCount, vertices, stride);
    if (!vertices || primitiveCount == 0)
        return;
    const size_t bytes = size_t(indexCountOf(type, primitiveCount)) * stride;
    begin(eCall::DrawUP);
    put(type);
    put(primitiveCount);
    put(stride);
    put(bytes);
    putBlock(vertices, bytes);
}

void cFrameKeeper::drawIndexedPrimitiveUP(Primitive type, unsigned minIndex, unsigned vertexCount,
                                          unsigned primitiveCount, const uint16_t* indices, const void* vertices,
                                          unsigned stride)
{
    if (!recording())
        return m_device->drawIndexedPrimitiveUP(type, minIndex, vertexCount, primitiveCount, indices, vertices,
                                                stride);
    if (!vertices || !indices || primitiveCount == 0)
        return;
    const size_t indexCount = indexCountOf(type, primitiveCount);
    // The vertices the device may read: the range the caller named, and any
    // index beyond it (the device would have read there too).
    size_t vertexEnd = size_t(minIndex) + vertexCount;
    for (size_t i = 0; i < indexCount; ++i)
        vertexEnd = std::max(vertexEnd, size_t(indices[i]) + 1);
    const size_t bytes = vertexEnd * stride;
    begin(eCall::DrawIndexedUP);
    put(type);
    put(minIndex);
    put(vertexCount);
    put(primitiveCount);
    put(stride);
    put(indexCount);
    put(bytes);
    putBlock(indices, indexCount * sizeof(uint16_t));
    putBlock(vertices, bytes);
}

void cFrameKeeper::beginScene()
{
    if (!recording())
        return m_device->beginScene();
    begin(eCall::BeginScene);
}

void cFrameKeeper::endScene()
{
    if (!recording())
        return m_device->endScene();
    begin(eCall::EndScene);
}

void cFrameKeeper::clear(uint32_t flags, uint32_t argb, float depth, uint32_t stencil, const PixelRect* rect)
{
    if (!recording())
        return m_device->clear(flags, argb, depth, stencil, rect);
    begin(eCall::Clear);
    put(flags);
    put(argb);
    put(depth);
    put(stencil);
    put(rect != nullptr);
    put(rect ? *rect : PixelRect{});
}

DeviceStatus cFrameKeeper::present()
{
    if (!m_keeping)
        return m_device->present();
    const bool direct = m_direct;
    m_direct = false;
    if (!m_mustShow && m_haveShown && m_frame == m_shown) {
        ++m_unchangedStreak;
        ++m_framesKept;
        startFrame();
        return DeviceStatus::Ok;
    }
    replay();
    const DeviceStatus status = m_device->present();
    m_unchangedStreak = 0;
    // A frame that was partly drawn past this device cannot be told again.
    m_haveShown = !direct && status == DeviceStatus::Ok;
    m_mustShow = false;
    m_shown.swap(m_frame);
    startFrame();
    return status;
}

DeviceStatus cFrameKeeper::testStatus()
{
    return m_device->testStatus();
}

bool cFrameKeeper::reset(const PresentParams& params)
{
    replay();
    m_mustShow = true;
    return m_device->reset(params);
}

int cFrameKeeper::getBackBufferWidth() const
{
    return m_device->getBackBufferWidth();
}

int cFrameKeeper::getBackBufferHeight() const
{
    return m_device->getBackBufferHeight();
}

std::vector<uint32_t> cFrameKeeper::readPixels(const PixelRect& rect)
{
    if (m_replayed < m_frame.size()) {
        replay();
        m_mustShow = true;
    }
    return m_device->readPixels(rect);
}

const DeviceStats& cFrameKeeper::getStats() const
{
    return m_device->getStats();
}

} // namespace Engine
