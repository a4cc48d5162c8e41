/*
 * Exercises the OpenAL device, buffers and sources through their interfaces and checks the outcome
 * in the wrapper or in OpenAL itself. The fixture opens the one global device before each of its
 * tests and closes it afterwards. Buffers and sources are locals held by unique_ptr, so in those
 * tests they are destroyed before the device closes. The last test stands outside the fixture
 * because it opens and closes the device itself, partly with objects still alive.
 */
#include "cAudioBufferAL.h"
#include "cAudioDeviceAL.h"
#include "cAudioSourceAL.h"
#include "iAudioDevice.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Engine;

namespace {

struct AudioDeviceALTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(openAudioDevice()); }
    void TearDown() override { closeAudioDevice(); }
};

// The start value of -1 matches no expected value, so a query that writes nothing shows up as a
// mismatch.
ALint bufferValue(const cAudioBufferAL& b, ALenum what)
{
    ALint v = -1;
    alGetBufferi(b.getId(), what, &v);
    return v;
}

} // namespace

TEST_F(AudioDeviceALTest, UploadFormatFollowsBitsAndChannels)
{
    struct Case {
        int rate, bits, channels;
        ALint alBits, alChannels;
    };
    // The last two columns are what OpenAL must report. 24 bits and 0 bits both end as 16, and six
    // channels end as two.
    const Case cases[] = {
        {22050, 8, 1, 8, 1},   {44100, 16, 2, 16, 2}, {11025, 8, 2, 8, 2},
        {32000, 16, 1, 16, 1}, {48000, 24, 1, 16, 1}, {8000, 0, 6, 16, 2},
    };
    // 4096 divides by each frame size in the table, from 1 byte (mono, 8 bits) to 4 (stereo, 16
    // bits), so no upload is refused for a partial frame.
    const std::vector<uint8_t> pcm(4096, 0x40);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.bits << " bits, " << c.channels << " channels");
        std::unique_ptr<iAudioBuffer> buffer(getAudioDevice()->createBuffer());
        auto& al = dynamic_cast<cAudioBufferAL&>(*buffer);
        // The OpenAL name comes into being in create; until then the id is 0.
        EXPECT_EQ(al.getId(), 0u);
        ASSERT_TRUE(buffer->create(c.rate, c.bits, c.channels, uint32_t(pcm.size())));
        ASSERT_NE(al.getId(), 0u);
        ASSERT_TRUE(buffer->setData(pcm.data(), uint32_t(pcm.size())));
        EXPECT_EQ(bufferValue(al, AL_FREQUENCY), c.rate);
        EXPECT_EQ(bufferValue(al, AL_BITS), c.alBits);
        EXPECT_EQ(bufferValue(al, AL_CHANNELS), c.alChannels);
        EXPECT_EQ(bufferValue(al, AL_SIZE), ALint(pcm.size()));
    }
}

TEST_F(AudioDeviceALTest, BufferRefusesDataItCannotTake)
{
    std::unique_ptr<iAudioBuffer> buffer(getAudioDevice()->createBuffer());
    const uint8_t pcm[6] = {};
    EXPECT_FALSE(buffer->setData(pcm, sizeof pcm)); // no create yet
    // A 16-bit stereo frame takes 4 bytes, so 6 bytes are one and a half frames and 4 are exactly
    // one. Announcing 6 here does not make them acceptable later.
    ASSERT_TRUE(buffer->create(22050, 16, 2, sizeof pcm));
    EXPECT_FALSE(buffer->setData(pcm, 6)); // not a whole stereo frame
    EXPECT_TRUE(buffer->setData(pcm, 4));
    // A second create replaces the buffer and a stale error does not leak in.
    alGetError();
    // OpenAL keeps an error until alGetError reads it, so a create that checks for errors without
    // clearing first would blame itself for this one.
    alSourcePlay(0xDEAD); // leaves AL_INVALID_NAME behind
    EXPECT_TRUE(buffer->create(22050, 8, 1, 0));
}

TEST_F(AudioDeviceALTest, SourcePlaysPausesAndStopsItsBuffer)
{
    std::unique_ptr<iAudioBuffer> buffer(getAudioDevice()->createBuffer());
    // At pitch 1.5 this still lasts about 0.67 s, and looping is on, so the source cannot run out
    // between play and the checks.
    std::vector<uint8_t> pcm(44100 * 4, 0x10); // 1 s of stereo 16-bit
    ASSERT_TRUE(buffer->create(44100, 16, 2, uint32_t(pcm.size())));
    ASSERT_TRUE(buffer->setData(pcm.data(), uint32_t(pcm.size())));

    std::unique_ptr<iAudioSource> source(getAudioDevice()->createSource());
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->hasBuffer());
    source->attachBuffer(buffer.get());
    EXPECT_TRUE(source->hasBuffer());
    source->setLooping(true);
    EXPECT_TRUE(source->isLooping());
    source->setGain(0.25f);
    EXPECT_FLOAT_EQ(source->getGain(), 0.25f);
    source->setPitch(1.5f);
    EXPECT_FLOAT_EQ(source->getPitch(), 1.5f);

    source->play();
    EXPECT_TRUE(source->isPlaying());
    source->pause();
    EXPECT_TRUE(source->isPaused());
    EXPECT_FALSE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPaused());
    EXPECT_FALSE(source->isPlaying());
    // Stopping comes first because OpenAL refuses to change the buffer of a playing or paused
    // source.
    source->detachBuffer();
    EXPECT_FALSE(source->hasBuffer());
}

TEST_F(AudioDeviceALTest, SourcesRunOutWithoutError)
{
    std::vector<std::unique_ptr<iAudioSource>> sources;
    // 2000 only bounds the loop: getting that far would mean that createSource never answered
    // null.
    for (int i = 0; i < 2000; ++i) {
        iAudioSource* s = getAudioDevice()->createSource();
        if (!s)
            break;
        sources.emplace_back(s);
    }
    EXPECT_GE(sources.size(), 33u);
    EXPECT_LT(sources.size(), 2000u);
}

TEST(AudioDeviceGlobalTest, OpenAndCloseOwnTheOneDevice)
{
    closeAudioDevice(); // without a device: nothing
    EXPECT_EQ(getAudioDevice(), nullptr);
    ASSERT_TRUE(openAudioDevice());
    iAudioDevice* device = getAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(openAudioDevice()); // already open: the same device
    EXPECT_EQ(getAudioDevice(), device);

    // Objects that outlive their device must not touch the next one.
    std::unique_ptr<iAudioBuffer> stale(device->createBuffer());
    ASSERT_TRUE(stale->create(22050, 16, 1, 0));
    closeAudioDevice();
    EXPECT_EQ(getAudioDevice(), nullptr);
    // The id reads 0 once the device is gone, since a new context may hand out the same numbers
    // again.
    EXPECT_EQ(dynamic_cast<cAudioBufferAL&>(*stale).getId(), 0u);
    ASSERT_TRUE(openAudioDevice());
    std::unique_ptr<iAudioBuffer> fresh(getAudioDevice()->createBuffer());
    ASSERT_TRUE(fresh->create(22050, 16, 1, 0));
    std::unique_ptr<iAudioSource> source(getAudioDevice()->createSource());
    source->attachBuffer(stale.get()); // refused: it could name `fresh`
    EXPECT_FALSE(source->hasBuffer());
    // Deleting the stale object must not delete a buffer of the new device; the upload to `fresh`
    // proves its name still works.
    stale.reset();
    const uint8_t pcm[4] = {};
    EXPECT_TRUE(fresh->setData(pcm, sizeof pcm));
    // `source` and `fresh` are destroyed after this, so their destructors also run with no device
    // open.
    closeAudioDevice();
}
