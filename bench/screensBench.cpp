// The main menu and the map screen as a player leaves them standing: the
// real shell over the build's data on OpenGL (Mesa's software renderer under
// xvfb-run; skipped without a display), a fresh player, no input. Each
// benchmark iteration is one frame at 60 frames a second, run as the frame
// driver runs it (render, present, read-back that waits for the renderer,
// then update), timed in wall-clock milliseconds. The render device's
// counters give the machine-independent figures: the pixels the frame's
// triangles cover as a multiple of the screen, the draw calls and the
// texture binds. A screen that has not changed since the last frame should
// cost no shading, so the idle figures are the ones a player's battery pays.
// The summary at the end prints one line per screen.
#include "benchWindow.h"
#include "system/shellFixture.h"

#include "game/state/cGameState.h"
#include "system/app/appScreens.h"
#include "system/app/cApp.h"
#include "system/render/gfxRenderer.h"
#include "system/render/screenFade.h"

#include "cAchievementsSystem.h"
#include "cConstants.h"
#include "cFrameKeeper.h"
#include "cFileManager.h"
#include "cProfile.h"
#include "cSettings.h"
#include "cStringManager.h"
#include "iEngine.h"
#include "log.h"
#include "platformHelpers.h"
#include "resourceKinds.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSettleFrames = 120, kFrames = 300;

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The shell's services as the program makes them, on a hidden OpenGL
// window, with the player's files in a temporary folder.
struct sShellOnGL {
    std::filesystem::path user;
    SDL_Window* window = nullptr;
    std::unique_ptr<Engine::cFileManager> files;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<Engine::cConstants> constants;
    std::unique_ptr<Engine::cSettings> settings;
    std::unique_ptr<Engine::cStringManager> strings;
    std::unique_ptr<Engine::cGraphics> graphics;
    std::unique_ptr<Engine::cInput> input;
    shelltest::cSteppedTime time;
    Engine::cAchievementsSystem* achievements = nullptr; // the engine owns it
    bool started = false;

    sShellOnGL()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        platform::prepareGLAttributes();
        window = SDL_CreateWindow("screens", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window)
            return;
        char pattern[] = "/tmp/qm-screens-XXXXXX";
        user = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", user.c_str(), 1);
        files = std::make_unique<Engine::cFileManager>(std::wstring(QM_BUILD_DIR L"/"), "pack");
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::registerEngineResourceKinds(*resources);
        constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
        settings = std::make_unique<Engine::cSettings>("sys/settings.xml");
        strings = std::make_unique<Engine::cStringManager>();
        // As in the game's window: the GL device behind a frame keeper, so
        // that a frame like the last one is neither drawn nor presented.
        graphics = std::make_unique<Engine::cGraphics>(
            std::make_unique<qmbench::cWindowDisplay>(window),
            [](void* handle, const platform::PresentParams& params,
               std::string* error) -> std::unique_ptr<platform::iRenderDevice> {
                auto device = platform::createGLDevice(handle, params, error);
                if (!device)
                    return device;
                auto keeper = std::make_unique<Engine::cFrameKeeper>(std::move(device));
                keeper->setKeeping(true);
                return keeper;
            });
        input = std::make_unique<Engine::cInput>(std::make_unique<shelltest::cScriptedDevices>());
        achievements = new Engine::cAchievementsSystem();
        Engine::setAchievementsSystem(achievements);
        if (!graphics->getDevice())
            return;
        Engine::clearQuitRequest();
        resetScreenFade();
        cApp::setScreenFactory(nullptr);
        started = cApp::init();
    }

    ~sShellOnGL()
    {
        if (started)
            cApp::shutdown();
        Engine::cProfile::setDefaultsCallback(nullptr);
        Engine::cProfile::clearProperties();
        Engine::clearQuitRequest();
        Engine::setAchievementsSystem(nullptr);
        input.reset();
        graphics.reset();
        strings.reset();
        settings.reset();
        constants.reset();
        resources.reset();
        files.reset();
        if (!user.empty())
            std::filesystem::remove_all(user);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    struct sFrame {
        double ms = 0;
        unsigned draws = 0, binds = 0;
        uint64_t pixels = 0;
    };

    // One frame as the frame driver runs it.
    sFrame frame()
    {
        sFrame out;
        platform::iRenderDevice* device = graphics->getDevice();
        const platform::DeviceStats before = device->getStats();
        time.delta = kFrame;
        time.total += kFrame;
        const double t0 = nowMs();
        input->update();
        cApp::render();
        graphics->present();
        // After the present: a read-back before it would make the keeper
        // draw the frame. This one waits for whatever the present drew.
        benchmark::DoNotOptimize(device->readPixels({0, 0, 1, 1}));
        cApp::update(kFrame);
        out.ms = nowMs() - t0;
        const platform::DeviceStats& after = device->getStats();
        out.draws = after.drawCalls - before.drawCalls;
        out.binds = after.textureBinds - before.textureBinds;
        out.pixels = after.coveredPixels - before.coveredPixels;
        return out;
    }

    // The screen brought up through the shell and left to settle (its
    // fade-in and opening animations over).
    bool open(int mode)
    {
        if (mode == APP_MODE_SELECTION)
            cApp::createGameSingletons();
        cApp::setMode(mode, true);
        for (int i = 0; i < 600 && !(cApp::s_mode == mode && cApp::getState() == cApp::STATE_RUNNING); ++i)
            frame();
        if (cApp::s_mode != mode || cApp::getState() != cApp::STATE_RUNNING)
            return false;
        for (int i = 0; i < kSettleFrames; ++i)
            frame();
        return true;
    }
};

struct sFigures {
    double ms = 0, draws = 0, binds = 0, screens = 0, drawnFrames = 0;
};
std::map<std::string, sFigures> s_figures;

void runScreen(benchmark::State& state, const char* name, int mode)
{
    sShellOnGL shell;
    if (!shell.started) {
        state.SkipWithError("no OpenGL window or the shell did not start (run under xvfb-run)");
        return;
    }
    shell.frame();
    if (mode != APP_MODE_MAIN_MENU && !shell.open(APP_MODE_MAIN_MENU)) {
        state.SkipWithError("the main menu did not open");
        return;
    }
    if (!shell.open(mode)) {
        state.SkipWithError("the screen did not open");
        return;
    }
    sFigures sum;
    int64_t frames = 0;
    for (auto _ : state) {
        const sShellOnGL::sFrame f = shell.frame();
        sum.ms += f.ms;
        sum.draws += f.draws;
        sum.binds += f.binds;
        sum.screens += double(f.pixels) / double(kWidth * kHeight);
        sum.drawnFrames += f.draws > 0 ? 1 : 0;
        ++frames;
        state.SetIterationTime(f.ms / 1e3);
    }
    const double n = double(std::max<int64_t>(frames, 1));
    sFigures& out = s_figures[name];
    out.ms = sum.ms / n;
    out.draws = sum.draws / n;
    out.binds = sum.binds / n;
    out.screens = sum.screens / n;
    out.drawnFrames = sum.drawnFrames / n;
    state.counters["screens"] = out.screens;
    state.counters["draws"] = out.draws;
    state.counters["binds"] = out.binds;
}

void mainMenu(benchmark::State& state)
{
    runScreen(state, "main menu", APP_MODE_MAIN_MENU);
}

void mapScreen(benchmark::State& state)
{
    runScreen(state, "map", APP_MODE_SELECTION);
}

// The log of the shell is not the benchmark's output.
struct sQuietLog {
    Engine::LogSink previous;
    sQuietLog()
    {
        previous = Engine::setLogSink([](std::string_view, std::string_view) {});
    }
    ~sQuietLog() { Engine::setLogSink(previous); }
};

} // namespace

BENCHMARK(mainMenu)->Name("screen/main_menu")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kFrames);
BENCHMARK(mapScreen)->Name("screen/map")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kFrames);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        sQuietLog log;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    std::printf("\nidle screens (fresh player, no input, %d frames after %d to settle), per frame:\n", kFrames,
                kSettleFrames);
    std::printf("%-10s %8s %8s %7s %6s %6s\n", "screen", "ms", "drawn", "screens", "draws", "binds");
    for (const auto& [name, f] : s_figures)
        std::printf("%-10s %8.3f %7.0f%% %7.2f %6.1f %6.1f\n", name.c_str(), f.ms, f.drawnFrames * 100.0, f.screens,
                    f.draws, f.binds);
    for (const auto& [name, f] : s_figures)
        std::printf("FIGURE screen.%s ms=%.3f screens=%.3f draws=%.1f binds=%.1f drawn=%.3f\n",
                    name == "main menu" ? "menu" : name.c_str(), f.ms, f.screens, f.draws, f.binds, f.drawnFrames);
    return 0;
}
