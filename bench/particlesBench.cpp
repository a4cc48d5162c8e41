// 10 000 live particles a frame: the kit's update alone (goal: under 2 ms on
// one core), update and drawing through the adapter, and beside them the
// quad renderer's way of drawing as many sprite quads (copied into one batch
// array and drawn per 4998 quads), all on the recording device so only CPU
// time is measured.
#include "platform/particleKit.h"
#include "platform/recordingDevice.h"
#include "system/particles/cDirectRenderHost.h"
#include "system/particles/gfxparticle_d3d8.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The effect text below repeats this number as literals in its burst and max lines, so all three
// have to change together: refill() takes a count below kParticles as the sign that particles have
// begun to die.
constexpr int kParticles = 10000;
// In seconds. A life of 60 divided by 1/60 gives 3600 steps, so one burst serves about that many
// iterations before refill() has to start another.
constexpr float kStep = 1.0f / 60.0f;

// Ten thousand particles alive at once, all moving, turning and fading.
const char* kEffect = "quill-particles 1\n"
                      "emitter bench\n"
                      " layer a\n"
                      "  burst 0 10000\n"
                      "  max 10000\n"
                      "  life 60\n"
                      "  speed 10 80\n"
                      "  direction 0 360\n"
                      "  shape rect 800 600\n"
                      "  gravity 0 5\n"
                      "  drag 0.01\n"
                      "  size 6 16\n"
                      "  spin -90 90\n"
                      "  colour 0 FFFFF4C2\n"
                      "  colour 1 00F29A2E\n"
                      "  scale 0 1\n"
                      "  scale 1 2\n"
                      " end\n"
                      "end\n";

// Serves the effect text from memory through the kit's file interface. It keeps its own copy of
// the string and a read position that only moves forward.
class cText final : public PyroParticles::IPyroFileIO {
public:
    explicit cText(const char* text) : m_text(text) {}
    uint32_t read(void* buffer, uint32_t count) override
    {
        // Cut to what is left, so m_pos never passes the end and the subtraction can't wrap. A
        // 300-byte text read in blocks of 256 gives 256, then 44, then 0 from there on.
        const size_t n = std::min<size_t>(count, m_text.size() - m_pos);
        std::memcpy(buffer, m_text.data() + m_pos, n);
        m_pos += n;
        return uint32_t(n);
    }
    uint32_t write(const void*, uint32_t) override { return 0; }
    // Fails and leaves m_pos where it was: the text can be read once, from front to back.
    int32_t seek(int32_t, int) override { return -1; }
    int32_t tell() override { return int32_t(m_pos); }
    bool open(const char*) override { return true; }
    bool isOpen() const override { return true; }

private:
    std::string m_text;
    size_t m_pos = 0;
};

// Members are destroyed in reverse order: emitter, file, library and adapter go before the host
// and the device they were built on. Keep the declarations in this order.
struct sScene {
    platform::cRecordingDevice device;
    cDirectRenderHost host{device};
    // Stays null in a scene that only updates.
    std::unique_ptr<PyroParticles::CGraphicsDevice_D3D8> adapter;
    std::unique_ptr<PyroParticles::IPyroParticleLibrary> library;
    std::unique_ptr<PyroParticles::IPyroFile> file;
    std::unique_ptr<PyroParticles::IPyroParticleEmitter> emitter;
    float time = 0;

    // The library comes first because the adapter is sized by its getMaxQuads(), and init() then
    // receives the adapter, or null without drawing. The text reader is a local that ends with the
    // constructor, while the file stays as a member.
    explicit sScene(bool draw)
    {
        library = PyroParticles::CreateParticleLibrary(PyroParticles::PYRO_SDK_VERSION,
                                                       PyroParticles::PYRO_FLAG_UNTRANSFORMED);
        if (draw)
            adapter = std::make_unique<PyroParticles::CGraphicsDevice_D3D8>(device, host, library->getMaxQuads());
        library->init(adapter.get(), nullptr);
        cText text(kEffect);
        file = library->loadEffect(text);
        file->createDeviceObjects();
        emitter = file->createEmitter("bench");
        // Sets off the burst before any timing, so the first measured iteration already has its
        // particles.
        step();
    }
    // Particles live a minute of simulated time: a long run starts the
    // burst again (outside the timing) when they begin to die.
    void refill(benchmark::State& state)
    {
        // The usual way out. Pausing and resuming the timer has a cost of its own, so it is kept
        // to the rare iteration that needs a new burst.
        if (emitter->getParticleCount() >= kParticles)
            return;
        state.PauseTiming();
        emitter->reset();
        // The clock goes back together with the emitter, as the effect's burst is set for time 0.
        time = 0;
        step();
        state.ResumeTiming();
    }
    void step()
    {
        // The clock moves first, so both calls get the time at the end of the step: 1/60 on the
        // first step after a reset.
        time += kStep;
        emitter->prepare(time, kStep);
        emitter->advance(time, kStep, true);
    }
};

// Runs without an adapter, so the figure holds no drawing work. Refilling comes before the step so
// that a step is not timed on a dwindling set of particles.
void particleUpdate(benchmark::State& state)
{
    sScene scene(false);
    for (auto _ : state) {
        scene.refill(state);
        scene.step();
        benchmark::DoNotOptimize(scene.emitter->getParticleCount());
    }
    state.counters["particles"] = double(scene.emitter->getParticleCount());
}
BENCHMARK(particleUpdate)->Name("particles/update_10k")->Unit(benchmark::kMillisecond);

void particleUpdateDraw(benchmark::State& state)
{
    sScene scene(true);
    for (auto _ : state) {
        scene.refill(state);
        scene.step();
        scene.emitter->renderAll();
        // Inside the timed loop, so drawing the library may have put off until now is charged to
        // the same frame.
        scene.library->flush();
        // Drops the frame's recorded calls, which would otherwise pile up over the iterations. The
        // clearing is timed too.
        scene.device.clearCalls();
    }
    state.counters["particles"] = double(scene.emitter->getParticleCount());
}
BENCHMARK(particleUpdateDraw)->Name("particles/update_draw_10k")->Unit(benchmark::kMillisecond);

// What the quad renderer does with as many sprites: each quad's four
// vertices copied into the batch, one indexed draw per full batch.
void quadBatch(benchmark::State& state)
{
    // Three floats, a 32-bit colour and two floats make 24 bytes, the stride passed to both draw
    // calls. Changing the fields means changing that literal.
    struct sVertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    struct sQuad {
        sVertex v[4];
    };
    // The highest index is 4 * 4997 + 3 = 19991, which fits 16 bits. 10000 quads go out as 4998,
    // 4998 and 4.
    constexpr int kBatchQuads = 4998;
    std::vector<sQuad> quads(kParticles);
    for (int i = 0; i < kParticles; ++i)
        for (int k = 0; k < 4; ++k)
            quads[size_t(i)].v[k] = {float(i % 800), float(i % 600), 0, 0xFFFFFFFFu, float(k & 1), float(k >> 1)};
    std::vector<sVertex> batch(size_t(kBatchQuads) * 4);
    std::vector<uint16_t> indices(size_t(kBatchQuads) * 6);
    // Two triangles a quad sharing the edge between corners 1 and 2: quad 1 gets 4, 5, 6 and 5, 6,
    // 7. Built once, since each batch starts again at vertex 0.
    for (int k = 0; k < kBatchQuads; ++k) {
        const uint16_t b = uint16_t(4 * k);
        const uint16_t q[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3)};
        std::memcpy(&indices[size_t(k) * 6], q, sizeof q);
    }
    platform::cRecordingDevice device;
    for (auto _ : state) {
        int inBatch = 0;
        for (const sQuad& q : quads) {
            // Tested before the copy, so a full batch is drawn before the next quad could run past
            // its end, and the draw after the loop always has at least one quad.
            if (inBatch == kBatchQuads) {
                device.drawIndexedPrimitiveUP(platform::Primitive::TriangleList, 0, unsigned(inBatch * 4),
                                              unsigned(inBatch * 2), indices.data(), batch.data(), 24);
                inBatch = 0;
            }
            std::memcpy(&batch[size_t(inBatch) * 4], q.v, sizeof q.v);
            ++inBatch;
        }
        device.drawIndexedPrimitiveUP(platform::Primitive::TriangleList, 0, unsigned(inBatch * 4),
                                      unsigned(inBatch * 2), indices.data(), batch.data(), 24);
        device.clearCalls();
        // Makes the compiler treat the batch memory as read, so the copies can't be dropped as
        // dead stores.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(quadBatch)->Name("quads/batch_10k")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
