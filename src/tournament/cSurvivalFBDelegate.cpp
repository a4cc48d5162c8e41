/*
 * Forwards the social component's answers to cTournamentEventManager and keeps no state. The
 * handlers differ in how they treat errors: login and user info pass on regardless, friends and
 * gifts need error 0, and a received request is refused with false.
 */
#include "cSurvivalFBDelegate.h"

#include "cTournamentEventManager.h"

void cSurvivalFBDelegate::onLogin(int, int, void* userData)
{
    // Used whatever the error: a failed login hands on an empty user whose
    // friend request fails and ends the chain.
    cTournamentEventManager::onSocialLogin(userData);
}

void cSurvivalFBDelegate::onGetUserInfo(int, sFacebookUser& user, void* userData)
{
    cTournamentEventManager::onSocialUserInfo(user, userData);
}

void cSurvivalFBDelegate::onGetUserFriends(int error, std::vector<sFacebookUser>& friends, void* userData)
{
    if (error == 0)
        cTournamentEventManager::getUserFriendsCallback(friends, userData);
}

void cSurvivalFBDelegate::onSendGift(int error, const std::string&, const std::string&, int)
{
    if (error == 0)
        if (cTournamentEventManager* manager = cTournamentEventManager::getInstance())
            manager->markGiftSentToday();
}

// True is returned only after the gift reached the manager. The data string is turned into a value
// by giftValue before the sender is credited.
bool cSurvivalFBDelegate::onRequestReceived(int error, const std::string& senderId, const std::string& data, void*)
{
    cTournamentEventManager* manager = cTournamentEventManager::getInstance();
    if (error != 0 || !manager)
        return false;
    cTournamentEventManager::onGiftReceived(senderId, manager->giftValue(data));
    return true;
}
