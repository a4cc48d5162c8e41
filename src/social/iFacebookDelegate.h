#pragma once

#include "sFacebookGroup.h"
#include "sFacebookUser.h"

#include <string>
#include <vector>

// Where every answer of the social component arrives. Each answer starts
// with the error flag (0 success, 1 failure; on failure the other arguments
// are still passed, empty) and ends with the user data the request carried,
// where it carries one. An answer may arrive before its request returns.
class iFacebookDelegate {
public:
    virtual ~iFacebookDelegate() = default;

    virtual void onLogin(int error, int state, void* userData) = 0;
    virtual void onLogout(int error, int state, void* userData) = 0;
    virtual void onGetUserInfo(int error, sFacebookUser& user, void* userData) = 0;
    virtual void onGetUserFriends(int error, std::vector<sFacebookUser>& friends, void* userData) = 0;
    virtual void onGetGroupInfo(int, sFacebookGroup&, void*) {}
    virtual void onIsUserLikedGroup(int, int, void*) {}
    virtual void onPostFeed(int, int, void*) {}
    // Echoes the request's data and addressee.
    virtual void onSendRequest(int, const std::string&, const std::string&, void*) {}
    virtual void onSendGift(int, const std::string&, const std::string&, int) {}
    // The request without user data: echoes the addressee and the data.
    virtual void onSendRequest(int, const std::string&, const std::string&) {}
    virtual void onGetUserScore(int, int*, void*) {}
    virtual void onSetUserScore(int error, void* userData) = 0;
    // The score of the current user set.
    virtual void onSetOwnScore(int, void*) {}
    // True when the request was handled.
    virtual bool onRequestReceived(int, const std::string&, const std::string&, void*) { return false; }
};
