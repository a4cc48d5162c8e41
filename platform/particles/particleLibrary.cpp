// The kit's library, effect files and emitters.
//
// Rules that hold here:
// - Simulation is plain CPU work on arrays of particles; nothing touches the
//   device until an emitter renders. So effects can be stepped (tests, the
//   benchmark, a window-less mission) without any device.
// - Every random number comes from the emitter's own generator, seeded from
//   the library's seed and the emitter's creation number: the same seed and
//   the same steps give the same particles on every machine.
// - Rendering only queues quads in memory, in two batches, one for each
//   blend; the queue goes to the device when the texture changes, when a
//   quad would be drawn before one it overlaps that was issued earlier, when
//   a batch is full, or when flush is asked (the game's renderer asks before
//   it draws anything of its own over a queued quad, so every pixel sees
//   its quads in the order they were issued).
#include "platform/particleKit.h"

#include "effectDesc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace PyroParticles {

using namespace PyroGraphics;

namespace {

using kit::sEffectDesc;
using kit::sLayerDesc;

// Limit for each batch, not for both together. The vertex buffer has room for one full batch, 2048
// * 4 = 8192 vertices, because the batches are uploaded and drawn in turn.
constexpr uint32_t kMaxQuads = 2048;
// Must describe sVertex field by field: position, colour, one pair of texture coordinates.
constexpr uint32_t kVertexFormat = VF_POSITION | VF_DIFFUSE | VF_TEX1;

struct sVertex {
    float x, y, z;
    uint32_t colour; // ARGB
    float u, v;
};
// 12 bytes of position, 4 of colour and 8 of texture coordinates. The buffer's stride and the
// upload sizes rely on there being no padding.
static_assert(sizeof(sVertex) == 24);

// xorshift32: small, fast and the same everywhere.
class cRandom {
public:
    // A zero state would stay zero through every shift and xor, so seed 0 is replaced by a fixed
    // value.
    explicit cRandom(uint32_t seed = 1) : m_state(seed ? seed : 0x6D2B79F5u) {}
    uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // [0, 1)
    float unit() { return float(next() >> 8) * (1.0f / 16777216.0f); }
    // Takes a number from the generator even when both ends are equal, so a fixed value and a
    // range use up the same amount.
    float between(float low, float high) { return low + (high - low) * unit(); }

private:
    uint32_t m_state;
};

// Spreads neighbouring emitter numbers over the whole 32-bit range, so emitters made one after the
// other do not start from similar states. Unsigned arithmetic wraps by definition, which keeps the
// result equal on every machine.
uint32_t mixSeed(uint32_t seed, uint32_t n)
{
    uint32_t h = seed * 0x9E3779B9u + n * 0x85EBCA6Bu + 0x27d4eb2fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

struct sParticle {
    float x, y;   // world pixels, or relative to the emitter for local layers
    float vx, vy;
    // Seconds. A stored particle has age below life: spawn and simulate both drop those that reach
    // it.
    float age, life;
    float size;
    float angle, spin;
    // A raw random number; rendering reduces it modulo the frame count, so it can be drawn before
    // any atlas is loaded.
    uint32_t frame;
};

// The defaults, no texture and the full 0..1 square, also serve as the frame of untextured
// particles.
struct sFrame {
    ITexture* texture = nullptr;
    float left = 0, top = 0, right = 1, bottom = 1;
};

class cLibrary;
class cEffectFile;

uint32_t packColour(const float argb[4])
{
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. The clamp keeps a
    // channel from spilling into its neighbour.
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(argb[0]) << 24 | byte(argb[1]) << 16 | byte(argb[2]) << 8 | byte(argb[3]);
}

// Blends linearly between the two keys around t and holds the end keys outside them. With alpha 1
// at 0.2 and alpha 0 at 0.6, t = 0.3 lies a quarter of the way and gives 0.75. Needs at least one
// key, sorted by time.
void colourAt(const sLayerDesc& d, float t, float out[4])
{
    const auto& k = d.colours;
    if (t <= k.front().time || k.size() == 1) {
        std::memcpy(out, k.front().argb, sizeof(float) * 4);
        return;
    }
    for (size_t i = 1; i < k.size(); ++i) {
        // The first key at or after t ends the search. Of two keys at the same time, the earlier
        // one counts up to that time and the later one from there on.
        if (t <= k[i].time) {
            const float span = k[i].time - k[i - 1].time;
            const float f = span > 0 ? (t - k[i - 1].time) / span : 1.0f;
            for (int c = 0; c < 4; ++c)
                out[c] = k[i - 1].argb[c] + (k[i].argb[c] - k[i - 1].argb[c]) * f;
            return;
        }
    }
    std::memcpy(out, k.back().argb, sizeof(float) * 4);
}

// The same search as colourAt for a single value: scale 1 at time 0 and 3 at time 1 give 1.5 at t
// = 0.25.
float scaleAt(const sLayerDesc& d, float t)
{
    const auto& k = d.scales;
    if (t <= k.front().time || k.size() == 1)
        return k.front().scale;
    for (size_t i = 1; i < k.size(); ++i) {
        if (t <= k[i].time) {
            const float span = k[i].time - k[i - 1].time;
            const float f = span > 0 ? (t - k[i - 1].time) / span : 1.0f;
            return k[i - 1].scale + (k[i].scale - k[i - 1].scale) * f;
        }
    }
    return k.back().scale;
}

// Holds the device, the quad queue and the seed that all files and emitters share. Files and
// emitters keep plain references back to it, so it must outlive them.
class cLibrary final : public IPyroParticleLibrary {
public:
    void init(IDevice* device, IPyroBitmapsFileLoader* loader) override
    {
        m_device = device;
        m_loader = loader;
        m_buffer.reset();
        // A null device is allowed: effects still load and step, and canDraw keeps emitters from
        // queueing.
        if (!m_device)
            return;
        if (m_device->createVertexBuffer2(m_buffer, kMaxQuads * 4, sizeof(sVertex), kVertexFormat, 0) < 0 ||
            !m_buffer) {
            // Cleared before the throw so that the library does not look ready to draw to a caller
            // that catches it.
            m_device = nullptr;
            throw CPyroException("Can't particles vertex buffer");
        }
    }
    std::unique_ptr<IPyroFile> loadEffect(IPyroFileIO& file) override;
    // Queued quads are dropped, not drawn. The loader is kept, so effect files can still close
    // their atlases; drawing needs another init.
    void releaseBuffers() override
    {
        for (sBatch& batch : m_batches) {
            batch.count = 0;
            batch.boxes.clear();
        }
        m_used = 0;
        m_buffer.reset();
        m_device = nullptr;
    }
    void flush() override
    {
        const uint32_t used = m_used;
        // The queue is marked empty before the first device call, so a flush reached from inside
        // one finds nothing left to draw.
        m_used = 0;
        for (uint32_t k = 0; k < used; ++k) {
            sBatch& batch = m_batches[k];
            const uint32_t count = batch.count;
            batch.count = 0;
            batch.boxes.clear();
            // The batch has been emptied by now, so without a device its quads are discarded
            // instead of piling up.
            if (count == 0 || !m_device || !m_buffer)
                continue;
            m_device->beginBatch(count);
            // Each batch overwrites the buffer from the start, after the one before it was drawn;
            // 10 quads take 10 * 4 * 24 = 960 bytes. When the upload fails the draw is left out,
            // but beginBatch still gets its endBatch.
            if (m_buffer->update(batch.vertices.data(), 0, uint32_t(count * 4 * sizeof(sVertex))) >= 0) {
                m_device->setTexture(0, m_texture);
                m_device->setAlphaBlend(0, true);
                m_device->setBlendFunc(batch.source, batch.destination);
                m_device->renderQuads2(m_buffer.get(), 0, count);
            }
            m_device->endBatch();
        }
    }
    // Compares bounding boxes, so a rotated quad may be reported although only the corner of its
    // box reaches the area. The cost of that is an early flush, not a wrong order.
    bool isPendingOver(float left, float top, float right, float bottom) const override
    {
        const sBox box{left, top, right, bottom};
        for (uint32_t k = 0; k < m_used; ++k)
            if (overlapsAny(m_batches[k], box))
                return true;
        return false;
    }
    void setMergeBlends(bool merge) override
    {
        // The queue may hold two batches with merging and only one without, so a change of mode
        // starts from an empty queue.
        if (merge != m_mergeBlends)
            flush();
        m_mergeBlends = merge;
    }
    uint32_t getMaxQuads() const override { return kMaxQuads; }
    // Restarting the count makes emitters created from here on repeat the same sequence of seeds.
    // Existing emitters keep their generators.
    void setSeed(uint32_t seed) override
    {
        m_seed = seed;
        m_emitterNumber = 0;
    }
    void setWarningSink(std::function<void(const std::string&)> sink) override { m_warn = std::move(sink); }

    void warn(const std::string& text)
    {
        if (m_warn)
            m_warn(text);
    }
    // The number rises with each call, so the order in which emitters are created is part of what
    // makes a run repeatable.
    uint32_t nextSeed() { return mixSeed(m_seed, m_emitterNumber++); }
    bool canDraw() const { return m_device && m_buffer; }
    IPyroBitmapsFileLoader* loader() const { return m_loader; }

    // Queues one quad with this texture and blend. Quads of the two blends
    // wait in two batches drawn one after the other; a quad joins the first
    // batch only when it overlaps no quad of the second (which was issued
    // before it), so every pixel sees its quads in the order they came.
    void queueQuad(ITexture* texture, int source, int destination, const sVertex* quad)
    {
        // Both batches share one texture, so a change of texture empties the whole queue.
        if (m_used > 0 && texture != m_texture)
            flush();
        m_texture = texture;
        // Rotation can put any corner at any extreme, so the box is taken over all four.
        sBox box{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
        for (int i = 1; i < 4; ++i) {
            box.left = std::min(box.left, quad[i].x);
            box.top = std::min(box.top, quad[i].y);
            box.right = std::max(box.right, quad[i].x);
            box.bottom = std::max(box.bottom, quad[i].y);
        }
        // Ends equal to m_used when no batch has this blend.
        uint32_t k = 0;
        while (k < m_used && !(m_batches[k].source == source && m_batches[k].destination == destination))
            ++k;
        const bool found = k < m_used;
        // The next batch is drawn after this one, so joining here would put the new quad beneath
        // quads issued before it. Take an alpha quad, then an additive one, then another alpha
        // quad: if the last overlaps the additive one everything is flushed first, otherwise it
        // joins the first batch.
        if (found && k + 1 < m_used && overlapsAny(m_batches[k + 1], box)) {
            flush();
        } else if (!found && (m_used == 2 || (m_used == 1 && !m_mergeBlends))) {
            flush();
        } else if (found && m_batches[k].count >= kMaxQuads) {
            flush();
        }
        // After a flush m_used is 0 and k is stale, so the quad opens batch 0. Without a flush
        // this holds only for a new blend, which opens the next free batch.
        if (m_used == 0 || !(k < m_used)) {
            k = m_used++;
            m_batches[k].source = source;
            m_batches[k].destination = destination;
        }
        sBatch& batch = m_batches[k];
        // The vertices were allocated at full size, and a full batch was flushed above, so the
        // copy stays in range.
        std::copy(quad, quad + 4, batch.vertices.begin() + size_t(batch.count) * 4);
        ++batch.count;
        batch.boxes.push_back(box);
    }

private:
    IDevice* m_device = nullptr;
    IPyroBitmapsFileLoader* m_loader = nullptr;
    std::unique_ptr<IVertexBuffer2> m_buffer;
    struct sBox {
        float left, top, right, bottom;
    };
    struct sBatch {
        // Allocated once at full size, 8192 vertices or 196608 bytes, so queueing never moves
        // them.
        std::vector<sVertex> vertices = std::vector<sVertex>(size_t(kMaxQuads) * 4);
        std::vector<sBox> boxes;
        uint32_t count = 0;
        int source = BLEND_SRCALPHA;
        int destination = BLEND_INVSRCALPHA;
    };
    // Touching counts as overlapping: a shared edge may share pixels.
    static bool overlapsAny(const sBatch& batch, const sBox& b)
    {
        for (const sBox& a : batch.boxes)
            if (a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom)
                return true;
        return false;
    }

    sBatch m_batches[2];
    uint32_t m_used = 0; // batches holding quads, in drawing order
    bool m_mergeBlends = true;
    // Borrowed, and meaningful only while m_used is above 0.
    ITexture* m_texture = nullptr;
    uint32_t m_seed = 1;
    uint32_t m_emitterNumber = 0;
    std::function<void(const std::string&)> m_warn;
};

// Keeps the parsed description and the texture frames found for it. Emitters refer to both in
// place, so the file must outlive its emitters.
class cEffectFile final : public IPyroFile {
public:
    cEffectFile(cLibrary& library, sEffectDesc desc) : m_library(library), m_desc(std::move(desc))
    {
        // Shaped to match the description from the start, so a lookup before the textures are
        // loaded finds an empty list, which draws plain squares.
        m_frames.resize(m_desc.emitters.size());
        for (size_t e = 0; e < m_desc.emitters.size(); ++e)
            m_frames[e].resize(m_desc.emitters[e].layers.size());
    }
    ~cEffectFile() override { destroyDeviceObjects(); }

    void createDeviceObjects() override
    {
        if (m_created)
            return;
        // Set even if the atlas cannot be opened, so a failed load is not tried again until
        // destroyDeviceObjects has run.
        m_created = true;
        IPyroBitmapsFileLoader* loader = m_library.loader();
        if (loader && !m_desc.atlas.empty())
            m_atlas = loader->open(m_desc.atlas.c_str(), 0);
        for (size_t e = 0; e < m_desc.emitters.size(); ++e) {
            for (size_t l = 0; l < m_desc.emitters[e].layers.size(); ++l) {
                const sLayerDesc& layer = m_desc.emitters[e].layers[l];
                auto& frames = m_frames[e][l];
                frames.clear();
                // No sprite was asked for, so there is nothing to look up and no cause for a
                // warning.
                if (layer.sprite.empty())
                    continue;
                const int n = m_atlas ? m_atlas->getFrameCount(layer.sprite.c_str()) : 0;
                for (int i = 0; i < n; ++i) {
                    sFrame f;
                    int w = 0, h = 0;
                    f.texture = m_atlas->getFrame(layer.sprite.c_str(), i, w, h, f.left, f.top, f.right, f.bottom);
                    // Frames without a texture are left out, so the list holds usable ones only
                    // and may be shorter than n.
                    if (f.texture)
                        frames.push_back(f);
                }
                // Reached as well when there is no atlas at all. The effect still runs, with plain
                // squares in this layer.
                if (frames.empty())
                    m_library.warn("sprite '" + layer.sprite + "' of emitter '" + m_desc.emitters[e].name +
                                   "' is not in atlas '" + m_desc.atlas + "'");
            }
        }
    }
    void destroyDeviceObjects() override
    {
        if (!m_created)
            return;
        m_created = false;
        // The frames hold textures obtained from the atlas, so they go before it is closed.
        for (auto& emitter : m_frames)
            for (auto& frames : emitter)
                frames.clear();
        if (m_atlas && m_library.loader())
            m_library.loader()->close(m_atlas);
        m_atlas = nullptr;
    }
    int getEmitterCount() const override { return int(m_desc.emitters.size()); }
    // The name belongs to this file and is valid as long as the file is.
    const char* getEmitterName(int index) const override
    {
        if (index < 0 || index >= getEmitterCount())
            return nullptr;
        return m_desc.emitters[size_t(index)].name.c_str();
    }
    std::unique_ptr<IPyroParticleEmitter> createEmitter(const char* name) override;

    // Indices are not checked; emitters pass the ones of the description they were made from.
    const std::vector<sFrame>& frames(size_t emitter, size_t layer) const { return m_frames[emitter][layer]; }
    cLibrary& library() const { return m_library; }
    const kit::sEmitterDesc& emitterDesc(size_t index) const { return m_desc.emitters[index]; }

private:
    cLibrary& m_library;
    sEffectDesc m_desc;
    IPyroBitmapsFile* m_atlas = nullptr;
    std::vector<std::vector<std::vector<sFrame>>> m_frames; // emitter, layer
    bool m_created = false;
};

// One running play of an emitter. Each step goes through move or advance, which ages the living
// particles and then adds new ones; rendering only reads the result, so it can be repeated or left
// out without changing the play.
class cEmitter final : public IPyroParticleEmitter {
public:
    cEmitter(cEffectFile& file, size_t index, uint32_t seed)
        : m_file(file), m_index(index), m_desc(file.emitterDesc(index)), m_random(seed),
          m_layers(m_desc.layers.size())
    {
        // Reserves room for at most 256 particles; a layer allowed 20000 grows when it needs to.
        for (size_t i = 0; i < m_layers.size(); ++i)
            m_layers[i].particles.reserve(size_t(std::min(m_desc.layers[i].maxParticles, 256)));
    }

    // Particles and clock start over, but the generator runs on, so a replay after reset differs
    // from the first play. Position, offset, rotation and transform are kept.
    void reset() override
    {
        for (auto& layer : m_layers) {
            layer.particles.clear();
            layer.accumulator = 0;
        }
        m_lastTime = -std::numeric_limits<float>::infinity();
        m_havePosition = false;
    }
    void render(int layer) override
    {
        if (layer < 0) {
            renderAll();
            return;
        }
        if (size_t(layer) < m_layers.size())
            renderLayer(size_t(layer));
    }
    void renderAll() override
    {
        for (size_t i = 0; i < m_layers.size(); ++i)
            renderLayer(i);
    }
    void prepare(float, float) override {}
    // The position must be stored first, because advance works out the emitter's origin from it.
    void move(float time, float step, float x, float y, float z, bool emitting) override
    {
        (void)z;
        m_position[0] = x;
        m_position[1] = y;
        advance(time, step, emitting);
    }
    // `time` is the play's clock at the end of the step and `step` its length in seconds.
    void advance(float time, float step, bool emitting) override
    {
        // Written as a negation so that a NaN step is refused along with a negative one. A refused
        // step leaves the particles and the clock as they were.
        if (!(step >= 0.0f) || !std::isfinite(time))
            return;
        float origin[2];
        worldOrigin(origin);
        // On the first step the emitter counts as having stood still; otherwise its first
        // particles would be strewn along the way from (0, 0).
        if (!m_havePosition) {
            m_lastOrigin[0] = origin[0];
            m_lastOrigin[1] = origin[1];
            m_havePosition = true;
        }
        for (size_t i = 0; i < m_layers.size(); ++i) {
            // Old particles move before new ones are added, because spawn already gives a new
            // particle its share of this step.
            simulate(m_desc.layers[i], m_layers[i], step);
            if (emitting)
                emit(m_desc.layers[i], m_layers[i], time, step, origin);
        }
        // Updated after the loop, since every layer reads the old values. This happens with
        // emission off as well, so what fell due during a pause is not made up later.
        m_lastTime = time;
        m_lastOrigin[0] = origin[0];
        m_lastOrigin[1] = origin[1];
    }
    void setTransform(const float matrix[12]) override { std::memcpy(m_matrix, matrix, sizeof m_matrix); }
    void setOffset(float x, float y, float z) override
    {
        (void)z;
        m_offset[0] = x;
        m_offset[1] = y;
    }
    // An angle that is not finite would turn the velocity of every new particle into NaN.
    void setRotation(float angle) override { m_rotation = std::isfinite(angle) ? angle : 0.0f; }
    bool hasAliveParticles() const override
    {
        for (const auto& layer : m_layers)
            if (!layer.particles.empty())
                return true;
        return false;
    }
    int getParticleCount() const override
    {
        size_t n = 0;
        for (const auto& layer : m_layers)
            n += layer.particles.size();
        return int(n);
    }
    int getLayerCount() const override { return int(m_layers.size()); }

private:
    struct sLayerState {
        std::vector<sParticle> particles;
        // The fraction of a particle still owed by the rate, carried to the next step.
        float accumulator = 0;
    };

    // The point goes through the transform's first two rows with z taken as 0. With the identity,
    // position (100, 50) and offset (10, 0) give (110, 50).
    void worldOrigin(float out[2]) const
    {
        const float x = m_position[0] + m_offset[0];
        const float y = m_position[1] + m_offset[1];
        out[0] = m_matrix[0] * x + m_matrix[1] * y + m_matrix[3];
        out[1] = m_matrix[4] * x + m_matrix[5] * y + m_matrix[7];
    }
    // The transform's 2D rotation and scale applied to a direction.
    void turn(float& x, float& y) const
    {
        // Both results need the old x and y, so neither is overwritten until both are ready.
        const float tx = m_matrix[0] * x + m_matrix[1] * y;
        const float ty = m_matrix[4] * x + m_matrix[5] * y;
        x = tx;
        y = ty;
    }

    static void simulate(const sLayerDesc& d, sLayerState& state, float step)
    {
        auto& ps = state.particles;
        // Drag 2 over a step of 0.1 keeps 0.8 of the velocity. Without the limit at zero, drag 20
        // would give -1 and throw particles backwards.
        const float keep = std::max(0.0f, 1.0f - d.drag * step);
        const float gx = d.gravityX * step, gy = d.gravityY * step;
        size_t i = 0;
        while (i < ps.size()) {
            sParticle& p = ps[i];
            p.age += step;
            if (p.age >= p.life) {
                // The last particle fills the gap, which avoids shifting the rest but changes the
                // drawing order. The index stays because the moved particle has not been stepped
                // yet.
                p = ps.back();
                ps.pop_back();
                continue;
            }
            p.vx = (p.vx + gx) * keep;
            p.vy = (p.vy + gy) * keep;
            // Uses the velocity just updated, so gravity acts on the position within the same
            // step.
            p.x += p.vx * step;
            p.y += p.vy * step;
            p.angle += p.spin * step;
            ++i;
        }
    }

    // Particles of the continuous rate due in this step.
    int rateCount(const sLayerDesc& d, sLayerState& state, float time)
    {
        // Times here count from the end of the layer's delay. On the first step the last time is
        // minus infinity, so the span starts at 0.
        const float from = m_lastTime - d.delay;
        const float to = time - d.delay;
        if (d.rate <= 0 || to <= 0)
            return 0;
        const float start = std::max(from, 0.0f);
        // An end inside the step cuts the span short, so the amount emitted does not depend on
        // where the steps fall.
        const float end = d.duration < 0 ? to : std::min(to, d.duration);
        if (end <= start)
            return 0;
        // Rate 50 over 0.05 seconds gives 2.5: two particles now and 0.5 carried, so the next such
        // step gives three.
        state.accumulator += d.rate * (end - start);
        const float whole = std::floor(state.accumulator);
        state.accumulator -= whole;
        // The cap also keeps the conversion to int in range. Whatever exceeds it is lost, since
        // the whole part has already been taken off.
        return int(std::min(whole, float(kit::kMaxParticlesPerLayer)));
    }

    void emit(const sLayerDesc& d, sLayerState& state, float time, float step, const float origin[2])
    {
        const float from = m_lastTime - d.delay;
        const float to = time - d.delay;
        // Bursts are born at their own time, rate particles spread over the step.
        for (const auto& b : d.bursts) {
            // Open at the start and closed at the end, so a burst on the border of two steps fires
            // in one of them only. The first step starts at minus infinity and so includes a burst
            // at time 0.
            if (!(b.time > from && b.time <= to))
                continue;
            // How long ago the burst was due, at most one step. For a burst 0.04 seconds before
            // the end of a 0.1 second step, f is 0.6. A step of zero length places it at the end.
            const float age = std::clamp(to - b.time, 0.0f, step);
            const float f = step > 0 ? 1.0f - age / step : 1.0f;
            for (int i = 0; i < b.count; ++i)
                spawn(d, state, age, f, origin);
        }
        const int n = rateCount(d, state, time);
        for (int i = 0; i < n; ++i) {
            // Four particles in a step of 0.1 get ages 0.075, 0.05, 0.025 and 0, so the stream
            // shows no clumps at step borders.
            const float f = float(i + 1) / float(n);
            spawn(d, state, (1.0f - f) * step, f, origin);
        }
    }

    // One particle aged `preAge`, born at fraction f of the way the emitter
    // moved in this step.
    void spawn(const sLayerDesc& d, sLayerState& state, float preAge, float f, const float origin[2])
    {
        // A full layer skips the birth before any random number is drawn.
        if (int(state.particles.size()) >= d.maxParticles)
            return;
        {
            sParticle p{};
            float sx = 0, sy = 0;
            switch (d.shape) {
            case kit::eShape::Point:
                break;
            case kit::eShape::Circle: {
                // The square root spreads particles evenly over the area. Without it they would
                // crowd the centre; with it a quarter of them fall within half the radius, as that
                // is a quarter of the area.
                const float r = d.shapeA * std::sqrt(m_random.unit());
                const float a = m_random.unit() * 6.2831853f;
                sx = r * std::cos(a);
                sy = r * std::sin(a);
                break;
            }
            case kit::eShape::Ring: {
                const float a = m_random.unit() * 6.2831853f;
                sx = d.shapeA * std::cos(a);
                sy = d.shapeA * std::sin(a);
                break;
            }
            case kit::eShape::Rect:
                // Centred on the emitter: a width of 100 gives -50..50.
                sx = (m_random.unit() - 0.5f) * d.shapeA;
                sy = (m_random.unit() - 0.5f) * d.shapeB;
                break;
            }
            turn(sx, sy);
            // Half the spread lies on each side, so a spread of 60 degrees means up to 30 either
            // way. m_rotation turns the direction only, not the shape.
            const float angle = d.angle + m_rotation + (m_random.unit() - 0.5f) * d.spread;
            const float speed = m_random.between(d.speed.low, d.speed.high);
            float vx = speed * std::cos(angle), vy = speed * std::sin(angle);
            turn(vx, vy);
            p.vx = vx;
            p.vy = vy;
            // Local particles are stored relative to the emitter, and rendering adds its origin.
            // World particles start on the line it travelled in this step: moving from x = 0 to 10
            // with f = 0.6 gives 6.
            if (d.local) {
                p.x = sx;
                p.y = sy;
            } else {
                p.x = m_lastOrigin[0] + (origin[0] - m_lastOrigin[0]) * f + sx;
                p.y = m_lastOrigin[1] + (origin[1] - m_lastOrigin[1]) * f + sy;
            }
            // The order of these draws is part of the repeatable result: moving, adding or
            // dropping one changes everything drawn after it.
            p.life = m_random.between(d.life.low, d.life.high);
            p.size = m_random.between(d.size.low, d.size.high);
            p.angle = m_random.between(d.rotation.low, d.rotation.high);
            p.spin = m_random.between(d.spin.low, d.spin.high);
            p.frame = m_random.next();
            p.age = preAge;
            // Covers the part of the step since birth at the starting velocity; gravity, drag and
            // spin begin with the next step.
            p.x += p.vx * preAge;
            p.y += p.vy * preAge;
            // A life shorter than the time since birth ends before the particle is ever stored.
            if (p.age < p.life)
                state.particles.push_back(p);
        }
    }

    void renderLayer(size_t index)
    {
        cLibrary& library = m_file.library();
        if (!library.canDraw())
            return;
        const sLayerDesc& d = m_desc.layers[index];
        const auto& frames = m_file.frames(m_index, index);
        const int source = BLEND_SRCALPHA;
        const int destination = d.blend == kit::eBlend::Add ? BLEND_ONE : BLEND_INVSRCALPHA;
        float ox = 0, oy = 0;
        // The origin is worked out at render time, so a change of offset or transform since the
        // last step shifts local particles at once, while world particles stay put.
        if (d.local) {
            float origin[2];
            worldOrigin(origin);
            ox = origin[0];
            oy = origin[1];
        }
        static const sFrame kPlain;
        for (const sParticle& p : m_layers[index].particles) {
            const float t = p.age / p.life;
            float argb[4];
            colourAt(d, t, argb);
            const uint32_t colour = packColour(argb);
            // Both blends multiply the source by its alpha, so a particle whose alpha rounds to 0
            // would add nothing.
            if ((colour >> 24) == 0)
                continue;
            const float half = 0.5f * p.size * scaleAt(d, t);
            if (half <= 0)
                continue;
            const sFrame* frame = &kPlain;
            if (!frames.empty()) {
                uint32_t k = p.frame;
                // At 10 frames per second an age of 0.35 shows frame 3, and the modulo below
                // repeats the sequence. At rate 0 the particle keeps its random frame for life.
                if (d.spriteFps > 0)
                    k = uint32_t(p.age * d.spriteFps);
                frame = &frames[k % frames.size()];
            }
            float angle = p.angle;
            // The direction of travel is added to the particle's own angle, so rotation and spin
            // still have an effect.
            if (d.alignToVelocity)
                angle += std::atan2(p.vy, p.vx);
            // Sine and cosine already carry the half size, so the corners below need only factors
            // of 1 and -1. At angle 0, half size 4 and centre (100, 50), the first corner lands on
            // (96, 46).
            const float c = std::cos(angle) * half, s = std::sin(angle) * half;
            const float cx = p.x + ox, cy = p.y + oy;
            sVertex v[4];
            // top-left, top-right, bottom-right, bottom-left
            const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            const float uv[4][2] = {{frame->left, frame->top},
                                    {frame->right, frame->top},
                                    {frame->right, frame->bottom},
                                    {frame->left, frame->bottom}};
            for (int i = 0; i < 4; ++i) {
                v[i].x = cx + corner[i][0] * c - corner[i][1] * s;
                v[i].y = cy + corner[i][0] * s + corner[i][1] * c;
                v[i].z = 0;
                v[i].colour = colour;
                v[i].u = uv[i][0];
                v[i].v = uv[i][1];
            }
            library.queueQuad(frame->texture, source, destination, v);
        }
    }

    cEffectFile& m_file;
    size_t m_index;
    // Declared before m_layers because the constructor takes the number of layers from it.
    const kit::sEmitterDesc& m_desc;
    cRandom m_random;
    std::vector<sLayerState> m_layers;
    // Three rows of four, with the translation last in each row; starts as the identity.
    float m_matrix[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    float m_offset[2] = {0, 0};
    float m_position[2] = {0, 0};
    float m_rotation = 0;
    float m_lastTime = -std::numeric_limits<float>::infinity();
    float m_lastOrigin[2] = {0, 0};
    bool m_havePosition = false;
};

// Returns null for a null or unknown name. A seed is taken only on a match, so a failed lookup
// does not shift the seeds of later emitters.
std::unique_ptr<IPyroParticleEmitter> cEffectFile::createEmitter(const char* name)
{
    if (!name)
        return nullptr;
    for (size_t i = 0; i < m_desc.emitters.size(); ++i)
        if (m_desc.emitters[i].name == name)
            return std::make_unique<cEmitter>(*this, i, m_library.nextSeed());
    return nullptr;
}

// Reads and parses the text without touching the device; textures wait for createDeviceObjects.
// Every failure is thrown, a parse error with its line number.
std::unique_ptr<IPyroFile> cLibrary::loadEffect(IPyroFileIO& file)
{
    constexpr uint32_t kMaxFileBytes = 1u << 20;
    if (!file.isOpen())
        throw CPyroException("effect file is not open");
    std::string text;
    char chunk[4096];
    for (;;) {
        const uint32_t got = file.read(chunk, sizeof chunk);
        if (got == 0)
            break;
        text.append(chunk, std::min<uint32_t>(got, sizeof chunk));
        // Checked after each chunk, so an endless file stops at most one chunk past the limit.
        // Exactly 1048576 bytes still pass.
        if (text.size() > kMaxFileBytes)
            throw CPyroException("effect file larger than 1 MB");
    }
    sEffectDesc desc;
    std::string error;
    if (!kit::parseEffect(text, desc, error))
        throw CPyroException(error);
    return std::make_unique<cEffectFile>(*this, std::move(desc));
}

} // namespace

// Takes only the exact version and the one supported flag value. The new library can load and step
// effects at once but draws nothing until init gives it a device.
std::unique_ptr<IPyroParticleLibrary> CreateParticleLibrary(uint32_t version, uint32_t flags)
{
    if (version != PYRO_SDK_VERSION)
        throw CPyroException("particle kit version mismatch");
    if (flags != PYRO_FLAG_UNTRANSFORMED)
        throw CPyroException("particle kit flags not supported");
    return std::make_unique<cLibrary>();
}

} // namespace PyroParticles
