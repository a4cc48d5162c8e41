#pragma once

#include "sFacebookGroup.h"
#include "sFacebookUser.h"

#include <memory>
#include <string>
#include <vector>

class cFacebookComponentImpl;
class iFacebookDelegate;

// The game's door to the social network. Created once with the game's
// delegate, it builds the offline implementation, makes it the current one
// and initialises it; the static operations forward each request to the
// current implementation, and every answer reaches the delegate.
//
// The static requests answer 0 when forwarded. Timers and handlers may call
// them while no component exists (before its creation, after its deletion):
// then the call logs "(WW)" and answers 1, and no answer will come, so a
// caller waiting for one can stop waiting.
class cFacebookComponent {
public:
    // Initialised, not logged in; the component owns the delegate.
    explicit cFacebookComponent(iFacebookDelegate* delegate);
    // The same with the current user's id set in place of loading.
    cFacebookComponent(const std::string& userId, iFacebookDelegate* delegate);
    virtual ~cFacebookComponent();

    cFacebookComponent(const cFacebookComponent&) = delete;
    cFacebookComponent& operator=(const cFacebookComponent&) = delete;

    // The same as the static sendGift.
    virtual int sendGiftTo(const std::string& toUserId, const std::string& message, const std::string& giftId,
                           const std::string& title, void* userData, int reserved);

    static int refreshInfo();
    static int login(void* userData, int reserved);
    static int logout(void* userData, int reserved);
    static int getUserInfo(const std::string& userId, void* userData, int reserved);
    static int getUserFriends(const std::string& userId, void* userData, int reserved);
    static int getUserGameFriends(const std::string& userId, void* userData, int reserved);
    static int getGroupInfo(const sFacebookGroup& group, void* userData, int reserved);
    static int isUserLikedGroup(const std::string& userId, const std::string& groupId, void* userData,
                                int reserved);
    static int doUserLikeGroup(const std::string& userId, const std::string& groupId, void* userData,
                               int reserved);
    static int postFeed(const std::string& userId, const std::string& message, const std::string& link,
                        const std::string& picture, void* userData, int reserved);
    static int sendRequest(const std::string& toUserId, const std::string& message, const std::string& data,
                           const std::string& title, void* userData, int reserved);
    static int sendGift(const std::string& toUserId, const std::string& message, const std::string& giftId,
                        const std::string& title, void* userData, int reserved);
    static int sendRequest(const std::string& toUserId, const std::string& message, const std::string& data,
                           int reserved);
    static int getUserScore(const std::string& userId, void* userData, int reserved);
    static int setUserScore(const std::string& userId, int score, void* userData, int reserved);
    static int setUserScore(int score, void* userData, int reserved);
    static int unusedOperation(int first, int second);

    // The current user's id; empty while no component exists.
    static const std::string& getUserId();
    static const std::string& getCurrentUserId() { return getUserId(); }
    static void setUserId(const std::string& id);
    // 0 none (also while no component exists), 1 initialised, 2 logged in.
    static int getState();

    // The record of a user: the local player's, one asked about before, or
    // a new empty one (type 3) kept from now on.
    sFacebookUser& getUser(const std::string& userId);
    const std::vector<sFacebookUser>& getKnownUsers() const { return m_friends; }

private:
    sFacebookUser m_user{sFacebookUser::TYPE_PLAYER};
    std::vector<sFacebookUser> m_friends;
    std::unique_ptr<cFacebookComponentImpl> m_impl;
};

// A new component over the delegate (which it takes over); null, and
// nothing created, for a null delegate.
std::unique_ptr<cFacebookComponent> createFacebookComponent(iFacebookDelegate* delegate);
