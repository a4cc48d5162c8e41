// The menu's rules that need no screen: the frame-rate probe's levels, gift
// strings and server replies, player names.
#include "menu/menuText.h"
#include "menu/performanceProbe.h"
#include "menu/profileNames.h"
#include "menu/serverMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MenuRules, PerformanceLevelFromTheMeasuredFrames)
{
    // Four frames timed on a microsecond counter.
    struct Case {
        uint64_t start, end, frequency;
        bool measured;
        int level;
    } cases[] = {
        {1000, 1000 + 201006, 1000000, true, 0}, // 19.9 frames per second
        {1000, 1000 + 160643, 1000000, true, 1}, // 24.9
        {1000, 1000 + 160000, 1000000, true, 2}, // 25
        {0, 40000, 1000000, true, 2},            // 100
        {0, 4000000, 1000000, true, 0},          // 1, and far fewer than a whole frame per second
        {500, 500, 1000000, false, -7},          // no time passed: nothing measured, no division by zero
        {900, 500, 1000000, false, -7},          // a counter running backwards
        {0, 100, 0, false, -7},                  // a counter without frequency
    };
    for (const Case& c : cases) {
        int level = -7;
        EXPECT_EQ(measurePerformanceLevel(4, c.start, c.end, c.frequency, level), c.measured) << c.end - c.start;
        EXPECT_EQ(level, c.level) << c.end - c.start;
    }
    EXPECT_STREQ(getPerformanceLevelName(0), "PERFOMANCE_LOW");
    EXPECT_STREQ(getPerformanceLevelName(2), "PERFOMANCE_MAX");
    EXPECT_STREQ(getPerformanceLevelName(3), "PERFOMANCE_UNKNOWN!");
}

TEST(MenuRules, GiftStrings)
{
    EXPECT_EQ(countGiftStars("50S;10X;5S"), 55);
    const std::vector<sGiftToken> tokens = parseGiftTokens("50S;10X;5S");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].value, 10);
    EXPECT_EQ(tokens[1].kind, 'X');

    struct Case {
        const char* gifts;
        int stars;
    } cases[] = {
        {"", 0},
        {";;", 0},
        {"S", 0},            // no count
        {"7S;", 7},          // a trailing separator
        {"0S;-5S;3S", 3},    // counts of 0 or less give nothing
        {"abcS;4S", 4},      // no number
        {"1 2S;2S", 2},      // not one number
        {"99999999999S", 0}, // beyond an int
        {"2147483647S;2147483647S", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countGiftStars(c.gifts), c.stars) << c.gifts;
}

TEST(MenuRules, ServerReplies)
{
    auto body = [](const std::string& text) { return std::vector<char>(text.begin(), text.end()); };
    sServerMessages out;
    ASSERT_TRUE(parseServerMessages(body(R"({"messages":{"msg":"Hello","gift":"50S;5S"}})"), out));
    EXPECT_EQ(out.message, "Hello");
    EXPECT_EQ(out.gifts, "50S;5S");
    ASSERT_TRUE(parseServerMessages(body(R"({"messages":{"msg":"No gift","gift":12}})"), out));
    EXPECT_EQ(out.gifts, "");

    for (const char* refused : {"", "not json", R"({"errorCode":1,"messages":{"msg":"x"}})", R"({"other":1})",
                                R"({"messages":"msg"})", R"({"messages":{"gift":"5S"}})", R"({"messages":{"msg":7}})",
                                R"([1,2])"}) {
        sServerMessages kept{"before", "1S"};
        EXPECT_FALSE(parseServerMessages(body(refused), kept)) << refused;
    }
}

TEST(MenuRules, PlayerNames)
{
    EXPECT_TRUE(sameProfileName("Anna", "aNNA"));
    EXPECT_FALSE(sameProfileName("Anna", "Anna "));
    EXPECT_FALSE(sameProfileName("\xC3\x84nna", "\xC3\xA4nna")); // only ASCII letters fold

    struct Case {
        std::wstring name;
        bool acceptable;
    } cases[] = {
        {L"Anna", true},  {L" Anna", true},     {L"", false},        {L"Anna ", false},
        {L"An\tna", false}, {L"Anna\n", false}, {L"A\x7F", false},   {L"A\x85", false},
        {L"50% off", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isAcceptableProfileName(c.name), c.acceptable) << c.name.size();

    // A name goes into a text as it stands, whatever it holds.
    EXPECT_EQ(formatWithName(L"Delete %s now?", L"%s%d"), L"Delete %s%d now?");
    EXPECT_EQ(formatWithName(L"No slot", L"Anna"), L"No slot");
}
