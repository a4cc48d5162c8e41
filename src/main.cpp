// The program entry. Until the game's application shell takes over, it runs
// the engine with a minimal application: every frame is cleared to black, and
// closing the window quits.
#include "iEngine.h"
#include "iGraphics.h"
#include "iLogic.h"
#include "iTime.h"
#include "log.h"
#include "platform/renderDevice.h"
#include "platformHelpers.h"
#include "sEngineParams.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <exception>

namespace {

uint32_t s_frames = 0;
double s_firstFrameTime = -1.0;
double s_lastFrameTime = 0.0;

void render()
{
    Engine::iGraphics* graphics = Engine::iGraphics::getInstance();
    platform::iRenderDevice* device = graphics ? graphics->getDevice() : nullptr;
    if (!device)
        return;
    device->beginScene();
    device->clear(platform::clear::Target | platform::clear::Depth | platform::clear::Stencil, 0xFF000000u, 1.0f,
                  0);
    device->endScene();
}

void update(float)
{
    ++s_frames;
    if (Engine::iTime* timer = Engine::iTime::getInstance()) {
        s_lastFrameTime = timer->getTotalTime();
        if (s_firstFrameTime < 0.0)
            s_firstFrameTime = s_lastFrameTime;
    }
}

bool onStart(void*)
{
    if (Engine::iLogic* logic = Engine::iLogic::getInstance()) {
        logic->setRenderCallback(&render);
        logic->setUpdateCallback(&update);
    }
    return true;
}

bool onExit(void*)
{
    if (Engine::iLogic* logic = Engine::iLogic::getInstance())
        logic->setMinimized(true);
    const double seconds = s_lastFrameTime - s_firstFrameTime;
    if (s_frames > 1 && seconds > 0.0)
        Engine::log("Ran %u frames in %.3f s (%.1f per second).", s_frames, seconds, double(s_frames - 1) / seconds);
    else
        Engine::log("Ran %u frames.", s_frames);
    return true;
}

void onClose(void*)
{
    Engine::quit();
}

} // namespace

int main()
{
    std::setlocale(LC_ALL, "");
    Engine::sEngineParams params("", nullptr, &onStart, &onExit);
    try {
        Engine::iEngine* engine = Engine::createEngine(params);
        engine->setCloseHandler(&onClose, nullptr);
        engine->run();
        delete engine;
    } catch (const char* message) {
        std::fprintf(stderr, "quillmarch: %s\n", message);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmarch: %s\n", e.what());
        return 1;
    }
    return 0;
}
