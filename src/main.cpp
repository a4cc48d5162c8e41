// The program entry: the user's locale, then the engine with the game's
// shell as its start and exit callbacks. Closing the window asks the player
// through the shell; SIGINT and SIGTERM end the loop and still run the exit
// callback, so the profile and the settings are saved.
#include "system/app/cApp.h"

#include "iEngine.h"
#include "sEngineParams.h"

#include <clocale>
#include <cstdio>
#include <exception>

namespace {

bool onStart(void*)
{
    return cApp::init();
}

bool onExit(void*)
{
    return cApp::shutdown();
}

void onClose(void*)
{
    cApp::onWindowClose();
}

} // namespace

int main()
{
    std::setlocale(LC_ALL, "");
    Engine::sEngineParams params;
    params.m_hWnd = nullptr;
    params.m_noSound = false;
    params.m_onStart = &onStart;
    params.m_onExit = &onExit;
    params.m_userData = nullptr;
    params.m_dataFolder = "";
    params.m_singleInstance = true;
    params.m_packFilter = nullptr;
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
