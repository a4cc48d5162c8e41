// The map: unlock states and stars from the player's profile, paging of the
// world and mission selectors, the road from a world icon to a mission
// that starts, and the beginner's pack it offers, on the shipped data.
#include "mapFixture.h"

#include "map/cChristmasActionGreetingView.h"
#include "map/cMissionButton.h"
#include "map/cMissionSelector.h"
#include "map/cSelectionManager.h"
#include "map/cWorldIcon.h"
#include "map/cWorldSelector.h"
#include "map/mapText.h"
#include "menu/cPromoComics.h"
#include "game/state/profileKeys.h"
#include "game/tutorials/cTutorial.h"
#include "game/tutorials/cTutorialManager.h"
#include "game/world/cWorld.h"
#include "shop/cBeginersDialog.h"
#include "shop/cPurchaseDispatcher.h"
#include "system/loading/cResourceLoader.h"
#include "system/render/gfxFont.h"
#include "system/widgets/cDialog.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/cPageMarker.h"
#include "system/widgets/cSlidePage.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "cDummyInAppPurchase.h"
#include "cXML.h"

#include <cmath>
#include <string>
#include <vector>

using maptest::MapFixture;

namespace {

class Map : public MapFixture {
protected:
    std::vector<int> shownStates(cMissionSelector& missions)
    {
        std::vector<int> states;
        guiManager* buttons = missions.getButtons();
        for (size_t i = 0; buttons && i < buttons->size(); ++i)
            states.push_back(static_cast<cMissionButton*>(buttons->at(i))->getState());
        return states;
    }
    std::unique_ptr<Engine::cXML> layout()
    {
        const auto& bytes = services.files.files["missionselector/selectionmanager.xml"];
        return std::make_unique<Engine::cXML>(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
};

TEST_F(Map, MissionStatesFromTheProfile)
{
    start();
    const struct Case {
        const char* name;
        int world; // index
        std::vector<std::pair<int, int>> stored; // mission, state
        std::vector<int> shown;
    } cases[] = {
        {"a new player", 0, {}, {1, 0, 0, 0}},
        {"a new player, another world", 2, {}, {1, 0, 0, 0}},
        {"mid-world", 0, {{0, 4}, {1, 2}}, {4, 2, 1, 0}},
        {"a finished world", 1, {{0, 3}, {1, 4}, {2, 2}, {3, 3}}, {3, 4, 2, 3}},
        {"stored open after a closed one", 0, {{2, 1}}, {1, 0, 1, 0}},
        {"a damaged state shows within range", 0, {{0, 99}}, {4, 1, 0, 0}},
        {"survival", cWorld::findWorldIndex(cWorld::kSurvivalWorld), {}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_state->resetProfile(false);
        for (auto [mission, value] : c.stored)
            setMissionState(cWorld::getWorldNumber(c.world), mission, value);
        auto xml = layout();
        cMissionSelector missions(xml.get());
        missions.build(c.world);
        EXPECT_EQ(shownStates(missions), c.shown);
        // Shown open is not stored.
        if (c.stored.empty()) {
            char key[64];
            std::snprintf(key, sizeof key, "world_%d_mission_%d_state", cWorld::getWorldNumber(c.world), 0);
            EXPECT_EQ(m_state->getInt(key, -1), -1);
        }
    }
}

TEST_F(Map, StarsShownAreTheGameStates)
{
    start();
    m_state->setInt("world_1_stars", 7);
    m_state->setWorldScore(1, 1234);
    auto xml = layout();
    cMissionSelector missions(xml.get());
    missions.build(1);
    EXPECT_EQ(missions.getMaxStars(), 16); // four missions of "4 3 2"
    std::vector<std::wstring> texts;
    for (size_t i = 0; i < missions.getTexts()->size(); ++i)
        texts.push_back(static_cast<guiText*>(missions.getTexts()->at(i))->getText());
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Stars 7 / 16"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Score 1234"), texts.end());

    cWorldSelector worlds(xml.get());
    worlds.build();
    ASSERT_EQ(worlds.getIcons().size(), size_t(cWorld::getWorldCount()));
    EXPECT_EQ(worlds.getIcons()[1]->m_stars->getText(), L"Stars 7 / 16");
    // World icons are never locked; the announced world opens the comics.
    for (const auto& icon : worlds.getIcons()) {
        EXPECT_EQ(icon->m_state, cWorldIcon::STATE_OPEN);
        EXPECT_EQ(icon->m_comicsWorld, icon->m_worldNumber == 4);
    }
    EXPECT_TRUE(worlds.getIcons()[size_t(cWorld::findWorldIndex(cWorld::kSurvivalWorld))]->m_survivalWorld);
}

TEST_F(Map, TextFormatsFillOnlyNumbers)
{
    const struct Case {
        const wchar_t* format;
        std::wstring out;
    } cases[] = {
        {L"%d / %d", L"3 / 9"}, {L"%d%% of %i", L"3% of 9"}, {L"%s %d %n %d %d", L"%s 3 %n 9 %d"}, {L"%", L"%"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatInts(c.format, {3, 9}), c.out) << std::string(c.out.begin(), c.out.end());
}

TEST_F(Map, FourteenMissionsMakeTwoPagesAndTheSecondIsCentred)
{
    std::string level = "<missions>";
    for (int i = 0; i < 14; ++i)
        level += "<mission money_finish='2 1 0'/>";
    level += "</missions>";
    services.addFile("game/levels/world_1.xml", level);
    start();
    auto xml = layout();
    cMissionSelector missions(xml.get());
    missions.build(1);
    EXPECT_EQ(missions.getMissionCount(), 14);
    EXPECT_EQ(missions.getMaxStars(), 28);
    EXPECT_EQ(missions.getSlidePage()->m_pageCount, 2);
    EXPECT_EQ(missions.getPageMarker()->m_pageCount, 2);
    // The layout's grid: padding 120 x 110, delta (0, 30), on 800 x 600.
    auto at = [&](int mission) { return static_cast<cMissionButton*>(missions.getButtons()->at(size_t(mission)))->getPosition(); };
    EXPECT_FLOAT_EQ(at(0).x, 220);
    EXPECT_FLOAT_EQ(at(0).y, 220);
    EXPECT_FLOAT_EQ(at(11).x, 580);
    EXPECT_FLOAT_EQ(at(11).y, 440);
    // Page 2: one row of two, centred as a page of two rows.
    EXPECT_FLOAT_EQ(at(12).x, 800 + 340);
    EXPECT_FLOAT_EQ(at(13).x, 800 + 460);
    EXPECT_FLOAT_EQ(at(12).y, 275);
}

TEST_F(Map, MissionsStandAlongTheirWorldsMapDrawing)
{
    start();
    // World index 1 has four missions; the drawing is placed from the
    // screen's centre and so are its places.
    const auto layoutWith = [](const std::string& places) {
        const std::string text =
            "<s><mission_selector icons_scheme='4 3' icons_padding='120 110'>"
            "<icons texture='map/mission_icons.png' rect='0 0 64 64' frames='5' hotspot='32 32'/>"
            "<world_maps><map world_number='0' texture='gfx/map/campaign_0.png' rect='0 0 760 380' anchor='4'/>"
            "<map world_number='1' texture='gfx/map/campaign_1.png' rect='0 0 760 380' anchor='4' hotspot='380 190'>" +
            places + "</map></world_maps></mission_selector></s>";
        return std::make_unique<Engine::cXML>(text.data(), text.size());
    };
    // Four missions count as three rows when the page is laid out: the row
    // stands at (600 - 2 x 110) / 2.
    const std::vector<Vector2> grid = {{220, 190}, {340, 190}, {460, 190}, {580, 190}};
    const struct Case {
        const char* name;
        int world;
        std::string places;
        std::vector<Vector2> expected;
        bool drawn;
    } cases[] = {
        {"one place a mission", 1,
         "<place position='-270 0'/><place position='-110 120'/><place position='80 20'/><place position='250 130'/>",
         {{130, 300}, {290, 420}, {480, 320}, {650, 430}}, true},
        {"a place without a position is skipped", 1,
         "<place position='-270 0'/><place/><place position='-110 120'/><place position='80 20'/>"
         "<place position='250 130'/>",
         {{130, 300}, {290, 420}, {480, 320}, {650, 430}}, true},
        {"fewer places than missions: the grid", 1, "<place position='-270 0'/><place position='-110 120'/>", grid,
         true},
        {"a world whose drawing has no places: the grid", 0, "", grid, true},
        {"a world without a drawing: the grid", 2, "", grid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto xml = layoutWith(c.places);
        cMissionSelector missions(xml.get());
        missions.build(c.world);
        EXPECT_EQ(missions.getWorldMap() != nullptr, c.drawn);
        ASSERT_EQ(missions.getButtons()->size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const Vector2 at = static_cast<cMissionButton*>(missions.getButtons()->at(i))->getPosition();
            EXPECT_FLOAT_EQ(at.x, c.expected[i].x) << "mission " << i + 1;
            EXPECT_FLOAT_EQ(at.y, c.expected[i].y) << "mission " << i + 1;
        }
    }
}

TEST_F(Map, WorldPagesAndIconScale)
{
    start();
    m_state->setInt("last_selected_page", 9);
    auto xml = layout();
    // A player who has not finished the first world sees it first, whatever
    // page was chosen last.
    {
        cWorldSelector fresh(xml.get());
        fresh.build();
        EXPECT_EQ(fresh.getSlidePage()->m_currentPage, 0);
    }
    // Once a world is finished the map opens on the next one: here the
    // fourth world, one world a page.
    const auto finish = [this](int worldIndex) {
        for (int m = 0; m < cWorld::getWorldMissionCount(worldIndex); ++m)
            m_state->setInt(formatProfileKey2(KEY_MISSION_STATE, cWorld::getWorldNumber(worldIndex), m), 2);
    };
    for (int w = 0; w < 3; ++w)
        finish(w);
    {
        cWorldSelector later(xml.get());
        later.build();
        EXPECT_EQ(later.getSlidePage()->m_currentPage, 3);
    }
    for (int w = 3; w < cWorld::getWorldCount(); ++w)
        finish(w);
    cWorldSelector worlds(xml.get());
    worlds.build();
    // Every world, one a page, all finished: the page chosen last counts,
    // and page 9 is out of range and opens the last.
    EXPECT_EQ(worlds.getPageCount(), cWorld::getWorldCount());
    EXPECT_EQ(worlds.getSlidePage()->m_currentPage, cWorld::getWorldCount() - 1);
    ASSERT_NE(worlds.getPageMarker(), nullptr);
    EXPECT_EQ(worlds.getSlidePage()->m_pageWidth, 230);

    cWorldIcon& icon = *worlds.getIcons()[0];
    icon.setPosition(400, 300);
    EXPECT_FLOAT_EQ(icon.m_scale, 1);
    icon.setPosition(100, 300);
    EXPECT_NEAR(icon.m_scale, 1 - std::sin(300.0f / 700.0f), 1e-5);

    // A layout whose page width is 0 is refused: one page.
    auto broken = std::make_unique<Engine::cXML>(
        std::string("<s><world_selector icons_delta='0' icons_per_page='3'/></s>").data(), 57);
    shelltest::sLogCapture log;
    cWorldSelector flat(broken.get());
    flat.build();
    EXPECT_EQ(flat.getPageCount(), 1);
    EXPECT_TRUE(log.has("(EE)"));
}

// The selection screen as the shell drives it, with the input of one frame
// before every update.
class Selection : public Map {
protected:
    int frame()
    {
        input();
        const int r = screen.update(0.02f);
        gfxRenderer::getInstance()->beginFrame();
        screen.draw();
        gfxRenderer::getInstance()->endFrame();
        return r;
    }
    // A tap held for a frame, then released; the release frame's result.
    int tapAt(float x, float y)
    {
        services.input->cursorX = int(x);
        services.input->cursorY = int(y);
        services.press(int(x), int(y));
        frame();
        services.release();
        int r = frame();
        for (int i = 0; i < 3 && r == 0; ++i)
            r = frame();
        return r;
    }
    // A frame in which the back key was pressed.
    int backFrame()
    {
        input();
        cApp::s_backPressed = true;
        return screen.update(0.02f);
    }
    // The preload to its end, a texture a step, as the shell runs it.
    bool load()
    {
        screen.prepare();
        for (int step = 0; step < 100; ++step)
            if (screen.loadStep())
                return true;
        return false;
    }
    Vector2 missionPoint(int mission)
    {
        auto* button = static_cast<cMissionButton*>(screen.getMissionSelector()->getButtons()->at(size_t(mission)));
        return button->getPosition() + button->getOrigin();
    }
    cSelectionManager screen;
};

TEST_F(Selection, FromAWorldIconToAMissionThatStarts)
{
    start();
    m_state->setInt("last_selected_page", 0);
    cApp::s_selectionPage = 1;
    ASSERT_TRUE(load());
    ASSERT_EQ(screen.getScreen(), cSelectionManager::SCREEN_WORLDS);
    // The first world won, none of the others: the map stands on the second.
    for (int w = 0; w < cWorld::getWorldCount(); ++w)
        for (int m = 0; m < cWorld::getWorldMissionCount(w); ++m)
            setMissionState(cWorld::getWorldNumber(w), m, w == 0 ? 3 : 0);
    screen.getWorldSelector()->build();
    frame();
    // The first world not finished stands in the middle: world index 1.
    EXPECT_EQ(tapAt(400, 300), 0);
    ASSERT_EQ(screen.getScreen(), cSelectionManager::SCREEN_MISSIONS);
    EXPECT_EQ(m_state->m_world, 1);
    EXPECT_EQ(screen.getMissionSelector()->getMarkedMission(), 0);

    // A closed mission does not start; the open first one does.
    const Vector2 closed = missionPoint(1);
    EXPECT_EQ(tapAt(closed.x, closed.y), 0);
    const Vector2 open = missionPoint(0);
    EXPECT_EQ(tapAt(open.x, open.y), 3);
    EXPECT_EQ(m_state->m_world, 1);
    EXPECT_EQ(m_state->m_mission, 0);

    // The back key: missions -> worlds -> main menu.
    EXPECT_EQ(backFrame(), 0);
    EXPECT_EQ(screen.getScreen(), cSelectionManager::SCREEN_WORLDS);
    EXPECT_EQ(backFrame(), 1);
    screen.unload();
}

TEST_F(Selection, PreloadsItsLayoutsTexturesOneAStepBeforeItIsBuilt)
{
    start();
    cApp::s_selectionPage = 1;
    screen.prepare();
    const cResourceLoader* loader = screen.getLoader();
    ASSERT_NE(loader, nullptr);
    const int total = loader->getTotal();
    // The background, buttons, page dots, locks and mission icons at least.
    ASSERT_GE(total, 5);
    for (int step = 1; step < total; ++step) {
        SCOPED_TRACE(step);
        EXPECT_FALSE(screen.loadStep());
        EXPECT_EQ(loader->getLoaded().size(), size_t(step));
        EXPECT_EQ(screen.getWidgets(), nullptr);
        EXPECT_EQ(screen.getScreen(), cSelectionManager::SCREEN_NONE);
    }
    EXPECT_TRUE(screen.loadStep());
    EXPECT_TRUE(loader->getPending().empty());
    ASSERT_EQ(loader->getLoaded().size(), size_t(total));
    EXPECT_EQ(screen.getScreen(), cSelectionManager::SCREEN_WORLDS);
    std::vector<std::string> loaded(loader->getLoaded().begin(), loader->getLoaded().end());
    for (const std::string& name : loaded)
        EXPECT_NE(services.resources->findResource(name), nullptr) << name;

    // Leaving the map gives every texture back.
    screen.unload();
    EXPECT_EQ(screen.getLoader(), nullptr);
    for (const std::string& name : loaded)
        EXPECT_EQ(services.resources->findResource(name), nullptr) << name;
}

TEST_F(Selection, ASavedMissionOfTheChosenMissionAsksToResume)
{
    start();
    setMissionState(0, 0, 3);
    m_state->m_world = 0;
    bool saved = true;
    int removed = 0;
    screen.setSavedMission({[&] { return saved; }, [](int world, int mission) { return world == 0 && mission == 1; },
                            [&] {
                                saved = false;
                                ++removed;
                            }});
    cApp::s_selectionPage = 2;
    ASSERT_TRUE(load());
    ASSERT_EQ(screen.getScreen(), cSelectionManager::SCREEN_MISSIONS);
    EXPECT_EQ(screen.getMissionSelector()->getMarkedMission(), 1);
    frame();

    // The saved mission's own button: the question. The back key only
    // closes it: the save stays and nothing starts.
    const Vector2 second = missionPoint(1);
    EXPECT_EQ(tapAt(second.x, second.y), 0);
    ASSERT_NE(screen.getMissionSelector()->getResumeQuestion(), nullptr);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(backFrame(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame(), 0);
    EXPECT_EQ(screen.getMissionSelector()->getResumeQuestion(), nullptr);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(screen.getScreen(), cSelectionManager::SCREEN_MISSIONS);

    // Asked again, its right button (start anew) deletes the save and starts.
    EXPECT_EQ(tapAt(second.x, second.y), 0);
    cDialog* question = screen.getMissionSelector()->getResumeQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(frame(), 0);
    Vector2 right;
    bool found = false;
    for (int y = 2; y < 600 && !found; y += 4)
        for (int x = 2; x < 800 && !found; x += 4) {
            right = Vector2(float(x), float(y));
            found = question->getRightButton()->isInside(&right);
        }
    ASSERT_TRUE(found);
    EXPECT_EQ(tapAt(right.x, right.y), 3);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(screen.getScreen(), cSelectionManager::SCREEN_MISSIONS);

    // Another mission while a save exists: the save goes, the mission starts.
    saved = true;
    const Vector2 first = missionPoint(0);
    EXPECT_EQ(tapAt(first.x, first.y), 3);
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(m_state->m_mission, 0);
    screen.unload();
}

TEST_F(Selection, ShopAndGreetingButtons)
{
    start();
    cApp::s_selectionPage = 3; // the survival screen is not run here
    ASSERT_TRUE(load());
    EXPECT_EQ(screen.getScreen(), cSelectionManager::SCREEN_WORLDS);
    frame();
    EXPECT_EQ(tapAt(400, 560), 0); // widget 4: the greeting, modal
    ASSERT_NE(screen.getGreeting(), nullptr);
    EXPECT_TRUE(screen.getGreeting()->isVisible());
    EXPECT_EQ(tapAt(688, 560), 0); // under the greeting: nothing
    backFrame();
    EXPECT_FALSE(screen.getGreeting()->isVisible());
    EXPECT_EQ(tapAt(688, 560), 2);
    screen.unload();
}

// The comics world, last on the map, opens the promo comics over the world
// selector: Next walks to the last picture, which offers the page; the back
// key closes them and the selector takes taps again.
TEST_F(Selection, TheComicsWorldOpensThePromoComics)
{
    start();
    const int comics = cWorld::findWorldIndex(4);
    ASSERT_GE(comics, 0);
    for (int w = 0; w < cWorld::getWorldCount(); ++w)
        for (int m = 0; m < cWorld::getWorldMissionCount(w); ++m)
            setMissionState(cWorld::getWorldNumber(w), m, 3);
    m_state->setInt("last_selected_page", comics);
    cApp::s_selectionPage = 1;
    ASSERT_TRUE(load());
    frame();
    EXPECT_EQ(tapAt(400, 300), 0);
    EXPECT_EQ(screen.getScreen(), cSelectionManager::SCREEN_WORLDS);
    cPromoComics* promo = cApp::getPromoComics();
    ASSERT_TRUE(promo->isVisible());
    ASSERT_GE(promo->getFrameCount(), 2);
    const Vector2 next = promo->getPosition() + Vector2(240, 468);
    for (int i = 1; i < promo->getFrameCount(); ++i) {
        tapAt(next.x, next.y);
        EXPECT_EQ(promo->getFrame(), i);
    }
    EXPECT_TRUE(promo->isLastFrameReached());
    EXPECT_TRUE(promo->getButtons()->findById(cPromoComics::BTN_OPEN_PAGE)->isVisible());
    EXPECT_EQ(backFrame(), 0);
    EXPECT_FALSE(promo->isVisible());
    EXPECT_EQ(tapAt(400, 300), 0);
    EXPECT_TRUE(promo->isVisible());
    screen.unload();
}

// A supply kind unlocked since the map was last open: the note of tutorial 7
// points at the shop, once per player; a press takes it away.
TEST_F(Selection, NewSuppliesNoteShowsOnceAfterAnUnlock)
{
    start();
    cTutorialManager* lessons = m_state->getTutorialManager();
    ASSERT_NE(lessons, nullptr);
    lessons->load();
    ASSERT_TRUE(load());
    EXPECT_EQ(lessons->find(cTutorial::NEW_PACKS), nullptr) << "nothing unlocked yet";
    screen.unload();

    m_state->setInt(getProfileKey(KEY_NEW_PACKS_SHOWN), 1);
    ASSERT_TRUE(load());
    ASSERT_NE(lessons->find(cTutorial::NEW_PACKS), nullptr);
    frame();
    lessons->update(0.02f);
    services.press(100, 100);
    input();
    lessons->update(0.02f);
    services.release();
    EXPECT_TRUE(lessons->isDone(cTutorial::NEW_PACKS));
    screen.unload();

    ASSERT_TRUE(load());
    EXPECT_EQ(lessons->find(cTutorial::NEW_PACKS), nullptr) << "once per player";
    screen.unload();
}

TEST_F(Selection, TheBeginnersPackIsOfferedOnceAfterAWonMissionAndOnlyWithAStore)
{
    start();
    m_state->getProfile(); // the player's profile made before anything is stored in it
    m_state->setInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 1);
    // Frames of the map alone: the shell's start would count the missions
    // won anew from their states, and this player has won none.
    auto mapFrame = [this] {
        services.inputService->update();
        return screen.update(0.02f);
    };
    ASSERT_TRUE(load());
    mapFrame();
    EXPECT_EQ(screen.getBeginnersPack(), nullptr) << "no store: no offer";
    screen.unload();

    auto* store = new Engine::cDummyInAppPurchase();
    Engine::setInAppPurchase(store);
    {
        cPurchaseDispatcher dispatcher(store);
        dispatcher.declare(cBeginersDialog::kPurchaseKey);
        ASSERT_TRUE(load());
        mapFrame();
        cBeginersDialog* pack = screen.getBeginnersPack();
        ASSERT_NE(pack, nullptr);
        ASSERT_TRUE(pack->isVisible());
        services.press(688, 560); // the shop button, under the offer
        EXPECT_EQ(mapFrame(), 0);
        services.release();
        EXPECT_EQ(mapFrame(), 0) << "the map waits under the offer";
        m_state->setStars(0);
        const Vector2 buy = pack->getLeftButton()->getPosition() + pack->getLeftButton()->getOrigin();
        services.press(int(buy.x), int(buy.y));
        mapFrame();
        services.release();
        mapFrame();
        EXPECT_FALSE(pack->isVisible());
        EXPECT_EQ(m_state->getStars(), pack->getStars());
        for (int i = 0; i < 3; ++i)
            mapFrame();
        EXPECT_FALSE(pack->isVisible()) << "given once, offered no more";
        screen.unload();
    }
    Engine::setInAppPurchase(nullptr);
}

} // namespace
