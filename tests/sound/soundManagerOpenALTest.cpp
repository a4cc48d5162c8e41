// The sound manager on the real OpenAL Soft, through its null back end (a
// device that plays in real time into nothing).
#include "cAudioSourceAL.h"
#include "cSound.h"
#include "cSoundManager.h"
#include "soundFakes.h"
#include "soundFixtures.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace soundtest;
using namespace Engine;

namespace {

// Polls every 5 ms for up to 2000 tries, at least 10 s in all, because playback on the null back
// end takes real time. A condition that holds at once costs no sleep, and the check after the loop
// covers the last sleep.
bool waitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 2000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// The fakes are declared before the manager, so they are built first and are still alive when the
// destructor resets it.
struct SoundManagerOpenALTest : ::testing::Test {
    FakeFileManager files;
    FakeSettings settings;
    FakeResourceManager resources;
    std::unique_ptr<cSoundManager> manager;

    SoundManagerOpenALTest()
    {
        WaveSpec longSound;
        // The 4 is the size of a frame, 2 channels of 2 bytes each, so this gives 22050 * 4 * 2 =
        // 176400 bytes.
        longSound.dataBytes = 22050 * 4 * 2; // two seconds of stereo
        longSound.sine = true;
        files.files["long.wav"] = makeWave(longSound);
        WaveSpec shortSound;
        shortSound.dataBytes = 22050 * 4 / 20; // 50 ms
        files.files["short.wav"] = makeWave(shortSound);
        files.files["music.ogg"] = makeOgg({});
    }
    ~SoundManagerOpenALTest() override { manager.reset(); }

    // Kept out of the constructor so that a test can fill in the settings first. A failed
    // ASSERT_TRUE here leaves start() but not the test that called it.
    void start()
    {
        manager = std::make_unique<cSoundManager>();
        ASSERT_TRUE(manager->isInitialized());
    }
    // The use taken by getSound is given back after newSound, so the resource stays in use while
    // the sound is being made.
    std::unique_ptr<cSound> makeSound(const std::string& path, bool loop = false)
    {
        cSoundResource* r = resources.getSound(path);
        std::unique_ptr<cSound> s(manager->newSound(r, loop));
        resources.release(path);
        return s;
    }
    // Answers the play position in sample frames, or -1 when the sound has no voice or the voice
    // is not an OpenAL source. A wait for "offset > n" therefore stays false while no voice is
    // playing the sound.
    ALint offset(const cSound& s)
    {
        auto* source = dynamic_cast<cAudioSourceAL*>(manager->getVoiceSource(&s));
        ALint value = -1;
        if (source)
            alGetSourcei(source->getId(), AL_SAMPLE_OFFSET, &value);
        return value;
    }
};

} // namespace

TEST_F(SoundManagerOpenALTest, ThirtyThreeSoundsOnThirtyTwoVoices)
{
    start();
    ASSERT_EQ(manager->getVoiceCount(), 32u);
    std::vector<std::unique_ptr<cSound>> playing;
    // Looping sounds cannot run out, so the voices stay taken for the rest of the test however
    // slowly it runs.
    for (int i = 0; i < 32; ++i) {
        playing.push_back(makeSound("long.wav", true));
        ASSERT_TRUE(manager->play(playing.back().get()));
    }
    auto late = makeSound("short.wav");
    EXPECT_FALSE(manager->play(late.get()));
    manager->update();
    for (auto& s : playing) {
        EXPECT_TRUE(s->isPlaying());
        EXPECT_TRUE(manager->getVoiceSource(s.get())->isPlaying());
    }
}

TEST_F(SoundManagerOpenALTest, ReplayRestartsFromTheBeginning)
{
    start();
    auto s = makeSound("long.wav");
    s->play();
    // 4000 frames at 22050 Hz are about 0.18 s, far enough to tell a restart from continued
    // playing and well short of the sound's two seconds.
    ASSERT_TRUE(waitUntil([&] { return offset(*s) > 4000; }));
    iAudioSource* voice = manager->getVoiceSource(s.get());
    const ALint before = offset(*s);
    s->play();
    EXPECT_EQ(manager->getVoiceSource(s.get()), voice);
    EXPECT_LT(offset(*s), before);
    EXPECT_TRUE(voice->isPlaying());
}

TEST_F(SoundManagerOpenALTest, OwnerPauseSurvivesManagerPauseAndEndedVoicesAreFreed)
{
    start();
    auto owned = makeSound("long.wav", true);
    auto other = makeSound("long.wav", true);
    owned->play();
    other->play();
    // Paused before the manager is, so the resume below has to tell this voice from the one that
    // only the manager paused.
    owned->pause();
    manager->setPaused(true);
    EXPECT_TRUE(manager->getVoiceSource(other.get())->isPaused());
    manager->setPaused(false);
    EXPECT_TRUE(manager->getVoiceSource(owned.get())->isPaused());
    EXPECT_TRUE(manager->getVoiceSource(other.get())->isPlaying());

    resources.getSound("short.wav");
    manager->playSoundResource(resources.sounds.at("short.wav"));
    resources.release("short.wav");
    EXPECT_EQ(manager->getFireAndForgetCount(), 1u);
    // The update belongs inside the poll: it is what notices that the 50 ms sound has ended and
    // drops it from the count.
    ASSERT_TRUE(waitUntil([&] {
        manager->update();
        return manager->getFireAndForgetCount() == 0;
    }));
    EXPECT_TRUE(owned->isPlaying()); // paused, so it keeps its voice
}

TEST_F(SoundManagerOpenALTest, SettingsVolumesReachTheVoices)
{
    // 1.5 lies outside 0 to 1, so the sound volume becomes 1, and the music volume, having no key
    // of its own, takes the same value.
    settings.values["Sound/Sound"] = "1.5";
    start();
    EXPECT_FLOAT_EQ(manager->getSoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(manager->getMusicVolume(), 1.0f);
    // The manager writes its volumes to the settings when it is deleted, so it must go before the
    // new values are set, or it would overwrite them.
    manager.reset();

    settings.values = {{"Sound/Sound", "0.3"}};
    start();
    EXPECT_FLOAT_EQ(manager->getMusicVolume(), 0.3f);
    auto s = makeSound("long.wav");
    s->play();
    // A voice's gain is the sound's own volume times the manager's; 0.3 here means a new sound
    // starts at volume 1.
    EXPECT_FLOAT_EQ(manager->getVoiceSource(s.get())->getGain(), 0.3f);
}

TEST_F(SoundManagerOpenALTest, MusicLoadedWhilePausedWaitsForResume)
{
    start();
    manager->setPaused(true);
    manager->playMusic("music.ogg");
    iAudioSource* music = manager->getMusicSource();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->hasBuffer());
    EXPECT_TRUE(music->isPaused());
    manager->setPaused(false);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->isLooping());
    // Stopping takes the buffer off the music source but keeps the source, so the pointer fetched
    // above can still be asked.
    manager->stopMusic();
    EXPECT_FALSE(music->hasBuffer());
}
