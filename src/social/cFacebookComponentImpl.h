#pragma once

#include "sFacebookGroup.h"

#include <memory>
#include <string>

class iFacebookDelegate;

// What a social-network back end does. Every answer goes to the delegate
// given at construction, which the implementation owns. The user data is
// the caller's and comes back unchanged in the answer; reserved arguments
// are 0.
//
// State: 0 none, 1 initialised (init, logout), 2 logged in (login).
class cFacebookComponentImpl {
public:
    explicit cFacebookComponentImpl(iFacebookDelegate* delegate);
    virtual ~cFacebookComponentImpl();

    cFacebookComponentImpl(const cFacebookComponentImpl&) = delete;
    cFacebookComponentImpl& operator=(const cFacebookComponentImpl&) = delete;

    virtual void refreshInfo() = 0;
    virtual void load() = 0;
    virtual void init() = 0;
    virtual void login(void* userData, int reserved) = 0;
    virtual void logout(void* userData, int reserved) = 0;
    virtual void getUserInfo(const std::string& userId, void* userData, int reserved) = 0;
    virtual void getUserFriends(const std::string& userId, void* userData, int reserved) = 0;
    // The friends who play the game too.
    virtual void getUserGameFriends(const std::string& userId, void* userData, int reserved) = 0;
    virtual void getGroupInfo(const sFacebookGroup& group, void* userData, int reserved) = 0;
    virtual void isUserLikedGroup(const std::string& userId, const std::string& groupId, void* userData,
                                  int reserved) = 0;
    virtual void doUserLikeGroup(const std::string& userId, const std::string& groupId, void* userData,
                                 int reserved) = 0;
    virtual void postFeed(const std::string& userId, const std::string& message, const std::string& link,
                          const std::string& picture, void* userData, int reserved) = 0;
    virtual void sendRequest(const std::string& toUserId, const std::string& message, const std::string& data,
                             const std::string& title, void* userData, int reserved) = 0;
    virtual void sendGift(const std::string& toUserId, const std::string& message, const std::string& giftId,
                          const std::string& title, void* userData, int reserved) = 0;
    // A request that needs no answer of its own.
    virtual void sendRequest(const std::string& toUserId, const std::string& message, const std::string& data,
                             int reserved) = 0;
    virtual void getUserScore(const std::string& userId, void* userData, int reserved) = 0;
    virtual void setUserScore(const std::string& userId, int score, void* userData, int reserved) = 0;
    // The score of the current user.
    virtual void setUserScore(int score, void* userData, int reserved) = 0;
    virtual void unusedOperation(int first, int second) = 0;

    const std::string& getUserId() const { return m_userId; }
    void setUserId(const std::string& id) { m_userId = id; }
    int getState() const { return m_state; }

protected:
    iFacebookDelegate* delegate() const { return m_delegate.get(); }

    std::string m_userId;
    int m_state = 0;

private:
    std::unique_ptr<iFacebookDelegate> m_delegate;
};
