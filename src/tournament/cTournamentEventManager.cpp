/*
 * Polls the server for the current tournament period, keeps the scores of the player and the
 * friends, and turns changes into notifications, star credits and screen refreshes. After a social
 * login the player, the friends and their scores are requested in turn, each step using what the
 * one before stored. A changed period number sets m_over; the closing then runs through a request
 * for the old period's scores and ends with a new period request. Static social callbacks reach
 * the object through s_instance, server answers through signals connected in the constructor.
 */
#include "cTournamentEventManager.h"

#include "cServerScore.h"
#include "cSurvivalSelector.h"

#include "game/mission/savedGame.h"
#include "game/state/cGameState.h"
#include "game/world/cWorld.h"
#include "social/cFacebookComponent.h"
#include "system/documents/gameDocument.h"

#include "cReportSystem.h"
#include "converters.h"
#include "iStringManager.h"
#include "iXML.h"
#include "log.h"
#include "platformHelpers.h"
#include "textUtils.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

constexpr const char* kScoreForSend = "tournament_score_for_send";
constexpr const char* kPeriodNumber = "last_tournament_period_number";
constexpr const char* kFriendsCount = "friends_count";
constexpr const char* kLastPlayed = "last_time_played_tournament";
constexpr const char* kLastGift = "last_time_gift_sended";

std::wstring localized(const std::wstring& key)
{
    Engine::iStringManager* strings = Engine::iStringManager::getInstance();
    return strings && !key.empty() ? strings->getString(key) : key;
}

int readInt(const Engine::iXML& node, const char* name, int fallback)
{
    const std::wstring& text = node.getAttribute(name);
    if (text.empty())
        return fallback;
    int value = fallback;
    Engine::stringToInt(value, text);
    return value;
}

// The mark has to be two characters long, as %d is, because exactly two are cut out. Only the
// first occurrence changes, so repeated calls fill repeated marks from left to right, and a text
// without the mark stays as it is.
void replaceFirst(std::wstring& text, const wchar_t* mark, const std::wstring& by)
{
    const size_t at = text.find(mark);
    if (at != std::wstring::npos)
        text.replace(at, 2, by);
}

void report(const char* event, const char* key, const std::string& value)
{
    if (Engine::cReportSystem* reports = Engine::getReportSystem())
        reports->logEventWithParams(event, key, value.c_str(), nullptr);
}

void creditStars(int stars)
{
    cGameState* state = cGameState::getInstance();
    if (!state || stars <= 0)
        return;
    // The room left is compared before adding, so that the sum stops at the limit: with INT_MAX -
    // 5 stars, a credit of 10 gives INT_MAX.
    state->setStars(stars > INT_MAX - state->getStars() ? INT_MAX : state->getStars() + stars);
    state->save();
}

} // namespace

cTournamentEventManager::cTournamentEventManager()
    : m_clock([] { return int64_t(Engine::getTickCount() / 1000u); })
{
    readConfig();
    if (const cGameState* state = cGameState::getInstance()) {
        m_tour_number = state->getInt(kPeriodNumber, -1);
        m_friendsCount = std::max(0, state->getInt(kFriendsCount, 0));
    }
    s_instance = this;
    Engine::log("cTournamentEventManager::cTournamentEventManager() loaded params: "
                "last_tournament_period_number=%d, param friends_count=%d",
                m_tour_number, m_friendsCount);
    if (cServerScore* server = cServerScore::getInstance()) {
        server->m_onUsersScore.connect(this, &cTournamentEventManager::onUsersScoreReceived, 0);
        server->m_onTournamentId.connect(this, &cTournamentEventManager::onTournamentIdRecieved, 0);
        server->m_onScoreUpdated.connect(this, &cTournamentEventManager::onScoreUpdated, 0);
    }
}

cTournamentEventManager::~cTournamentEventManager()
{
    // Cleared first, so that the static callbacks that test s_instance return early once the
    // object is going away.
    s_instance = nullptr;
    if (cServerScore* server = cServerScore::getInstance()) {
        server->m_onUsersScore.disconnect(this, &cTournamentEventManager::onUsersScoreReceived, 0);
        server->m_onTournamentId.disconnect(this, &cTournamentEventManager::onTournamentIdRecieved, 0);
        server->m_onScoreUpdated.disconnect(this, &cTournamentEventManager::onScoreUpdated, 0);
    }
}

void cTournamentEventManager::readConfig()
{
    readGameDocument("game/tournamenteventmanager.xml", [this](Engine::iXML& root) {
        Engine::iXML* node = nullptr;
        if (root.getChild("awards", node) && node) {
            m_prizes = {readInt(*node, "first_place", 0), readInt(*node, "second_place", 0),
                        readInt(*node, "third_place", 0)};
            m_starsPerFriend = readInt(*node, "stars_per_friend", 0);
        }
        if (root.getChild("text", node) && node)
            m_friendsText = localized(node->getAttribute("string"));
        if (root.getChild("tournament_world_title", node) && node)
            // Through the string table like every other text the player
            // reads, so that the share texts carry the world's shown title.
            m_worldTitle = localized(node->getAttribute("string"));
        if (root.getChild("tournament_world_number", node) && node)
            m_worldNumber = readInt(*node, "value", 0);
        if (root.getChild("gift", node) && node) {
            m_giftAmount = readInt(*node, "gift_amount", 0);
            m_giftMessage = localized(node->getAttribute("gift_message"));
            m_giftText = localized(node->getAttribute("gift_text"));
        }
    });
    readGameDocument("common/messages.xml", [this](Engine::iXML& root) {
        Engine::iXML* node = nullptr;
        if (root.getChild("networkisnotawailable", node) && node)
            m_networkText = localized(node->getAttribute("string"));
    });
}

void cTournamentEventManager::queue(const sTournamentNotification& notification)
{
    // The notification queue comes with a later change; until then the sink
    // is the only way a notification leaves.
    if (m_sink)
        m_sink(notification);
}

// Whole days since the Unix epoch, so the day changes at midnight UTC: 86399 gives 0 and 86400
// gives 1. Negative times count as day 0.
uint32_t cTournamentEventManager::dayStamp(int64_t unixSeconds)
{
    const int64_t days = unixSeconds >= 0 ? unixSeconds / 86400 : 0;
    return uint32_t(days);
}

uint32_t cTournamentEventManager::today() const { return dayStamp(m_clock ? m_clock() : 0); }

// The map hands over its entries in id order and the sort is stable, so equal scores stay in id
// order: a=50, b=90, c=50 gives b, a, c.
cTournamentEventManager::tRanking cTournamentEventManager::rank(const std::map<std::string, int>& scores)
{
    tRanking ranking(scores.begin(), scores.end());
    std::stable_sort(ranking.begin(), ranking.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return ranking;
}

// Zero-based place of the id. An id that is not ranked gives the ranking's size, which is no valid
// index, so the result has to be compared with size() before it is used as one.
int cTournamentEventManager::indexOf(const tRanking& ranking, const std::string& id)
{
    for (size_t i = 0; i < ranking.size(); ++i)
        if (ranking[i].first == id)
            return int(i);
    return int(ranking.size());
}

// The order of the blocks matters: the end of the period and a request timeout both set
// m_pollTimer to zero, and the poll test below them then asks in the same call.
void cTournamentEventManager::update(float dt)
{
    m_resendTimer -= dt;
    if (m_resendTimer < 0.0f) {
        // Held at zero, so with nothing unsent the next call with a positive dt looks again; a
        // score that is found goes to submitScore, which starts the full interval.
        m_resendTimer = 0.0f;
        const cGameState* state = cGameState::getInstance();
        const int unsent = state ? state->getInt(kScoreForSend, 0) : 0;
        if (unsent > 0)
            submitScore(unsent);
    }
    if (m_secondsToFinish > 0.0f) {
        m_secondsToFinish -= dt;
        if (m_secondsToFinish <= 0.0f)
            m_pollTimer = 0.0f;
    }
    // A request without an answer is given up here. m_pendingCookie has to be cleared, since
    // requestTournamentId refuses an unforced request while one is pending.
    if (m_pendingCookie != -1 && m_requestTimeout > 0.0f) {
        m_requestTimeout -= dt;
        if (m_requestTimeout <= 0.0f) {
            m_pollTimer = 0.0f;
            m_pendingCookie = -1;
        }
    }
    if (m_pollTimer <= 0.0f)
        requestTournamentId(0, false);
    if (isLoggedIn())
        m_pollTimer -= dt;
}

// With force the request goes out even while another is pending, as onUsersScoreReceived needs
// after a closed period. Both timers restart whether or not there is a server.
void cTournamentEventManager::requestTournamentId(int cookie, bool force)
{
    if (!force && m_pendingCookie >= 0)
        return;
    m_pollTimer = kPollInterval;
    m_requestTimeout = kRequestTimeout;
    m_pendingCookie = cookie;
    if (cServerScore* server = cServerScore::getInstance())
        server->getTournamentId(cookie);
}

void cTournamentEventManager::submitScore(int score)
{
    if (score <= 0)
        return;
    int& best = m_scores[m_player.id];
    best = std::max(best, score);
    if (cGameState* state = cGameState::getInstance()) {
        // Stored when better than what waits to be sent, an absent value
        // included, so that a failed send is sent again, after a restart too.
        const int stored = state->getInt(kScoreForSend, 0);
        // The higher of the two goes out: with 500 stored, a new 300 sends 500 again, while a new
        // 700 is stored and sent.
        if (stored < score)
            state->setInt(kScoreForSend, score);
        else
            score = stored;
    }
    if (cServerScore* server = cServerScore::getInstance())
        server->updateScore(m_player.id, score, score);
    cFacebookComponent::setUserScore(m_player.id, score, nullptr, 0);
    m_resendTimer = kResendInterval;
}

void cTournamentEventManager::onScoreUpdated(bool ok, intptr_t cookie, int)
{
    cGameState* state = cGameState::getInstance();
    if (!ok || !state)
        return;
    // The cookie is compared as a score: a confirmation of 500 leaves a stored 800 in place, so a
    // better score reached meanwhile is still sent.
    if (cookie >= state->getInt(kScoreForSend, 0)) {
        state->setInt(kScoreForSend, 0);
        state->save();
    }
}

void cTournamentEventManager::onTournamentIdRecieved(bool ok, const std::pair<int, float>& tournament,
                                                     intptr_t cookie, int)
{
    Engine::log("onTournamentIdRecieved tt_left=%d", int(tournament.second));
    // Cleared before the checks, so that a failed answer also frees the way for the next poll.
    m_pendingCookie = -1;
    if (!ok || cookie != 0)
        return;
    m_secondsToFinish = tournament.second;
    // The selector gets the remaining seconds before the login test, so a logged-out player's
    // screen has them too. m_tour_number then keeps its old value, and a later answer still finds
    // the change.
    cSurvivalSelector::onTournamentStarted(tournament.second);
    cSurvivalSelector::refresh();
    if (!isLoggedIn())
        return;
    const int id = tournament.first;
    if (m_tour_number < 0) {
        // The first period this player meets is adopted, not closed.
        Engine::log("onTournamentIdRecieved first period %d", id);
    } else if (m_tour_number != id) {
        // Stays set until onUsersScoreReceived has handled the closed scores. If their answer
        // fails to come, the next period answer asks for them again, even though the number
        // matches by then.
        m_over = true;
    }
    Engine::log("onTournamentIdRecieved m_over=%d m_tour_number=%d new_tour_number=%d", int(m_over), m_tour_number,
                id);
    m_tour_number = id;
    if (cGameState* state = cGameState::getInstance()) {
        state->setInt(kPeriodNumber, id);
        state->save();
    }
    if (!m_over)
        return;
    // The closed period's scores close it; their answer asks for the new
    // period again.
    requestClosedScores();
    if (hasSavedGame()) {
        Engine::log("onTournamentIdRecieved clean saving game");
        // A mission saved in the closed period must not carry over into the new one. Only saves
        // for missions 0 to 8 of the tournament world are deleted.
        for (int mission = 0; mission < 9; ++mission)
            if (isSavedGameFor(m_worldNumber, mission))
                deleteSavedGame();
    }
}

void cTournamentEventManager::onUsersScoreReceived(bool, const std::vector<std::pair<std::string, int>>& scores,
                                                   intptr_t cookie, int)
{
    if (cookie <= 0) {
        for (const auto& [id, score] : scores) {
            const auto it = m_scores.find(id);
            if (it != m_scores.end())
                it->second = score;
        }
        checkChangePlaces();
        cSurvivalSelector::refreshFriends();
        m_pendingCookie = -1;
        m_requestTimeout = 0.0f;
        m_pollTimer = kPollInterval;
        return;
    }
    // An empty answer skips the evaluation, so that period closes without a prize or a
    // notification.
    if (!scores.empty())
        closePeriod(scores);
    // m_over is cleared only after closePeriod, which pays nothing when it is not set, and before
    // the new request, whose answer would otherwise start the closing again. With the places at -1
    // the new period's first ranking is a baseline, not a move.
    if (m_over) {
        m_last_place = m_current_place = -1;
        m_over = false;
    }
    requestTournamentId(0, true);
}

// The player's id goes first and is skipped in m_users, which holds the player as well, so it is
// not sent twice. The value 1 leads the answer to the closing branch of onUsersScoreReceived.
void cTournamentEventManager::requestClosedScores()
{
    std::vector<std::string> ids{m_player.id};
    for (const auto& [id, user] : m_users)
        if (id != m_player.id)
            ids.push_back(id);
    if (cServerScore* server = cServerScore::getInstance())
        server->getUsersScore(ids, 1, 1);
}

void cTournamentEventManager::closePeriod(const std::vector<std::pair<std::string, int>>& scores)
{
    // Only the closed period's own scores count: nobody carries a score
    // over from the period that runs now.
    std::map<std::string, int> work;
    // Known ids start at 0 and the answer only fills these: with a and b known, an answer of b=40,
    // x=90 gives a=0, b=40 and no x.
    for (const auto& entry : m_scores)
        work.emplace(entry.first, 0);
    for (const auto& [id, score] : scores) {
        const auto it = work.find(id);
        if (it != work.end())
            it->second = score;
    }
    const tRanking ranking = rank(work);
    const int p = indexOf(ranking, m_player.id);
    if (!m_over)
        return;
    const auto own = work.find(m_player.id);
    const int score = own == work.end() ? 0 : own->second;
    // Only a ranked player with a score wins; an empty period pays nobody.
    if (p <= 2 && p < int(ranking.size()) && score > 0) {
        // p is 0 to 2 here and m_prizes has the same order: p = 1 takes the second prize and is
        // reported as place 2.
        const int prize = m_prizes[size_t(p)];
        creditStars(prize);
        report("tournament_place", "place", std::to_string(p + 1));
        sTournamentNotification note;
        note.type = sTournamentNotification::TYPE_PERIOD_WON;
        note.score = score;
        note.place = p + 1;
        note.prize = prize;
        queue(note);
        return;
    }
    report("tournament_place", "place", "4");
    sTournamentNotification note;
    note.type = sTournamentNotification::TYPE_PERIOD_ENDED;
    for (size_t i = 0; i < ranking.size() && i < 3; ++i)
        note.rows.push_back({m_users[ranking[i].first], ranking[i].second, int(i) + 1, m_prizes[i]});
    note.player = m_player;
    note.score = score;
    note.place = m_current_place + 1;
    queue(note);
}

void cTournamentEventManager::checkChangePlaces()
{
    if (m_scores.size() < 2)
        return;
    const tRanking ranking = rank(m_scores);
    if (m_last_place >= int(ranking.size())) {
        m_last_place = m_current_place = -1;
        return;
    }
    m_last_place = m_current_place;
    m_current_place = indexOf(ranking, m_player.id);
    if (m_last_place == -1 || m_last_place == m_current_place)
        return;
    // A player missing from the ranking has no place to move from or to.
    if (m_current_place >= int(ranking.size()) || m_last_place >= int(ranking.size()))
        return;
    // Among zero scores the order comes from the ids alone, so a changed place there does not mean
    // that anyone was overtaken.
    if (ranking[size_t(m_current_place)].second == 0 && ranking[size_t(m_last_place)].second == 0)
        return;
    Engine::log("checkChangePlaces m_current_place != m_last_place");
    sTournamentNotification note;
    // This is whoever holds the player's former place now. On a move from index 3 to 1, the row
    // shows the user at index 3 as place 4, the player gets place 2, and the type is
    // TYPE_MOVED_UP, since a smaller index is a better place.
    const auto& passed = ranking[size_t(m_last_place)];
    note.rows.push_back({m_users[passed.first], passed.second, m_last_place + 1, 0});
    note.player = m_player;
    note.score = ranking[size_t(m_current_place)].second;
    note.place = m_current_place + 1;
    note.type = m_current_place < m_last_place ? sTournamentNotification::TYPE_MOVED_UP
                                               : sTournamentNotification::TYPE_MOVED_DOWN;
    queue(note);
}

// Moves the places on as checkChangePlaces does, but queues nothing; a later check on an unchanged
// ranking then finds no move and stays silent.
int cTournamentEventManager::updatePlaces(const tRanking& ranking)
{
    m_last_place = m_current_place;
    m_current_place = indexOf(ranking, m_player.id);
    return m_current_place;
}

// Takes the first kTableRows places and adds the player as an extra row when ranked below them,
// with the true place. A player without an entry gets score 0 and the place after the last: with 5
// ranked ids, place 6.
void cTournamentEventManager::getFriendsTable(std::vector<sTournamentRow>& rows, std::string& playerId) const
{
    playerId = m_player.id;
    rows.clear();
    const tRanking ranking = rank(m_scores);
    auto userOf = [this](const std::string& id) {
        const auto it = m_users.find(id);
        return it == m_users.end() ? sFacebookUser() : it->second;
    };
    bool playerShown = false;
    for (size_t i = 0; i < ranking.size() && i < size_t(kTableRows); ++i) {
        rows.push_back({userOf(ranking[i].first), ranking[i].second, int(i) + 1, 0});
        playerShown = playerShown || ranking[i].first == playerId;
    }
    if (!playerShown) {
        const auto own = m_scores.find(playerId);
        rows.push_back({userOf(playerId), own == m_scores.end() ? 0 : own->second, indexOf(ranking, playerId) + 1, 0});
    }
}

void cTournamentEventManager::getRanking(tRanking& ranking, int& playerIndex, std::string& playerId) const
{
    ranking = rank(m_scores);
    playerId = m_player.id;
    playerIndex = indexOf(ranking, playerId);
}

void cTournamentEventManager::getFriendAvatarUrl(std::string& out, const std::string& userId)
{
    out = m_users[userId].avatar;
}

// The period id wraps over nine schemes: 20 gives 2. A negative id gives 0, and so does having no
// server.
int cTournamentEventManager::getMapScheme() const
{
    const cServerScore* server = cServerScore::getInstance();
    const int id = server ? server->getTournamentIdValue() : 0;
    return id >= 0 ? id % 9 : 0;
}

int cTournamentEventManager::getWorldIndex() const
{
    const int index = cWorld::findWorldIndex(m_worldNumber);
    if (index < 0)
        Engine::log("(EE) Tournament: no world has the number %d; the survival screen stays closed", m_worldNumber);
    return index;
}

bool cTournamentEventManager::isLoggedIn() const { return cFacebookComponent::getState() == 2; }

int cTournamentEventManager::getPlayState() const { return today() == m_lastPlayedDay ? 1 : 3; }

bool cTournamentEventManager::isGiftSentToday() const { return today() == m_lastGiftDay; }

// Zero stamps a play, any other kind a gift. The members serve the checks of this session; the
// stored copies are read back by onSocialUserInfo.
void cTournamentEventManager::stampDay(int kind)
{
    const uint32_t day = today();
    cGameState* state = cGameState::getInstance();
    if (kind == 0) {
        m_lastPlayedDay = day;
        if (state)
            state->setUInt(kLastPlayed, day);
    } else {
        m_lastGiftDay = day;
        if (state)
            state->setUInt(kLastGift, day);
    }
    if (state)
        state->save();
    cSurvivalSelector::refresh();
}

void cTournamentEventManager::sendGift()
{
    if (!isLoggedIn() || m_friendList.empty() || isGiftSentToday())
        return;
    // One request to every friend; the network's answer stamps the day.
    std::string to;
    for (const sFacebookUser& user : m_friendList)
        to += (to.empty() ? "" : ",") + user.id;
    cFacebookComponent::sendGift(to, Engine::toUtf8(m_giftMessage), std::to_string(m_giftAmount) + "S",
                                 Engine::toUtf8(m_worldTitle), nullptr, 0);
}

void cTournamentEventManager::notifyNetworkUnavailable()
{
    sTournamentNotification note;
    note.type = sTournamentNotification::TYPE_NETWORK_UNAVAILABLE;
    note.text = m_networkText;
    queue(note);
}

// ---- The social side.

void cTournamentEventManager::onSocialLogin(void* userData) { cFacebookComponent::getUserInfo("me", userData, 0); }

// Has to run before the friends are handled, since the score requests and the ranking use
// m_player.id. userData is handed on and ends up as the shift of requestUsersScore.
void cTournamentEventManager::onSocialUserInfo(const sFacebookUser& user, void* userData)
{
    cTournamentEventManager* self = s_instance;
    if (!self)
        return;
    self->m_player = user;
    if (const cGameState* state = cGameState::getInstance()) {
        self->m_lastPlayedDay = state->getUInt(kLastPlayed, 0);
        self->m_lastGiftDay = state->getUInt(kLastGift, 0);
    }
    cFacebookComponent::getUserGameFriends(user.id, userData, 0);
}

void cTournamentEventManager::getUserFriendsCallback(const std::vector<sFacebookUser>& friends, void* userData)
{
    cTournamentEventManager* self = s_instance;
    if (!self)
        return;
    const int count = int(std::min<size_t>(friends.size(), INT_MAX));
    Engine::log("getUserFriendsCallback fb frnd list size=%d", count);
    // m_friendsCount only grows here, so a friend who leaves and returns is not paid again: with
    // 10 counted, 8 and then 10 pay nothing, and 12 pays for two.
    const int newFriends = count - self->m_friendsCount;
    if (newFriends > 0) {
        // The division tests the product before it is formed; a reward that would not fit an int
        // becomes 0.
        const int reward = self->m_starsPerFriend > 0 && newFriends <= INT_MAX / self->m_starsPerFriend
                               ? self->m_starsPerFriend * newFriends
                               : 0;
        Engine::log("getUserFriendsCallback %d new friends", newFriends);
        std::wstring text = self->m_friendsText;
        replaceFirst(text, L"%d", std::to_wstring(newFriends));
        replaceFirst(text, L"%d", std::to_wstring(reward));
        self->m_friendsCount = count;
        // Counted before the stars are saved, so that a restart never pays
        // the same friends twice.
        if (cGameState* state = cGameState::getInstance())
            state->setInt(kFriendsCount, count);
        creditStars(reward);
        // creditStars returns without saving when the reward is 0, so this save is what then keeps
        // the new count.
        if (cGameState* state = cGameState::getInstance())
            state->save();
        report("tournament_friends_delta", "delta", std::to_string(newFriends));
        sTournamentNotification note;
        note.type = sTournamentNotification::TYPE_NEW_FRIENDS;
        note.text = text;
        self->queue(note);
    }
    self->m_friendList = friends;
    cSurvivalSelector::refresh();
    self->requestUsersScore(int(reinterpret_cast<intptr_t>(userData)));
}

// Starts the ranking afresh from m_friendList and the player. The zero entries are needed because
// onUsersScoreReceived only updates ids already in m_scores and drops the others.
void cTournamentEventManager::requestUsersScore(int shift)
{
    m_scores.clear();
    m_users.clear();
    std::vector<std::string> ids{m_player.id};
    for (const sFacebookUser& user : m_friendList) {
        m_users.emplace(user.id, user);
        m_scores.emplace(user.id, 0);
        ids.push_back(user.id);
    }
    m_scores.emplace(m_player.id, 0);
    m_users.emplace(m_player.id, m_player);
    // The friends show at once; their scores follow with the answer.
    cSurvivalSelector::refreshFriends();
    if (cServerScore* server = cServerScore::getInstance())
        server->getUsersScore(ids, shift, shift);
}

// With at most nine digits before the S, stol always has a number to read and the value fits an
// int. For a gift amount of 5, "3S" gives 3, while "0S", "6S" and "3" give 0.
int cTournamentEventManager::giftValue(const std::string& data) const
{
    if (data.size() < 2 || data.back() != 'S' || data.size() > 10)
        return 0;
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(data[i])))
            return 0;
    const long value = std::stol(data.substr(0, data.size() - 1));
    return value > 0 && value <= m_giftAmount ? int(value) : 0;
}

void cTournamentEventManager::onGiftReceived(const std::string& senderId, int amount)
{
    cTournamentEventManager* self = s_instance;
    // A gift counts only from a friend the logged-in player knows.
    if (!self || !self->isLoggedIn())
        return;
    const auto sender = self->m_users.find(senderId);
    // m_users also contains the player, so the player's own id has to be ruled out separately.
    if (sender == self->m_users.end() || senderId == self->m_player.id)
        return;
    std::wstring text = self->m_giftText;
    replaceFirst(text, L"%s", Engine::fromUtf8(sender->second.name));
    replaceFirst(text, L"%d", std::to_wstring(amount));
    sTournamentNotification note;
    note.type = sTournamentNotification::TYPE_GIFT;
    note.text = text;
    self->queue(note);
    creditStars(amount);
}
