// The share links: what reaches the opener for hostile texts and
// configurations, the page opened once, and the callbacks.
#include "social/socialLinks.h"

#include "log.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The opener and the callbacks are plain functions that cannot capture the fixture, so what they
// record lives at file scope and SetUp clears it before each test.
std::vector<std::string> s_opened;
bool s_openerStarts = true;

bool recordUrl(const std::string& url)
{
    // The link is recorded before the result is given, so a launch that is made to fail still
    // counts as an attempt in s_opened.
    s_opened.push_back(url);
    return s_openerStarts;
}

std::vector<int> s_calls;
// The 7 differs from the 0 and 1 that the shares answer on their own, so a test can tell whose
// answer it received.
int recordShare(int result)
{
    s_calls.push_back(result);
    return 7; // the share answers what its callback answers
}
int s_pageCalls = 0;
void recordPage() { ++s_pageCalls; }

int hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Lower-case digits end up here too, so an escape such as "%c3" fails the check in query().
    return -1;
}

// The query of a link as key and decoded value; fails on anything a browser
// would not read back as it was meant: a blank, a raw "#", a "%" without two
// upper-case hex digits.
std::map<std::string, std::string> query(const std::string& url)
{
    std::map<std::string, std::string> out;
    const size_t start = url.find('?');
    EXPECT_NE(start, std::string::npos) << url;
    if (start == std::string::npos)
        return out;
    EXPECT_EQ(url.find_first_of(" #\"'<>\\^`{|}"), std::string::npos) << url;
    size_t at = start + 1;
    // The bound includes the size itself so that a trailing "&" is noticed: "a=1&" gives a second
    // pair with an empty key, which spoils any comparison of the whole map.
    while (at <= url.size()) {
        size_t end = url.find('&', at);
        if (end == std::string::npos)
            end = url.size();
        const std::string pair = url.substr(at, end - at);
        const size_t equals = pair.find('=');
        std::string value;
        // Without an "=" the position is npos and adding one wraps to 0, so a lone "abc" becomes
        // both key and value.
        for (size_t i = equals + 1; i < pair.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(pair[i]);
            EXPECT_LT(c, 0x80) << url;
            if (c == '%') {
                EXPECT_TRUE(i + 2 < pair.size() && hex(pair[i + 1]) >= 0 && hex(pair[i + 2]) >= 0) << url;
                // Stops at an escape cut short, so that the two digits are not read past the end
                // of the pair.
                if (i + 2 >= pair.size())
                    break;
                // "%23" gives 2 * 16 + 3 = 35, the "#". The step below skips the two digits, and
                // the loop itself moves past the "%".
                value += char(hex(pair[i + 1]) * 16 + hex(pair[i + 2]));
                i += 2;
            } else {
                // A "+" is kept as it is and not read as a blank, so a link that wrote blanks as
                // "+" would fail the comparison with the original text.
                value += char(c);
            }
        }
        // A repeated key overwrites the earlier one, so the size of the map counts distinct keys.
        out[pair.substr(0, equals)] = value;
        at = end + 1;
    }
    return out;
}

// Whether `text` is whole UTF-8: no sequence cut short.
bool wholeUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: C3 means two bytes, E2 three and F0 four. Anything else
        // from 80 up also counts as four, which is enough to find a cut in text that was whole
        // before, but does not make this a full validator.
        const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Fills in each value the links need, so that a test can spoil one at a time. The feed host ends
// in a slash and the tweet host does not, and the tests expect a single slash before the path for
// both.
sSocialConfig fullConfig()
{
    sSocialConfig config;
    config.page = "https://social.example/quillmarch";
    config.feedHost = "https://social.example/";
    config.applicationId = "4242";
    // Carries its own "?", "&" and "=", which have to be encoded or they would break up the query
    // of the feed link.
    config.feedLink = "https://quillmarch.example/play?from=feed&x=1";
    config.feedPicture = "https://quillmarch.example/card.png";
    config.redirectPage = "https://quillmarch.example/thanks";
    config.tweetHost = "https://short.example";
    config.defaultHashtag = "QuillMarch";
    config.defaultShortLink = "https://qm.example/s";
    return config;
}

class SocialLinks : public testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first because it clears what the links remember, such as the page having
        // been opened; opener and configuration are set after it.
        resetSocialLinks();
        setSocialUrlOpener(&recordUrl);
        setSocialConfig(fullConfig());
        s_opened.clear();
        s_calls.clear();
        s_pageCalls = 0;
        s_openerStarts = true;
        m_previousSink = Engine::setLogSink([this](std::string_view, std::string_view line) {
            m_log.emplace_back(line);
        });
    }
    void TearDown() override
    {
        Engine::setLogSink(m_previousSink);
        resetSocialLinks();
    }
    bool warned() const
    {
        // Searching backwards from position 0 can match only at the start of the line, so a "(WW)
        // " further along does not count.
        for (const std::string& line : m_log)
            if (line.rfind("(WW) ", 0) == 0)
                return true;
        return false;
    }
    std::vector<std::string> m_log;
    Engine::LogSink m_previousSink;
};

// Mixes characters with a meaning in links, quotes, control characters and UTF-8 sequences of two,
// three and four bytes. The "l" and "m" after the escapes are not hex digits; a letter from a to f
// there would be taken into the escape.
const std::string kHostile = "a b\"c'd&e=f#g%h+i/j?k\xC3\xA9l\xE2\x82\xAC\xF0\x9F\x90\xA6m\t\n";

TEST_F(SocialLinks, TweetsCarryTheTextWhole)
{
    initTwitterDefaults();
    struct sCase {
        const char* text; // null: the default tweet
        std::string expected;
    };
    // An empty text is not the same as null: it keeps the blank that separates text and hashtag,
    // while null gives the default tweet without it.
    const sCase cases[] = {
        {"abc", "abc #QuillMarch https://qm.example/s"},
        {kHostile.c_str(), kHostile + " #QuillMarch https://qm.example/s"},
        {"", " #QuillMarch https://qm.example/s"},
        {nullptr, "#QuillMarch https://qm.example/s"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        s_opened.clear();
        EXPECT_EQ(postToTwitter(c.text, nullptr), 1);
        ASSERT_EQ(s_opened.size(), 1u);
        EXPECT_EQ(s_opened[0].rfind("https://short.example/intent/tweet?text=", 0), 0u) << s_opened[0];
        const auto values = query(s_opened[0]);
        EXPECT_EQ(values.size(), 1u);
        EXPECT_EQ(values.at("text"), c.expected);
        // The "#" of the hashtag goes in as "%23" literally.
        EXPECT_NE(s_opened[0].find("%23QuillMarch"), std::string::npos);
    }
}

TEST_F(SocialLinks, EmptyDefaultsLeaveTheirPlacesEmpty)
{
    EXPECT_EQ(openTweetIntent("abc", nullptr), 1);
    ASSERT_EQ(s_opened.size(), 1u);
    // Without initTwitterDefaults() the hashtag and the short link are empty although the
    // configuration has both, which leaves the text, " #" and a blank.
    EXPECT_EQ(query(s_opened[0]).at("text"), "abc # ");
}

TEST_F(SocialLinks, LongTextsAreShortenedAtACharacterToFit)
{
    initTwitterDefaults();
    // 5000 characters of one, two, three and four bytes, and of bytes that
    // are no UTF-8 at all, each in two alignments against the limit.
    const std::vector<std::string> units = {"a", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x90\xA6", "\xFF"};
    for (const std::string& unit : units) {
        // One extra byte in front shifts where the limit falls inside a multi-byte character, so a
        // cut that happens to fit one alignment is caught in the other.
        for (const std::string& lead : {std::string(), std::string("x")}) {
            SCOPED_TRACE(testing::Message() << "unit bytes " << unit.size() << ", lead " << lead.size());
            std::string text = lead;
            for (int i = 0; i < 5000; ++i)
                text += unit;
            for (int which = 0; which < 2; ++which) {
                s_opened.clear();
                if (which == 0)
                    postToTwitter(text.c_str(), nullptr);
                else
                    openTweetIntentWithHashtags(text.c_str(), "Tag", nullptr, nullptr);
                ASSERT_EQ(s_opened.size(), 1u);
                const std::string& url = s_opened[0];
                EXPECT_LE(url.size(), kMaxLinkLength);
                std::string sent = query(url).at("text");
                if (which == 0) {
                    const std::string tail = " #QuillMarch https://qm.example/s";
                    // Stops the test before the subtractions below could wrap around on a text
                    // shorter than the tail.
                    ASSERT_GE(sent.size(), tail.size());
                    EXPECT_EQ(sent.substr(sent.size() - tail.size()), tail);
                    sent.resize(sent.size() - tail.size());
                } else {
                    // The tag comes from the argument and the link from the defaults, and
                    // shortening the text must leave both intact.
                    EXPECT_EQ(query(url).at("hashtags"), "Tag #Tag https://qm.example/s");
                }
                // A start of the text, as long as fits, cut between characters.
                EXPECT_EQ(text.compare(0, sent.size(), sent), 0);
                // Guards against a cut that throws away nearly everything, since an empty string
                // would also pass as a start of the text.
                EXPECT_GT(sent.size(), 200u);
                // A run of FF bytes has no character boundaries, so for that unit just the length
                // and the matching start are checked.
                if (unit != "\xFF") {
                    EXPECT_TRUE(wholeUtf8(sent));
                }
                // An encoded byte takes at most three characters, so one more unit must not have
                // fitted. For the four-byte unit that is 12 characters, which leaves at most 11
                // unused below the limit.
                EXPECT_GT(url.size() + 3 * unit.size(), kMaxLinkLength);
            }
        }
    }
}

TEST_F(SocialLinks, TheFeedDialogEncodesEveryValue)
{
    sSocialConfig config = fullConfig();
    config.applicationId = "id with blanks&more";
    setSocialConfig(config);
    EXPECT_EQ(postToFacebook(kHostile.c_str(), nullptr), 1);
    EXPECT_EQ(postDefaultToFacebook(nullptr), 1);
    ASSERT_EQ(s_opened.size(), 2u);
    // The text given to postToFacebook does not reach the dialog: both links are the same, and the
    // description is the fixed sentence below.
    EXPECT_EQ(s_opened[0], s_opened[1]);
    EXPECT_EQ(s_opened[0].rfind("https://social.example/dialog/feed?app_id=", 0), 0u) << s_opened[0];
    const std::map<std::string, std::string> expected = {
        {"app_id", "id with blanks&more"},
        {"link", "https://quillmarch.example/play?from=feed&x=1"},
        {"picture", "https://quillmarch.example/card.png"},
        {"name", "Quill March"},
        {"caption", "Quill March"},
        {"description", "I play Quill March!"},
        {"redirect_uri", "https://quillmarch.example/thanks"},
    };
    // Compares the whole map, so an extra or missing key fails as well as a wrong value.
    EXPECT_EQ(query(s_opened[0]), expected);
}

TEST_F(SocialLinks, OnlyWebAddressesReachTheOpener)
{
    // Each configuration value a link needs, emptied or made another scheme:
    // nothing opens and a warning says so; the share still calls back.
    struct sCase {
        const char* what;
        void (*spoil)(sSocialConfig&);
        // A spoilt tweet host stops both tweets and leaves 2 links; a spoilt feed or page value
        // stops one and leaves 3.
        size_t opened; // of the four links: both tweets, the feed, the page
    };
    const sCase cases[] = {
        {"no tweet host", [](sSocialConfig& c) { c.tweetHost.clear(); }, 2},
        {"file tweet host", [](sSocialConfig& c) { c.tweetHost = "file:///etc/passwd"; }, 2},
        {"script tweet host", [](sSocialConfig& c) { c.tweetHost = "javascript:alert(1)//"; }, 2},
        {"no feed host", [](sSocialConfig& c) { c.feedHost.clear(); }, 3},
        {"shell feed host", [](sSocialConfig& c) { c.feedHost = "$(touch x)"; }, 3},
        {"no application", [](sSocialConfig& c) { c.applicationId.clear(); }, 3},
        {"no feed link", [](sSocialConfig& c) { c.feedLink.clear(); }, 3},
        {"no redirect", [](sSocialConfig& c) { c.redirectPage.clear(); }, 3},
        {"no page", [](sSocialConfig& c) { c.page.clear(); }, 3},
        {"mail page", [](sSocialConfig& c) { c.page = "mailto:someone@example.org"; }, 3},
        {"bare scheme page", [](sSocialConfig& c) { c.page = "https://"; }, 3},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed in each round because the page opens once and would otherwise be missing from the
        // second case on. Opener and configuration are then set again.
        resetSocialLinks();
        setSocialUrlOpener(&recordUrl);
        sSocialConfig config = fullConfig();
        c.spoil(config);
        setSocialConfig(config);
        s_opened.clear();
        s_calls.clear();
        m_log.clear();
        postToTwitter("hi", &recordShare);
        openTweetIntentWithHashtags("hi", nullptr, nullptr, &recordShare);
        postToFacebook("hi", &recordShare);
        openFacebookPage(&recordPage);
        for (const std::string& url : s_opened)
            EXPECT_TRUE(url.rfind("https://social.example/", 0) == 0 || url.rfind("https://short.example/", 0) == 0)
                << url;
        EXPECT_EQ(s_opened.size(), c.opened);
        EXPECT_TRUE(warned());
        // The three shares report 1 to their callbacks even where no link was opened, so the
        // callback does not tell whether the opener was reached.
        EXPECT_EQ(s_calls, (std::vector<int>{1, 1, 1}));
    }
    // The count runs over the whole loop: 11 cases less the 3 with a spoilt page give 8. Unlike
    // the shares, the page calls back only when it was opened.
    EXPECT_EQ(s_pageCalls, 8); // every case but the three spoilt pages
}

TEST_F(SocialLinks, EveryShareCallsBackWithOne)
{
    EXPECT_EQ(postToTwitter("a", &recordShare), 7);
    EXPECT_EQ(postDefaultToTwitter(&recordShare), 7);
    EXPECT_EQ(openTweetIntent("a", &recordShare), 7);
    EXPECT_EQ(openTweetIntentWithHashtags("a", "b", "c", &recordShare), 7);
    EXPECT_EQ(postToFacebook("a", &recordShare), 7);
    EXPECT_EQ(postDefaultToFacebook(&recordShare), 7);
    EXPECT_EQ(openFacebookFeedDialog(&recordShare), 7);
    EXPECT_EQ(s_calls, std::vector<int>(7, 1));
    EXPECT_EQ(s_opened.size(), 7u);

    // Without a callback: whether the opener started (0 from the form with
    // hashtags).
    s_openerStarts = false;
    EXPECT_EQ(postToTwitter("a", nullptr), 0);
    EXPECT_EQ(postToFacebook("a", nullptr), 0);
    // Set back to true first, so the 0 expected next cannot be blamed on a failed launch.
    s_openerStarts = true;
    EXPECT_EQ(openTweetIntentWithHashtags("a", nullptr, nullptr, nullptr), 0);
}

TEST_F(SocialLinks, ThePageOpensOnce)
{
    EXPECT_EQ(getFacebookPageState(), 1);
    EXPECT_EQ(getFacebookPageCounter(), 100000);

    // A launch that did not start leaves the page to be opened later.
    s_openerStarts = false;
    openFacebookPage(&recordPage);
    EXPECT_EQ(getFacebookPageState(), 1);
    EXPECT_EQ(s_pageCalls, 0);
    s_openerStarts = true;

    // Drops the failed attempt, which recordUrl stored too, so that the check below sees just the
    // two calls that follow.
    s_opened.clear();
    openFacebookPage(&recordPage);
    openFacebookPage(&recordPage);
    EXPECT_EQ(s_opened, std::vector<std::string>{"https://social.example/quillmarch"});
    EXPECT_EQ(s_pageCalls, 1);
    EXPECT_EQ(getFacebookPageState(), 2);
    // The counter went up by one over three calls: neither the failed launch nor the repeated call
    // after the successful one is counted.
    EXPECT_EQ(getFacebookPageCounter(), 100001);
}

TEST_F(SocialLinks, TheStubsHoldTheirValues)
{
    EXPECT_EQ(isTwitterLoggedIn(), 1);
    twitterLogin(&recordPage);
    EXPECT_EQ(isTwitterLoggedIn(), 1);
    twitterLogout(&recordPage);
    // A log-out without a callback must be accepted.
    twitterLogout(nullptr);
    EXPECT_EQ(isTwitterLoggedIn(), 0);
    facebookLogin(&recordPage);
    facebookLikePage(&recordPage);
    // The login, the first log-out, the Facebook login and the like each call back once; the
    // log-out given null adds nothing.
    EXPECT_EQ(s_pageCalls, 4);
    EXPECT_EQ(getTwitterNumber(), 100500);

    setTwitterDefaults("https://l.example", "Tag");
    // Nulls leave the earlier values in place, or the default tweet below would have lost its tag
    // and link. The link is the first argument here although it comes last in the tweet.
    setTwitterDefaults(nullptr, nullptr);
    postDefaultToTwitter(nullptr);
    ASSERT_EQ(s_opened.size(), 1u);
    EXPECT_EQ(query(s_opened[0]).at("text"), "#Tag https://l.example");
}

} // namespace
