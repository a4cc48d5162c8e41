// The particle kit on its own: the effect file reader, the deterministic
// simulation and the quad queue, through a device that keeps what it is given.
#include "platform/particleKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace PyroParticles;
using namespace PyroParticles::PyroGraphics;

namespace {

// Must match the library's vertex byte for byte, because captured buffers are read through this
// type: 12 bytes of position, 4 of colour and 8 of texture coordinates make the 24 checked in
// createVertexBuffer2.
struct sVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// A vertex buffer in plain memory, so that the test can read back what the library wrote.
class cBytesBuffer final : public IVertexBuffer2 {
public:
    explicit cBytesBuffer(size_t bytes) : data(bytes) {}
    int update(const void* from, uint32_t offset, uint32_t size) override
    {
        // The offset is widened before the addition so that the sum does not wrap at 32 bits. A
        // write past the end is refused and changes nothing.
        if (size_t(offset) + size > data.size())
            return -1;
        std::memcpy(data.data() + offset, from, size);
        return 0;
    }
    std::vector<uint8_t> data;
};

// Has no content, as the tests compare only its address.
struct cTextureTag final : ITexture {};

// Keeps every quad drawn, with the texture and blend it was drawn with.
class cCaptureDevice final : public IDevice {
public:
    // Holds its own copy of the vertices, so later writes to the shared buffer cannot alter a
    // recorded draw.
    struct sDraw {
        ITexture* texture;
        int source, destination;
        std::vector<sVertex> vertices;
    };
    std::vector<sDraw> draws;
    // The current state, copied into each draw. The -1 start values show up in a draw made before
    // any blend was set.
    int source = -1, destination = -1;
    ITexture* texture = nullptr;
    // Not owned: it points at the buffer handed to the library, and is valid only as long as that
    // buffer lives.
    cBytesBuffer* buffer = nullptr;

    int setAlphaBlend(int, bool) override { return 0; }
    int setBlendFunc(int s, int d) override
    {
        source = s;
        destination = d;
        return 0;
    }
    int createVertexBuffer2(std::unique_ptr<IVertexBuffer2>& out, uint32_t count, uint32_t size, uint32_t format,
                            uint32_t) override
    {
        EXPECT_EQ(format, VF_POSITION | VF_DIFFUSE | VF_TEX1);
        EXPECT_EQ(size, 24u);
        // The raw pointer is taken before ownership moves to the caller, and renderQuads2 later
        // reads the vertices through it.
        auto b = std::make_unique<cBytesBuffer>(size_t(count) * size);
        buffer = b.get();
        out = std::move(b);
        return 0;
    }
    // Fails on purpose, so the library has to draw its quads through renderQuads2 without an index
    // buffer from here.
    int createIndexBuffer(std::unique_ptr<IIndexBuffer>&, uint32_t, uint32_t, uint32_t) override { return -1; }
    int createTexture(std::unique_ptr<ITexture>& out, const CBitmap&, uint32_t) override
    {
        out = std::make_unique<cTextureTag>();
        return 0;
    }
    int createBitmap(std::unique_ptr<CBitmap>& out, const uint8_t*, uint32_t, uint32_t, uint32_t) override
    {
        out = std::make_unique<CBitmap>();
        return 0;
    }
    int setTexture(int, ITexture* t) override
    {
        texture = t;
        return 0;
    }
    int renderQuads2(IVertexBuffer2* b, uint32_t first, uint32_t count) override
    {
        EXPECT_EQ(b, buffer);
        sDraw d{texture, source, destination, {}};
        // The range is given in quads and each has four vertices, so first = 10 starts at vertex
        // 40.
        const auto* v = reinterpret_cast<const sVertex*>(buffer->data.data()) + size_t(first) * 4;
        d.vertices.assign(v, v + size_t(count) * 4);
        draws.push_back(std::move(d));
        return 0;
    }
    size_t quadCount() const
    {
        size_t n = 0;
        for (const auto& d : draws)
            n += d.vertices.size() / 4;
        return n;
    }
};

// An effect file held in a string. It can only be read forwards: seeking and writing report
// failure.
class cTextFile final : public IPyroFileIO {
public:
    explicit cTextFile(std::string text) : m_text(std::move(text)) {}
    uint32_t read(void* buffer, uint32_t count) override
    {
        // Near the end the count is cut to what is left, and at the end it is 0, which tells the
        // reader to stop.
        const uint32_t n = uint32_t(std::min<size_t>(count, m_text.size() - m_pos));
        std::memcpy(buffer, m_text.data() + m_pos, n);
        m_pos += n;
        return n;
    }
    uint32_t write(const void*, uint32_t) override { return 0; }
    int32_t seek(int32_t, int) override { return -1; }
    int32_t tell() override { return int32_t(m_pos); }
    bool open(const char*) override { return true; }
    bool isOpen() const override { return true; }

private:
    std::string m_text;
    size_t m_pos = 0;
};

// Two atlas entries: "dot" with one frame, "smoke" with two, on one texture.
class cFakeAtlas final : public IPyroBitmapsFile, public IPyroBitmapsFileLoader {
public:
    cTextureTag texture;
    int opens = 0, closes = 0;
    const char* getName() const override { return "fake"; }
    int getFrameCount(const char* name) const override
    {
        // An unknown name has 0 frames, so getFrame returns null for its frame 0 as well. That is
        // how the missing sprite case arises.
        return std::string(name) == "dot" ? 1 : std::string(name) == "smoke" ? 2 : 0;
    }
    ITexture* getFrame(const char* name, int frame, int& w, int& h, float& l, float& t, float& r,
                       float& b) const override
    {
        if (frame >= getFrameCount(name))
            return nullptr;
        w = h = 32;
        // Frames lie side by side, each a quarter of the texture wide: frame 1 of "smoke" spans u
        // from 0.25 to 0.5.
        l = 0.25f * float(frame);
        t = 0;
        r = l + 0.25f;
        b = 0.25f;
        return const_cast<cTextureTag*>(&texture);
    }
    IPyroBitmapsFile* open(const char*, uint32_t) override
    {
        // The loader hands out itself as the opened file, so nothing is allocated and close only
        // counts. The two counters let a test check that opens and closes pair up.
        ++opens;
        return this;
    }
    void close(IPyroBitmapsFile*) override { ++closes; }
};

// Wraps layer text in a valid header and a single emitter named "e", so that each test spells out
// only the layers it is about.
std::string effect(const std::string& layers)
{
    return "quill-particles 1\natlas fake\nemitter e\n" + layers + "\nend\n";
}

// Starts inside out, so the first point sets all four sides. With no points it stays that way and
// must not be compared.
struct sBounds {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
};

// Averages the four corners of each quad, which gives the particle's position whatever its size or
// rotation: corners at x = 95, 105, 105 and 95 give 100.
sBounds centres(const cCaptureDevice& device)
{
    sBounds b;
    for (const auto& d : device.draws)
        for (size_t q = 0; q + 3 < d.vertices.size(); q += 4) {
            float cx = 0, cy = 0;
            for (int i = 0; i < 4; ++i) {
                cx += d.vertices[q + size_t(i)].x / 4;
                cy += d.vertices[q + size_t(i)].y / 4;
            }
            b.minX = std::min(b.minX, cx);
            b.minY = std::min(b.minY, cy);
            b.maxX = std::max(b.maxX, cx);
            b.maxY = std::max(b.maxY, cy);
        }
    return b;
}

class ParticleKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        library = CreateParticleLibrary(PYRO_SDK_VERSION, PYRO_FLAG_UNTRANSFORMED);
        library->init(&device, &atlas);
        // The sink captures the fixture, which is sound because the library is a member and does
        // not outlive it.
        library->setWarningSink([this](const std::string& w) { warnings.push_back(w); });
    }
    std::unique_ptr<IPyroFile> load(const std::string& text)
    {
        // The text source exists only during this call, so the loaded effect cannot go back to it
        // later.
        cTextFile file(text);
        auto f = library->loadEffect(file);
        f->createDeviceObjects();
        return f;
    }
    // Steps a fresh emitter of the file `steps` times by `step` seconds.
    std::unique_ptr<IPyroParticleEmitter> run(IPyroFile& file, int steps, float step, uint32_t seed = 7)
    {
        // The seed is set before the emitter is created, so that equal seeds give equal runs from
        // the first particle on.
        library->setSeed(seed);
        auto e = file.createEmitter(file.getEmitterName(0));
        float t = 0;
        for (int i = 0; i < steps; ++i) {
            // The time passed on is that of the step's end: 20 steps of 0.05 s finish at 1.0 s.
            // Every step prepares first and then moves to (100, 100) with emission on.
            t += step;
            e->prepare(t, step);
            e->move(t, step, 100, 100, 0, true);
        }
        return e;
    }
    void draw(IPyroParticleEmitter& e)
    {
        device.draws.clear();
        e.renderAll();
        // Rendering only queues quads. Without the flush, some or all of them would not have
        // reached the device yet.
        library->flush();
    }

    // Members are destroyed in reverse order, so the library goes first while the device and atlas
    // it was given still exist.
    cCaptureDevice device;
    cFakeAtlas atlas;
    std::unique_ptr<IPyroParticleLibrary> library;
    std::vector<std::string> warnings;
};

TEST(ParticleKitLibrary, RefusesAnotherVersionOrLayout)
{
    // Version and vertex layout are checked separately: the first call has only the version wrong,
    // the second only the flags.
    EXPECT_THROW(CreateParticleLibrary(0x10100, PYRO_FLAG_UNTRANSFORMED), CPyroException);
    EXPECT_THROW(CreateParticleLibrary(PYRO_SDK_VERSION, 0), CPyroException);
    EXPECT_NE(CreateParticleLibrary(PYRO_SDK_VERSION, PYRO_FLAG_UNTRANSFORMED), nullptr);
}

TEST_F(ParticleKit, BadEffectFilesAreRefusedWithTheLine)
{
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "not an effect file"},
        {"emitter e\nend\n", "first line"},
        {"quill-particles 2\n", "newer than this reader"},
        {"quill-particles 1\n", "no emitter"},
        {"quill-particles 1\nemitter e\nend\n", "line 3: emitter 'e' has no layer"},
        {"quill-particles 1\nemitter e\n layer a\n rate 5\n", "'end' missing"},
        {"quill-particles 1\nemitter e\n layer a\n sped 5\n end\nend\n", "line 4: unknown key 'sped'"},
        {"quill-particles 1\nemitter e\n layer a\n rate nan\n end\nend\n", "not a number"},
        {"quill-particles 1\nemitter e\n layer a\n rate 1e9\n end\nend\n", "outside"},
        {"quill-particles 1\nemitter e\n layer a\n life 0\n end\nend\n", "outside"},
        {"quill-particles 1\nemitter e\n layer a\n burst 0 2.5\n end\nend\n", "whole number"},
        {"quill-particles 1\nemitter e\n layer a\n colour 0 FF00FF\n end\nend\n", "colour"},
        {"quill-particles 1\nemitter e\n layer a\n duration -0.5\n end\nend\n", "duration"},
        {"quill-particles 1\nemitter e\n layer a\n end\nend\nemitter e\n layer b\n end\nend\n", "given twice"},
        {"quill-particles 1\nend\n", "'end' without"},
        {"quill-particles 1\nrate 4\n", "unknown key"},
    };
    for (const auto& c : cases) {
        cTextFile file(c.text);
        try {
            library->loadEffect(file);
            // Reached only when no exception came, so a wrongly accepted file is reported and the
            // remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const CPyroException& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what() << " for " << c.text;
        }
    }
    // Nine layers, each valid by itself, must be refused for their number.
    std::string layers;
    for (int i = 0; i < 9; ++i)
        layers += " layer l" + std::to_string(i) + "\n end\n";
    cTextFile tooMany(effect(layers));
    EXPECT_THROW(library->loadEffect(tooMany), CPyroException);
}

TEST_F(ParticleKit, ReadsEmittersByName)
{
    // Comments are tried both as a whole line ahead of the header and after a value on the same
    // line.
    auto file = load("# two\nquill-particles 1\natlas fake\nemitter first\n layer a # note\n  rate 3\n end\nend\n"
                     "emitter second\n layer a\n end\n layer b\n end\nend\n");
    EXPECT_EQ(file->getEmitterCount(), 2);
    EXPECT_STREQ(file->getEmitterName(0), "first");
    EXPECT_STREQ(file->getEmitterName(1), "second");
    // An index outside the range gives null at both ends, and so does an unknown or null name
    // below.
    EXPECT_EQ(file->getEmitterName(2), nullptr);
    EXPECT_EQ(file->getEmitterName(-1), nullptr);
    EXPECT_EQ(file->createEmitter("third"), nullptr);
    EXPECT_EQ(file->createEmitter(nullptr), nullptr);
    // This emitter is a temporary and is gone by the end of the statement, before the file is
    // released below.
    EXPECT_EQ(file->createEmitter("second")->getLayerCount(), 2);
    // Two emitters share one atlas, opened once for the file and closed when the file is
    // destroyed.
    EXPECT_EQ(atlas.opens, 1);
    file.reset();
    EXPECT_EQ(atlas.closes, 1);
}

// The simulation is deterministic: a table of effects stepped N times gives
// known particle counts and bounds.
TEST_F(ParticleKit, StepsGiveKnownCountsAndBounds)
{
    // The expected bounds follow from 20 steps of 0.05 s making 1 s. A speed of 100 moves
    // particles from x = 100 to 200, direction 90 points down the screen, and gravity 200 gives
    // 200 * 1 * 1 / 2 = 100 pixels. The 40 by 20 rectangle is centred on the emitter, hence 80 to
    // 120 and 90 to 110.
    const struct {
        const char* name;
        std::string layers;
        int steps;
        int particles;
        sBounds bounds; // of the particle centres; emitter at (100, 100)
    } cases[] = {
        {"burst stays put", " layer a\n burst 0 10\n life 5\n end", 10, 10, {100, 100, 100, 100}},
        {"burst dies", " layer a\n burst 0 10\n life 0.3\n end", 10, 0, {}},
        {"rate over one second", " layer a\n rate 20\n life 5\n end", 20, 20, {100, 100, 100, 100}},
        {"duration ends the rate", " layer a\n rate 20\n duration 0.5\n life 5\n end", 20, 10, {100, 100, 100, 100}},
        {"delayed burst", " layer a\n delay 0.5\n burst 0 4\n life 5\n end", 20, 4, {100, 100, 100, 100}},
        {"max caps", " layer a\n burst 0 50\n max 5\n life 5\n end", 1, 5, {100, 100, 100, 100}},
        {"speed to the right", " layer a\n burst 0 3\n life 5\n speed 100\n end", 20, 3, {200, 100, 200, 100}},
        {"speed down", " layer a\n burst 0 3\n life 5\n speed 50\n direction 90 0\n end", 20, 3,
         {100, 150, 100, 150}},
        {"gravity", " layer a\n burst 0 2\n life 5\n gravity 0 200\n end", 20, 2, {100, 200, 100, 200}},
        {"rect shape", " layer a\n burst 0 200\n life 5\n shape rect 40 20\n end", 1, 200, {80, 90, 120, 110}},
        {"two layers", " layer a\n burst 0 3\n life 5\n end\n layer b\n burst 0 4\n life 5\n end", 5, 7,
         {100, 100, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = load(effect(c.layers));
        auto e = run(*file, c.steps, 0.05f);
        // Ends the test on a wrong count, as the bounds would then say little.
        ASSERT_EQ(e->getParticleCount(), c.particles);
        EXPECT_EQ(e->hasAliveParticles(), c.particles > 0);
        draw(*e);
        // Each live particle must give exactly one quad.
        ASSERT_EQ(device.quadCount(), size_t(c.particles));
        // With nothing drawn the bounds would still be inside out.
        if (c.particles == 0)
            continue;
        const sBounds b = centres(device);
        // Births are spread over their step, so a particle's age is known
        // to within one step (0.05 s).
        const float slack = 12.0f;
        // The slack covers the fastest case: after 1 s, gravity 200 has built up 200 pixels per
        // second, so one step of doubt is 200 * 0.05 = 10 pixels, below the 12 allowed.
        EXPECT_NEAR(b.minX, c.bounds.minX, slack);
        EXPECT_NEAR(b.minY, c.bounds.minY, slack);
        EXPECT_NEAR(b.maxX, c.bounds.maxX, slack);
        EXPECT_NEAR(b.maxY, c.bounds.maxY, slack);
    }
}

TEST_F(ParticleKit, SameSeedSameParticlesOtherSeedOthers)
{
    // Life, speed, direction, shape and spin are all given ranges, so that many random draws feed
    // the comparison.
    auto file = load(effect(" layer a\n rate 50\n life 0.5 2\n speed 20 90\n direction 0 360\n"
                            " shape circle 30\n gravity 0 40\n spin -90 90\n end"));
    auto first = run(*file, 60, 1.0f / 60, 11);
    draw(*first);
    // A copy is needed, since the next draw() clears the device's list.
    const auto a = device.draws;
    auto again = run(*file, 60, 1.0f / 60, 11);
    draw(*again);
    ASSERT_EQ(device.draws.size(), a.size());
    // Guards against a match that holds only because hardly anything was drawn.
    ASSERT_GT(device.quadCount(), 30u);
    // Compares raw bytes, so even the smallest difference in a coordinate counts. This works
    // because sVertex has no padding.
    for (size_t d = 0; d < a.size(); ++d)
        EXPECT_EQ(std::memcmp(a[d].vertices.data(), device.draws[d].vertices.data(),
                              a[d].vertices.size() * sizeof(sVertex)),
                  0);
    auto other = run(*file, 60, 1.0f / 60, 12);
    draw(*other);
    // One differing quad is enough, so only the first four vertices are compared.
    EXPECT_NE(std::memcmp(a[0].vertices.data(), device.draws[0].vertices.data(), 4 * sizeof(sVertex)), 0);
}

TEST_F(ParticleKit, NoEmissionWhenToldNotToAndResetClears)
{
    auto file = load(effect(" layer a\n rate 100\n life 5\n end"));
    library->setSeed(1);
    auto e = file->createEmitter("e");
    e->advance(0.5f, 0.5f, false);
    EXPECT_EQ(e->getParticleCount(), 0);
    // Half a second at a rate of 100 gives 50 particles, not 100: the time spent with emission off
    // is not made up for later.
    e->advance(1.0f, 0.5f, true);
    EXPECT_EQ(e->getParticleCount(), 50);
    // Life is 5 s, so the particles vanish here because of the reset and not from age.
    e->reset();
    EXPECT_EQ(e->getParticleCount(), 0);
    EXPECT_FALSE(e->hasAliveParticles());
}

TEST_F(ParticleKit, TransformOffsetAndMovePlaceNewParticles)
{
    auto file = load(effect(" layer a\n rate 100\n life 5\n end"));
    library->setSeed(1);
    auto e = file->createEmitter("e");
    // Three rows of four, with the translation in the last column: 50 in x and 60 in y.
    const float m[12] = {1, 0, 0, 50, 0, 1, 0, 60, 0, 0, 1, 0};
    e->setTransform(m);
    e->setOffset(5, 0, 0);
    e->advance(0.1f, 0.1f, true);
    draw(*e);
    sBounds b = centres(device);
    // The translation and the offset add up: 50 + 5 = 55 in x, while y stays at 60. Without speed
    // or gravity the particles remain where they were born, so the values are exact.
    EXPECT_FLOAT_EQ(b.minX, 55);
    EXPECT_FLOAT_EQ(b.maxY, 60);

    // Moving 100 pixels in one step spreads that step's particles along the way.
    auto trail = file->createEmitter("e");
    // The first move places the emitter at 0 and the second carries it to 100. Each step of 0.1 s
    // at rate 100 gives 10 particles, hence 20 in all.
    trail->move(0.1f, 0.1f, 0, 0, 0, true);
    trail->move(0.2f, 0.1f, 100, 0, 0, true);
    draw(*trail);
    b = centres(device);
    EXPECT_FLOAT_EQ(b.minX, 0);
    EXPECT_FLOAT_EQ(b.maxX, 100);
    EXPECT_EQ(trail->getParticleCount(), 20);
}

TEST_F(ParticleKit, QuadsCarryFramesColoursAndBlend)
{
    auto file = load(effect(" layer a\n blend add\n sprite smoke\n burst 0 1\n life 1\n size 10\n"
                            " colour 0 FFFF0000\n colour 1 00FF0000\n end"));
    // One step of 0.5 s brings the only particle to half of its 1 s life.
    auto e = run(*file, 1, 0.5f);
    draw(*e);
    ASSERT_EQ(device.draws.size(), 1u);
    const auto& d = device.draws[0];
    EXPECT_EQ(d.texture, &atlas.texture);
    // Additive blending: the source is weighted by its alpha and the destination is kept in full.
    EXPECT_EQ(d.source, BLEND_SRCALPHA);
    EXPECT_EQ(d.destination, BLEND_ONE);
    // Halfway through its life: half transparent red.
    EXPECT_NEAR(double(d.vertices[0].colour >> 24), 128, 1);
    // Both colour keys have the same red and differ only in the top byte, the alpha, so the lower
    // 24 bits must not change.
    EXPECT_EQ(d.vertices[0].colour & 0xFFFFFF, 0xFF0000u);
    // Top-left, top-right, bottom-right, bottom-left of a 10-pixel square,
    // with one of the two frames of "smoke".
    EXPECT_FLOAT_EQ(d.vertices[1].x - d.vertices[0].x, 10);
    EXPECT_FLOAT_EQ(d.vertices[2].y - d.vertices[1].y, 10);
    EXPECT_FLOAT_EQ(d.vertices[2].u - d.vertices[0].u, 0.25f);
    EXPECT_TRUE(warnings.empty());

    // The unknown sprite is reported while loading, with its name in the warning, and does not
    // make the load fail.
    auto missing = load(effect(" layer a\n sprite nothing\n burst 0 1\n end"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("nothing"), std::string::npos);
    auto plain = run(*missing, 1, 0.1f);
    draw(*plain);
    ASSERT_EQ(device.draws.size(), 1u);
    // The particle is still drawn, only without a texture.
    EXPECT_EQ(device.draws[0].texture, nullptr);
}

TEST_F(ParticleKit, QueueFlushesWhenFullAndWhenTheBatchChanges)
{
    // The first layer holds more quads than fit in the queue, and the second differs in its blend,
    // so both reasons for a flush occur.
    auto file = load(effect(" layer a\n burst 0 3000\n max 3000\n life 5\n end\n layer b\n blend add\n"
                            " burst 0 10\n life 5\n end"));
    auto e = run(*file, 1, 0.1f);
    device.draws.clear();
    // Blends drawn in issue order, as plain drawing asks.
    library->setMergeBlends(false);
    e->render(0);
    EXPECT_EQ(device.draws.size(), 1u); // the full queue went out
    e->render(1);
    ASSERT_EQ(device.draws.size(), 2u); // the blend changed
    // The queue holds 2048 quads. The first layer fills it once, and the remaining 3000 - 2048 =
    // 952 go out when the blend changes.
    EXPECT_EQ(device.draws[0].vertices.size(), 2048u * 4);
    EXPECT_EQ(device.draws[1].vertices.size(), (3000u - 2048u) * 4);
    library->flush();
    ASSERT_EQ(device.draws.size(), 3u);
    // The second layer's 10 quads have 40 vertices and wait for the explicit flush.
    EXPECT_EQ(device.draws[2].vertices.size(), 40u);
    library->flush();
    EXPECT_EQ(device.draws.size(), 3u); // nothing queued, nothing drawn
    // Layer 7 does not exist and adds nothing, while -1 stands for all layers. The total is
    // therefore two full sets of 3010 quads.
    e->render(7);
    e->render(-1);
    library->flush();
    EXPECT_EQ(device.quadCount(), 3000u + 10u + 3000u + 10u);
    library->setMergeBlends(true);
}

TEST_F(ParticleKit, BlendsShareBatchesWhereTheOrderCannotShow)
{
    // Two emitters, each a plain layer under an additive one: apart, the
    // second's plain quads join the first's and one draw a blend is left;
    // on one spot, its plain quads must come after the first's additive
    // ones, and the queue goes out before them.
    auto file = load(effect(" layer a\n burst 0 5\n life 5\n end\n layer b\n blend add\n burst 0 5\n life 5\n end"));
    struct Case {
        const char* name;
        float secondX;
        std::vector<int> destinations; // of the draws, in order
    };
    const Case cases[] = {
        {"apart", 600, {BLEND_INVSRCALPHA, BLEND_ONE}},
        {"on one spot", 100, {BLEND_INVSRCALPHA, BLEND_ONE, BLEND_INVSRCALPHA, BLEND_ONE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = run(*file, 1, 0.1f);
        // Takes the same single step as run(), but by hand, because run() fixes the position at
        // (100, 100).
        auto second = file->createEmitter(file->getEmitterName(0));
        second->prepare(0.1f, 0.1f);
        second->move(0.1f, 0.1f, c.secondX, 100, 0, true);
        // Cleared once for both emitters, since the test is about how their quads share draws.
        device.draws.clear();
        first->render(-1);
        second->render(-1);
        library->flush();
        std::vector<int> destinations;
        for (const auto& d : device.draws)
            destinations.push_back(d.destination);
        // One destination blend per draw shows both the order and the merging: two draws when
        // apart, four when the emitters overlap.
        EXPECT_EQ(destinations, c.destinations);
        // Two emitters with two layers of 5 quads each give 20 however they are batched, so
        // merging must not lose any.
        EXPECT_EQ(device.quadCount(), 20u);
        // After the flush nothing may remain queued anywhere in this area.
        EXPECT_FALSE(library->isPendingOver(0, 0, 1000, 1000));
    }
}

TEST_F(ParticleKit, SimulatesWithoutADevice)
{
    auto bare = CreateParticleLibrary(PYRO_SDK_VERSION, PYRO_FLAG_UNTRANSFORMED);
    // With neither device nor atlas, loading, stepping and drawing must still go through, even
    // though the layer names a sprite.
    bare->init(nullptr, nullptr);
    cTextFile text(effect(" layer a\n sprite dot\n rate 10\n life 5\n end"));
    auto file = bare->loadEffect(text);
    file->createDeviceObjects();
    auto e = file->createEmitter("e");
    e->advance(1, 1, true);
    // One step of 1 s at a rate of 10 gives 10 particles, the same rule as with a device.
    EXPECT_EQ(e->getParticleCount(), 10);
    // There is no result to compare: the test passes if drawing and flushing return normally.
    e->renderAll();
    bare->flush();
}

} // namespace
