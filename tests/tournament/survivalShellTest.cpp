// The friends tournament played end to end on the real shell (every screen
// of the game over the shipped data, on the recording device) against the
// score server we ship, started on 127.0.0.1 for the test: the map's
// survival world, logging in, the friends and their pictures, a run played
// until its lives are gone, the over dialog's score, one resume for stars,
// leaving, the score ranked by the server, and the prize of the period
// that then ends. Every wait is for what the game shows, with a generous
// bound on frames; nothing depends on how long a step takes.
#include "scoreServerProcess.h"

#include "menu/menuFixture.h"

#include "game/mission/cGame.h"
#include "game/state/cGameState.h"
#include "game/world/cWorld.h"
#include "map/cSelectionManager.h"
#include "map/cWorldSelector.h"
#include "system/app/cApp.h"
#include "system/widgets/cSlidePage.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiList.h"
#include "system/widgets/guiManager.h"
#include "tournament/cFriend.h"
#include "tournament/cSurvivalOffer.h"
#include "tournament/cSurvivalOver.h"
#include "tournament/cSurvivalSelector.h"
#include "tournament/cTournamentEventManager.h"
#include "tournament/cTournamentNotificationQueue.h"
#include "tournament/cTournamentWin.h"

#include "cWebTexture.h"
#include "iFile.h"
#include "iFileManager.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <functional>
#include <thread>

using tournamenttest::cScoreServerProcess;

namespace {

class SurvivalShell : public menutest::MenuScreen {
protected:
    void SetUp() override
    {
        m_server = std::make_unique<cScoreServerProcess>(
            std::vector<std::string>{"--seed", QM_SOURCE_DIR "/data/facebook_users.xml", "--avatars",
                                     QM_BUILD_DIR "/avatars"});
        MenuScreen::SetUp();
    }
    void TearDown() override
    {
        MenuScreen::TearDown();
        m_server.reset();
    }
    // A file in the player's folder, which wins over the shipped one.
    void writeUserFile(const std::string& path, const std::string& text)
    {
        Engine::iFile* file = Engine::iFileManager::getInstance()->createFile(path, true);
        ASSERT_NE(file, nullptr);
        file->write(text.data(), uint32_t(text.size()));
        delete file;
    }
    // Frames of `dt` until `done`, closing the news the tournament shows on
    // the way (but `keep`) with the back key; false when it never came.
    bool frameUntil(const std::function<bool()>& done, float dt = 0.02f, int keep = -1, int limit = 20000)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            cTournamentNotificationQueue* news = cApp::getTournamentQueue();
            if (news && news->getState() != cTournamentNotificationQueue::STATE_IDLE && news->getState() != keep) {
                cApp::onChar(27);
            }
            frame(dt);
            // The server answers on its own time: the frames leave it some.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    // A press and a release at a point of the screen, a frame each.
    void clickAt(const Vector2& at)
    {
        press(at);
        frame();
        release();
        frame();
    }
    // The news on screen closed, so that the next click reaches the screen.
    bool newsClosed()
    {
        return frameUntil([] {
            cTournamentNotificationQueue* news = cApp::getTournamentQueue();
            return !news || (news->getState() == cTournamentNotificationQueue::STATE_IDLE && news->getQueued() == 0);
        });
    }
    cSelectionManager* map() const
    {
        return dynamic_cast<cSelectionManager*>(cApp::getScreen(APP_MODE_SELECTION));
    }
    bool running(int mode) const { return cApp::s_mode == mode && cApp::getState() == cApp::STATE_RUNNING; }
    int playerScoreInTable() const
    {
        std::vector<sTournamentRow> rows;
        std::string player;
        cTournamentEventManager::getInstance()->getFriendsTable(rows, player);
        for (const sTournamentRow& row : rows)
            if (row.user.id == player)
                return row.score;
        return -1;
    }

    std::unique_ptr<cScoreServerProcess> m_server;
};

TEST_F(SurvivalShell, FromTheMapThroughARunToTheRankingAndANewPeriodsPrize)
{
    ASSERT_TRUE(m_server->running());
    writeUserFile("game/survival_cfg.xml",
                  "<survival><requests>"
                  "<request name='UpdateScore' url='" + m_server->url("UpdateScore") + "'/>"
                  "<request name='GetUsersScore' url='" + m_server->url("GetUsersScore") + "'/>"
                  "<request name='GetTournamentId' url='" + m_server->url("GetTournamentId") + "'/>"
                  "</requests></survival>");
    // The offline players, their pictures on this server.
    std::ifstream shipped(QM_SOURCE_DIR "/data/facebook_users.xml");
    std::string users((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    for (size_t at; (at = users.find("http://127.0.0.1:8642/")) != std::string::npos;)
        users.replace(at, 22, m_server->url(""));
    writeUserFile("facebook_users.xml", users);
    startMenu();
    cGameState* state = cGameState::getInstance();
    ASSERT_NE(state, nullptr);
    state->setInt("tutorial_shown", 0x7FFFFFFF);
    cApp::createGameSingletons();

    // The map, paged to the survival world's medallion, which is tapped.
    cApp::setMode(APP_MODE_SELECTION, true);
    ASSERT_TRUE(frameUntil([&] { return running(APP_MODE_SELECTION); }));
    const int survivalWorld = cWorld::findWorldIndex(cWorld::kSurvivalWorld);
    ASSERT_GE(survivalWorld, 0);
    map()->getWorldSelector()->getSlidePage()->m_currentPage = survivalWorld;
    frame();
    press({400, 300});
    frame();
    release();
    ASSERT_TRUE(frameUntil([&] { return map()->getScreen() == cSelectionManager::SCREEN_SURVIVAL; }, 0.02f, -1, 10));
    EXPECT_EQ(state->m_world, survivalWorld);
    EXPECT_TRUE(state->isSurvivalMode());
    cSurvivalSelector* selector = map()->getSurvivalSelector();
    auto* play = static_cast<guiButton*>(selector->getWidgets()->findById(cSurvivalSelector::BTN_PLAY));
    EXPECT_FALSE(play->isEnabled()) << "no play before logging in";

    // Log in: the offline friends, ranked by the server with their pictures.
    ASSERT_TRUE(newsClosed());
    click(selector->getWidgets()->findById(cSurvivalSelector::BTN_AUTHORIZE));
    cTournamentEventManager* manager = cTournamentEventManager::getInstance();
    ASSERT_TRUE(manager->isLoggedIn());
    EXPECT_TRUE(play->isEnabled());
    EXPECT_EQ(state->getStars(), 15) << "three new friends, five stars each";
    ASSERT_TRUE(frameUntil([&] {
        std::vector<sTournamentRow> rows;
        std::string player;
        manager->getFriendsTable(rows, player);
        return rows.size() == 4 && rows[0].score == 800;
    })) << "the seeded friends' scores from the server";
    guiList* list = selector->getFriendsList();
    ASSERT_EQ(list->getItemCount(), 4u);
    auto downloaded = [&] {
        for (size_t i = 0; i < list->getItemCount(); ++i) {
            auto* row = static_cast<cFriend*>(list->getItem(int(i)));
            auto* web = dynamic_cast<Engine::cWebTexture*>(row->getAvatar()->getTexture());
            if (!web || !web->getDeviceTexture())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(frameUntil(downloaded, 0.1f)) << "every row shows the picture the server sent";
    EXPECT_FLOAT_EQ(static_cast<cFriend*>(list->getItem(0))->getAvatarScale(), 0.5f) << "96 pixels shown 48 wide";

    // Play until the lives are gone.
    ASSERT_TRUE(newsClosed());
    click(play);
    ASSERT_TRUE(frameUntil([&] { return running(APP_MODE_MISSION) && mission() && mission()->isBuilt(); }));
    cGame* game = mission();
    EXPECT_EQ(state->m_mission, 0);
    game->setPaused(false);
    game->setSpeedUp(true);
    ASSERT_TRUE(frameUntil([&] { return game->getState() == cGame::STATE_SURVIVAL_OVER; }, 0.25f, -1, 60000));
    auto* offer = dynamic_cast<cSurvivalOffer*>(game->getSurvivalOffer());
    ASSERT_NE(offer, nullptr);
    cSurvivalOver* over = offer->getDialog();
    ASSERT_TRUE(over->isVisible());
    const int firstScore = over->getScore();
    EXPECT_EQ(firstScore, game->getSurvivalScore());
    EXPECT_GT(firstScore, 0);

    // Resume once, for its price in stars.
    ASSERT_TRUE(newsClosed());
    clickAt(static_cast<guiButton*>(over->getControl(cSurvivalOver::BTN_RESUME))->getPosition() + over->getPosition());
    EXPECT_EQ(game->getState(), cGame::STATE_PLAYING);
    EXPECT_EQ(state->getStars(), 15 - over->getPrice());
    EXPECT_EQ(state->m_lives, over->getLives());
    game->setSpeedUp(true);
    ASSERT_TRUE(frameUntil([&] { return game->getState() == cGame::STATE_SURVIVAL_OVER; }, 0.25f, -1, 60000));
    const int best = std::max(firstScore, over->getScore());
    EXPECT_GE(over->getScore(), firstScore) << "the resumed run kept its score";

    // Leave: back on the survival screen.
    ASSERT_TRUE(newsClosed());
    clickAt(over->getLeftButton()->getPosition() + over->getPosition());
    ASSERT_TRUE(frameUntil([&] { return running(APP_MODE_SELECTION); }));
    ASSERT_EQ(map()->getScreen(), cSelectionManager::SCREEN_SURVIVAL);
    EXPECT_EQ(manager->getPlayState(), 1) << "played today";

    // The ranking, asked anew, has the run's score from the server.
    manager->requestUsersScore(0);
    EXPECT_EQ(playerScoreInTable(), 0);
    ASSERT_TRUE(frameUntil([&] { return playerScoreInTable() == best; }));
    selector = map()->getSurvivalSelector();
    bool shown = false;
    for (size_t i = 0; i < selector->getFriendsList()->getItemCount(); ++i) {
        auto* row = static_cast<cFriend*>(selector->getFriendsList()->getItem(int(i)));
        shown = shown || (row->getUser().id == "1" && row->getScore() == best && row->getPlace() == 2);
    }
    EXPECT_TRUE(shown) << "the player's row, second behind 800";

    // The period ends: second place pays its prize, shown in the win dialog.
    const int stars = state->getStars();
    m_server->setTime(cScoreServerProcess::kStart + cScoreServerProcess::kPeriod + 10.0);
    ASSERT_TRUE(frameUntil([] { return cTournamentWin::getCurrent() != nullptr; }, 0.25f,
                           cTournamentNotificationQueue::STATE_WON));
    EXPECT_EQ(cTournamentWin::getCurrent()->getAward(), 35);
    EXPECT_EQ(state->getStars(), stars + 35);
    // The dialog holds the screen until closed; Escape closes it.
    cApp::onChar(27);
    frame();
    EXPECT_EQ(cTournamentWin::getCurrent(), nullptr);
    EXPECT_EQ(cApp::getTournamentQueue()->getState(), cTournamentNotificationQueue::STATE_IDLE);
}

} // namespace
