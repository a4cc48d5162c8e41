/*
 * Feeds generated WAV and Ogg files to the sound record and checks the PCM bytes and format fields
 * that come out, then tests the memory file used as a stream here. The bytes reach the loader
 * either by path, through the fake file manager, or directly as a stream. One record may serve
 * several loads within a test, and the fixture frees it at the end.
 */
#include "cMemoryFile.h"
#include "sSoundData.h"
#include "soundFakes.h"
#include "soundFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace soundtest;
using Engine::cMemoryFile;
using Engine::sSoundData;

namespace {

struct SoundDataTest : ::testing::Test {
    // No test hands this to the record: load finds it on its own, so it has to exist before a load
    // by path.
    FakeFileManager files;
    sSoundData data;

    // Clearing first gives free in the destructor defined fields to work on, even when a test
    // loads nothing.
    SoundDataTest() { data.clear(); }
    ~SoundDataTest() override { data.free(); }
};

// A stream whose seek answers the new position, as disk files do, unlike the
// memory file's 0.
class PositionFile : public Engine::iFile {
public:
    explicit PositionFile(Bytes bytes)
        : m_memory(bytes.data(), uint32_t(bytes.size()))
    {
    }
    int32_t getSize() override { return m_memory.getSize(); }
    int32_t seek(int32_t offset, int origin) override
    {
        // The memory file subtracts an origin 2 offset from its size, so the sign is turned: a
        // caller's -10 becomes 10 and lands ten bytes before the end.
        if (origin == 2)
            offset = -offset; // disk files count from the end forwards
        // Failure stays -1, but success becomes the new position. A reader that takes only 0 for
        // success would fail on this stream.
        return m_memory.seek(offset, origin) < 0 ? -1 : int32_t(m_memory.getPosition());
    }
    uint32_t read(void* b, uint32_t n) override { return m_memory.read(b, n); }
    uint32_t write(const void*, uint32_t) override { return 0; }
    void close() override {}

private:
    cMemoryFile m_memory;
};

} // namespace

TEST_F(SoundDataTest, ReadsPlainWaveThroughTheFileManager)
{
    files.files["sounds/a.wav"] = makeWave({});
    // 44 is 12 bytes of RIFF header, 8 + 16 of fmt chunk and 8 of data header.
    ASSERT_EQ(files.files["sounds/a.wav"].size(), 44u + 1000u);

    ASSERT_TRUE(data.load("sounds/a.wav"));
    EXPECT_EQ(data.m_pcmSize, 1000u);
    EXPECT_EQ(data.m_channels, 2u);
    EXPECT_EQ(data.m_rate, 22050u);
    EXPECT_EQ(data.m_bits, 16u);
    const Bytes& file = files.files["sounds/a.wav"];
    EXPECT_EQ(std::memcmp(data.m_pcm, file.data() + 44, 1000), 0);
}

TEST_F(SoundDataTest, RefusesWavesItCannotRead)
{
    struct Case {
        const char* what;
        WaveSpec spec;
    };
    WaveSpec list;
    list.listBeforeData = true;
    WaveSpec listFirst;
    listFirst.listFirst = true;
    WaveSpec hugeFmt;
    hugeFmt.fmtSize = 1024;
    // The bits field fills bytes 14 and 15 of the chunk, so a size of 14 cuts off exactly that
    // field.
    WaveSpec shortFmt;
    shortFmt.fmtSize = 14;
    const Case cases[] = {
        {"a LIST chunk between fmt and data", list},
        {"a chunk before fmt", listFirst},
        {"a fmt chunk as large as the reader's buffer", hugeFmt},
        {"a fmt chunk too short for the bits field", shortFmt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes wave = makeWave(c.spec);
        cMemoryFile direct(wave.data(), uint32_t(wave.size()));
        EXPECT_FALSE(data.loadWave(&direct));
        files.files["bad.wav"] = wave;
        // Neither form reads it: the Ogg fallback fails too.
        EXPECT_FALSE(data.load("bad.wav"));
        // A failed load must leave no block behind, even though the same record is used again in
        // the next round.
        EXPECT_EQ(data.m_pcm, nullptr);
        EXPECT_EQ(data.m_pcmSize, 0u);
    }
}

TEST_F(SoundDataTest, DataSizeBeyondTheFileIsCutToWhatIsThere)
{
    struct Case {
        const char* what;
        uint32_t present;
        // 64 bits keep 0xFFFFFFF0 positive, because makeWave takes a negative value to mean the
        // true size.
        int64_t stated;
        uint16_t channels;
        uint32_t expected;
    };
    // With 16-bit samples, 1002 bytes hold 250 whole stereo frames of 4 bytes, so 2 bytes are
    // dropped and 1000 remain. In mono a frame is 2 bytes, and all 501 fit.
    const Case cases[] = {
        {"states more than present", 1000, 5000, 2, 1000},
        {"states nearly 4 GiB", 1000, 0xFFFFFFF0, 2, 1000},
        {"ends inside a stereo frame", 1002, 1002 + 64, 2, 1000},
        {"mono keeps every whole sample", 1002, 9999, 1, 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaveSpec spec;
        spec.dataBytes = c.present;
        spec.statedDataSize = c.stated;
        spec.channels = c.channels;
        const Bytes wave = makeWave(spec);
        cMemoryFile file(wave.data(), uint32_t(wave.size()));
        ASSERT_TRUE(data.loadWave(&file));
        EXPECT_EQ(data.m_pcmSize, c.expected);
        EXPECT_EQ(std::memcmp(data.m_pcm, wave.data() + 44, c.expected), 0);
    }
}

TEST_F(SoundDataTest, DecodesMonoOggToSixteenBitPcm)
{
    files.files["music/a.ogg"] = makeOgg({});
    ASSERT_TRUE(data.load("music/a.ogg"));
    // One second of mono: 44100 samples of 2 bytes.
    EXPECT_EQ(data.m_pcmSize, 88200u);
    EXPECT_EQ(data.m_bits, 16u);
    EXPECT_EQ(data.m_channels, 1u);
    EXPECT_EQ(data.m_rate, 44100u);
    int peak = 0;
    // The low byte comes first. The cast to int16_t restores the sign before the absolute value is
    // taken.
    for (uint32_t i = 0; i + 1 < data.m_pcmSize; i += 2)
        peak = std::max(peak, std::abs(int(int16_t(data.m_pcm[i] | (data.m_pcm[i + 1] << 8)))));
    // Half scale is about 16384, so the limit leaves ample room for the losses of the codec.
    EXPECT_GT(peak, 8000); // the encoded tone is at half scale
}

TEST_F(SoundDataTest, DecodesStereoOggFromAStreamWhoseSeekAnswersThePosition)
{
    OggSpec spec;
    spec.channels = 2;
    spec.rate = 22050;
    spec.samples = 30000;
    PositionFile file(makeOgg(spec));
    ASSERT_TRUE(data.loadOgg(&file));
    EXPECT_EQ(data.m_pcmSize, 30000u * 2 * 2);
    EXPECT_EQ(data.m_channels, 2u);
    EXPECT_EQ(data.m_rate, 22050u);
}

TEST_F(SoundDataTest, OggShorterThanItAnnouncesEndsWithWhatItHolds)
{
    OggSpec spec;
    spec.samples = 20000;
    // The final granule position is raised by this much, so the stream announces 70000 samples and
    // holds 20000.
    spec.extraGranule = 50000;
    const Bytes ogg = makeOgg(spec);
    cMemoryFile file(ogg.data(), uint32_t(ogg.size()));
    ASSERT_TRUE(data.loadOgg(&file));
    // The tail of the last block is not trimmed when the announced end lies.
    EXPECT_GE(data.m_pcmSize, 20000u * 2);
    // This allows 44096 bytes. Believing the announced length would give 140000.
    EXPECT_LE(data.m_pcmSize, (20000u + 2048u) * 2);
}

TEST_F(SoundDataTest, DamagedOrForeignOggFailsWithNothingHeld)
{
    Bytes damaged = makeOgg({});
    // The XOR changes each of the 200 bytes, so the checksum of the Ogg page they lie in no longer
    // fits.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 200; ++i)
        damaged[i] ^= 0x5A;
    Bytes headerOnly = makeOgg({});
    // The first page, with the identification header, takes 58 bytes, so the cut falls inside the
    // page after it.
    headerOnly.resize(100);
    Bytes text = {'h', 'e', 'l', 'l', 'o'};
    for (const Bytes* bytes : {&damaged, &headerOnly, &text}) {
        cMemoryFile file(bytes->data(), uint32_t(bytes->size()));
        const bool ok = data.loadOgg(&file);
        if (bytes == &damaged && ok) {
            // vorbisfile may skip a damaged page; what it keeps is still whole
            EXPECT_EQ(data.m_pcmSize % 2, 0u);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(data.m_pcm, nullptr);
        EXPECT_EQ(data.m_pcmSize, 0u);
    }
}

TEST_F(SoundDataTest, MissingFileLeavesTheRecordAsItWas)
{
    // Marker values: a load that cleared the record before opening the file would wipe them.
    data.m_rate = 123;
    data.m_channels = 7;
    EXPECT_FALSE(data.load("sounds/none.wav"));
    EXPECT_EQ(data.m_rate, 123u);
    EXPECT_EQ(data.m_channels, 7u);
}

TEST(MemoryFileTest, SeekAndReadStayInsideTheBlock)
{
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    cMemoryFile file(bytes, sizeof bytes);
    uint8_t out[16] = {};

    // The position just past the last byte is allowed and reads nothing. One further is refused
    // and leaves the position alone.
    EXPECT_EQ(file.seek(10, 0), 0);
    EXPECT_EQ(file.read(out, 4), 0u);
    EXPECT_EQ(file.seek(11, 0), -1);
    EXPECT_EQ(file.getPosition(), 10u);
    // Origin 1 counts from the current position: 10 - 1 = 9, which leaves one byte although 16 are
    // asked for.
    EXPECT_EQ(file.seek(-1, 1), 0); // back from the end
    EXPECT_EQ(file.read(out, 16), 1u);
    EXPECT_EQ(out[0], 9);

    EXPECT_EQ(file.seek(3, 2), 0); // origin 2 counts back from the end
    EXPECT_EQ(file.read(out, 16), 3u);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(file.seek(4, 7), 0); // unknown origin keeps the position
    EXPECT_EQ(file.getPosition(), 10u);
    EXPECT_EQ(file.write(bytes, 4), 0u);
}

TEST(MemoryFileTest, TakesOverItsSourceAndCopesWithNone)
{
    // A single argument selects the constructor that takes a source file, here with no source.
    cMemoryFile empty(nullptr);
    uint8_t out[4];
    EXPECT_EQ(empty.getSize(), 0);
    EXPECT_EQ(empty.read(out, 4), 0u);

    // A short-reading source keeps what it delivered; the source is deleted
    // by the memory file (the leak checker would see it otherwise).
    struct ShortFile : Engine::iFile {
        int32_t getSize() override { return 100; }
        int32_t seek(int32_t, int) override { return 0; }
        uint32_t read(void* b, uint32_t n) override
        {
            std::memset(b, 0xAB, std::min<uint32_t>(n, 60));
            return std::min<uint32_t>(n, 60);
        }
        uint32_t write(const void*, uint32_t) override { return 0; }
        void close() override {}
    };
    // Each read of the source delivers afresh, so a loop that read until it had the claimed 100
    // bytes would get 60 + 40. The expected 60 therefore also pins that one short read ends the
    // copying.
    cMemoryFile copy(new ShortFile());
    EXPECT_EQ(copy.getSize(), 60);
}
