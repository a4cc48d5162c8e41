// The mission scene: a mission of the shipped data started through the real
// mission screen, with 100 enemies on the field, 20 towers firing and the
// particle effects on. Each benchmark iteration is one frame at 60 frames a
// second; its update (the shell's: keys, then the screen's update) and its
// render (the renderer's frame around the screen's draw; on OpenGL also the
// read-back that waits for the software renderer, and the present) are timed
// apart, in wall-clock milliseconds. Between frames, outside the timing, the
// scene is held where it is measured: the field topped up to 100 enemies,
// lives and money kept, towers below half health repaired.
//
// Two devices: the recording device (the game's own CPU work alone) and
// OpenGL on Mesa's software renderer (run under xvfb-run; skipped without a
// display). The goal is the whole frame within a quarter of the 16.7 ms
// budget on the software renderer, and a peak resident size (VmHWM) under
// 150 MB during the mission. The machine-independent figures come from the
// render device's counters: the pixels the frame's triangles cover (what a
// software renderer shades) as a multiple of the screen, the draw calls and
// the texture binds. Beside the mission a bare SDL2 + OpenGL program draws
// one textured full-screen quad a frame, read back and presented the same
// way. The summary at the end prints every figure beside its goal, with the process's CPU time per frame (on OpenGL that counts the
// software renderer's threads; LP_NUM_THREADS=0 keeps it on one thread, the
// steadiest figure on a busy machine). --benchmark_filter=recording or =gl
// picks a device; the festive scene (mission_festive) is the same mission
// with hero towers built from their slots (one more waiting in its slot),
// prize-box units among the enemies and their boxes dropping, and one of the
// Halloween amenities or nasties always running. --plain draws the frame plainly (every picture whole and
// blended, filtered linearly, particles flushed at every change of blend),
// as it was drawn before those savings, for the figures to compare.
#include "benchWindow.h"
#include "game/missionPlay.h"
#include "game/missionServices.h"

#include "events/halloweenParts.h"
#include "game/state/cHeroTowerProperties.h"
#include "game/state/profileKeys.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiObject.h"

#include "game/towers/cBulletsManager.h"
#include "game/towers/cFloatedTower.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersManager.h"
#include "game/units/cEnemyBase.h"
#include "game/units/cEnemyManager.h"
#include "game/world/cPath.h"
#include "system/particles/cExplodingManager.h"
#include "system/particles/gfxParticleHost.h"
#include "system/render/renderSettings.h"

#include "cGraphics.h"
#include "log.h"
#include "platform/graphicsDisplay.h"
#include "platform/recordingDevice.h"
#include "platform/renderDevice.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kEnemies = 100, kTowers = 20;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 180, kFrames = 600;
// The map with room for 20 towers: the campaign maps have fewer places. It
// is played as a mission of the campaign, with the campaign's tower tree.
constexpr int kWorldNumber = 300;
// The frame goal on the software renderer (half the 60 Hz budget), the
// shading and draw-call goals and the memory goal.
constexpr double kFrameGoalMs = 16.7 / 2.0;
constexpr double kScreensGoal = 1.5;
constexpr double kDrawsGoal = 30;
constexpr double kPeakGoalMb = 150.0;
bool s_plain = false;

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The resident high-water mark of the process, in MB (0 when unknown).
double peakResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

// The log of a running mission is not the benchmark's output: its lines are
// counted, and the first warnings shown once at the end.
struct sQuietLog {
    Engine::LogSink previous;
    int lines = 0;
    std::vector<std::string> warnings;
    sQuietLog()
    {
        previous = Engine::setLogSink([this](std::string_view, std::string_view line) {
            ++lines;
            if ((line.rfind("(WW)", 0) == 0 || line.rfind("(EE)", 0) == 0) && warnings.size() < 8)
                warnings.emplace_back(line);
        });
    }
    ~sQuietLog() { Engine::setLogSink(previous); }
};

void flushParticles()
{
    if (g_explodingManager)
        g_explodingManager->flushKit();
}

bool particlesPendingOver(float left, float top, float right, float bottom)
{
    return g_explodingManager && g_explodingManager->isKitPendingOver(left, top, right, bottom);
}

// A hidden 800x600 OpenGL window for the whole run.
struct sGLWindow {
    SDL_Window* window = nullptr;
    sGLWindow()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        platform::prepareGLAttributes();
        window = SDL_CreateWindow("mission", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    ~sGLWindow()
    {
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// The mission started, towers built and enemies on the field.
class cScene {
public:
    cScene(const missiontest::cMissionServices::tGraphicsFactory& makeGraphics, bool gl, bool festive = false)
        : m_gl(gl), m_festive(festive), m_random(77)
    {
        m_services = std::make_unique<missiontest::cMissionServices>(makeGraphics, kWidth, kHeight);
        gfxRenderer* renderer = gfxRenderer::getInstance();
        renderer->setForeignFlush(&flushParticles);
        renderer->setForeignPendingOver(&particlesPendingOver);
        sParticleSetup setup;
        setup.device = renderer->getDevice();
        setup.host = &m_particleHost;
        setup.performanceLevel = s_performanceLevel;
        setup.speedUpFactor = [] { return 1; };
        m_effects = std::make_unique<cExplodingManager>(setup);
        g_explodingManager = m_effects.get();
        renderer->setPlainDrawing(s_plain);
        renderer->setNearestOneToOne(!s_plain);
        m_effects->setMergeBlends(!s_plain);
        if (m_festive)
            fillHeroSlots();
        m_game = &m_services->build(cWorld::findWorldIndex(kWorldNumber), 0);
        if (m_festive)
            m_game->setHalloweenParts(halloweenParts());
        m_game->setPaused(false);
        keepUp();
        buildTowers();
        for (int i = 0; i < kWarmUpFrames; ++i) {
            keepUp();
            frame();
        }
    }

    ~cScene()
    {
        m_services->game.reset();
        m_effects.reset();
        g_explodingManager = nullptr;
        m_services.reset();
    }

    bool ready() const
    {
        return m_game->getState() == cGame::STATE_PLAYING && !m_game->getConfirmation() && m_towers >= kTowers;
    }
    int towers() const { return m_towers; }

    // One frame. On OpenGL the render's three stages are kept apart too:
    // the game's drawing handed to the driver, the wait for the software
    // renderer to finish it, and the present.
    struct sFrameTimes {
        double update = 0, render = 0, submit = 0, wait = 0, present = 0, updateCpu = 0, renderCpu = 0;
        unsigned draws = 0, binds = 0;
        uint64_t pixels = 0;
    };
    sFrameTimes frame()
    {
        sFrameTimes times;
        platform::iRenderDevice* device = m_services->graphics->getDevice();
        const platform::DeviceStats before = device->getStats();
        const double c0 = processCpuMs(), t0 = nowMs();
        m_services->update(kFrame);
        const double c1 = processCpuMs(), t1 = nowMs();
        gfxRenderer* renderer = gfxRenderer::getInstance();
        renderer->beginFrame();
        m_game->draw();
        renderer->endFrame();
        const double t2 = nowMs();
        double t3 = t2, t4 = t2;
        if (m_gl) {
            benchmark::DoNotOptimize(device->readPixels({0, 0, 1, 1}));
            t3 = nowMs();
            m_services->graphics->present();
            t4 = nowMs();
        }
        times.updateCpu = c1 - c0;
        times.renderCpu = processCpuMs() - c1;
        times.update = t1 - t0;
        times.render = t4 - t1;
        times.submit = t2 - t1;
        times.wait = t3 - t2;
        times.present = t4 - t3;
        const platform::DeviceStats& after = device->getStats();
        times.draws = after.drawCalls - before.drawCalls;
        times.binds = after.textureBinds - before.textureBinds;
        times.pixels = after.coveredPixels - before.coveredPixels;
        if (auto* recording = dynamic_cast<platform::cRecordingDevice*>(device))
            recording->clearCalls();
        return times;
    }

    // The scene as it is measured: the mission never runs out of lives or
    // money, the field holds its enemies and the towers stand.
    void keepUp()
    {
        cGameState* state = m_services->state.get();
        state->m_lives = 1000;
        state->setMoney(1000000);
        state->setStars(1000000);
        for (const auto& tower : m_game->getTowersManager()->getBuiltTowers())
            if (tower->getHealthPercent() < 50)
                tower->resurrect();
        cEnemyManager* enemies = m_game->getEnemyManager();
        const auto& paths = m_game->getWorld()->getPaths();
        for (int n = enemies->getEnemyCount(); n < kEnemies && !paths.empty(); ++n) {
            const cPath& path = *paths[size_t(m_spawned) % paths.size()];
            // Kinds 0 to 8 in turn (9, the prize box, is not an enemy;
            // the festive scene has one in ten), anywhere on the first 90%
            // of the road.
            const int kind = m_festive && m_spawned % 10 == 9 ? kPrizeBoxKind : m_spawned % 9;
            const float at = std::uniform_real_distribution<float>(0.0f, 0.9f)(m_random) * float(path.getSampleCount());
            enemies->spawn(kind, 0xFFFFFFFFu, path.getId(), at);
            ++m_spawned;
        }
        if (m_festive)
            keepEffectRunning();
    }

    std::map<std::string, double> census() const
    {
        double boxes = 0;
        if (const guiManager* prizes = m_game->getPrizeButtons())
            for (size_t i = 0; i < prizes->size(); ++i)
                boxes += prizes->at(i)->isVisible() ? 1 : 0;
        std::map<std::string, double> out{
            {"enemies", double(m_game->getEnemyManager()->getEnemyCount())},
                {"towers", double(m_game->getTowersManager()->getBuiltTowers().size())},
                {"bullets", double(m_game->getBulletsManager()->getBulletCount())},
                {"effects", double(m_effects->getManagedCount())},
                {"particles", double(m_effects->getParticleTotal())}};
        if (m_festive) {
            out["prize boxes shown"] = boxes;
            out["prize boxes dropped"] = double(m_boxesSeen);
            out["hero towers"] = double(m_heroesBuilt);
            out["hero slots filled"] = double(m_services->state->getHeroTower(kHeroSlots).isEmpty() ? 0 : 1);
            out["halloween effects started"] = double(m_effectsStarted);
        }
        return out;
    }

private:
    static constexpr int kPrizeBoxKind = 9;
    static constexpr int kHeroSlots = 3, kHeroesBuilt = 2;

    // A player with every hero slot bought and filled with a seasoned tower.
    void fillHeroSlots()
    {
        cGameState& state = *m_services->state;
        state.setInt(getProfileKey(KEY_HERO_TOWERS_ADDITIONAL), kHeroSlots - 1);
        for (int slot = 1; slot <= kHeroSlots; ++slot)
            state.setHeroTower(slot, cHeroTowerProperties(slot % 4, 300, 1, 2));
        state.save();
    }

    // A hero tower dragged from its slot, as the towers bar starts it.
    bool buildHeroAt(int slot, const Vector2& at)
    {
        cTowersManager& towers = *m_game->getTowersManager();
        const int kind = m_services->state->getHeroTower(slot).m_kind;
        const size_t before = towers.getBuiltTowers().size();
        m_services->state->m_heroSlot = slot;
        towers.startDrag(kind, cFloatedTower::DRAG_HERO);
        if (!towers.getDragged()) {
            m_services->state->m_heroSlot = 0;
            return false;
        }
        towers.build(true, at, kFrame);
        towers.build(false, at, kFrame);
        return towers.getBuiltTowers().size() > before;
    }

    // The Halloween parts the application hands the mission, with the
    // amenities and nasties kept in sight to start one when none runs.
    sHalloweenParts halloweenParts()
    {
        sHalloweenParts parts = makeHalloweenParts();
        parts.amenities = [this, make = parts.amenities] {
            auto made = make();
            m_amenities = made.get();
            return made;
        };
        parts.nasties = [this, make = parts.nasties] {
            auto made = make();
            m_nasties = made.get();
            return made;
        };
        return parts;
    }

    void keepEffectRunning()
    {
        if (const guiManager* prizes = m_game->getPrizeButtons())
            m_boxesSeen = std::max(m_boxesSeen, prizes->size());
        if ((m_amenities && m_amenities->isAnyActive()) || (m_nasties && m_nasties->isAnyActive()))
            return;
        if (m_effectsStarted % 2 == 0)
            m_game->activateRandomAmenity();
        else
            m_game->activateRandomNasty();
        ++m_effectsStarted;
    }

    // Towers of the four kinds in turn, on the free places nearest the roads
    // (as a player may, side by side), every other one upgraded once; in the
    // festive scene the first ones are hero towers from their slots.
    void buildTowers()
    {
        cTowersManager& towers = *m_game->getTowersManager();
        for (const Vector2& at : missiontest::placesBesideTheRoad(*m_game)) {
            if (m_towers >= kTowers)
                break;
            if (!towers.isPlaceFree(at, nullptr))
                continue;
            const bool hero = m_festive && m_towers < kHeroesBuilt;
            if (hero ? !buildHeroAt(m_towers + 1, at) : !missiontest::buildTowerAt(*m_game, m_towers % 4, at))
                continue;
            m_heroesBuilt += hero ? 1 : 0;
            if (m_towers % 2)
                towers.upgrade(towers.getBuiltTowers().back().get(), true);
            ++m_towers;
        }
        towers.cancelDrag();
    }

    bool m_gl;
    bool m_festive;
    std::mt19937 m_random;
    iMissionEffects* m_amenities = nullptr;
    iMissionEffects* m_nasties = nullptr;
    int m_effectsStarted = 0;
    int m_heroesBuilt = 0;
    size_t m_boxesSeen = 0;
    std::unique_ptr<missiontest::cMissionServices> m_services;
    gfxParticleHost m_particleHost;
    std::unique_ptr<cExplodingManager> m_effects;
    cGame* m_game = nullptr;
    int m_towers = 0;
    int m_spawned = 0;
};

struct sFigures {
    double updateMs = 0, renderMs = 0, frameMs = 0, updateCpuMs = 0, renderCpuMs = 0, submitMs = 0, waitMs = 0,
           presentMs = 0, draws = 0, binds = 0, screens = 0, peakMb = 0;
    std::map<std::string, double> census;
};
std::map<std::string, sFigures> s_figures;

void runScene(benchmark::State& state, const std::string& device, cScene& scene)
{
    if (!scene.ready()) {
        state.SkipWithError(("the scene did not start (" + std::to_string(scene.towers()) + " towers)").c_str());
        return;
    }
    sFigures sum;
    int64_t frames = 0;
    for (auto _ : state) {
        scene.keepUp();
        const cScene::sFrameTimes t = scene.frame();
        sum.updateCpuMs += t.updateCpu;
        sum.renderCpuMs += t.renderCpu;
        sum.updateMs += t.update;
        sum.renderMs += t.render;
        sum.submitMs += t.submit;
        sum.waitMs += t.wait;
        sum.presentMs += t.present;
        sum.draws += t.draws;
        sum.binds += t.binds;
        sum.screens += double(t.pixels) / double(kWidth * kHeight);
        ++frames;
        state.SetIterationTime((t.update + t.render) / 1e3);
    }
    const double n = double(std::max<int64_t>(frames, 1));
    sFigures& f = s_figures[device];
    f.updateMs = sum.updateMs / n;
    f.renderMs = sum.renderMs / n;
    f.frameMs = f.updateMs + f.renderMs;
    f.updateCpuMs = sum.updateCpuMs / n;
    f.renderCpuMs = sum.renderCpuMs / n;
    f.submitMs = sum.submitMs / n;
    f.waitMs = sum.waitMs / n;
    f.presentMs = sum.presentMs / n;
    f.draws = sum.draws / n;
    f.binds = sum.binds / n;
    f.screens = sum.screens / n;
    f.peakMb = peakResidentMb();
    f.census = scene.census();
    state.counters["update_ms"] = f.updateMs;
    state.counters["render_ms"] = f.renderMs;
    state.counters["update_cpu_ms"] = f.updateCpuMs;
    state.counters["render_cpu_ms"] = f.renderCpuMs;
    state.counters["draws"] = f.draws;
    state.counters["binds"] = f.binds;
    state.counters["screens"] = f.screens;
    state.counters["peak_MB"] = f.peakMb;
}

void recordingScene(benchmark::State& state)
{
    cScene scene(&missiontest::makeRecordingGraphics, false);
    runScene(state, "recording", scene);
}

void glScene(benchmark::State& state, bool festive)
{
    sGLWindow window;
    if (!window.window) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    SDL_Window* handle = window.window;
    {
        cScene scene(
            [handle] {
                return std::make_unique<Engine::cGraphics>(std::make_unique<qmbench::cWindowDisplay>(handle),
                                                           &platform::createGLDevice);
            },
            true, festive);
        runScene(state, festive ? "festive gl" : "gl", scene);
    }
}

// The bare program: its own window and context, one 800x600 texture drawn
// as a full-screen quad with blending on, read back and presented like the
// mission's frame.
void bareScene(benchmark::State& state)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video (run under xvfb-run)");
        return;
    }
    platform::prepareGLAttributes();
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    double sum = 0, sumCpu = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const double c0 = processCpuMs(), t0 = nowMs();
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        glTexCoord2f(1, 0);
        glVertex2f(kWidth, 0);
        glTexCoord2f(1, 1);
        glVertex2f(kWidth, kHeight);
        glTexCoord2f(0, 1);
        glVertex2f(0, kHeight);
        glEnd();
        uint32_t pixel = 0;
        glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
        benchmark::DoNotOptimize(pixel);
        SDL_GL_SwapWindow(window);
        const double t = nowMs() - t0;
        sum += t;
        sumCpu += processCpuMs() - c0;
        ++frames;
        state.SetIterationTime(t / 1e3);
    }
    glDeleteTextures(1, &texture);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sFigures& f = s_figures["bare gl"];
    const double n = double(std::max<int64_t>(frames, 1));
    f.renderMs = f.frameMs = sum / n;
    f.renderCpuMs = sumCpu / n;
    f.draws = 1;
    f.binds = 1;
    f.screens = 1;
    f.peakMb = peakResidentMb();
}

} // namespace

// A fixed count of frames: the scene is built once per run, and every run
// measures the same stretch of the mission.
BENCHMARK(recordingScene)
    ->Name("mission/recording")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kFrames);
BENCHMARK_CAPTURE(glScene, plain, false)->Name("mission/gl")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kFrames);
BENCHMARK_CAPTURE(glScene, festive, true)
    ->Name("mission_festive/gl")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kFrames);
BENCHMARK(bareScene)->Name("bare/gl")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kFrames);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--plain") {
            s_plain = true;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    sQuietLog log;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nmission scene%s: %d enemies, %d towers, particles on; ms per frame: wall clock, then the "
                "process's cpu time, then the render's wall-clock stages\n",
                s_plain ? " drawn plainly" : "", kEnemies, kTowers);
    std::printf("%-10s %8s %8s %8s | %8s %8s | %8s %8s %8s | %7s %6s %6s | %8s\n", "device", "update", "render",
                "frame", "upd cpu", "rnd cpu", "submit", "wait", "present", "screens", "draws", "binds", "peak MB");
    for (const auto& [device, f] : s_figures)
        std::printf("%-10s %8.3f %8.3f %8.3f | %8.3f %8.3f | %8.3f %8.3f %8.3f | %7.2f %6.0f %6.0f | %8.1f\n",
                    device.c_str(), f.updateMs, f.renderMs, f.frameMs, f.updateCpuMs, f.renderCpuMs, f.submitMs,
                    f.waitMs, f.presentMs, f.screens, f.draws, f.binds, f.peakMb);
    for (const auto& [device, f] : s_figures) {
        if (f.census.empty())
            continue;
        std::printf("%-10s on the field at the end:", device.c_str());
        for (const auto& [name, value] : f.census)
            std::printf(" %s %.0f", name.c_str(), value);
        std::printf("\n");
    }
    const auto gl = s_figures.find("gl");
    const auto counted = gl != s_figures.end() ? gl : s_figures.find("recording");
    if (counted != s_figures.end()) {
        const sFigures& f = counted->second;
        std::printf("goal, pixels shaded at most %.1f screens: %s (%.2f screens, %s)\n", kScreensGoal,
                    f.screens <= kScreensGoal ? "met" : "NOT met", f.screens, counted->first.c_str());
        std::printf("goal, at most %.0f draw calls: %s (%.0f draws, %.0f binds)\n", kDrawsGoal,
                    f.draws <= kDrawsGoal ? "met" : "NOT met", f.draws, f.binds);
    }
    if (gl != s_figures.end()) {
        std::printf("goal, whole frame on the software renderer under %.2f ms: %s (%.3f ms)\n", kFrameGoalMs,
                    gl->second.frameMs < kFrameGoalMs ? "met" : "NOT met", gl->second.frameMs);
        if (const auto bare = s_figures.find("bare gl"); bare != s_figures.end() && bare->second.frameMs > 0)
            std::printf("mission frame / bare one-quad frame: %.2f (%.3f ms / %.3f ms)\n",
                        gl->second.frameMs / bare->second.frameMs, gl->second.frameMs, bare->second.frameMs);
    }
    double peak = 0;
    for (const auto& [device, f] : s_figures)
        peak = std::max(peak, f.peakMb);
    std::printf("goal, peak resident size under %.0f MB: %s (%.1f MB)\n", kPeakGoalMb,
                peak < kPeakGoalMb ? "met" : "NOT met", peak);
    // One line per device for tools/bench.sh's table.
    for (const auto& [device, f] : s_figures) {
        std::string key = device;
        std::replace(key.begin(), key.end(), ' ', '_');
        std::printf("FIGURE mission.%s ms=%.3f update=%.3f render=%.3f screens=%.3f draws=%.1f binds=%.1f peak=%.1f",
                    key.c_str(), f.frameMs, f.updateMs, f.renderMs, f.screens, f.draws, f.binds, f.peakMb);
        for (const auto& [name, value] : f.census) {
            std::string censusKey = name;
            std::replace(censusKey.begin(), censusKey.end(), ' ', '_');
            std::printf(" %s=%.0f", censusKey.c_str(), value);
        }
        std::printf("\n");
    }
    std::printf("log lines during the run: %d\n", log.lines);
    for (const std::string& line : log.warnings)
        std::printf("  %s\n", line.c_str());
    return 0;
}
