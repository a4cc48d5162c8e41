/*
 * Runs tables of texts and expected results through the text-to-value converters. The number,
 * bool, vector and point tables go through checkTable, which converts the narrow and the wide form
 * of each text into an output preset to a keep value. A row that expects the keep value shows that
 * a text without a readable value leaves the output alone. Colours, rectangles, words and
 * non-ASCII digits are checked directly, and one test switches the process locale and puts it
 * back.
 */
#include "converters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>

using namespace Engine;

namespace {

// Every case runs through the narrow and the wide form.
std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The converter must be a generic lambda, since it is called with both std::string and
// std::wstring. Pick a keep value that no successful row expects, or a conversion that did nothing
// would pass as a success.
template <class T, class F>
void checkTable(F convert, T keep, const std::vector<std::pair<std::string, T>>& table)
{
    for (const auto& [text, expected] : table) {
        T narrow = keep;
        T wide = keep;
        convert(narrow, text);
        convert(wide, widen(text));
        EXPECT_EQ(narrow, expected) << "narrow \"" << text << "\"";
        EXPECT_EQ(wide, expected) << "wide \"" << text << "\"";
    }
}

} // namespace

// Reading skips leading white space, takes an optional sign and stops at the first character that
// is no digit, so "0x10" gives 0 and "1e3" gives 1. No digits at all, or a value outside 32 bits
// such as 2147483648, keeps -99.
TEST(Converters, Int)
{
    checkTable<int32_t>([](int32_t& o, const auto& t) { stringToInt(o, t); }, -99,
                        {{" 42 ", 42}, {"+7", 7}, {"-7", -7}, {"0x10", 0}, {"1e3", 1}, {"12abc", 12}, {"3.9", 3},
                         {"", -99}, {"   ", -99}, {"word", -99}, {"-", -99}, {"2147483647", 2147483647},
                         {"-2147483648", -2147483647 - 1}, {"2147483648", -99}, {"\t\n5", 5}});
    checkTable<int32_t>([](int32_t& o, const auto& t) { stringToLong(o, t); }, -99,
                        {{"123", 123}, {"2147483648", -99}});
}

// A negative text wraps modulo the type's range: "-2" as 16 bits is 65536 - 2 = 65534. A positive
// value past the top does not wrap but keeps the old one, so "65536" leaves 9.
TEST(Converters, UnsignedTypesWrapNegatives)
{
    checkTable<uint16_t>([](uint16_t& o, const auto& t) { stringToUShort(o, t); }, 9,
                         {{"65535", 65535}, {"65536", 9}, {"-2", 65534}, {"-1", 65535}, {"70000", 9}, {"x", 9}});
    checkTable<uint32_t>([](uint32_t& o, const auto& t) { stringToUInt(o, t); }, 9,
                         {{"4294967295", 4294967295u}, {"4294967296", 9}, {"-1", 4294967295u}, {"17", 17}});
    checkTable<int64_t>([](int64_t& o, const auto& t) { stringToLongLong(o, t); }, 9,
                        {{"-9223372036854775808", INT64_MIN}, {"9223372036854775808", 9}, {"123456789012", 123456789012}});
}

// The prefix counts only in lower case and at the very first character. "0X1F" and " 0x1F" are
// therefore read as decimal and stop after the 0, while "0x" without digits keeps 9.
TEST(Converters, ULongReadsLowerCaseHexPrefix)
{
    checkTable<uint32_t>([](uint32_t& o, const auto& t) { stringToULong(o, t); }, 9,
                         {{"0xffffffff", 4294967295u}, {"0x100000000", 9}, {"4294967295", 4294967295u}, {"0x", 9},
                          {"0x1F", 31}, {"0X1F", 0}, {" 0x1F", 0}, {"0xzz", 9}, {"", 9}, {"12", 12}});
}

// An incomplete exponent is dropped and the number before it kept, so "1e+" gives 1. Overflow,
// "inf" and "nan" count as unreadable, and a comma ends the number, so "1,5" gives 1.
TEST(Converters, FloatAndDouble)
{
    checkTable<float>([](float& o, const auto& t) { stringToFloat(o, t); }, -9,
                      {{"3.", 3}, {".5", 0.5f}, {"-2.5e-1", -0.25f}, {"1e40", -9}, {"inf", -9}, {"nan", -9},
                       {"1,5", 1}, {"1e", 1}, {"1e+", 1}, {"2E2x", 200}, {".", -9}, {"", -9}, {"  +4.25", 4.25f}});
    checkTable<double>([](double& o, const auto& t) { stringToDouble(o, t); }, -9,
                       {{"0.1", 0.1}, {"1e308", 1e308}, {"1e309", -9}, {"-0.5", -0.5}});
}

TEST(Converters, NumbersIgnoreTheProcessLocale)
{
    // Build a locale with a decimal comma into a private folder, when the
    // machine has the locale sources.
    char pattern[] = "/tmp/qm_locale_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    const bool built = std::system(command.c_str()) == 0;
    const char* oldPath = std::getenv("LOCPATH");
    const std::string savedPath = oldPath ? oldPath : "";
    // LOCPATH has to point at the new folder before setlocale is called, because the C library
    // looks the locale up there.
    setenv("LOCPATH", folder.c_str(), 1);
    // Copied into a string because the next setlocale call may overwrite the buffer it returns.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const bool switched = built && std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    float f = 0;
    double d = 0;
    Vector2 v;
    if (switched) {
        ASSERT_EQ(std::strtod("2,5", nullptr), 2.5); // the comma locale is active
        stringToFloat(f, std::string("2.5"));
        stringToDouble(d, std::wstring(L"-0.75"));
        stringToVector2(v, std::string("1.5,2.5"));
    }
    // Locale, environment and folder are restored before the skip or the checks below, so neither
    // outcome carries the comma locale into later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (oldPath)
        setenv("LOCPATH", savedPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
    std::system(("rm -rf '" + folder + "'").c_str());
    if (!switched)
        GTEST_SKIP() << "cannot build a locale with a decimal comma here";
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(d, -0.75);
    EXPECT_EQ(v, Vector2(1.5f, 2.5f));
}

// The text is read as an integer and compared with zero: "0.5" stops at the point and gives false.
// A word is no number, so "false" leaves a preset true standing.
TEST(Converters, Bool)
{
    checkTable<bool>([](bool& o, const auto& t) { stringToBool(o, t); }, false,
                     {{"0", false}, {"1", true}, {"2", true}, {"-1", true}, {"5", true}, {"0.5", false},
                      {"true", false}, {"yes", false}, {"", false}});
    checkTable<bool>([](bool& o, const auto& t) { stringToBool(o, t); }, true,
                     {{"0", false}, {"false", true}, {"", true}});
}

// Exactly one character is skipped between components, whatever it is, and the next number may
// have white space before it. "1, 2" thus reads fully, while in "5,,6" the second number would
// start at a comma, so y stays -1. For an integer Point the dot in "1.5 2" is the separator,
// giving 1 and 5.
TEST(Converters, Components)
{
    const Vector2 keep(-1, -1);
    checkTable<Vector2>([](Vector2& o, const auto& t) { stringToVector2(o, t); }, keep,
                        {{"1 2", {1, 2}}, {"1  2", {1, 2}}, {"1,2", {1, 2}}, {"1, 2", {1, 2}}, {"1;2", {1, 2}},
                         {"3", {3, -1}}, {"3 4 5", {3, 4}}, {"3x4", {3, 4}}, {"5 word", {5, -1}},
                         {"5,,6", {5, -1}}, {"", keep}, {"a 2", keep}});
    checkTable<Point>([](Point& o, const auto& t) { stringToPoint(o, t); }, Point(-1, -1),
                      {{"10 20", {10, 20}}, {"7", {7, -1}}, {"1.5 2", {1, 5}}});
    checkTable<Vector3>([](Vector3& o, const auto& t) { stringToVector3(o, t); }, Vector3(-1, -1, -1),
                        {{"1 2 3", {1, 2, 3}}, {"1 2", {1, 2, -1}}, {"0.5;-1;2e1", {0.5f, -1, 20}}});
}

// Conversion writes the coordinates but leaves the empty flag as it was, true for a default Rect
// even after it receives a size. Missing components also stay: "5 6" replaces the first two and
// keeps 3 and 4.
TEST(Converters, RectKeepsItsEmptyFlag)
{
    Rect r;
    stringToRect(r, std::string("0 0 10 20"));
    EXPECT_EQ(r, Rect(0, 0, 10, 20));
    EXPECT_TRUE(r.empty);
    Rect partial(1, 2, 3, 4);
    stringToRect(partial, std::wstring(L"5 6"));
    EXPECT_EQ(partial, Rect(5, 6, 3, 4));
    EXPECT_FALSE(partial.empty);
}

TEST(Converters, Color)
{
    // One step of an eight-bit channel, about 1/255, so 0x80 becomes 128 * k, roughly 0.502.
    const float k = 0.003921569f;
    const struct {
        const wchar_t* text;
        DXColor expected;
    } cases[] = {
        {L"ffffff", {1, 1, 1, 0.25f}},          // short: alpha kept
        {L"0xffffff", {1, 1, 1, 0}},            // eight characters: alpha from the value
        {L"FF8000", {1, 128 * k, 0, 0.25f}},
        {L"0xFF8000", {1, 128 * k, 0, 0}},
        {L"FFFF8000", {1, 128 * k, 0, 1}},
        {L"0XFFFF8000", {1, 128 * k, 0, 1}},
        {L"#ff8000", {0.1f, 0.2f, 0.3f, 0.25f}}, // not a number: unchanged
        {L"red", {0.1f, 0.2f, 0.3f, 0.25f}},
        {L"1FFFFFFFF", {0.1f, 0.2f, 0.3f, 0.25f}},
        {L"", {0.1f, 0.2f, 0.3f, 0.25f}},
    };
    // Alpha depends on the length of the text, prefix included. "FF8000" has six characters and
    // keeps 0.25, while "0xFF8000" has eight and takes its alpha from the top byte, which is 0.
    // Nine digits overflow 32 bits and change nothing.
    for (const auto& c : cases) {
        DXColor color(0.1f, 0.2f, 0.3f, 0.25f);
        stringToColor(color, std::wstring(c.text));
        EXPECT_EQ(color, c.expected) << std::string(c.text, c.text + wcslen(c.text));
    }
}

// White space or an embedded null ends the word, and the result is UTF-8: U+00E9 becomes the two
// bytes c3 a9. A text without a word leaves "keep" in place.
TEST(Converters, NarrowTakesTheFirstWord)
{
    const struct {
        std::wstring text;
        std::string expected;
    } cases[] = {
        {L"  hello world", "hello"},
        {L"   ", "keep"},
        {L"", "keep"},
        {L"\x00e9t\x00e9 x", "\xc3\xa9t\xc3\xa9"},
        {std::wstring(L"ab\0cd", 5), "ab"},
        {L"\tunit_id\n", "unit_id"},
    };
    for (const auto& c : cases) {
        std::string out = "keep";
        EXPECT_EQ(stringToNarrow(out, c.text), c.expected);
    }
}

// Both foreign digits must leave 5 untouched, and one placed after "12" must end the number just
// as a letter would.
TEST(Converters, NonAsciiUnitsAreNeverDigits)
{
    int32_t v = 5;
    // U+0661 ARABIC-INDIC DIGIT ONE and a full-width 1 (U+FF11).
    stringToInt(v, std::wstring(L"\x0661"));
    stringToInt(v, std::wstring(L"\xff11"));
    EXPECT_EQ(v, 5);
    stringToInt(v, std::wstring(L"12\x0661"));
    EXPECT_EQ(v, 12);
}
