// A machine without a sound card: OpenAL Soft opens no device.
#include "cSoundManager.h"
#include "iAudioDevice.h"
#include "log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs during static initialisation, so the variable is set before a test opens the device.
const bool s_noDriver = [] {
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    return true;
}();

} // namespace

TEST(NoAudioDeviceTest, ManagerRunsSilentAndSaysSoOnce)
{
    std::vector<std::string> lines;
    // The sink refers to `lines`, so it is replaced before `lines` goes away. The inner scope ends
    // first, so whatever the manager logs while being destroyed is counted too.
    Engine::LogSink previous = Engine::setLogSink([&](std::string_view, std::string_view line) { lines.emplace_back(line); });
    {
        Engine::cSoundManager manager;
        EXPECT_FALSE(manager.isInitialized());
        EXPECT_EQ(Engine::getAudioDevice(), nullptr);
        EXPECT_EQ(manager.createSound("a.wav", true), nullptr);
        EXPECT_EQ(manager.playSound("a.wav"), nullptr);
        manager.playMusic("a.ogg");
        manager.setPaused(true);
        manager.update();
        EXPECT_FLOAT_EQ(manager.getMusicVolume(), 0.0f);
    }
    Engine::setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(lines[0].rfind("(WW) ", 0), 0u);
}
