#pragma once

#include "cFacebookComponentImpl.h"
#include "sFacebookUser.h"

#include <memory>
#include <vector>

// The social network offline: the local player and the friends come from
// the data file "facebook_users.xml", else from a built-in list of 17
// friends, and every request is answered at once, from inside the request.
//
// The file: the root's attribute "me" names the root's child that lists the
// users; each child of that list is one user ("id", "name", "email",
// "avatar"); the one tagged "me" is the local player, every other one a
// friend, in the order the document keeps them (by tag, then as written).
// A file without friends still gets the built-in ones.
//
// The users are kept for the whole run, shared by every instance; the file
// is read again at each construction and at each user request while logged
// in, so an edited file shows at the next request.
class cFacebookComponentImpl_Dummy : public cFacebookComponentImpl {
public:
    explicit cFacebookComponentImpl_Dummy(iFacebookDelegate* delegate);
    ~cFacebookComponentImpl_Dummy() override;

    void refreshInfo() override;
    void load() override;
    void init() override;
    void login(void* userData, int reserved) override;
    // Answers with user data 0, whatever was passed.
    void logout(void* userData, int reserved) override;
    // "me" and "1" name the local player.
    void getUserInfo(const std::string& userId, void* userData, int reserved) override;
    void getUserFriends(const std::string& userId, void* userData, int reserved) override;
    // Every fourth friend, from the first.
    void getUserGameFriends(const std::string& userId, void* userData, int reserved) override;
    void getGroupInfo(const sFacebookGroup& group, void* userData, int reserved) override;
    void isUserLikedGroup(const std::string& userId, const std::string& groupId, void* userData,
                          int reserved) override;
    void doUserLikeGroup(const std::string& userId, const std::string& groupId, void* userData,
                         int reserved) override;
    void postFeed(const std::string& userId, const std::string& message, const std::string& link,
                  const std::string& picture, void* userData, int reserved) override;
    void sendRequest(const std::string& toUserId, const std::string& message, const std::string& data,
                     const std::string& title, void* userData, int reserved) override;
    void sendGift(const std::string& toUserId, const std::string& message, const std::string& giftId,
                  const std::string& title, void* userData, int reserved) override;
    void sendRequest(const std::string& toUserId, const std::string& message, const std::string& data,
                     int reserved) override;
    void getUserScore(const std::string& userId, void* userData, int reserved) override;
    void setUserScore(const std::string& userId, int score, void* userData, int reserved) override;
    void setUserScore(int score, void* userData, int reserved) override;
    void unusedOperation(int first, int second) override;

    // Empties the friends and reads them (and the local player) again.
    static void loadUsers();
    // The friend at `index`; an empty record outside the list.
    static sFacebookUser getFriend(size_t index);
    static const sFacebookUser& getLocalUser();
    // Back to the built-in local player and no friends, as at start-up.
    static void resetUsers();
};

std::unique_ptr<cFacebookComponentImpl> createFacebookComponentImpl_Dummy(iFacebookDelegate* delegate);
