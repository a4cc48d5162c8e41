/*
 * Share links are assembled from the stored configuration and tweet defaults, percent-encoded, and
 * handed to openLink, which checks scheme and length before the opener sees them. One state object
 * holds the configuration, the opener, the page's open-once state and the log-in flag between
 * calls. Tweet defaults start empty, so initTwitterDefaults or setTwitterDefaults must run before
 * the tweets pick up a default hashtag or link.
 */
#include "socialLinks.h"

#include "urlText.h"

#include "log.h"
#include "platformHelpers.h"

namespace {

constexpr const char* kGameTitle = "Quill March";
constexpr const char* kFeedDescription = "I play Quill March!";
constexpr int kFirstPageCounter = 100000;
constexpr int kTwitterNumber = 100500;

struct sLinksState {
    int pageState = 1;
    int pageCounter = kFirstPageCounter;
    int twitterLoggedIn = 1;
    std::string tweetLink;
    std::string tweetHashtag;
    sSocialConfig config;
    tSocialUrlOpener opener = nullptr;
};

sLinksState& state()
{
    static sLinksState links;
    return links;
}

bool isWebAddress(const std::string& url)
{
    auto startsWith = [&url](const char* scheme) {
        const std::string prefix(scheme);
        if (url.size() <= prefix.size())
            return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            const char c = url[i] >= 'A' && url[i] <= 'Z' ? char(url[i] - 'A' + 'a') : url[i];
            if (c != prefix[i])
                return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// A configuration value a link needs; empty ones are reported.
bool configured(const std::string& value, const char* what, const char* link)
{
    if (!value.empty())
        return true;
    Engine::log("(WW) %s: no %s is configured, nothing opens", link, what);
    return false;
}

// The host without the slashes that end it, so paths join with one.
std::string hostOf(const std::string& host)
{
    std::string out = host;
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    return out;
}

// Every link passes through here, so the scheme and length rules hold for a replaced opener as
// well. A link of exactly 1023 characters still opens.
bool openLink(const std::string& url, const char* link)
{
    if (!isWebAddress(url)) {
        Engine::log("(WW) %s: only http and https addresses open", link);
        return false;
    }
    if (url.size() > kMaxLinkLength) {
        Engine::log("(WW) %s: the link is longer than %zu characters", link, kMaxLinkLength);
        return false;
    }
    const tSocialUrlOpener opener = state().opener;
    return opener ? opener(url) : Engine::openUrl(url);
}

// The callback receives 1 even when nothing opened, and its own result then replaces `opened` in
// the answer; only a caller without a callback learns of a refusal.
int finish(bool opened, tShareCallback callback)
{
    return callback ? callback(1) : int(opened);
}

// `before` + the caller's text shortened to fit + `after`.
bool openWithText(const std::string& before, const char* text, const std::string& after, const char* link)
{
    const size_t fixed = before.size() + after.size();
    if (fixed > kMaxLinkLength) {
        Engine::log("(WW) %s: the link is longer than %zu characters", link, kMaxLinkLength);
        return false;
    }
    const std::string value = text ? percentEncodeFitting(text, kMaxLinkLength - fixed) : std::string();
    return openLink(before + value + after, link);
}

} // namespace

void setSocialUrlOpener(tSocialUrlOpener opener) { state().opener = opener; }

void setSocialConfig(const sSocialConfig& config) { state().config = config; }

const sSocialConfig& getSocialConfig() { return state().config; }

void resetSocialLinks() { state() = sLinksState(); }

int postToFacebook(const char*, tShareCallback callback) { return openFacebookFeedDialog(callback); }

int postDefaultToFacebook(tShareCallback callback) { return openFacebookFeedDialog(callback); }

int openFacebookFeedDialog(tShareCallback callback)
{
    const sSocialConfig& config = state().config;
    const char* link = "openFacebookFeedDialog";
    bool opened = false;
    // The chain stops at the first empty value, so a call logs one missing value at most. The
    // picture is not required: an empty one goes in as a bare "picture=".
    if (configured(config.feedHost, "feed host", link) && configured(config.applicationId, "application id", link) &&
        configured(config.feedLink, "feed link", link) && configured(config.redirectPage, "redirect page", link)) {
        const std::string url = hostOf(config.feedHost) + "/dialog/feed?app_id=" + percentEncode(config.applicationId) +
                                "&link=" + percentEncode(config.feedLink) + "&picture=" +
                                percentEncode(config.feedPicture) + "&name=" + percentEncode(kGameTitle) +
                                "&caption=" + percentEncode(kGameTitle) + "&description=" +
                                percentEncode(kFeedDescription) + "&redirect_uri=" + percentEncode(config.redirectPage);
        opened = openLink(url, link);
    }
    return finish(opened, callback);
}

void openFacebookPage(tPageCallback callback)
{
    sLinksState& links = state();
    if (links.pageState == 2)
        return;
    if (!configured(links.config.page, "page address", "openFacebookPage") ||
        !openLink(links.config.page, "openFacebookPage"))
        return;
    // Reached only once the opener reports success, so a failed try leaves state 1 and can be
    // repeated. Both values change before the callback runs: a callback that calls
    // openFacebookPage again finds state 2 and returns at once.
    ++links.pageCounter;
    links.pageState = 2;
    if (callback)
        callback();
}

int getFacebookPageState() { return state().pageState; }

int getFacebookPageCounter() { return state().pageCounter; }

void facebookLogin(tPageCallback callback)
{
    if (callback)
        callback();
}

void facebookLikePage(tPageCallback callback)
{
    if (callback)
        callback();
}

void facebookLogout() {}
void facebookRefresh() {}
void facebookShowLikeBox() {}
void facebookHideLikeBox() {}
void facebookPause() {}
void facebookResume() {}
void facebookShowBanner() {}
void facebookHideBanner() {}

int postToTwitter(const char* text, tShareCallback callback) { return openTweetIntent(text, callback); }

int postDefaultToTwitter(tShareCallback callback) { return openTweetIntent(nullptr, callback); }

int openTweetIntent(const char* text, tShareCallback callback)
{
    const sLinksState& links = state();
    const char* link = "openTweetIntent";
    bool opened = false;
    if (configured(links.config.tweetHost, "tweet host", link)) {
        // The hashtag's "#" goes in as "%23" so that it stays text.
        const std::string tail = "%23" + percentEncode(links.tweetHashtag) + "%20" + percentEncode(links.tweetLink);
        const std::string before = hostOf(links.config.tweetHost) + "/intent/tweet?text=";
        // A given text, even an empty one, is followed by a blank: "hi" becomes
        // "hi%20%23QuillMarch%20" with that hashtag and no link. A null text starts straight at
        // the "%23"; nothing is shortened there, so openLink refuses the tweet if hashtag and link
        // are too long.
        opened = text ? openWithText(before, text, "%20" + tail, link) : openLink(before + tail, link);
    }
    return finish(opened, callback);
}

int openTweetIntentWithHashtags(const char* text, const char* hashtags, const char* link, tShareCallback callback)
{
    const sLinksState& links = state();
    const char* name = "openTweetIntentWithHashtags";
    if (configured(links.config.tweetHost, "tweet host", name)) {
        // The tags go in twice, as the parameter and behind "#" in the text, so their encoded
        // length counts double against the room left for the player's text.
        const std::string tags = percentEncode(hashtags ? hashtags : links.tweetHashtag);
        const std::string after =
            "&hashtags=" + tags + "%20%23" + tags + "%20" + percentEncode(link ? link : links.tweetLink);
        openWithText(hostOf(links.config.tweetHost) + "/intent/tweet?text=", text ? text : "", after, name);
    }
    return callback ? callback(1) : 0;
}

void setTwitterDefaults(const char* link, const char* hashtag)
{
    // An empty string is not null: it clears the stored value.
    if (link)
        state().tweetLink = link;
    if (hashtag)
        state().tweetHashtag = hashtag;
}

// Copies the values, so a later setSocialConfig reaches the tweets only when this runs again. It
// also overwrites what setTwitterDefaults stored.
void initTwitterDefaults()
{
    sLinksState& links = state();
    links.tweetHashtag = links.config.defaultHashtag;
    links.tweetLink = links.config.defaultShortLink;
}

void twitterLogin(tPageCallback callback)
{
    if (callback)
        callback();
}

void twitterLogout(tPageCallback callback)
{
    if (callback)
        callback();
    // Dropped after the callback, which therefore still sees isTwitterLoggedIn answer 1. Only
    // resetSocialLinks raises it again; twitterLogin leaves it alone.
    state().twitterLoggedIn = 0;
}

int isTwitterLoggedIn() { return state().twitterLoggedIn; }

int getTwitterNumber() { return kTwitterNumber; }

void twitterRefresh() {}

void twitterCancel() {}
