// From nothing to the first presented frame: the game's whole start (engine
// services, window and device, the shell's start-up and its first drawn
// frame) beside bare SDL2 opening an OpenGL window, clearing it and
// presenting once. A second figure goes on to the first main-menu frame: the
// splash's pictures are held for seconds by design, so the menu is asked for
// as soon as the shell runs (with the singletons the splash would have made),
// and the time is the start-up's work, not the splash's display. Each iteration starts and ends the whole program state in
// this process. Run under xvfb-run from the build tree (the game's data is
// linked beside the program).
#include "benchRounds.h"

#include "system/app/appScreens.h"
#include "system/app/cApp.h"

#include "iEngine.h"
#include "iLogic.h"
#include "platformHelpers.h"
#include "sEngineParams.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <csignal>

namespace {

// The shell's own frame, then the end of the loop: the frame is presented
// before the engine looks for the quit request.
void renderOnce()
{
    cApp::render();
    Engine::quit();
}

// Frames until the main menu has drawn one; the menu is asked for after
// the first update made the renderer.
int s_frames = 0;
bool s_menuDrawn = false;
void renderToMenu()
{
    const bool menuUp = cApp::s_mode == APP_MODE_MAIN_MENU &&
        (cApp::getState() == cApp::STATE_RUNNING || cApp::getState() == cApp::STATE_FADING);
    cApp::render();
    if (++s_frames == 2) {
        cApp::createGameSingletons();
        cApp::setMode(APP_MODE_MAIN_MENU, true);
    }
    s_menuDrawn = s_menuDrawn || menuUp;
    if (menuUp || s_frames > 5000)
        Engine::quit();
}

bool startGame(void*)
{
    const bool started = cApp::init();
    if (Engine::iLogic* logic = Engine::iLogic::getInstance())
        logic->setRenderCallback(&renderOnce);
    return started;
}

bool startGameToMenu(void*)
{
    s_frames = 0;
    s_menuDrawn = false;
    const bool started = cApp::init();
    if (Engine::iLogic* logic = Engine::iLogic::getInstance())
        logic->setRenderCallback(&renderToMenu);
    return started;
}

bool stopGame(void*)
{
    return cApp::shutdown();
}

void engineStart(benchmark::State& state, bool (*onStart)(void*))
{
    for (auto _ : state) {
        Engine::sEngineParams params;
        params.m_noSound = true;
        params.m_singleInstance = false;
        params.m_onStart = onStart;
        params.m_onExit = &stopGame;
        Engine::iEngine* engine = Engine::createEngine(params);
        engine->run();
        delete engine;
        if (onStart == &startGameToMenu && !s_menuDrawn) {
            state.SkipWithError("the main menu was never drawn");
            return;
        }
    }
}

void referenceStart(benchmark::State& state)
{
    for (auto _ : state) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError("SDL_Init failed");
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_Window* window = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                              SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context) {
            state.SkipWithError("no OpenGL window");
            if (window)
                SDL_DestroyWindow(window);
            SDL_Quit();
            return;
        }
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        glFinish();
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
}

} // namespace

BENCHMARK_CAPTURE(engineStart, frame, &startGame)->Name("startup/game")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(engineStart, menu, &startGameToMenu)
    ->Name("startup/game_menu")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(referenceStart)->Name("startup/sdl2_gl")->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Opening and closing the display many times a second, a busy Xvfb now
    // and then drops a new connection during Xlib's handshake, whose write
    // then raises SIGPIPE; ignored, that open fails and SDL tries again or
    // the iteration reports the failure.
    std::signal(SIGPIPE, SIG_IGN);
    return qmbench::runRounds(argc, argv,
                              {{"start to first presented frame", "startup/game/iterations:3",
                                "startup/sdl2_gl/iterations:3"},
                               {"start to first main-menu frame", "startup/game_menu/iterations:3",
                                "startup/sdl2_gl/iterations:3"}});
}
