/*
 * Declares the listener through which login, user, friends, gift and request answers reach the
 * tournament. It has no fields, and the logout and score answers are deliberately empty because
 * nothing here acts on them.
 */
#pragma once

#include "social/iFacebookDelegate.h"

// The social component's answers, passed to the friends tournament.
class cSurvivalFBDelegate : public iFacebookDelegate {
public:
    void onLogin(int error, int state, void* userData) override;
    void onLogout(int, int, void*) override {}
    void onGetUserInfo(int error, sFacebookUser& user, void* userData) override;
    void onGetUserFriends(int error, std::vector<sFacebookUser>& friends, void* userData) override;
    void onSendGift(int error, const std::string& toUserId, const std::string& giftId, int reserved) override;
    void onSetUserScore(int, void*) override {}
    bool onRequestReceived(int error, const std::string& senderId, const std::string& data, void* userData) override;
};
