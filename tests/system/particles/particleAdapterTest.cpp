// The kit's device adapter, file reader and bitmap atlases on the recording
// device.
#include "system/particleFixtures.h"

#include "cMemoryFile.h"
#include "particleSprites.h"
#include "system/particles/PyroBitmapsFile.h"
#include "system/particles/PyroBitmapsFileLoader.h"
#include "system/particles/cDirectRenderHost.h"
#include "system/particles/cPyroFile.h"
#include "system/particles/gfxparticle_d3d8.h"

#include <cstring>

using namespace PyroParticles;
using namespace particletest;
using platform::cRecordingDevice;

namespace {

// The host as the quad renderer would be: it records flushes and state
// changes in the device's call list, so the order can be checked.
class cRecordingHost final : public iParticleRenderHost {
public:
    // The inner host gets the same device, so the state it forwards and the lines pushed here meet
    // on one device.
    explicit cRecordingHost(cRecordingDevice& device) : m_device(device), m_direct(device) {}
    void flush() override { m_device.calls.push_back("host flush"); }
    void setAlphaBlend(bool enable) override { m_direct.setAlphaBlend(enable); }
    void setBlendFunc(platform::BlendFactor s, platform::BlendFactor d) override { m_direct.setBlendFunc(s, d); }
    void setTexture(platform::iTexture* t, unsigned stage) override { m_direct.setTexture(t, stage); }
    // The layout is only noted as text and isn't passed to the direct host, so tests look for a
    // "host format N" line instead of a device state.
    void setVertexFormat(uint32_t layout) override
    {
        m_device.calls.push_back("host format " + std::to_string(layout));
    }
    float getFramesPerSecond() const override { return 60; }

private:
    cRecordingDevice& m_device;
    cDirectRenderHost m_direct;
};

// The members must stay in this order: the host needs the device, and the adapter needs both.
// Building the adapter already makes its quad index buffer, so the call list isn't empty when a
// test body starts.
class ParticleAdapter : public ::testing::Test {
protected:
    cRecordingDevice device;
    cRecordingHost host{device};
    CGraphicsDevice_D3D8 adapter{device, host, 2048};
};

TEST_F(ParticleAdapter, QuadIndexBufferDrawsFanOrderedQuads)
{
    // The adapter was asked for 2048 quads, and two triangles a quad take 6 indices: 2048 * 6 =
    // 12288. The call was made while the fixture was built, so the list must not be cleared before
    // this check.
    EXPECT_TRUE(device.called("createIndexBuffer 12288"));
    std::unique_ptr<PyroGraphics::IIndexBuffer> probe;
    ASSERT_EQ(adapter.createIndexBuffer(probe, 0, 12, 0), 0);
    ASSERT_EQ(probe->lock(), 0);
    // The pointer can be used only between lock and unlock; it is null again afterwards.
    ASSERT_NE(probe->getLockedPointer(), nullptr);
    EXPECT_EQ(probe->unlock(), 0);
    EXPECT_EQ(probe->getLockedPointer(), nullptr);
    EXPECT_THROW(CGraphicsDevice_D3D8(device, host, 0), CPyroException);
}

TEST_F(ParticleAdapter, BlendAndAlphaBlendGoThroughTheHostAfterAFlush)
{
    device.clearCalls();
    // These three calls answer 0 although they set nothing, so the result doesn't tell a caller
    // whether the state changed.
    EXPECT_EQ(adapter.setBlendFunc(9, 1), 0);
    EXPECT_EQ(adapter.setBlendFunc(4, -1), 0);
    EXPECT_EQ(adapter.setAlphaBlend(1, true), 0);
    EXPECT_TRUE(device.calls.empty()); // no flush, no change

    EXPECT_EQ(adapter.setBlendFunc(PyroGraphics::BLEND_SRCALPHA, PyroGraphics::BLEND_ONE), 0);
    // One flush and two factors make at least three calls, and the assert keeps calls[0] from
    // being read out of an empty list. The flush has to come first, or quads still waiting in a
    // batching host would be drawn with the new factors.
    ASSERT_GE(device.calls.size(), 3u);
    EXPECT_EQ(device.calls[0], "host flush");
    EXPECT_EQ(device.getRenderState(platform::RenderState::SrcBlend), uint32_t(platform::BlendFactor::SrcAlpha));
    EXPECT_EQ(device.getRenderState(platform::RenderState::DestBlend), uint32_t(platform::BlendFactor::One));
    adapter.setBlendFunc(PyroGraphics::BLEND_SRCALPHASAT, PyroGraphics::BLEND_INVDESTCOLOR);
    EXPECT_EQ(device.getRenderState(platform::RenderState::SrcBlend),
              uint32_t(platform::BlendFactor::SrcAlphaSaturate));
    EXPECT_EQ(device.getRenderState(platform::RenderState::DestBlend),
              uint32_t(platform::BlendFactor::InvDestColor));

    device.clearCalls();
    adapter.setAlphaBlend(0, true);
    EXPECT_EQ(device.calls.front(), "host flush");
    EXPECT_EQ(device.getRenderState(platform::RenderState::AlphaBlend), 1u);
}

TEST_F(ParticleAdapter, VertexFormatsConvert)
{
    const uint32_t sprite = platform::vertex::kSprite;
    const uint32_t rhw = platform::vertex::PositionRHW | platform::vertex::Color | platform::vertex::Tex1;
    // The cases show how the code is built up: 0x9 is position and colour, 0x10000 adds one
    // texture set, and a further 0x4 (0x1000D) turns the position into a transformed one. A result
    // of 0 means the format can't be converted.
    EXPECT_EQ(convertVertexFormat(0x10009), sprite);
    EXPECT_EQ(platform::vertexSize(sprite), 24u);
    EXPECT_EQ(convertVertexFormat(0x1000D), rhw);
    EXPECT_EQ(convertVertexFormat(0x9), platform::vertex::Position | platform::vertex::Color);
    EXPECT_EQ(convertVertexFormat(0x10008), 0u); // no position
    EXPECT_EQ(convertVertexFormat(0x20009), 0u); // two texture sets

    std::unique_ptr<PyroGraphics::IVertexBuffer2> buffer;
    // A format that converts to 0 makes the creation fail with a negative result, and the caller's
    // pointer stays null.
    EXPECT_LT(adapter.createVertexBuffer2(buffer, 8, 24, 0x10008, 0), 0);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_LT(adapter.createVertexBuffer2(buffer, 8, 20, 0x10009, 0), 0); // size disagrees with the format
    ASSERT_EQ(adapter.createVertexBuffer2(buffer, 8, 24, 0x10009, 0), 0);
    const uint8_t bytes[48] = {1, 2, 3};
    // The buffer holds 8 * 24 = 192 bytes. 48 bytes from the start fit, but from 180 they would
    // end at 228.
    EXPECT_EQ(buffer->update(bytes, 0, 48), 0);
    EXPECT_LT(buffer->update(bytes, 180, 48), 0); // past the end
}

TEST_F(ParticleAdapter, RenderQuadsDrawsIndexedQuadsAfterAFlush)
{
    std::unique_ptr<PyroGraphics::IVertexBuffer2> buffer;
    ASSERT_EQ(adapter.createVertexBuffer2(buffer, 400, 24, 0x10009, 0), 0);
    device.clearCalls();
    // Zero quads count as success and must not cost a flush.
    EXPECT_EQ(adapter.renderQuads2(buffer.get(), 0, 0), 0);
    EXPECT_TRUE(device.calls.empty());

    EXPECT_EQ(adapter.renderQuads2(buffer.get(), 3, 5), 0);
    ASSERT_FALSE(device.calls.empty());
    EXPECT_EQ(device.calls.front(), "host flush");
    EXPECT_TRUE(device.called("host format " + std::to_string(platform::vertex::kSprite)));
    // Five quads are 5 * 4 = 20 vertices and 5 * 2 = 10 triangles.
    EXPECT_TRUE(device.called("drawIndexed list 0 20 0 10")) << ::testing::PrintToString(device.calls);
    // 2040 + 10 = 2050 quads, two more than the 2048 the index buffer was built for.
    EXPECT_LT(adapter.renderQuads2(buffer.get(), 2040, 10), 0); // beyond the index buffer
}

TEST_F(ParticleAdapter, TexturesSwapRedAndBlue)
{
    const uint8_t rgba[8] = {0x10, 0x20, 0x30, 0x40, 1, 2, 3, 4};
    std::unique_ptr<PyroGraphics::CBitmap> bitmap;
    ASSERT_EQ(adapter.createBitmap(bitmap, rgba, 2, 1, 0), 0);
    std::unique_ptr<PyroGraphics::ITexture> texture;
    ASSERT_EQ(adapter.createTexture(texture, *bitmap, 0), 0);
    // The kit's interface doesn't give out the platform texture, so the test casts to the
    // adapter's own class to read the stored bytes back.
    auto* ours = static_cast<CTexture_D3D8*>(texture.get());
    unsigned pitch = 0;
    const uint8_t* bytes = ours->get()->lock(pitch, true);
    ASSERT_NE(bytes, nullptr);
    // In each pixel bytes 0 and 2 change places while green and alpha stay: 10 20 30 40 becomes 30
    // 20 10 40.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{0x30, 0x20, 0x10, 0x40, 3, 2, 1, 4}));
    ours->get()->unlock();

    device.clearCalls();
    adapter.setTexture(0, texture.get());
    EXPECT_EQ(device.calls.front(), "host flush");
    EXPECT_EQ(device.getTexture(0), ours->get());
    adapter.setTexture(0, nullptr);
    EXPECT_EQ(device.getTexture(0), nullptr);

    device.refuseTextures = true;
    // A failed creation also empties a pointer that held a texture before, so "ours" must not be
    // used from here on.
    EXPECT_LT(adapter.createTexture(texture, *bitmap, 0), 0);
    EXPECT_EQ(texture, nullptr);
    PyroGraphics::CBitmap empty;
    EXPECT_LT(adapter.createTexture(texture, empty, 0), 0);
}

TEST(ParticleAdapterStart, AFailedIndexBufferStopsTheDevice)
{
    cRefusingDevice device;
    device.refuseIndexBuffers = true;
    cDirectRenderHost host(device);
    try {
        CGraphicsDevice_D3D8 adapter(device, host, 2048);
        // Reached only if the constructor didn't throw, which would leave an adapter without its
        // index buffer.
        ADD_FAILURE();
    } catch (const CPyroException& e) {
        EXPECT_NE(std::string(e.what()).find("Can't create quad index buffer"), std::string::npos);
    }
}

TEST(ParticleNameHash, JenkinsOverSignedBytes)
{
    EXPECT_EQ(pyroNameHash(""), 0u);
    EXPECT_EQ(pyroNameHash(nullptr), 0u);
    // "a": h = 97; h += h << 10 -> 99425; h ^= h >> 6; then the final mix.
    uint32_t h = 97;
    h += h << 10;
    h ^= h >> 6;
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    EXPECT_EQ(pyroNameHash("a"), h);
    // A byte above 0x7F is added as a negative number.
    uint32_t s = uint32_t(-61); // 0xC3
    s += s << 10;
    s ^= s >> 6;
    s += s << 3;
    s ^= s >> 11;
    s += s << 15;
    // -61 wraps to 0xFFFFFFC3 as the starting value. Reading the byte as unsigned would start from
    // 195 and give another hash, so names with such bytes would no longer match the hashes stored
    // in an atlas.
    EXPECT_EQ(pyroNameHash("\xC3"), s);
}

// An atlas file built field by field.
struct sAtlasBytes {
    std::vector<uint8_t> bytes;
    void u32(uint32_t v)
    {
        // The low byte goes first whatever the machine's own order: 0x40302010 is written as 10 20
        // 30 40.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void f32(float f)
    {
        uint32_t v;
        // Copying the bytes keeps the float's bit pattern, where a cast would convert the value:
        // 0.5f goes out as 0x3F000000, not as 0.
        std::memcpy(&v, &f, 4);
        u32(v);
    }
};

// Entries "a" (rectangles 0..1) and "b" (rectangles 5..7) over 8 rectangles,
// a 4 x 2 texture.
sAtlasBytes goodAtlas()
{
    // The order is entry count, entries of three words (hash, first rectangle, count), rectangle
    // count, four floats a rectangle, width, height, then one word a pixel. That makes 4 + 24 + 4
    // + 128 + 8 + 32 = 200 bytes.
    sAtlasBytes a;
    struct {
        const char* name;
        uint32_t first, count;
    } entries[] = {{"a", 0, 2}, {"b", 5, 3}};
    // Entries have to be stored by rising hash, and the reader refuses a file where they aren't.
    // The order of the two hashes isn't assumed here but looked up.
    if (pyroNameHash("a") > pyroNameHash("b"))
        std::swap(entries[0], entries[1]);
    a.u32(2);
    for (const auto& e : entries) {
        a.u32(pyroNameHash(e.name));
        a.u32(e.first);
        a.u32(e.count);
    }
    a.u32(8);
    for (int i = 0; i < 8; ++i) {
        // Edges are fractions of the texture in the order left, top, right, bottom. The last
        // rectangle runs from 0.4375 to 0.6875, so all eight stay within 0 to 1.
        a.f32(0.0625f * float(i));
        a.f32(0);
        a.f32(0.0625f * float(i) + 0.25f);
        a.f32(0.5f);
    }
    a.u32(4);
    a.u32(2);
    for (int i = 0; i < 8; ++i)
        a.u32(0x40302010u + uint32_t(i));
    return a;
}

class ParticleAtlas : public ParticleAdapter {
protected:
    bool load(PyroBitmapsFile& atlas, const std::vector<uint8_t>& bytes)
    {
        // The file object is gone when this returns, so the atlas can't go on reading from it
        // later.
        Engine::cMemoryFile file(bytes.data(), uint32_t(bytes.size()));
        return atlas.load(file);
    }
};

TEST_F(ParticleAtlas, GoodFileGivesFramesAndTexture)
{
    PyroBitmapsFile atlas("fx.atlas", &adapter);
    ASSERT_TRUE(load(atlas, goodAtlas().bytes));
    EXPECT_STREQ(atlas.getName(), "fx.atlas");
    EXPECT_EQ(atlas.getFrameCount("a"), 2);
    EXPECT_EQ(atlas.getFrameCount("b"), 3);
    EXPECT_EQ(atlas.getFrameCount("c"), 0);
    int w = -1, h = -1;
    float l = -1, t = -1, r = -1, b = -1;
    // For an unknown name the outputs are left as they were, so a caller has to check the returned
    // pointer before using them.
    EXPECT_EQ(atlas.getFrame("c", 0, w, h, l, t, r, b), nullptr);
    EXPECT_EQ(w, -1);
    // Frame 1 of "b" is rectangle 5 + 1.
    EXPECT_EQ(atlas.getFrame("b", 1, w, h, l, t, r, b), atlas.getTexture());
    ASSERT_NE(atlas.getTexture(), nullptr);
    // Rectangle 6 starts at 6 * 0.0625 = 0.375 and ends 0.25 further on.
    EXPECT_FLOAT_EQ(l, 0.375f);
    EXPECT_FLOAT_EQ(r, 0.625f);
    EXPECT_EQ(w, 1); // 0.25 of 4 pixels
    EXPECT_EQ(h, 1); // 0.5 of 2 pixels
    // "b" has frames 0 to 2. Frame -1 would land on rectangle 4, which exists but belongs to no
    // entry, so the lower bound needs its own check.
    EXPECT_EQ(atlas.getFrame("b", 3, w, h, l, t, r, b), nullptr);
    EXPECT_EQ(atlas.getFrame("b", -1, w, h, l, t, r, b), nullptr);
}

TEST_F(ParticleAtlas, DamagedFilesAreRefused)
{
    const sAtlasBytes good = goodAtlas();
    // The rectangle count sits at 4 + 24 = 28 and the width at 28 + 4 + 128 = 160. Both follow the
    // layout in goodAtlas() and have to change with it.
    const size_t rectsAt = 4 + 2 * 12;
    const size_t sizeAt = rectsAt + 4 + 8 * 16;
    // Works on a copy, so each case differs from the good file in a single word.
    auto patched = [&](size_t at, uint32_t value) {
        sAtlasBytes a = good;
        for (int i = 0; i < 4; ++i)
            a.bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
        return a.bytes;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + long(n)); };
    uint32_t nan = 0x7FC00000u;
    uint32_t one5 = 0x3FC00000u; // 1.5
    // Each case damages one thing. cut(20) ends inside the second entry (bytes 16 to 27), 4 + 8 is
    // the first entry's count, set to 9 where only 8 rectangles exist, and rectsAt + 4 + 8 is the
    // first rectangle's right edge.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"entry count beyond the file", patched(0, 0x10000000u)},
        {"entries cut", cut(20)},
        {"rectangle count beyond the file", patched(rectsAt, 0xFFFFFFFFu)},
        {"rectangles cut", cut(rectsAt + 40)},
        {"no size", cut(sizeAt + 2)},
        {"width times height overflows", patched(sizeAt, 0x10000u)},
        {"pixels cut", cut(good.bytes.size() - 1)},
        {"zero width", patched(sizeAt, 0)},
        {"entry past the rectangles", patched(4 + 8, 9)},
        {"unsorted entries", patched(4, 0xFFFFFFFFu)},
        {"rectangle not a number", patched(rectsAt + 4, nan)},
        {"rectangle outside the texture", patched(rectsAt + 4 + 8, one5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cLogLines log;
        PyroBitmapsFile atlas("bad.atlas", &adapter);
        EXPECT_FALSE(load(atlas, c.bytes));
        EXPECT_TRUE(log.has("(EE) particle atlas 'bad.atlas' refused"));
        // Holds even where the entries themselves were readable, as with cut pixels: a refused
        // file leaves nothing half loaded.
        EXPECT_EQ(atlas.getFrameCount("a"), 0);
        EXPECT_EQ(atlas.getTexture(), nullptr);
    }
}

TEST_F(ParticleAtlas, LoaderSharesByNameAndDeletesAtTheLastClose)
{
    // The loader is never handed this object, yet it finds the files in it, so it has to exist
    // before the first open.
    testsupport::cMemoryFileManager files;
    files.files["fx.atlas"] = goodAtlas().bytes;
    PyroBitmapsFileLoader loader(&adapter);
    const unsigned texturesBefore = device.liveTextures();
    auto* first = loader.open("fx.atlas", 0);
    auto* second = loader.open("fx.atlas", 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(static_cast<PyroBitmapsFile*>(first)->m_refCount, 2);
    EXPECT_EQ(files.opened, 1);
    EXPECT_EQ(device.liveTextures(), texturesBefore + 1);
    // Each open needs its own close. The first only lowers the count; the second deletes the atlas
    // with its texture, and both pointers are dead after it.
    loader.close(first);
    EXPECT_EQ(loader.getOpenCount(), 1u);
    loader.close(second);
    EXPECT_EQ(loader.getOpenCount(), 0u);
    EXPECT_EQ(device.liveTextures(), texturesBefore);

    cLogLines log;
    // A missing file still gives an atlas, one without frames, so callers need no null check but
    // do have to close it.
    auto* missing = loader.open("nothing.atlas", 0);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getFrameCount("a"), 0);
    EXPECT_TRUE(log.has("(EE) particle atlas 'nothing.atlas' not found"));
    loader.close(missing);
}

TEST_F(ParticleAtlas, TheGeneratedAtlasHoldsEverySprite)
{
    PyroBitmapsFile atlas("particles.atlas", &adapter);
    ASSERT_TRUE(load(atlas, particlesprites::makeAtlas()));
    for (const auto& sprite : particlesprites::spriteList()) {
        SCOPED_TRACE(sprite.name);
        EXPECT_EQ(atlas.getFrameCount(sprite.name.c_str()), sprite.frames);
        int w = 0, h = 0;
        float l, t, r, b;
        EXPECT_NE(atlas.getFrame(sprite.name.c_str(), sprite.frames - 1, w, h, l, t, r, b), nullptr);
        EXPECT_EQ(w, sprite.cell - 1); // half a texel trimmed on each side
    }
}

TEST(ParticleFileReader, CountsBytesAndAnswersWhenClosed)
{
    testsupport::cMemoryFileManager files;
    putText(files, "fx/a.pfx", "0123456789");
    cPyroFile closed;
    char buffer[8] = {};
    EXPECT_FALSE(closed.isOpen());
    // A closed reader answers each call with a harmless value instead of failing: no bytes, -1 or
    // 0.
    EXPECT_EQ(closed.read(buffer, 4), 0u);
    EXPECT_EQ(closed.seek(0, 0), -1);
    EXPECT_EQ(closed.tell(), 0);

    cPyroFile file("fx/a.pfx");
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(file.tell(), 4);
    EXPECT_NE(file.seek(2, 1), -1);
    // The seek moves on by two from 4 to 6, so only 4 of the 8 bytes asked for are left.
    EXPECT_EQ(file.read(buffer, 8), 4u);
    // tell() gives the bytes read so far, 4 + 4 = 8, and not the position, which is 10 after the
    // skipped two.
    EXPECT_EQ(file.tell(), 8);
    // A failed open also drops the earlier file's count.
    EXPECT_FALSE(file.open("fx/none.pfx"));
    EXPECT_EQ(file.tell(), 0);
}

} // namespace
