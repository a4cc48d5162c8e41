/*
 * Checks the sound manager's bookkeeping against a fake audio device whose sources record starts,
 * restarts, gain and state, so no test waits for real playback. The fixture installs the fake
 * device factory and a log sink, and each test then calls start() to build the manager, after any
 * change to the settings or the fake's limits that construction must see. From there the tests
 * drive sounds through the manager and read the result from the recorded sources, where index 0 is
 * the music and the voices follow. A voice's end is simulated with finish(), and the manager
 * reacts to it at its next update() outside a pause.
 */
#include "cSound.h"
#include "cSoundManager.h"
#include "log.h"
#include "soundFakes.h"
#include "soundFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace soundtest;
using namespace Engine;

namespace soundtest {
// One instance shared by the fake device and the tests, made on the first call. The fixture
// assigns a fresh value over it, so references to the object stay good between tests while its
// contents start anew.
FakeAudio& fakeAudio()
{
    static FakeAudio audio;
    return audio;
}
} // namespace soundtest

namespace {

struct SoundManagerTest : ::testing::Test {
    FakeFileManager files;
    FakeSettings settings;
    FakeResourceManager resources;
    // The factory and the sink are global to the process, so the previous ones are kept here and
    // put back by the destructor.
    AudioDeviceFactory previousFactory = nullptr;
    std::vector<std::string> logLines;
    LogSink previousSink;
    std::unique_ptr<cSoundManager> manager;

    SoundManagerTest()
    {
        // Must come before the manager is made; sources left from an earlier test would shift the
        // indexes used by voice() and music().
        fakeAudio() = FakeAudio();
        previousFactory = setAudioDeviceFactory(makeFakeDevice);
        // The line is copied into a string because the view need not outlive the call. The sink
        // captures this fixture, so it has to be removed before the fixture dies.
        previousSink = setLogSink([this](std::string_view, std::string_view line) { logLines.emplace_back(line); });
        files.files["a.wav"] = makeWave({});
        files.files["b.wav"] = makeWave({});
        files.files["music.ogg"] = makeOgg({});
    }
    ~SoundManagerTest() override
    {
        // The manager goes first, while the fake device, the settings it stores its volumes in and
        // the log sink are still in place.
        manager.reset();
        setAudioDeviceFactory(previousFactory);
        setLogSink(previousSink);
    }

    // Called by each test rather than the constructor, so that the source limit, a failing device
    // or stored volumes can be set beforehand.
    void start() { manager = std::make_unique<cSoundManager>(); }
    // The music source is made first, the voices after it in pool order.
    FakeSource& voice(size_t i) { return *fakeAudio().sources.at(1 + i); }
    FakeSource& music() { return *fakeAudio().sources.at(0); }
    // Answers a pointer the caller does not own. It stays valid with no use counted, since the
    // fake resource manager keeps unused resources cached.
    cSoundResource* sound(const std::string& path)
    {
        cSoundResource* r = resources.getSound(path);
        r->release(); // the test keeps no use; the cache holds it
        return r;
    }
    // The caller owns the sound. As a local of the test body it is deleted before the fixture's
    // destructor resets the manager.
    std::unique_ptr<cSound> makeSound(const std::string& path, bool loop = false)
    {
        return std::unique_ptr<cSound>(manager->newSound(sound(path), loop));
    }
};

} // namespace

TEST_F(SoundManagerTest, BusyPoolRefusesANewSoundWithoutStealing)
{
    start();
    ASSERT_EQ(manager->getVoiceCount(), 32u);
    std::vector<std::unique_ptr<cSound>> playing;
    for (int i = 0; i < 32; ++i) {
        playing.push_back(makeSound("a.wav", true));
        playing.back()->play();
    }
    auto late = makeSound("b.wav");
    late->play();
    EXPECT_FALSE(late->isPlaying());
    manager->playSound("b.wav");
    // A refused fire-and-forget sound must not be left in the manager's list either, hence the
    // count of 0 after both calls.
    manager->playSoundResource(sound("b.wav"));
    EXPECT_EQ(manager->getFireAndForgetCount(), 0u);
    for (size_t i = 0; i < 32; ++i) {
        EXPECT_TRUE(playing[i]->isPlaying());
        EXPECT_EQ(manager->getVoiceSource(playing[i].get()), &voice(i));
        // One start and no restart on each voice shows that none was taken over, even briefly, for
        // the three refused requests.
        EXPECT_EQ(voice(i).starts, 1);
        EXPECT_EQ(voice(i).restarts, 0);
    }
}

TEST_F(SoundManagerTest, FewerSourcesGiveASmallerPool)
{
    fakeAudio().sourceLimit = 11; // the music voice and ten more
    start();
    EXPECT_EQ(manager->getVoiceCount(), 10u);
}

TEST_F(SoundManagerTest, ReplayingAPlayingSoundRestartsItOnItsVoice)
{
    start();
    auto first = makeSound("a.wav");
    auto second = makeSound("b.wav");
    first->play();
    second->play();
    // The first sound already holds voice 0, so playing it again must rewind that voice; a start
    // on voice 2 would mean the same sound was playing twice.
    first->play();
    EXPECT_EQ(manager->getVoiceSource(first.get()), &voice(0));
    EXPECT_EQ(voice(0).starts, 1);
    EXPECT_EQ(voice(0).restarts, 1);
    EXPECT_EQ(voice(1).restarts, 0);
    EXPECT_EQ(voice(2).starts, 0);
}

TEST_F(SoundManagerTest, SoundPausedByItsOwnerStaysPausedAcrossManagerPause)
{
    start();
    auto owned = makeSound("a.wav");
    auto other = makeSound("b.wav");
    owned->play();
    other->play();
    owned->pause();
    manager->setPaused(true);
    // The repeated call finds both voices paused already. It must not be taken as a new pause, or
    // the manager would lose track of which voice its owner had paused.
    manager->setPaused(true);
    EXPECT_EQ(voice(1).state, State::Paused);
    manager->setPaused(false);
    EXPECT_EQ(voice(0).state, State::Paused);
    EXPECT_TRUE(owned->isPaused());
    EXPECT_EQ(voice(1).state, State::Playing);
    owned->play(); // the owner's play continues it
    EXPECT_EQ(voice(0).state, State::Playing);
    // Still one start: the owner's play resumed the paused voice instead of beginning again.
    EXPECT_EQ(voice(0).starts, 1);
}

TEST_F(SoundManagerTest, UpdateFreesEndedVoicesButNotWhilePaused)
{
    start();
    manager->playSoundResource(sound("a.wav"));
    auto owned = makeSound("b.wav");
    owned->play();
    ASSERT_EQ(manager->getFireAndForgetCount(), 1u);
    // Both voices end before the manager has had an update, so it still counts them as playing
    // when the pause begins.
    voice(0).finish();
    voice(1).finish();

    manager->setPaused(true);
    manager->update();
    // While paused, update leaves even ended voices alone, so the count stays 1 and the owned
    // sound still reports that it is playing.
    EXPECT_EQ(manager->getFireAndForgetCount(), 1u);
    EXPECT_TRUE(owned->isPlaying());
    manager->setPaused(false);
    // Sounds that ended just before the pause do not start over on resume.
    EXPECT_EQ(voice(0).state, State::Stopped);
    EXPECT_EQ(voice(1).starts, 1);

    manager->update();
    EXPECT_EQ(manager->getFireAndForgetCount(), 0u);
    EXPECT_FALSE(owned->isPlaying());
    EXPECT_FALSE(voice(0).hasBuffer());
    EXPECT_FALSE(voice(1).hasBuffer());
    // Both voices are free again and the search goes in pool order, so the next sound gets voice
    // 0.
    auto next = makeSound("a.wav");
    next->play();
    EXPECT_EQ(manager->getVoiceSource(next.get()), &voice(0));
}

TEST_F(SoundManagerTest, UpdateAppliesVolumeAndPitch)
{
    start();
    auto s = makeSound("a.wav");
    s->play();
    s->setVolume(0.5f);
    s->setPitch(1.25f);
    manager->setSoundVolume(0.5f);
    // The changes made above are carried to the voice here: gain 0.5 * 0.5 = 0.25, while the pitch
    // is passed on as it is.
    manager->update();
    EXPECT_FLOAT_EQ(voice(0).gain, 0.25f);
    EXPECT_FLOAT_EQ(voice(0).pitch, 1.25f);
    manager->setSoundVolume(-3.0f); // reported and clamped
    EXPECT_FLOAT_EQ(manager->getSoundVolume(), 0.0f);
}

TEST_F(SoundManagerTest, VolumesOutsideZeroToOneAreRefusedAndMusicFollowsSound)
{
    struct Case {
        const char* sound; // null: key missing
        const char* music;
        float expectedSound, expectedMusic;
    };
    // A refused or missing sound volume becomes 1, and a refused or missing music volume takes the
    // resulting sound volume: "0.2" with "1e30" gives 0.2 for both, while "nan" with "0.6" gives 1
    // and 0.6. Spaces around a number are accepted, and so is the limit 0.
    const Case cases[] = {
        {"1.5", nullptr, 1.0f, 1.0f},  {"0.3", nullptr, 0.3f, 0.3f}, {"-0.5", "2", 1.0f, 1.0f},
        {nullptr, nullptr, 1.0f, 1.0f}, {"0.4", "0.7", 0.4f, 0.7f},  {"x", "-1", 1.0f, 1.0f},
        {"0.2", "1e30", 0.2f, 0.2f},    {"nan", "0.6", 1.0f, 0.6f},  {" 0.5 ", "0", 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.sound ? c.sound : "none") << " / " << (c.music ? c.music : "none"));
        // The manager of the previous case stored both volumes when it was deleted; left in, they
        // would stand in for the keys this case wants missing.
        settings.values.clear();
        if (c.sound)
            settings.values["Sound/Sound"] = c.sound;
        if (c.music)
            settings.values["Sound/Music"] = c.music;
        start();
        EXPECT_FLOAT_EQ(manager->getSoundVolume(), c.expectedSound);
        EXPECT_FLOAT_EQ(manager->getMusicVolume(), c.expectedMusic);
        // Without this, the next start() would build a second manager before the assignment
        // deleted the first.
        manager.reset();
    }
}

TEST_F(SoundManagerTest, ShutdownStoresTheVolumes)
{
    start();
    manager->setSoundVolume(0.5f);
    manager->setMusicVolume(0.25f);
    // The volumes are written on deletion. They are compared as numbers below, so the test does
    // not depend on how the text is formatted.
    manager.reset();
    EXPECT_FLOAT_EQ(std::stof(settings.values["Sound/Sound"]), 0.5f);
    EXPECT_FLOAT_EQ(std::stof(settings.values["Sound/Music"]), 0.25f);
}

TEST_F(SoundManagerTest, MusicStartsPausedWhileTheManagerIsPaused)
{
    start();
    manager->setPaused(true);
    manager->playMusic("music.ogg");
    EXPECT_TRUE(music().hasBuffer());
    EXPECT_TRUE(music().looping);
    EXPECT_EQ(music().state, State::Paused);
    manager->setPaused(false);
    EXPECT_EQ(music().state, State::Playing);

    manager->setMusicEnabled(false);
    EXPECT_FALSE(music().hasBuffer());
    // No new playMusic is needed: the manager remembers the file while music is disabled and loads
    // it again.
    manager->setMusicEnabled(true);
    EXPECT_EQ(music().state, State::Playing);

    manager->playMusic("missing.ogg"); // fails to decode: music stops
    EXPECT_FALSE(music().hasBuffer());
}

TEST_F(SoundManagerTest, WithoutADeviceEverythingIsSilentAndSaidOnce)
{
    fakeAudio().opens = false;
    start();
    EXPECT_FALSE(manager->isInitialized());
    EXPECT_EQ(getAudioDevice(), nullptr);
    EXPECT_EQ(manager->createSound("a.wav", false), nullptr);
    EXPECT_EQ(manager->playSound("a.wav"), nullptr);
    manager->playMusic("music.ogg");
    manager->setPaused(true);
    manager->update();
    manager->setPaused(false);
    EXPECT_EQ(resources.getSoundCalls, 0); // no empty resources made meanwhile
    int warnings = 0;
    // rfind with position 0 matches only at the start of the line, so a warning adds 1 and a line
    // that merely contains the mark adds 0.
    for (const std::string& line : logLines)
        warnings += line.rfind("(WW) ", 0) == 0;
    EXPECT_EQ(warnings, 1);
    manager.reset();
    EXPECT_TRUE(settings.values.empty()); // nothing to store
}

TEST_F(SoundManagerTest, SoundsGiveBackTheResourceUseTheyHold)
{
    start();
    std::unique_ptr<cSound> s(manager->createSound("a.wav", false));
    ASSERT_NE(s, nullptr);
    cSoundResource* r = resources.sounds.at("a.wav");
    EXPECT_EQ(r->getUseCount(), 1); // the sound's own use
    s->play();
    // Deleted while still playing, so the sound must free its voice as well as its resource use.
    s.reset();
    ASSERT_EQ(resources.sounds.count("a.wav"), 1u); // stays cached, unused
    EXPECT_EQ(r->getUseCount(), 0);

    // Fire and forget by name: the use ends with the sound.
    manager->playSound("b.wav");
    EXPECT_EQ(resources.sounds.at("b.wav")->getUseCount(), 1);
    // The sound deleted above gave voice 0 back, so the one played by name is on it.
    voice(0).finish();
    manager->update();
    EXPECT_EQ(resources.sounds.at("b.wav")->getUseCount(), 0);

    // A missing file gives no sound and keeps no use.
    EXPECT_EQ(manager->createSound("none.wav", true), nullptr);
    EXPECT_EQ(resources.sounds.at("none.wav")->getUseCount(), 0);

    // A resource the manager does not hold dies with its last user; the leak
    // checker sees it otherwise.
    auto* loose = new cSoundResource("a.wav");
    // The new resource starts with one use, the caller's, and the sound adds its own. The release
    // below therefore answers false, and deleting the sound ends the last use and the resource
    // with it.
    std::unique_ptr<cSound> held(manager->createSoundAndPlay(loose, true, true));
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->isPlaying());
    EXPECT_FALSE(loose->release()); // the caller's own use
    held.reset();
}
