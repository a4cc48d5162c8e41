// The friends tournament's manager: rankings, places, period closing, day
// stamps, friends and gifts; on its own and against the server we ship.
#include "scoreServerProcess.h"

#include "game/state/cGameState.h"
#include "social/cFacebookComponent.h"
#include "tournament/cServerScore.h"
#include "tournament/cSurvivalFBDelegate.h"
#include "tournament/cTournamentEventManager.h"
#include "tournament/cTournamentTimer.h"

#include "cProfile.h"
#include "log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using tournamenttest::cScoreServerProcess;

namespace {

// 2026-12-31 12:00:00 UTC.
constexpr int64_t kLastDayOf2026 = 1798718400;

// Each test gets a fresh profile, a clock it moves by hand (m_now) and a list of the notifications
// the manager sent (m_notes). The manager, the social component and the score client start out
// null, because the tests depend on which of them exists first.
class TournamentTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_state = std::make_unique<cGameState>();
        // The first save opens the player's profile, which starts empty.
        m_state->save();
        // A known balance: the friends test counts its reward from these 100 stars.
        m_state->setStars(100);
    }
    void TearDown() override
    {
        // Torn down from the top: the manager goes first, since its clock and sink capture this
        // fixture, and the game state goes last. The profile is deleted only once the state object
        // that saved it is gone.
        m_manager.reset();
        m_social.reset();
        m_client.reset();
        m_state.reset();
        cGameState::deleteProfile();
        Engine::cProfile::clearProperties();
    }
    // Builds the manager on first use, so a test decides what is already there when it appears.
    // Tests that need m_client create it before their first call to this.
    cTournamentEventManager& manager()
    {
        if (!m_manager) {
            m_manager = std::make_unique<cTournamentEventManager>();
            m_manager->setPrizes(50, 30, 10);
            m_manager->setStarsPerFriend(5);
            m_manager->setGiftAmount(25);
            m_manager->setTexts(L"%d new friends, %d stars", L"%s sent %d stars");
            // Captures the fixture, not the value, so adding to m_now moves the manager's time
            // without rebuilding it.
            m_manager->setClock([this] { return m_now; });
            m_manager->setNotificationSink(
                [this](const sTournamentNotification& note) { m_notes.push_back(note); });
        }
        return *m_manager;
    }
    // Stands in for a restart of the game: m_state and m_notes stay, so the new manager knows only
    // what the old one left in the state.
    void restartManager()
    {
        m_manager.reset();
        manager();
    }
    // The offline network: the player "1" with the friends 2, 6, 10, 14 and 18.
    void login()
    {
        if (!m_social)
            m_social = createFacebookComponent(new cSurvivalFBDelegate());
        cFacebookComponent::login(nullptr, 0);
    }
    // Needs m_client to be set. It drives the client in real time for at most 20 seconds and
    // returns without failing when the time runs out, so callers have to check the condition again
    // themselves.
    void pumpUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            m_client->update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A few more updates after the condition holds, so that a surplus notification has a
        // chance to arrive before the caller counts them.
        for (int i = 0; i < 5; ++i)
            m_client->update(0.0f);
    }
    int stars() const { return m_state->getStars(); }

    std::unique_ptr<cGameState> m_state;
    std::unique_ptr<cServerScore> m_client;
    std::unique_ptr<cFacebookComponent> m_social;
    std::unique_ptr<cTournamentEventManager> m_manager;
    std::vector<sTournamentNotification> m_notes;
    int64_t m_now = kLastDayOf2026;
};

TEST_F(TournamentTest, EqualScoresRankInIdOrder)
{
    // Given out of order on purpose: "a" and "b" tie at 300 and are settled by id, and "p" comes
    // last despite being first in the input.
    const auto ranking = cTournamentEventManager::rank({{"p", 200}, {"b", 300}, {"a", 300}});
    const cTournamentEventManager::tRanking expected{{"a", 300}, {"b", 300}, {"p", 200}};
    EXPECT_EQ(ranking, expected);
    EXPECT_EQ(cTournamentEventManager::indexOf(ranking, "p"), 2);
    // An id that is not ranked gives the size of the ranking, here 3, and not -1. Callers have to
    // compare with the size before using the result as an index.
    EXPECT_EQ(cTournamentEventManager::indexOf(ranking, "nobody"), 3);
}

TEST_F(TournamentTest, TheTableShowsTwentyRowsAndThePlayerBelowThem)
{
    manager().setPlayer({sFacebookUser::TYPE_KNOWN, "p", "Player", "", ""});
    // u100 to u121 get 1000 down to 979, and u122 and u123 get 10. With 50 points the player has
    // 22 users above and two below, which makes place 23 of 25.
    for (int i = 0; i < 24; ++i)
        manager().scores()["u" + std::to_string(100 + i)] = i < 22 ? 1000 - i : 10;
    manager().scores()["p"] = 50;
    std::vector<sTournamentRow> rows;
    std::string player;
    manager().getFriendsTable(rows, player);
    // Twenty rows from the top plus the player's own. Places in rows count from 1, so index 19
    // holds place 20, and the last row jumps to 23.
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[19].place, 20);
    EXPECT_EQ(rows.back().place, 23);
    EXPECT_EQ(rows.back().score, 50);
    EXPECT_EQ(player, "p");
}

TEST_F(TournamentTest, DayStampsDifferAcrossTheYearsEnd)
{
    // The constant is noon, so 43199 seconds later it is 23:59:59 and 43200 seconds later it is
    // midnight. The stamp has to grow by exactly one there, although the year changes too.
    const uint32_t lastDay = cTournamentEventManager::dayStamp(kLastDayOf2026);
    EXPECT_EQ(cTournamentEventManager::dayStamp(kLastDayOf2026 + 43199), lastDay) << "23:59:59 the same day";
    EXPECT_EQ(cTournamentEventManager::dayStamp(kLastDayOf2026 + 43200), lastDay + 1) << "New Year's day";
    // Zero is the default used below when reading the stored stamp, so a real day must not produce
    // it.
    EXPECT_NE(cTournamentEventManager::dayStamp(kLastDayOf2026 + 43200), 0u);
    // 2027 has 365 days, so this compares 1 January with 1 January: a stamp made from the day of
    // the year alone would fail.
    EXPECT_NE(cTournamentEventManager::dayStamp(kLastDayOf2026 + 43200 + 365 * 86400),
              cTournamentEventManager::dayStamp(kLastDayOf2026 + 43200)) << "a year later is another day";

    manager().markPlayedToday();
    EXPECT_EQ(manager().getPlayState(), 1);
    // Playing and sending a gift are remembered separately; marking one leaves the other open.
    EXPECT_FALSE(manager().isGiftSentToday());
    // Noon plus twelve hours is the next day, and the play state goes from 1 to 3. Asking for it
    // does not rewrite the stored stamp, which still names the day before.
    m_now += 43200;
    EXPECT_EQ(manager().getPlayState(), 3);
    EXPECT_EQ(m_state->getUInt("last_time_played_tournament", 0), lastDay);
}

TEST_F(TournamentTest, TheTimerSplitsTheTimeLeft)
{
    uint64_t now = 5000;
    cTournamentTimer timer([&now] { return now; });
    // 90061.5 seconds are 86400 + 3600 + 60 + 1.5, one of each unit; the half second is dropped.
    timer.start(90061.5f);
    int days = 0, hours = 0, minutes = 0, seconds = 0;
    timer.getTimeLeft(days, hours, minutes, seconds);
    EXPECT_EQ(std::vector<int>({days, hours, minutes, seconds}), std::vector<int>({1, 1, 1, 1}));
    // The clock counts milliseconds, so this lands 500 ms past the end. The time left must stop at
    // zero and not turn negative or wrap around in the unsigned clock.
    now += 90062000;
    timer.getTimeLeft(days, hours, minutes, seconds);
    EXPECT_EQ(std::vector<int>({days, hours, minutes, seconds}), std::vector<int>({0, 0, 0, 0}));
    EXPECT_FALSE(timer.tick()) << "spent: re-armed from the manager";
}

TEST_F(TournamentTest, PlacesMoveUpAndDownButNotBetweenZeros)
{
    manager().setPlayer({sFacebookUser::TYPE_KNOWN, "p", "Player", "", ""});
    // A reference to the manager's own table: the changes below reach it directly, and
    // checkChangePlaces compares the new ranking with the place it kept from the call before.
    auto& scores = manager().scores();
    scores = {{"a", 400}, {"b", 300}, {"c", 200}, {"p", 100}};
    manager().checkChangePlaces();
    EXPECT_TRUE(m_notes.empty()) << "the first ranking only sets the place";
    // The order becomes a 400, p 350, b 300, c 200, so the player goes from place 4 to 2. The
    // single row reported is c, who now holds the player's old place 4; b was passed as well but
    // is not listed.
    scores["p"] = 350;
    manager().checkChangePlaces();
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_EQ(m_notes[0].type, sTournamentNotification::TYPE_MOVED_UP);
    EXPECT_EQ(m_notes[0].place, 2);
    ASSERT_EQ(m_notes[0].rows.size(), 1u);
    EXPECT_EQ(m_notes[0].rows[0].place, 4);
    EXPECT_EQ(m_notes[0].rows[0].score, 200);
    scores["p"] = 100;
    manager().checkChangePlaces();
    ASSERT_EQ(m_notes.size(), 2u);
    EXPECT_EQ(m_notes[1].type, sTournamentNotification::TYPE_MOVED_DOWN);

    m_notes.clear();
    // With all scores at 0 the ids alone decide: p is third, then second once "a" is gone. That
    // shift is no achievement and must stay silent.
    scores = {{"a", 0}, {"b", 0}, {"p", 0}};
    manager().checkChangePlaces();
    scores.erase("a");
    manager().checkChangePlaces();
    EXPECT_TRUE(m_notes.empty()) << "both places at 0";
}

TEST_F(TournamentTest, TheFirstPeriodIsAdoptedAndAnEmptyCloseWinsNothing)
{
    // Logs in before the manager exists, unlike the friends test. The single notification expected
    // below is therefore the period's closing, with no friends reward beside it.
    login();
    manager().onTournamentIdRecieved(true, {5, 100.0f}, 0, 0);
    EXPECT_FALSE(manager().isOver()) << "a player new to the tournament has nothing to close";
    EXPECT_EQ(manager().getTourNumber(), 5);
    EXPECT_EQ(m_state->getInt("last_tournament_period_number", -1), 5);
    // The same period number again, with other time left, is only a refresh.
    manager().onTournamentIdRecieved(true, {5, 90.0f}, 0, 0);
    EXPECT_FALSE(manager().isOver());

    manager().onTournamentIdRecieved(true, {6, 100.0f}, 0, 0);
    // A higher number marks the old period as over, and it stays so until the scores of that
    // period arrive and settle it.
    ASSERT_TRUE(manager().isOver());
    // Nobody scored in the closed period: the player at index 0 wins nothing.
    const int before = stars();
    manager().onUsersScoreReceived(true, {{"1", 0}, {"2", 0}}, 1, 0);
    EXPECT_EQ(stars(), before);
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_EQ(m_notes[0].type, sTournamentNotification::TYPE_PERIOD_ENDED);
    EXPECT_FALSE(manager().isOver());

    // A player the closed period does not rank wins nothing either.
    manager().onTournamentIdRecieved(true, {7, 100.0f}, 0, 0);
    // In the one-row ranking below, indexOf would give 1 for "ghost", which is also the index of
    // second place. Without a check for absence this player would be paid 30 stars.
    manager().setPlayer({sFacebookUser::TYPE_KNOWN, "ghost", "", "", ""});
    manager().onUsersScoreReceived(true, {{"2", 10}}, 1, 0);
    EXPECT_EQ(stars(), before);
}

TEST_F(TournamentTest, NewFriendsAreRewardedOnceAcrossRestarts)
{
    // The manager has to exist before the login to hear about the friends. Five friends at 5 stars
    // each give 25, so 100 becomes 125.
    manager();
    login();
    EXPECT_EQ(stars(), 100 + 5 * 5);
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_EQ(m_notes[0].text, L"5 new friends, 25 stars");
    // This stored count is what keeps the reward from being paid twice: after the restart the same
    // five friends are no longer new.
    EXPECT_EQ(m_state->getInt("friends_count", 0), 5);
    restartManager();
    login();
    EXPECT_EQ(stars(), 125);
    EXPECT_EQ(m_notes.size(), 1u);
}

TEST_F(TournamentTest, GiftsCountOnlyAsDigitsAndSFromAKnownFriend)
{
    struct sCase {
        const char* label;
        const char* sender;
        const char* data;
        bool loggedIn;
        int stars;
        const wchar_t* message; // null: no message
    };
    // Only digits followed by S count, up to the gift amount of 25. Bad data from a known friend
    // still shows a message with 0 stars, while an unknown sender or a logged-out player gets
    // neither stars nor a message. The overlong number does not fit 64 bits and must not wrap into
    // a valid amount.
    const sCase cases[] = {
        {"25 stars", "2", "25S", true, 25, L"Ada Quillfeather sent 25 stars"},
        {"another letter", "2", "25X", true, 0, L"Ada Quillfeather sent 0 stars"},
        {"empty", "2", "", true, 0, L"Ada Quillfeather sent 0 stars"},
        {"negative", "2", "-500S", true, 0, L"Ada Quillfeather sent 0 stars"},
        {"above the gift amount", "2", "99999S", true, 0, L"Ada Quillfeather sent 0 stars"},
        {"overlong digits", "2", "99999999999999999999S", true, 0, L"Ada Quillfeather sent 0 stars"},
        {"sign in the middle", "2", "2+5S", true, 0, L"Ada Quillfeather sent 0 stars"},
        {"unknown sender", "999", "25S", true, 0, nullptr},
        {"logged out", "2", "25S", false, 0, nullptr},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Both are rebuilt so that the login of one case does not carry over into the logged-out
        // one.
        m_manager.reset();
        m_social.reset();
        m_notes.clear();
        manager();
        if (c.loggedIn)
            login();
        else
            m_social = createFacebookComponent(new cSurvivalFBDelegate());
        // The first login pays the friends reward and reports it, so the list is cleared and the
        // balance read only after logging in.
        m_notes.clear();
        const int before = stars();
        cSurvivalFBDelegate delegate;
        // The request counts as handled in each case, even when it credits nothing.
        EXPECT_TRUE(delegate.onRequestReceived(0, c.sender, c.data, nullptr));
        EXPECT_EQ(stars() - before, c.stars);
        if (c.message) {
            ASSERT_EQ(m_notes.size(), 1u);
            EXPECT_EQ(m_notes[0].type, sTournamentNotification::TYPE_GIFT);
            EXPECT_EQ(m_notes[0].text, c.message);
        } else {
            EXPECT_TRUE(m_notes.empty());
        }
    }
}

TEST_F(TournamentTest, AnUnknownWorldKeepsTheSurvivalScreenClosed)
{
    std::vector<std::string> lines;
    const auto previous = Engine::setLogSink([&](std::string_view, std::string_view line) { lines.emplace_back(line); });
    manager().setWorldNumber(987);
    EXPECT_EQ(manager().getWorldIndex(), -1);
    // The sink writes into a local vector, so the old one is put back before the assertions, which
    // may leave the test early.
    Engine::setLogSink(previous);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("(EE)", 0), 0u);
}

// The whole round against the server we ship: the friends' scores, the
// player's score sent and confirmed, an overtake, and a closed period's prize.
TEST_F(TournamentTest, APeriodAgainstTheRealServer)
{
    cScoreServerProcess server;
    ASSERT_TRUE(server.running());
    m_client = std::make_unique<cServerScore>(std::map<int, std::string>{
        {0, server.url("UpdateScore")}, {1, server.url("GetUsersScore")}, {2, server.url("GetTournamentId")}});
    int confirmed = 0;
    struct sCounter {
        int* count;
        // Adds 1 for a confirmed score and 0 for a failed one, so the waits below count only what
        // the server accepted.
        void onScore(bool ok, intptr_t, int) { *count += ok; }
    } counter{&confirmed};
    m_client->m_onScoreUpdated.connect(&counter, &sCounter::onScore, 0);
    // The friends' scores go through the same client, before the manager exists, so its first
    // request already finds them.
    m_client->updateScore("2", 500, 0);
    m_client->updateScore("6", 400, 0);
    pumpUntil([&] { return confirmed == 2; });
    ASSERT_EQ(confirmed, 2);

    manager();
    login();
    pumpUntil([&] { return manager().scores()["2"] == 500; });
    EXPECT_EQ(manager().scores()["6"], 400);
    // Counted from 0, unlike the places in notifications: 500 and 400 are ahead, and among those
    // at 0 the id "1" sorts before "10".
    EXPECT_EQ(manager().getCurrentPlace(), 2) << "the player, at 0, after the two who scored";
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_EQ(m_notes[0].type, sTournamentNotification::TYPE_NEW_FRIENDS);
    m_notes.clear();

    manager().submitScore(450);
    // The score is kept in the profile before the server answers, so a lost reply can be followed
    // by a resend.
    EXPECT_EQ(m_state->getInt("tournament_score_for_send", 0), 450);
    pumpUntil([&] { return confirmed == 3; });
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(m_state->getInt("tournament_score_for_send", -1), 0) << "confirmed, nothing left to resend";

    // 450 lies between 500 and 400. The move shows only once the scores are fetched again, not
    // when the player's own is confirmed.
    manager().requestUsersScore(0);
    pumpUntil([&] { return !m_notes.empty(); });
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_EQ(m_notes[0].type, sTournamentNotification::TYPE_MOVED_UP);
    EXPECT_EQ(m_notes[0].place, 2);

    manager().requestTournamentId(0, true);
    pumpUntil([&] { return manager().getTourNumber() == 0; });
    EXPECT_FALSE(manager().isOver());

    // The next period: the old one closes and pays the second place.
    server.setTime(cScoreServerProcess::kStart + cScoreServerProcess::kPeriod + 1.0);
    const int before = stars();
    m_notes.clear();
    manager().requestTournamentId(0, true);
    pumpUntil([&] { return !m_notes.empty(); });
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_EQ(m_notes[0].type, sTournamentNotification::TYPE_PERIOD_WON);
    EXPECT_EQ(m_notes[0].place, 2);
    EXPECT_EQ(m_notes[0].prize, 30);
    EXPECT_EQ(stars(), before + 30);
    EXPECT_FALSE(manager().isOver());
    EXPECT_EQ(manager().getTourNumber(), 1);
    // The client belongs to the fixture and outlives the local counter, so the link has to be cut
    // here.
    m_client->m_onScoreUpdated.disconnect(&counter, &sCounter::onScore, 0);
}

TEST_F(TournamentTest, ASilentOrGarbledServerNeverCredits)
{
    // No address for any request, so nothing the manager asks for can be answered.
    m_client = std::make_unique<cServerScore>(std::map<int, std::string>{});
    manager();
    login();
    const int before = stars();
    // Period 3 is adopted by calling the handler directly; the failed request after it must leave
    // that number alone.
    manager().onTournamentIdRecieved(true, {3, 100.0f}, 0, 0);
    manager().requestTournamentId(0, true);
    int sends = 0;
    struct sCounter {
        int* count;
        // Counts each report whatever its result, since none can succeed here.
        void onScore(bool, intptr_t, int) { ++*count; }
    } counter{&sends};
    m_client->m_onScoreUpdated.connect(&counter, &sCounter::onScore, 0);
    manager().submitScore(300);
    // Each round lets a full request deadline pass in the client and a quarter of the resend
    // interval in the manager. Ten rounds make two and a half intervals, enough for the first send
    // and at least one more.
    for (int i = 0; i < 10; ++i) {
        m_client->update(cServerScore::kRequestDeadline);
        manager().update(cTournamentEventManager::kResendInterval / 4);
    }
    EXPECT_EQ(stars(), before);
    EXPECT_FALSE(manager().isOver());
    EXPECT_EQ(manager().getTourNumber(), 3);
    EXPECT_EQ(m_state->getInt("tournament_score_for_send", 0), 300) << "kept for the next resend";
    EXPECT_GE(sends, 2) << "sent again after the resend interval";
    m_client->m_onScoreUpdated.disconnect(&counter, &sCounter::onScore, 0);
}

} // namespace
