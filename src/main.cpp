// The program entry: the user's locale and the command line, then the
// engine with the game's shell as its start and exit callbacks. Closing the window asks the player
// through the shell; SIGINT and SIGTERM end the loop and still run the exit
// callback, so the profile and the settings are saved.
#include "game/editor/cEditor.h"
#include "game/mission/cGame.h"
#include "game/state/cGameState.h"
#include "game/world/cWorld.h"
#include "system/app/cApp.h"

#include "iEngine.h"
#include "sEngineParams.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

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

constexpr int kExitUsage = 2;

void printUsage(std::FILE* out)
{
    std::fputs("Usage: quillmarch [--help] [--edit WORLD MISSION] [--offline-store]\n"
               "  --help                 show this text and exit\n"
               "  --edit WORLD MISSION   open the level editor on a mission: WORLD is a\n"
               "                         world number of game/worlds.xml, MISSION counts\n"
               "                         from 1; F2 switches the editor off and on\n"
               "  --offline-store        open the star shop and the beginner's pack; no payment\n"
               "                         is made: every purchase is given at once\n",
        out);
}

// Succeeds only when the conversion ends exactly at the end of the text: "3" gives 3, while "",
// "x" and "+3" fail, and so does "3x", although `out` then already holds 3. A false answer
// therefore says nothing about `out`. A minus sign is accepted, so the range is left to
// openEditor().
bool readNumber(const char* text, int& out)
{
    const char* end = text + std::strlen(text);
    const auto [last, error] = std::from_chars(text, end, out);
    return error == std::errc() && last == end && last != text;
}

// The mission screen on world number `world`, mission `mission` (from 1),
// paused under the level editor; -1 (with the reason on stderr and exit
// code 2) when the data has no such mission.
int openEditor(int world, int mission, int& exitCode)
{
    // A count of 0 is taken as a table not yet loaded; one that is already there is not read
    // again.
    if (cWorld::getWorldCount() == 0)
        cWorld::loadWorldTable();
    const int index = cWorld::findWorldIndex(world);
    if (index < 0) {
        std::fprintf(stderr, "quillmarch: game/worlds.xml has no world %d.\n", world);
        exitCode = kExitUsage;
        return -1;
    }
    const int count = cWorld::getWorldMissionCount(index);
    // The range is tested first, so isMissionPlayable() is asked only about indices from 0 to
    // count - 1. With 12 missions, 12 asks about index 11 and 13 is refused without asking.
    if (mission < 1 || mission > count || !cWorld::isMissionPlayable(index, mission - 1)) {
        std::fprintf(stderr, "quillmarch: world %d has no playable mission %d (it has %d).\n", world, mission, count);
        exitCode = kExitUsage;
        return -1;
    }
    // The cast gives null both for an absent screen and for one of another type, and this is
    // checked before any state is changed.
    auto* game = dynamic_cast<cGame*>(cApp::getScreen(APP_MODE_MISSION));
    cGameState* state = cGameState::getInstance();
    if (!game || !state) {
        std::fprintf(stderr, "quillmarch: the mission screen is missing.\n");
        // Code 1, not kExitUsage: the arguments were valid, the program could not follow them.
        exitCode = 1;
        return -1;
    }
    // The state holds the table index and a mission counted from 0, not the numbers typed by the
    // user.
    state->m_world = index;
    state->m_mission = mission - 1;
    game->setEditorFactory([](cPanZoom* camera, int worldIndex, int missionIndex) -> std::unique_ptr<iMissionEditor> {
        return std::make_unique<cEditor>(camera, worldIndex, missionIndex);
    });
    return APP_MODE_MISSION;
}

} // namespace

int main(int argc, char** argv)
{
    // A C program starts in the "C" locale; the empty name selects the one set in the user's
    // environment.
    std::setlocale(LC_ALL, "");
    int exitCode = 0;
    int editWorld = -1, editMission = -1;
    bool edit = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return 0;
        }
        if (arg == "--offline-store") {
            cApp::setOfflineStore(true);
            continue;
        }
        // The bound is checked before either value is read: "--edit 2 5" at i = 1 needs argc of at
        // least 4. A missing or malformed value falls through to the usage error below.
        if (arg == "--edit" && i + 2 < argc && readNumber(argv[i + 1], editWorld) &&
            readNumber(argv[i + 2], editMission)) {
            edit = true;
            i += 2;
            continue;
        }
        std::fprintf(stderr, "quillmarch: unknown or incomplete option \"%s\".\n", argv[i]);
        printUsage(stderr);
        return kExitUsage;
    }
    // The lambda runs later and holds references to locals of main(), so they must outlive run().
    // A failure in openEditor() comes back through exitCode, which main() returns at the end.
    if (edit)
        cApp::setStartMode([&] { return openEditor(editWorld, editMission, exitCode); });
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
        // Drops the lambda while the locals it refers to still exist.
        cApp::setStartMode(nullptr);
    } catch (const char* message) {
        std::fprintf(stderr, "quillmarch: %s\n", message);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmarch: %s\n", e.what());
        return 1;
    }
    return exitCode;
}
