// The game's named sounds on the real sound manager (OpenAL Soft's null back
// end) and the real resource manager: cooldowns, caps, variant rotation,
// kills, and the shipped sound table.
#include "system/sound/cGameSoundManager.h"

#include "graphics/graphicsFakes.h"
#include "sound/soundFixtures.h"
#include "support/memoryFileManager.h"

#include "cFileManager.h"
#include "cResourceManager.h"
#include "cSound.h"
#include "cSoundManager.h"
#include "log.h"
#include "resourceKinds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const bool s_nullDriver = [] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}();

struct sWarnings {
    std::vector<std::string> lines;
    Engine::LogSink previous;
    sWarnings()
    {
        previous = Engine::setLogSink([this](std::string_view, std::string_view line) {
            if (line.rfind("(WW)", 0) == 0 || line.rfind("(EE)", 0) == 0)
                lines.emplace_back(line);
        });
    }
    ~sWarnings() { Engine::setLogSink(previous); }
};

std::vector<uint8_t> bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

class GameSounds : public testing::Test {
protected:
    void SetUp() override
    {
        soundtest::OggSpec spec;
        spec.samples = 44100 * 5; // long enough to be playing through every test
        files.files["a.ogg"] = soundtest::makeOgg(spec);
        files.files["b.ogg"] = soundtest::makeOgg(spec);
        files.files["game/soundmanager.xml"] = bytes(R"(<soundmanager><sounds>
            <sound name="cooled" filename="a.ogg" timeout="0.5" max_count="10"/>
            <sound name="capped" filename="a.ogg" max_count="2"/>
            <sound name="turns" filename="a.ogg" timeout="0.2" max_count="10"><variant filename="b.ogg"/></sound>
            <sound name="forgotten" filename="a.ogg"/>
            <sound name="cooled" filename="b.ogg"/>
            <sound name="silent" filename="missing.ogg" max_count="1"/>
        </sounds></soundmanager>)");
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::registerEngineResourceKinds(*resources);
        sounds = std::make_unique<Engine::cSoundManager>();
        ASSERT_TRUE(sounds->isInitialized());
    }
    void TearDown() override
    {
        manager.reset();
        sounds.reset();
        resources.reset();
    }
    Engine::cSoundResource* resource(const std::string& path)
    {
        Engine::cSoundResource* r = resources->getSound(path);
        resources->release(path);
        return r;
    }

    gfxtest::cFakeSettings settings;
    testsupport::cMemoryFileManager files;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<Engine::cSoundManager> sounds;
    std::unique_ptr<cGameSoundManager> manager;
};

} // namespace

TEST_F(GameSounds, TableIsReadWithItsWarnings)
{
    sWarnings warnings;
    manager = std::make_unique<cGameSoundManager>();
    for (const char* name : {"cooled", "capped", "turns", "forgotten", "silent"})
        EXPECT_TRUE(manager->exists(name)) << name;
    EXPECT_EQ(manager->find("cooled")->getVariantCount(), 1u);
    EXPECT_EQ(manager->find("turns")->getVariantCount(), 2u);
    EXPECT_EQ(manager->find("silent")->getVariantCount(), 0u);
    const std::vector<std::string> expected = {"(WW) Sound name 'cooled' already loaded.",
                                               "(WW) Sound 'missing.ogg' can't be loaded."};
    EXPECT_EQ(warnings.lines, expected);

    // A group without a variant and an unknown name play nothing.
    EXPECT_EQ(manager->play("silent"), nullptr);
    EXPECT_EQ(manager->play("nothing"), nullptr);
    EXPECT_EQ(warnings.lines.back(), "(WW) Sound name 'nothing' not found.");
}

TEST_F(GameSounds, CooldownCapRotationAndKill)
{
    manager = std::make_unique<cGameSoundManager>();

    // Three requests within 0.3 s of a 0.5 s cooldown play once.
    int played = 0;
    for (int i = 0; i < 3; ++i) {
        played += manager->play("cooled") != nullptr;
        manager->update(0.1f);
    }
    EXPECT_EQ(played, 1);
    manager->update(0.3f);
    EXPECT_NE(manager->play("cooled"), nullptr);

    // At most two copies at once; a killed one makes room again, also for a
    // looping copy, which counts until it is killed.
    Engine::cSound* first = manager->play("capped", true);
    Engine::cSound* second = manager->play("capped");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(manager->play("capped"), nullptr);
    manager->update(0.1f);
    EXPECT_EQ(manager->find("capped")->getPlayingCount(), 2u);
    EXPECT_TRUE(manager->kill(first));
    EXPECT_FALSE(manager->kill(first));
    EXPECT_NE(manager->play("capped"), nullptr);

    // Variants in turn; the turn moves on also for a request the cooldown
    // refuses: a, (b refused), a, (b refused), a.
    std::vector<Engine::cSoundResource*> heard;
    for (int i = 0; i < 5; ++i) {
        if (Engine::cSound* s = manager->play("turns"))
            heard.push_back(s->getResource());
        manager->update(0.15f);
    }
    const std::vector<Engine::cSoundResource*> expected = {resource("a.ogg"), resource("a.ogg"), resource("a.ogg")};
    EXPECT_EQ(heard, expected);

    // Played and forgotten: nothing to hold, nothing to kill.
    EXPECT_EQ(manager->play("forgotten"), nullptr);
}

// Gameplay asks for its sounds frame after frame: a name the table lacks is
// logged on its first request, not on every one, and each such name once.
TEST_F(GameSounds, MissingNameIsLoggedOnceNotEveryFrame)
{
    manager = std::make_unique<cGameSoundManager>();
    sWarnings warnings;
    for (int frame = 0; frame < 120; ++frame) {
        EXPECT_EQ(manager->play("nothing"), nullptr);
        if (frame % 2) {
            EXPECT_EQ(manager->play("nowhere", true), nullptr);
        }
        manager->update(1.0f / 60.0f);
    }
    const std::vector<std::string> expected = {"(WW) Sound name 'nothing' not found.",
                                               "(WW) Sound name 'nowhere' not found."};
    EXPECT_EQ(warnings.lines, expected);
    EXPECT_NE(manager->play("capped"), nullptr) << "known names still play";
}

// Every group of the shipped table loads its files through the real data
// folder, and the names the game asks for exist.
TEST(GameSoundTable, ShippedGroupsLoad)
{
    // The file manager makes the player's folder: a fresh one of this test's.
    char pattern[] = "/tmp/qm-gamesounds-XXXXXX";
    const std::string user = mkdtemp(pattern);
    setenv("XDG_DATA_HOME", user.c_str(), 1);
    gfxtest::cFakeSettings settings;
    Engine::cFileManager files(std::wstring(QM_BUILD_DIR L"/"), "pack");
    auto resources = std::make_unique<Engine::cResourceManager>();
    Engine::registerEngineResourceKinds(*resources);
    auto sounds = std::make_unique<Engine::cSoundManager>();
    sWarnings warnings;
    auto manager = std::make_unique<cGameSoundManager>();
    for (const std::string& line : warnings.lines)
        ADD_FAILURE() << line;
    for (const char* name : {"build_tower", "upgrade_tower", "repair_tower", "sell_tower", "explode_tower",
                             "lost_life", "game_over", "mission_completed", "zvezda_fly",
                             "next_mission_count_effect", "next_mission_final_effect", "christmas_track_start"}) {
        ASSERT_NE(manager->find(name), nullptr) << name;
        EXPECT_GT(manager->find(name)->getVariantCount(), 0u) << name;
    }
    manager.reset();
    sounds.reset();
    resources.reset();
    std::filesystem::remove_all(user);
}
