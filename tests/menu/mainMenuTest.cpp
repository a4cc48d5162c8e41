// The main menu in the real shell over the game's data: every button's
// target and the way back, the forced first player, the players' dialogs
// with their files on disk, the frame-rate probe and server messages.
#include "menuFixture.h"

#include "game/state/cGameState.h"
#include "menu/cAchievements.h"
#include "menu/cCreateProfile.h"
#include "menu/cCredits.h"
#include "menu/cProfiles.h"
#include "system/loading/cResourceLoader.h"
#include "system/render/renderSettings.h"
#include "system/widgets/cMessageBox.h"
#include "system/widgets/guiCheckBox.h"
#include "system/widgets/guiEditBox.h"
#include "system/widgets/guiList.h"
#include "system/widgets/guiSlider.h"

#include "iSettings.h"

#include <algorithm>

using namespace menutest;

namespace {

uint64_t s_ticks = 0;
uint64_t fakeCounter() { return s_ticks; }

guiObject* button(cMainMenu* m, int id) { return m->getWidgets()->findById(id); }

} // namespace

TEST_F(MenuScreen, EveryButtonLeadsToItsTargetAndBack)
{
    startMenu();
    cMainMenu* m = menu();
    for (int id : {cMainMenu::BTN_CREDITS, cMainMenu::BTN_OPTIONS, cMainMenu::BTN_PLAY, cMainMenu::BTN_PROFILES,
                   cMainMenu::BTN_ACHIEVEMENTS, cMainMenu::BTN_EXIT})
        ASSERT_NE(button(m, id), nullptr) << id;

    // Credits: opens over the menu, its button closes it.
    click(button(m, cMainMenu::BTN_CREDITS));
    ASSERT_TRUE(m->getCredits()->isVisible());
    click(m->getCredits()->getLeftButton());
    EXPECT_FALSE(m->getCredits()->isVisible());

    // Achievements: opens a list, its button closes it.
    click(button(m, cMainMenu::BTN_ACHIEVEMENTS));
    ASSERT_NE(m->getAchievements(), nullptr);
    click(m->getAchievements()->getLeftButton());
    EXPECT_EQ(m->getAchievements(), nullptr);

    // Players: opens the list with the current player chosen; ok closes it.
    click(button(m, cMainMenu::BTN_PROFILES));
    ASSERT_NE(m->getProfiles(), nullptr);
    EXPECT_GE(m->getProfiles()->getList()->getSelected(), 0);
    click(m->getProfiles()->getOkButton());
    EXPECT_EQ(m->getProfiles(), nullptr);

    // Exit asks first.
    click(button(m, cMainMenu::BTN_EXIT));
    ASSERT_NE(cApp::getModalDialog(), nullptr);
    cApp::onChar(27); // the back key answers "stay"
    frame();
    EXPECT_EQ(cApp::getModalDialog(), nullptr);
    EXPECT_FALSE(Engine::isQuitRequested());

    // Options, and back to the menu.
    click(button(m, cMainMenu::BTN_OPTIONS));
    for (int i = 0; i < 10 && cApp::s_mode == APP_MODE_MAIN_MENU; ++i)
        frame();
    EXPECT_EQ(cApp::s_mode, APP_MODE_OPTIONS);
    cApp::onChar(27);
    for (int i = 0; i < 20 && cApp::s_mode != APP_MODE_MAIN_MENU; ++i)
        frame();
    EXPECT_EQ(cApp::s_mode, APP_MODE_MAIN_MENU);

    // Play: the first time through the comics, which lead to the map.
    for (int i = 0; i < 20 && cApp::getState() != cApp::STATE_RUNNING; ++i)
        frame();
    m = menu();
    ASSERT_TRUE(m->isLoaded());
    click(button(m, cMainMenu::BTN_PLAY));
    for (int i = 0; i < 80 && cApp::s_mode == APP_MODE_MAIN_MENU; ++i)
        frame();
    EXPECT_TRUE(cApp::s_mode == APP_MODE_COMICS || cApp::s_mode == APP_MODE_SELECTION) << cApp::s_mode;
}

TEST_F(MenuScreen, PreloadsItsLayoutsTexturesBeforeItIsBuilt)
{
    startMenu();
    const int level = s_performanceLevel;
    struct sCase {
        const char* what;
        int level;
        bool onePerStep;
    };
    for (const sCase& c : {sCase{"a slow machine: a texture a frame", PERFOMANCE_LOW, true},
                           sCase{"a fast machine: all in one frame", PERFOMANCE_NORMAL, false}}) {
        SCOPED_TRACE(c.what);
        cMainMenu second;
        s_performanceLevel = c.level;
        second.prepare();
        const cResourceLoader* loader = second.getLoader();
        ASSERT_NE(loader, nullptr);
        const int total = loader->getTotal();
        // The paper, the logos, the buttons, the dialog frames at least.
        ASSERT_GE(total, 5);
        const int steps = c.onePerStep ? total : 1;
        for (int step = 1; step < steps; ++step) {
            EXPECT_FALSE(second.loadStep());
            EXPECT_EQ(loader->getLoaded().size(), size_t(step));
            EXPECT_FALSE(second.isLoaded());
        }
        EXPECT_TRUE(second.loadStep());
        EXPECT_EQ(loader->getLoaded().size(), size_t(total));
        EXPECT_TRUE(second.isLoaded());
        for (const std::string& name : loader->getLoaded())
            EXPECT_NE(services->resources->findResource(name), nullptr) << name;
        second.unload();
        EXPECT_EQ(second.getLoader(), nullptr);
        EXPECT_FALSE(second.isLoaded());
    }
    s_performanceLevel = level;
}

TEST_F(MenuScreen, WithoutAPlayerOnlyTheCreationDialogAnswers)
{
    startMenu();
    cMainMenu* m = menu();
    delete Engine::cProfile::getInstance();
    frame();
    cCreateProfile* create = m->getCreateProfile();
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->getCloseButton(), nullptr);

    // The menu's own buttons are covered: play leads nowhere.
    click(button(m, cMainMenu::BTN_PLAY));
    frame();
    EXPECT_EQ(cApp::s_mode, APP_MODE_MAIN_MENU);
    EXPECT_EQ(m->getCreateProfile(), create);

    // Control characters never reach the name.
    type(L"Mar\tsh\x01\x7F" L"al\x1F");
    EXPECT_EQ(create->getEditBox()->getText(), L"Marshal");
    click(create->getOkButton());
    EXPECT_EQ(m->getCreateProfile(), nullptr);
    ASSERT_NE(Engine::cProfile::getInstance(), nullptr);
    EXPECT_EQ(Engine::cProfile::getInstance()->m_currentUser, "Marshal");
}

TEST_F(MenuScreen, PlayersAreCreatedChosenAndDeletedOnDisk)
{
    startMenu();
    cMainMenu* m = menu();
    const size_t filesAtStart = profileFiles().size(); // the players' file and the first player

    click(button(m, cMainMenu::BTN_PROFILES));
    cProfiles* profiles = m->getProfiles();
    ASSERT_NE(profiles, nullptr);
    ASSERT_EQ(profiles->getNames().size(), 1u);
    const std::string first = profiles->getNames()[0];

    // A new hard player.
    click(profiles->getNewButton());
    cCreateProfile* create = profiles->getCreateDialog();
    ASSERT_NE(create, nullptr);
    type(L"Anna ");
    frame();
    EXPECT_FALSE(create->getOkButton()->isEnabled()); // ends in a space
    type(L"\bB");
    click(create->getHardBox());
    EXPECT_EQ(create->getComplexity(), 2);
    click(create->getOkButton());
    EXPECT_EQ(profiles->getCreateDialog(), nullptr);
    EXPECT_EQ(Engine::cProfile::getInstance()->m_currentUser, "AnnaB");
    EXPECT_EQ(cGameState::getInstance()->m_complexity, 1);
    EXPECT_EQ(profileFiles().size(), filesAtStart + 1);
    ASSERT_EQ(profiles->getNames().size(), 2u);

    // The same name in other letters is refused: the player's file stays.
    cGameState::getInstance()->setStars(7);
    cGameState::getInstance()->save();
    click(profiles->getNewButton());
    create = profiles->getCreateDialog();
    ASSERT_NE(create, nullptr);
    type(L"annab");
    click(create->getOkButton());
    EXPECT_TRUE(create->isExistsMessageShown());
    click(create->getExistsMessage()->getLeftButton());
    EXPECT_FALSE(create->isExistsMessageShown());
    click(create->getCloseButton());
    EXPECT_EQ(profiles->getCreateDialog(), nullptr);
    EXPECT_EQ(profiles->getNames().size(), 2u);
    EXPECT_EQ(cGameState::getInstance()->getStars(), 7);

    // Choose the first player again: their values come back, Anna's stay on disk.
    const auto& names = profiles->getNames();
    const int firstRow = int(std::find(names.begin(), names.end(), first) - names.begin());
    click(profiles->getList()->getItem(firstRow));
    EXPECT_EQ(profiles->getList()->getSelected(), firstRow);
    click(profiles->getOkButton());
    EXPECT_EQ(m->getProfiles(), nullptr);
    EXPECT_EQ(Engine::cProfile::getInstance()->m_currentUser, first);
    EXPECT_EQ(cGameState::getInstance()->getStars(), 0);
    EXPECT_EQ(cGameState::getInstance()->m_complexity, 0);

    // Delete Anna from the list while the first player plays on.
    click(button(m, cMainMenu::BTN_PROFILES));
    profiles = m->getProfiles();
    ASSERT_NE(profiles, nullptr);
    const int annaRow = 1 - firstRow;
    click(profiles->getList()->getItem(annaRow));
    click(profiles->getDeleteButton());
    ASSERT_NE(profiles->getConfirmation(), nullptr);
    click(profiles->getConfirmation()->getLeftButton());
    EXPECT_EQ(profiles->getConfirmation(), nullptr);
    ASSERT_EQ(profiles->getNames().size(), 1u);
    EXPECT_EQ(profileFiles().size(), filesAtStart);
    EXPECT_EQ(Engine::cProfile::getInstance()->m_currentUser, first);
    // The store still writes the player who plays.
    cGameState::getInstance()->setStars(3);
    cGameState::getInstance()->save();
    delete Engine::cProfile::getInstance();
    new Engine::cProfile(first.c_str());
    cGameState::getInstance()->load();
    EXPECT_EQ(cGameState::getInstance()->getStars(), 3);
}

TEST_F(MenuScreen, DeletingTheLastPlayerAsksForANewOne)
{
    startMenu();
    cMainMenu* m = menu();
    click(button(m, cMainMenu::BTN_PROFILES));
    cProfiles* profiles = m->getProfiles();
    ASSERT_NE(profiles, nullptr);
    click(profiles->getList()->getItem(0));
    click(profiles->getDeleteButton());
    click(profiles->getConfirmation()->getLeftButton());
    EXPECT_EQ(Engine::cProfile::getInstance(), nullptr);
    frame();
    EXPECT_EQ(m->getProfiles(), nullptr);
    ASSERT_NE(m->getCreateProfile(), nullptr);
    EXPECT_EQ(m->getCreateProfile()->getCloseButton(), nullptr);
    for (const std::string& file : profileFiles())
        EXPECT_EQ(file, "profiles.xml"); // no player's file is left
}

TEST_F(MenuScreen, ProfilesListRulesWithoutTheMenu)
{
    startMenu();
    // Up to eleven players can be made from the list.
    for (int i = 0; i < 9; ++i) {
        cGameState::getInstance()->save();
        delete Engine::cProfile::getInstance();
        new Engine::cProfile(("P" + std::to_string(i)).c_str());
        cGameState::getInstance()->save();
    }
    cProfiles profiles;
    profiles.show(true);
    ASSERT_EQ(profiles.getNames().size(), 10u);
    profiles.update(0.1f);
    EXPECT_TRUE(profiles.getNewButton()->isEnabled());
    cGameState::getInstance()->save();
    delete Engine::cProfile::getInstance();
    new Engine::cProfile("P9");
    cGameState::getInstance()->save();
    profiles.refreshList();
    ASSERT_EQ(profiles.getNames().size(), 11u);
    profiles.update(0.1f);
    EXPECT_FALSE(profiles.getNewButton()->isEnabled());

    profiles.show(false);

    // Ok without a chosen player opens the creation dialog.
    cMainMenu* m = menu();
    click(button(m, cMainMenu::BTN_PROFILES));
    ASSERT_NE(m->getProfiles(), nullptr);
    m->getProfiles()->getList()->setSelected(-1);
    frame();
    EXPECT_FALSE(m->getProfiles()->getDeleteButton()->isEnabled());
    click(m->getProfiles()->getOkButton());
    ASSERT_NE(m->getProfiles(), nullptr);
    EXPECT_NE(m->getProfiles()->getCreateDialog(), nullptr);
}

// Every player can be reached: the list scrolls only when its rows do not
// fit (seven rows fit the shipped dialog) and opens with the current player
// wholly in view, whatever row they stand on.
class PlayersList : public MenuScreen, public testing::WithParamInterface<int> {};

TEST_P(PlayersList, ShowsEveryPlayer)
{
    const int players = GetParam();
    startMenu();
    for (int i = 1; i < players; ++i) {
        cGameState::getInstance()->save();
        delete Engine::cProfile::getInstance();
        new Engine::cProfile(("P" + std::to_string(i)).c_str());
        cGameState::getInstance()->save();
    }
    cProfiles profiles;
    profiles.show(true);
    profiles.update(0.1f);
    guiList* list = profiles.getList();
    ASSERT_EQ(int(list->getItemCount()), players);
    const int selected = list->getSelected();
    ASSERT_GE(selected, 0);
    const bool scrolls = players > 7;
    EXPECT_EQ(list->getSlider()->isVisible(), scrolls);
    const float height = list->getClipRect().getHeight();
    const auto inView = [&](int row) {
        const float top = list->getItemOffset(row).y + 1.0f;
        return top >= 0.0f && top + 48.0f <= height;
    };
    EXPECT_TRUE(inView(selected)) << selected;
    if (!scrolls) {
        for (int row = 0; row < players; ++row)
            EXPECT_TRUE(inView(row)) << row;
        return;
    }
    // The slider reaches both ends of the list.
    list->getSlider()->setValue(list->getSlider()->getMin());
    list->update(0);
    EXPECT_TRUE(inView(0));
    list->getSlider()->setValue(list->getSlider()->getMax());
    list->update(0);
    EXPECT_TRUE(inView(players - 1));
}

INSTANTIATE_TEST_SUITE_P(Counts, PlayersList, testing::Values(1, 4, 7, 8, 11));

TEST_F(MenuScreen, FrameRateProbeStoresItsLevelOnce)
{
    cMainMenu::setCounter(&fakeCounter, 1000000);
    s_performanceLevel = PERFOMANCE_NORMAL;
    startMenu();
    cMainMenu* m = menu();
    ASSERT_TRUE(m->isProbing());
    // 19.9 frames per second over the timed frames.
    for (int i = 0; i < 30 && m->isProbing(); ++i) {
        s_ticks += 50251; // 4 frames: 201004 us
        frame();
    }
    EXPECT_FALSE(m->isProbing());
    EXPECT_EQ(s_performanceLevel, PERFOMANCE_LOW);
    int stored = -1;
    Engine::iSettings::getInstance()->getInt("device", "performance", stored);
    EXPECT_EQ(stored, PERFOMANCE_LOW);
    EXPECT_TRUE(cApp::s_particleRebuildRequest);

    // The next menu reads the stored level and measures nothing.
    cMainMenu next;
    EXPECT_FALSE(next.isProbing());
    s_performanceLevel = PERFOMANCE_NORMAL;
}

// A stored level that is no level (hand-edited, or from a damaged file) is
// measured again rather than kept or trusted.
TEST_F(MenuScreen, AnUnusableStoredLevelIsMeasuredAgain)
{
    s_performanceLevel = PERFOMANCE_NORMAL;
    startMenu();
    Engine::iSettings* settings = Engine::iSettings::getInstance();
    for (const char* text : {"2147483648", "7", "-1", "-2147483648", "fast", "1.5", ""}) {
        SCOPED_TRACE(text);
        settings->setString("device", "performance", text);
        cMainMenu next;
        EXPECT_TRUE(next.isProbing());
        EXPECT_EQ(s_performanceLevel, PERFOMANCE_NORMAL);
    }
    settings->setString("device", "performance", " 0 ");
    cMainMenu stored;
    EXPECT_FALSE(stored.isProbing());
    EXPECT_EQ(s_performanceLevel, PERFOMANCE_LOW);
    s_performanceLevel = PERFOMANCE_NORMAL;
}

TEST_F(MenuScreen, FrameRateProbeWithoutTimeKeepsTheLevel)
{
    cMainMenu::setCounter(&fakeCounter, 1000000);
    s_performanceLevel = PERFOMANCE_NORMAL;
    startMenu();
    for (int i = 0; i < 30; ++i)
        frame(); // the counter never moves
    EXPECT_FALSE(menu()->isProbing());
    EXPECT_EQ(s_performanceLevel, PERFOMANCE_NORMAL);
}

TEST_F(MenuScreen, ServerGiftsArriveAndAreAnnouncedWhenTheMessageCloses)
{
    startMenu();
    cMainMenu* m = menu();
    std::vector<std::pair<int, int>> announced;
    cMainMenu::setGiftAnnouncer([&](int kind, int value) { announced.emplace_back(kind, value); });
    const int stars = cGameState::getInstance()->getStars();
    const std::string reply = R"({"messages":{"msg":"Supplies from the capital!","gift":"50S;10X;5S"}})";
    m->onServerMessages(std::vector<char>(reply.begin(), reply.end()));
    ASSERT_NE(m->getMessageBox(), nullptr);
    EXPECT_EQ(m->getMessageBox()->getText(1), L"Supplies from the capital!");
    EXPECT_EQ(cGameState::getInstance()->getStars(), stars + 55);
    EXPECT_TRUE(announced.empty());
    click(m->getMessageBox()->getLeftButton());
    EXPECT_EQ(m->getMessageBox(), nullptr);
    EXPECT_EQ(announced, (std::vector<std::pair<int, int>>{{28, 50}, {28, 5}}));

    // A refused reply changes nothing.
    const std::string refused = R"({"errorCode":3,"messages":{"msg":"x","gift":"9S"}})";
    m->onServerMessages(std::vector<char>(refused.begin(), refused.end()));
    EXPECT_EQ(m->getMessageBox(), nullptr);
    EXPECT_EQ(cGameState::getInstance()->getStars(), stars + 55);
}
