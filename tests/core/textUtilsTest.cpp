/*
 * Checks three families of conversion between bytes and wide strings, followed by XML escaping and
 * time formatting. The engine codec is lenient and works unit by unit, the strict converters
 * replace invalid input with U+FFFD, and the path converters keep unknown bytes so that they can
 * be restored. Test data is built from numbers, so that invalid sequences and zeros can be written
 * plainly.
 */
#include "textUtils.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
std::string bytes(std::initializer_list<unsigned char> b) { return std::string(b.begin(), b.end()); }
std::wstring units(std::initializer_list<unsigned> u)
{
    std::wstring s;
    for (unsigned x : u)
        s += wchar_t(x);
    return s;
}
} // namespace

// A leading byte order mark is skipped, a later one is kept as 0xFEFF. F0 9F 98 80 stands for
// 0x1F600, of which the low 16 bits 0xF600 remain. A lone 0x80 passes unchanged, a sequence cut
// off at the end is dropped, and zero bytes are kept because the length is passed in.
TEST(TextUtils, DecodeUtf8FollowsTheEngineCodec)
{
    struct Case {
        std::string in;
        std::wstring out;
    } cases[] = {
        {bytes({0xEF, 0xBB, 0xBF, 0x41}), L"A"},
        {bytes({0x41, 0xEF, 0xBB, 0xBF}), units({0x41, 0xFEFF})},
        {bytes({0xEF, 0xBB, 0xBF}), L""},
        {bytes({0xF0, 0x9F, 0x98, 0x80}), units({0xF600})},
        {bytes({0x80}), units({0x80})},
        {bytes({0x41, 0xE4, 0xB8}), L"A"},
        {bytes({0xC3, 0xA9, 0x00, 0x41}), units({0xE9, 0, 0x41})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeUtf8(c.in.data(), c.in.size()), c.out);
}

// Surrogates are not joined: 0xD83D and 0xDE00 become three bytes each. A zero unit produces no
// output.
TEST(TextUtils, EncodeUtf8OneUnitAtATime)
{
    struct Case {
        std::wstring in;
        std::string out;
    } cases[] = {
        {units({0xE9}), bytes({0xC3, 0xA9})},
        {units({0x20AC}), bytes({0xE2, 0x82, 0xAC})},
        {units({0xD83D, 0xDE00}), bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80})},
        {units({0}), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodeUtf8(c.in.data(), c.in.size()), c.out);
}

TEST(TextUtils, StrictConvertersRoundTripAndReplaceInvalidInput)
{
    const std::wstring text = units({0x41, 0xE9, 0x20AC, 0xD83D, 0xDE00});
    // Here the surrogate pair is joined into one four-byte sequence, and fromUtf8 splits it again.
    EXPECT_EQ(toUtf8(text), bytes({0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_EQ(fromUtf8(toUtf8(text)), text);
    // Conversion ends at a zero unit, so "b" is lost.
    EXPECT_EQ(toUtf8(units({0x61, 0, 0x62})), "a");
    EXPECT_EQ(toUtf8(units({0xD800, 0x41})), bytes({0xEF, 0xBF, 0xBD, 0x41}));

    // The number of replacements matters: C0 AF gives two, while the cut off E4 B8 and the encoded
    // surrogate ED A0 80 give one each.
    struct Case {
        std::string in;
        std::wstring out;
    } invalid[] = {
        {bytes({0x80}), units({0xFFFD})},
        {bytes({0x41, 0xE4, 0xB8}), units({0x41, 0xFFFD})},
        {bytes({0xC0, 0xAF}), units({0xFFFD, 0xFFFD})},
        {bytes({0xED, 0xA0, 0x80}), units({0xFFFD})},
        {bytes({0xFF, 0x41}), units({0xFFFD, 0x41})},
    };
    for (const auto& c : invalid)
        EXPECT_EQ(fromUtf8(c.in), c.out) << "input size " << c.in.size();
}

// A folder name from the environment may hold any bytes: the path converters
// must give back exactly the bytes they were given, while only the display
// (toUtf8) replaces what is not UTF-8.
TEST(TextUtils, PathBytesRoundTripWhateverTheyHold)
{
    // A byte that is not part of valid UTF-8 becomes 0xDC00 plus the byte, so E9 turns into
    // 0xDCE9. ED B3 A9 would decode to that same unit, so its three bytes are escaped one by one;
    // otherwise it would come back as the single byte E9.
    struct Case {
        std::string in;
        std::wstring units;
    } cases[] = {
        {"/home/anna/.local", L"/home/anna/.local"},
        {bytes({0x2F, 0xC3, 0xA9}), units({0x2F, 0xE9})},
        {bytes({0x2F, 0xE9, 0x2F}), units({0x2F, 0xDCE9, 0x2F})},
        {bytes({0xFF, 0xFE}), units({0xDCFF, 0xDCFE})},
        {bytes({0xE4, 0xB8, 0x41}), units({0xDCE4, 0xDCB8, 0x41})},
        {bytes({0xED, 0xB3, 0xA9}), units({0xDCED, 0xDCB3, 0xDCA9})},
        {bytes({0xC0, 0xAF, 0xF0, 0x9F, 0x98, 0x80}), units({0xDCC0, 0xDCAF, 0xD83D, 0xDE00})},
        {bytes({0xF0, 0x9F, 0x98}), units({0xDCF0, 0xDC9F, 0xDC98})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromPathBytes(c.in), c.units) << "input size " << c.in.size();
        EXPECT_EQ(toPathBytes(fromPathBytes(c.in)), c.in) << "input size " << c.in.size();
    }
    EXPECT_EQ(toUtf8(fromPathBytes(bytes({0x61, 0xE9}))), bytes({0x61, 0xEF, 0xBF, 0xBD})) << "shown replaced";
    EXPECT_EQ(toPathBytes(units({0xD800, 0x41})), bytes({0xEF, 0xBF, 0xBD, 0x41})) << "a lone high unit is no byte";
}

TEST(TextUtils, EscapingRunsAmpersandFirstAndUnescapesItLast)
{
    EXPECT_EQ(escapeXml(std::string("a&b<c")), "a&amp;b&lt;c");
    EXPECT_EQ(escapeXml(std::wstring(L"'\">")), L"&apos;&quot;&gt;");
    // Handling the ampersand first here would go on to turn "&lt;" into "<", one level too far.
    EXPECT_EQ(unescapeXml(std::string("&amp;lt;")), "&lt;");
    const std::string all = "&amp; <x a='1' b=\"2\"> &";
    EXPECT_EQ(unescapeXml(escapeXml(all)), all);
    std::wstring w = L"aaa";
    // The search continues behind the inserted text, otherwise the new letters would match again
    // without end.
    replaceAll(w, L"a", L"aa");
    EXPECT_EQ(w, L"aaaaaa");
    std::string s = "abc";
    // An empty pattern leaves the text unchanged.
    replaceAll(s, "", "x");
    EXPECT_EQ(s, "abc");
}

// Minutes run past 59 without an hour field, fractions are cut off and negative times show as
// zero.
TEST(TextUtils, FormatTime)
{
    EXPECT_EQ(formatTime(65u), L"01:05");
    EXPECT_EQ(formatTime(600u), L"10:00");
    EXPECT_EQ(formatTime(3600u), L"60:00");
    EXPECT_EQ(formatTime(59.9f), L"00:59");
    EXPECT_EQ(formatTime(-5.0f), L"00:00");
}
