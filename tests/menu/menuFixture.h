#pragma once

// The real shell over the game's built data on the recording device: the
// engine's file manager (data from the build, the player's files in a
// temporary folder), resources, strings, settings, achievements, scripted
// input and a stepped frame timer. Screens are the real ones.

#include "system/shellFixture.h"

#include "game/mission/cGame.h"
#include "menu/cMainMenu.h"
#include "system/app/cApp.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"

#include "cAchievementsSystem.h"
#include "cConstants.h"
#include "cFrameKeeper.h"
#include "cFileManager.h"
#include "cProfile.h"
#include "cSettings.h"
#include "cStringManager.h"
#include "platformHelpers.h"
#include "resourceKinds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace menutest {

namespace fs = std::filesystem;

struct cMenuServices {
    fs::path user;
    std::unique_ptr<Engine::cFileManager> files;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<Engine::cConstants> constants;
    std::unique_ptr<Engine::cSettings> settings;
    std::unique_ptr<Engine::cStringManager> strings;
    std::unique_ptr<Engine::cGraphics> graphics;
    shelltest::cScriptedDevices* input = nullptr;
    std::unique_ptr<Engine::cInput> inputService;
    shelltest::cSteppedTime time;
    Engine::cAchievementsSystem* achievements = nullptr; // the engine owns it

    // keepFrames: the device sits behind a frame keeper, as in the game's
    // window, so a frame that repeats the one on screen reaches it not at all.
    explicit cMenuServices(bool keepFrames = false)
    {
        char pattern[] = "/tmp/qm-menu-XXXXXX";
        user = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", user.c_str(), 1);
        files = std::make_unique<Engine::cFileManager>(std::wstring(QM_BUILD_DIR L"/"), "pack");
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::registerEngineResourceKinds(*resources);
        constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
        settings = std::make_unique<Engine::cSettings>("sys/settings.xml");
        strings = std::make_unique<Engine::cStringManager>();
        graphics = std::make_unique<Engine::cGraphics>(std::make_unique<gfxtest::cFakeDisplay>(800, 600),
            [keepFrames](void*, const platform::PresentParams& p,
                         std::string*) -> std::unique_ptr<platform::iRenderDevice> {
                auto device = std::make_unique<platform::cRecordingDevice>();
                device->reset(p);
                if (!keepFrames)
                    return device;
                auto keeper = std::make_unique<Engine::cFrameKeeper>(std::move(device));
                keeper->setKeeping(true);
                return keeper;
            });
        auto devices = std::make_unique<shelltest::cScriptedDevices>();
        input = devices.get();
        inputService = std::make_unique<Engine::cInput>(std::move(devices));
        achievements = new Engine::cAchievementsSystem();
        Engine::setAchievementsSystem(achievements);
    }
    ~cMenuServices()
    {
        Engine::setAchievementsSystem(nullptr);
        inputService.reset();
        graphics.reset();
        strings.reset();
        settings.reset();
        constants.reset();
        resources.reset();
        files.reset();
        fs::remove_all(user);
    }
};

class MenuScreen : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame as the frame driver runs it: input, render, update.
    void frame(float dt = 0.1f);
    // Starts the shell and brings it to the running main menu.
    void startMenu();
    cMainMenu* menu() const;
    // From the main menu through the shell into mission `mission` of world
    // index `world`, as a player who has done the first-steps lessons.
    void startMission(int world, int mission);
    cGame* mission() const;
    // The pointer moved to `at`, and pressed or released there.
    void pointAt(const Vector2& at);
    void press(const Vector2& at);
    void release();
    // A press and a release over the widget, a frame each.
    void click(guiObject* widget);
    void type(const std::wstring& text);
    // The player files in the profiles folder.
    std::vector<std::string> profileFiles() const;
    fs::path profilesFolder() const;

    std::unique_ptr<cMenuServices> services;
    // Set before SetUp: the shell draws through a frame keeper.
    bool m_keepFrames = false;
};

// A point inside the widget, found on a grid over the screen.
bool findInside(guiObject* widget, Vector2& out);

} // namespace menutest
