#pragma once

#include "socialConfig.h"

#include <string>

// Sharing the game by opening a prepared page in the player's browser: the
// social network's feed dialog, the game's page there, and the short-message
// service's tweet form. Nothing logs in and nothing answers; a share builds
// its link, hands it to the opener and calls the caller's callback with 1.
//
// Every value goes into its link percent-encoded (UTF-8 bytes, unreserved
// characters kept). A link never exceeds the 1023 characters the opener
// takes: the caller's text is shortened at a character boundary to fit, and
// a link whose fixed parts do not fit is not opened. Only http and https
// links reach the opener; a link that needs an empty configuration value, or
// is refused, logs "(WW)" and opens nothing.
//
// A callback may be null. A share answers the callback's result, or without
// a callback whether the opener started.
using tShareCallback = int (*)(int result);
using tPageCallback = void (*)();

// The longest link the opener takes.
constexpr size_t kMaxLinkLength = 1023;

// The text is not used: the feed dialog shares the game.
int postToFacebook(const char* text, tShareCallback callback);
int postDefaultToFacebook(tShareCallback callback);
int openFacebookFeedDialog(tShareCallback callback);
// Opens the game's page the first time it opens (page state 1 -> 2, counter
// + 1, then the callback); afterwards, or when it does not open, nothing.
void openFacebookPage(tPageCallback callback);
// 1 until the page opened, then 2.
int getFacebookPageState();
// 100000, and one more once the page opened.
int getFacebookPageCounter();

// Stand-ins for the social network's log-in and like flow, which this
// platform does not have: the first two call back at once, the rest do
// nothing.
void facebookLogin(tPageCallback callback);
void facebookLikePage(tPageCallback callback);
void facebookLogout();
void facebookRefresh();
void facebookShowLikeBox();
void facebookHideLikeBox();
void facebookPause();
void facebookResume();
void facebookShowBanner();
void facebookHideBanner();

// The tweet form with the text, then "#" and the tweet hashtag, then the
// tweet link, blank-separated.
int postToTwitter(const char* text, tShareCallback callback);
int postDefaultToTwitter(tShareCallback callback);
// A null text tweets only the hashtag and the link.
int openTweetIntent(const char* text, tShareCallback callback);
// The text, and a "hashtags" value; a null hashtag or link takes the tweet
// hashtag or link. Answers the callback's result, or 0.
int openTweetIntentWithHashtags(const char* text, const char* hashtags, const char* link, tShareCallback callback);
// Null keeps the value as it is.
void setTwitterDefaults(const char* link, const char* hashtag);
// The configuration's hashtag and short link; run once at start-up.
void initTwitterDefaults();
void twitterLogin(tPageCallback callback);
// Calls back, then the flag drops to 0 for good.
void twitterLogout(tPageCallback callback);
int isTwitterLoggedIn();
int getTwitterNumber();
void twitterRefresh();
void twitterCancel();

// What opens the links (default Engine::openUrl); tests record instead.
// Answers whether a browser launch was started.
using tSocialUrlOpener = bool (*)(const std::string& url);
void setSocialUrlOpener(tSocialUrlOpener opener);
// The configuration in use (default: sSocialConfig as written).
void setSocialConfig(const sSocialConfig& config);
const sSocialConfig& getSocialConfig();
// Everything back as at start-up: states, counters, tweet defaults,
// configuration and opener.
void resetSocialLinks();
