/*
 * Runs the application one frame at a time for the tests, between the services made in SetUp and
 * their release in TearDown. The start helpers ask cApp for a mode, step a limited number of
 * frames until it is running, then assert that it was reached. Pointer and key helpers queue input
 * that frame() hands on through the input service, so press() and release() need a frame() after
 * them, while click() and type() run their own.
 */
#include "menuFixture.h"

#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "game/tutorials/cTutorial.h"
#include "game/tutorials/cTutorialManager.h"
#include "system/documents/layoutDocuments.h"
#include "system/render/screenFade.h"

#include "platformHelpers.h"

#include <algorithm>
#include <cmath>

namespace menutest {

// Tries every fourth pixel from (2, 2) over 800 by 600, row by row, and returns the first hit, so
// the point lies near the widget's top edge. A widget that falls between the grid points is not
// found. On failure `out` is left as it was.
bool findInside(guiObject* widget, Vector2& out)
{
    if (!widget)
        return false;
    for (int y = 2; y < 600; y += 4)
        for (int x = 2; x < 800; x += 4) {
            const Vector2 p{float(x), float(y)};
            if (widget->isInside(&p)) {
                out = p;
                return true;
            }
        }
    return false;
}

void MenuScreen::SetUp()
{
    services = std::make_unique<cMenuServices>(m_keepFrames);
    Engine::clearQuitRequest();
    resetScreenFade();
    cApp::setScreenFactory(nullptr);
    cApp::init();
}

void MenuScreen::TearDown()
{
    // The application shuts down while its services still exist; they go last.
    cApp::shutdown();
    cMainMenu::setCounter(nullptr, 0);
    cMainMenu::setGiftAnnouncer(nullptr);
    Engine::cProfile::setDefaultsCallback(nullptr);
    Engine::cProfile::clearProperties();
    Engine::clearQuitRequest();
    services.reset();
}

void MenuScreen::frame(float dt)
{
    services->time.delta = dt;
    services->time.total += dt;
    services->inputService->update();
    // Drawing comes before updating, so a change made by update() is seen on the device one frame
    // later.
    cApp::render();
    cApp::update(dt);
}

void MenuScreen::startMenu()
{
    frame();
    cApp::setMode(APP_MODE_MAIN_MENU, true);
    for (int i = 0; i < 40 && !(cApp::s_mode == APP_MODE_MAIN_MENU && cApp::getState() == cApp::STATE_RUNNING); ++i)
        frame();
    ASSERT_EQ(cApp::s_mode, APP_MODE_MAIN_MENU);
    ASSERT_EQ(cApp::getState(), cApp::STATE_RUNNING);
    ASSERT_NE(menu(), nullptr);
    ASSERT_TRUE(menu()->isLoaded());
}

cMainMenu* MenuScreen::menu() const { return dynamic_cast<cMainMenu*>(cApp::getScreen(APP_MODE_MAIN_MENU)); }

void MenuScreen::startMission(int world, int mission)
{
    startMenu();
    cGameState* state = cGameState::getInstance();
    ASSERT_NE(state, nullptr);
    // Sets one bit per tutorial type, as 3 types would give 7. It comes before load() so that the
    // manager reads them as shown.
    state->setInt(getProfileKey(KEY_TUTORIAL_SHOWN), (1 << cTutorial::kTypeCount) - 1);
    state->getTutorialManager()->load();
    // What the splash makes, and the map, which reads the upgrade tree.
    cApp::createGameSingletons();
    cApp::setMode(APP_MODE_SELECTION, true);
    for (int i = 0; i < 200 && !(cApp::s_mode == APP_MODE_SELECTION && cApp::getState() == cApp::STATE_RUNNING); ++i)
        frame();
    ASSERT_EQ(cApp::s_mode, APP_MODE_SELECTION);
    state->m_world = world;
    state->m_mission = mission;
    cApp::setMode(APP_MODE_MISSION, true);
    for (int i = 0; i < 200 && !(cApp::s_mode == APP_MODE_MISSION && cApp::getState() == cApp::STATE_RUNNING); ++i)
        frame();
    ASSERT_EQ(cApp::s_mode, APP_MODE_MISSION);
    ASSERT_EQ(cApp::getState(), cApp::STATE_RUNNING);
    // The parameter `mission` hides the method of that name, hence `this->`.
    ASSERT_NE(this->mission(), nullptr);
    frame();
}

cGame* MenuScreen::mission() const { return dynamic_cast<cGame*>(cApp::getScreen(APP_MODE_MISSION)); }

void MenuScreen::pointAt(const Vector2& at)
{
    services->input->cursorX = int(std::lround(at.x));
    services->input->cursorY = int(std::lround(at.y));
}

void MenuScreen::press(const Vector2& at)
{
    pointAt(at);
    services->input->mouse.push_back({0, true});
}

void MenuScreen::release() { services->input->mouse.push_back({0, false}); }

void MenuScreen::click(guiObject* widget)
{
    Vector2 p;
    ASSERT_TRUE(findInside(widget, p)) << "widget " << (widget ? widget->getId() : -1) << " is not on the screen";
    // Grid points are whole numbers, so the cast loses nothing; pointAt() takes free positions and
    // rounds.
    services->input->cursorX = int(p.x);
    services->input->cursorY = int(p.y);
    services->input->mouse.push_back({0, true});
    frame();
    services->input->mouse.push_back({0, false});
    frame();
}

void MenuScreen::type(const std::wstring& text)
{
    for (wchar_t c : text)
        services->inputService->pushChar(uint16_t(c));
    frame();
}

fs::path MenuScreen::profilesFolder() const
{
    for (const auto& entry : fs::recursive_directory_iterator(services->user))
        if (entry.is_regular_file() && entry.path().filename() == "profiles.xml")
            return entry.path().parent_path();
    return {};
}

std::vector<std::string> MenuScreen::profileFiles() const
{
    std::vector<std::string> names;
    const fs::path folder = profilesFolder();
    if (folder.empty())
        return names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The length check leaves out a file named just ".xml"; "a.xml" passes. profiles.xml
        // itself is in the list too.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
            names.push_back(name);
    }
    // Directory order is unspecified, so sorting gives tests a fixed list to compare.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace menutest
