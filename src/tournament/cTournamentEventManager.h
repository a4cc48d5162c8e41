#pragma once

#include "sTournamentNotification.h"

#include "social/sFacebookUser.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The friends tournament's controller: asks the score server which period
// runs, resends the player's unsent best score, keeps the ranking of the
// player and the friends, tells of places won and lost, closes a finished
// period with prize stars, and stamps the days of play and gifts. Its social
// side (login chain, friends, gifts) is fed by cSurvivalFBDelegate.
//
// Needs cServerScore to exist for its whole life, and the game state for
// anything it stores.
class cTournamentEventManager {
public:
    using tRanking = std::vector<std::pair<std::string, int>>;
    // Where notifications go: the notification queue once there is one.
    using tNotificationSink = std::function<void(const sTournamentNotification&)>;
    // Unix seconds of the game's clock.
    using tClock = std::function<int64_t()>;

    static constexpr float kPollInterval = 15.0f;
    static constexpr float kRequestTimeout = 180.0f;
    static constexpr float kResendInterval = 60.0f;
    static constexpr int kTableRows = 20;

    // Reads "game/tournamenteventmanager.xml" and "common/messages.xml".
    cTournamentEventManager();
    virtual ~cTournamentEventManager();

    cTournamentEventManager(const cTournamentEventManager&) = delete;
    cTournamentEventManager& operator=(const cTournamentEventManager&) = delete;

    static cTournamentEventManager* getInstance() { return s_instance; }

    void setNotificationSink(tNotificationSink sink) { m_sink = std::move(sink); }
    void setClock(tClock clock) { m_clock = std::move(clock); }

    // Configuration values a test or the loader sets.
    void setPrizes(int first, int second, int third) { m_prizes = {first, second, third}; }
    void setStarsPerFriend(int stars) { m_starsPerFriend = stars; }
    void setGiftAmount(int stars) { m_giftAmount = stars; }
    void setTexts(std::wstring friendsText, std::wstring giftText)
    {
        m_friendsText = std::move(friendsText);
        m_giftText = std::move(giftText);
    }
    void setWorldNumber(int worldNumber) { m_worldNumber = worldNumber; }

    void update(float dt);
    void submitScore(int score);
    void requestTournamentId(int cookie, bool force);
    void checkChangePlaces();
    int updatePlaces(const tRanking& ranking);
    void getFriendsTable(std::vector<sTournamentRow>& rows, std::string& playerId) const;
    void getRanking(tRanking& ranking, int& playerIndex, std::string& playerId) const;
    void getFriendAvatarUrl(std::string& out, const std::string& userId);
    int getMapScheme() const;
    // -1, with an error logged, when no world has the tournament's number:
    // the survival screen then stays closed.
    int getWorldIndex() const;
    float getSecondsToFinish() const { return m_secondsToFinish; }
    std::wstring getWorldTitle() const { return m_worldTitle; }
    bool isLoggedIn() const;
    int getPlayState() const;
    bool isGiftSentToday() const;
    void markPlayedToday() { stampDay(0); }
    void markGiftSentToday() { stampDay(1); }
    void stampDay(int kind);
    // Sends the day's gift to every friend through the social network.
    void sendGift();
    void notifyNetworkUnavailable();
    void setPollTimer(float seconds) { m_pollTimer = seconds; }

    // Days since 1970-01-01 UTC of a Unix time: one stamp per day, never
    // the same for two days.
    static uint32_t dayStamp(int64_t unixSeconds);
    uint32_t today() const;

    // Pairs in id order, sorted by score, higher first, ties kept in id order.
    static tRanking rank(const std::map<std::string, int>& scores);
    // The position of id in the ranking, or its size when absent.
    static int indexOf(const tRanking& ranking, const std::string& id);

    // ---- The social side, reached from the delegate.
    static void onSocialLogin(void* userData);
    static void onSocialUserInfo(const sFacebookUser& user, void* userData);
    static void getUserFriendsCallback(const std::vector<sFacebookUser>& friends, void* userData);
    static void onGiftReceived(const std::string& senderId, int amount);
    // The stars a gift's data is worth: digits then "S", above 0 and at most
    // the configured gift amount; anything else is worth 0.
    int giftValue(const std::string& data) const;
    void requestUsersScore(int shift);

    // ---- The score server's answers.
    void onUsersScoreReceived(bool ok, const std::vector<std::pair<std::string, int>>& scores, intptr_t cookie,
                              int extra);
    void onTournamentIdRecieved(bool ok, const std::pair<int, float>& tournament, intptr_t cookie, int extra);
    void onScoreUpdated(bool ok, intptr_t cookie, int extra);

    int getCurrentPlace() const { return m_current_place; }
    int getLastPlace() const { return m_last_place; }
    int getTourNumber() const { return m_tour_number; }
    bool isOver() const { return m_over; }
    const sFacebookUser& getPlayer() const { return m_player; }
    std::map<std::string, int>& scores() { return m_scores; }
    std::map<std::string, sFacebookUser>& users() { return m_users; }
    void setPlayer(const sFacebookUser& player) { m_player = player; }

private:
    void readConfig();
    void queue(const sTournamentNotification& notification);
    void requestClosedScores();
    void closePeriod(const std::vector<std::pair<std::string, int>>& scores);

    static inline cTournamentEventManager* s_instance = nullptr;

    int m_pendingCookie = -1;
    float m_pollTimer = 0.0f;
    float m_secondsToFinish = 0.0f;
    float m_requestTimeout = kRequestTimeout;
    float m_resendTimer = 0.0f;
    int m_current_place = -1;
    int m_last_place = -1;
    sFacebookUser m_player;
    std::map<std::string, int> m_scores;
    std::map<std::string, sFacebookUser> m_users;
    std::vector<sFacebookUser> m_friendList;
    int m_tour_number = -1;
    int m_friendsCount = 0;
    bool m_over = false;
    uint32_t m_lastPlayedDay = 0;
    uint32_t m_lastGiftDay = 0;
    int m_worldNumber = 0;
    std::array<int, 3> m_prizes{};
    int m_starsPerFriend = 0;
    int m_giftAmount = 0;
    std::wstring m_friendsText, m_giftMessage, m_giftText, m_worldTitle, m_networkText;
    tNotificationSink m_sink;
    tClock m_clock;
};
