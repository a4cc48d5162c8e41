#pragma once

#include <string>

// The addresses and names the social links are built from, all in one
// place. A value a link needs that is empty keeps that link from opening
// (with a warning in the log): the game has no application registered with
// the social network, so its feed dialog stays shut until one is entered
// here.
struct sSocialConfig {
    // The game's page on the social network.
    std::string page = "https://www.facebook.com/QuillMarch";
    // The social network's web host, whose "/dialog/feed" is the feed dialog.
    std::string feedHost = "https://www.facebook.com";
    std::string applicationId;
    // What the feed dialog shares, the picture it shows, where it returns.
    std::string feedLink = "https://www.facebook.com/QuillMarch";
    std::string feedPicture;
    std::string redirectPage = "https://www.facebook.com/QuillMarch";
    // The short-message service's host, whose "/intent/tweet" is the tweet form.
    std::string tweetHost = "https://twitter.com";
    // What a tweet carries after the player's text, once set at start-up.
    std::string defaultHashtag = "QuillMarch";
    std::string defaultShortLink;
};
