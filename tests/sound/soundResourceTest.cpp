// Sound resources through the real resource manager, on OpenAL Soft's null
// back end.
#include "cAudioBufferAL.h"
#include "cResourceManager.h"
#include "cSound.h"
#include "cSoundManager.h"
#include "cSoundResource.h"
#include "iAudioDevice.h"
#include "soundFakes.h"
#include "soundFixtures.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <memory>

using namespace soundtest;
using namespace Engine;

namespace {

// Each test opens the device itself, directly or through a sound manager, so that one of them can
// load a resource before there is a device.
struct SoundResourceTest : ::testing::Test {
    FakeFileManager files;
    FakeSettings settings;
    std::unique_ptr<cResourceManager> resources;

    SoundResourceTest()
    {
        WaveSpec wave;
        // Differs from the default 22050, so the frequency read back from the buffer must have
        // come from the file.
        wave.rate = 32000;
        files.files["sounds/a.wav"] = makeWave(wave);
        files.files["sounds/b.ogg"] = makeOgg({});
        // 300 equal bytes carry no RIFF header, so the file can be opened but not decoded.
        files.files["sounds/junk.wav"] = Bytes(300, 0x41);
        resources = std::make_unique<cResourceManager>();
        cSoundResource::registerKind(*resources);
    }
    ~SoundResourceTest() override
    {
        // The resources own OpenAL buffers, which have to be deleted while the device is still
        // open.
        resources.reset();
        closeAudioDevice();
    }

    // Asks OpenAL itself about the buffer's attribute, so the tests see what was really uploaded.
    // Answers -1 when the resource has no buffer or it is not an OpenAL one.
    static ALint format(const cSoundResource* r, ALenum what)
    {
        auto* buffer = dynamic_cast<cAudioBufferAL*>(r->getAudioBuffer());
        ALint v = -1;
        if (buffer)
            alGetBufferi(buffer->getId(), what, &v);
        return v;
    }
};

} // namespace

TEST_F(SoundResourceTest, DecodedFileBecomesABufferOfItsFormat)
{
    ASSERT_TRUE(openAudioDevice());
    // The file is stored under the lower-case path only, so finding it shows that the resource
    // manager folds the case of names.
    cSoundResource* wave = resources->getSound("Sounds/A.wav");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->getName(), "sounds/a.wav");
    EXPECT_EQ(wave->getType(), 4);
    ASSERT_NE(wave->getAudioBuffer(), nullptr);
    EXPECT_EQ(format(wave, AL_CHANNELS), 2);
    EXPECT_EQ(format(wave, AL_BITS), 16);
    EXPECT_EQ(format(wave, AL_FREQUENCY), 32000);
    EXPECT_EQ(format(wave, AL_SIZE), 1000);

    cSoundResource* ogg = resources->getSound("sounds/b.ogg");
    ASSERT_NE(ogg->getAudioBuffer(), nullptr);
    EXPECT_EQ(format(ogg, AL_CHANNELS), 1);
    EXPECT_EQ(format(ogg, AL_FREQUENCY), 44100);
    // 44100 samples of one channel at 2 bytes each make 88200 bytes.
    EXPECT_EQ(format(ogg, AL_SIZE), 88200);
}

TEST_F(SoundResourceTest, BadOrMissingFilesGiveEmptyResourcesThatStayCached)
{
    ASSERT_TRUE(openAudioDevice());
    for (const char* path : {"sounds/junk.wav", "sounds/none.ogg"}) {
        SCOPED_TRACE(path);
        cSoundResource* r = resources->getSound(path);
        if (!r)
            continue; // the manager may refuse a missing file outright
        EXPECT_EQ(r->getAudioBuffer(), nullptr);
        // The same pointer again means the failure is remembered as an empty resource instead of a
        // new one being made for each request.
        EXPECT_EQ(resources->getSound(path), r);
    }
    cSoundResource direct("sounds/none.wav");
    EXPECT_EQ(direct.getAudioBuffer(), nullptr);
}

TEST_F(SoundResourceTest, ResourcesMadeWithoutADeviceStayEmpty)
{
    // Loading happens once, at this first request. Opening the device afterwards does not fill the
    // resource, because the later request is answered from the cache.
    cSoundResource* early = resources->getSound("sounds/a.wav");
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->getAudioBuffer(), nullptr);
    ASSERT_TRUE(openAudioDevice());
    EXPECT_EQ(resources->getSound("sounds/a.wav"), early);
    EXPECT_EQ(early->getAudioBuffer(), nullptr);
}

TEST_F(SoundResourceTest, SoundsHandTheirUseBackToTheManagersCache)
{
    // The manager opens the audio device itself here, so there is no openAudioDevice call.
    auto manager = std::make_unique<cSoundManager>();
    ASSERT_TRUE(manager->isInitialized());
    std::unique_ptr<cSound> s(manager->createSound("sounds/a.wav", true));
    ASSERT_NE(s, nullptr);
    // Finding a resource adds no use, so the count of 1 below belongs to the sound alone.
    auto* r = static_cast<cSoundResource*>(resources->findResource("sounds/a.wav"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getUseCount(), 1);
    s->play();
    EXPECT_TRUE(s->isPlaying());

    // A second sound of the same file shares the decoded resource.
    std::unique_ptr<cSound> again(manager->createSound("sounds/a.wav", false));
    EXPECT_EQ(again->getResource(), r);
    EXPECT_EQ(r->getUseCount(), 2);
    again.reset();
    s.reset();
    EXPECT_EQ(resources->findResource("sounds/a.wav"), r);
    EXPECT_EQ(r->getUseCount(), 0);
    // Having no users only makes a resource eligible for deletion; this call removes it, and r
    // must not be followed afterwards.
    resources->deleteUnusedResources();
    EXPECT_EQ(resources->findResource("sounds/a.wav"), nullptr);

    manager->playSound("sounds/b.ogg");
    EXPECT_EQ(manager->getFireAndForgetCount(), 1u);
    // The resource manager outlives the sound manager, so the deleted sound can still hand its use
    // back, and the cached resource can be asked for its count.
    manager.reset(); // deletes the sound still playing
    EXPECT_EQ(static_cast<cSoundResource*>(resources->findResource("sounds/b.ogg"))->getUseCount(), 0);
}
