// Bitmap fonts: the glyph file reader (its order rules and damaged files),
// the shared glyph tables, and text layout checked against the glyph
// metrics of a small test font.
#include "system/fontFixture.h"

#include "system/render/gfxGlyphTable.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fonttest;
using shelltest::sLogCapture;

namespace {

// Spaces are not placed, so "AA AA" comes back as "AAAA".
std::wstring codes(const std::vector<sGfxGlyphPlace>& places)
{
    std::wstring out;
    for (const auto& p : places)
        out.push_back(p.code);
    return out;
}

TEST(GlyphTable, RecordsGoToCodesInOrderOfTheRangesLastCodes)
{
    // Listed high range first: the records still go to 0x30.. first.
    const auto file = makeGlyphFile({{0x41, 0x42}, {0x30, 0x31}});
    gfxGlyphTable table;
    std::string error;
    // 256 and 64 are the size of the glyph texture in texels, which the expected u values below
    // are fractions of.
    ASSERT_EQ(table.parse(file.data(), file.size(), 256, 64, error), gfxGlyphTable::PARSE_OK);
    EXPECT_EQ(table.size(), 4u);
    ASSERT_NE(table.find(0x30), nullptr);
    ASSERT_NE(table.find(0x42), nullptr);
    // The records of 0x30 and 0x41 came from their own codes' cells.
    EXPECT_FLOAT_EQ(table.find(0x30)->uA, float((0x30 % 16) * 16) / 256);
    // Cells are 16 texels wide, sixteen to a row: 0x41 % 16 is column 1, so its left edge is 16 /
    // 256 = 0.0625. Had the records followed the listed order, 0x41 would have the cell of 0x30.
    EXPECT_FLOAT_EQ(table.find(0x41)->uA, float((0x41 % 16) * 16) / 256);
    EXPECT_FLOAT_EQ(table.find(0x41)->advance, 10);
    // 0x32 lies in the gap between the two ranges. 0x10041 would be taken for 0x41 if the code
    // were cut to 16 bits.
    EXPECT_EQ(table.find(0x32), nullptr);
    EXPECT_EQ(table.find(0x10041), nullptr);
    EXPECT_FLOAT_EQ(table.getLineHeight(), kLineHeight);
    // v from the top; the lower edge first, so the glyph hangs up from the pen.
    EXPECT_GT(table.find(0x41)->vA, table.find(0x41)->vB);
}

TEST(GlyphTable, DamagedFilesAreRefusedWhole)
{
    // One range of four codes, so the file is the magic, a range count, one range of six bytes, a
    // glyph count and four records.
    const auto good = makeGlyphFile({{0x41, 0x44}});
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(n)); };
    // Overwrites the four bytes at the offset with a count, lowest byte first, and leaves the rest
    // of the file whole.
    auto withCount = [&](size_t at, uint32_t count) {
        auto f = good;
        for (int i = 0; i < 4; ++i)
            f[at + size_t(i)] = uint8_t(count >> (8 * i));
        return f;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        gfxGlyphTable::eParse result;
    };
    // Offsets follow the layout: ranges start at 8, and with one range of six bytes the glyph
    // count is at 8 + 6 = 14. Without the right magic a file is no font at all; with it, whatever
    // is cut or counts too much is damage. The magic is a number stored lowest byte first, so the
    // letters f, o, n, t in reading order are wrong. The huge counts check that a count is held
    // against the bytes really there before it is used.
    const Case cases[] = {
        {"empty", {}, gfxGlyphTable::PARSE_NOT_FONT},
        {"wrong magic", std::vector<uint8_t>{'f', 'o', 'n', 't', 0, 0, 0, 0, 0, 0, 0, 0}, gfxGlyphTable::PARSE_NOT_FONT},
        {"magic only", cut(4), gfxGlyphTable::PARSE_DAMAGED},
        {"ranges cut", cut(8 + 3), gfxGlyphTable::PARSE_DAMAGED},
        {"range count past the end", withCount(4, 0x7FFFFFFF), gfxGlyphTable::PARSE_DAMAGED},
        {"no glyph count", cut(8 + 6), gfxGlyphTable::PARSE_DAMAGED},
        {"glyphs cut", cut(good.size() - 1), gfxGlyphTable::PARSE_DAMAGED},
        {"glyph count past the end", withCount(8 + 6, 0xFFFFFFFF), gfxGlyphTable::PARSE_DAMAGED},
        {"whole", good, gfxGlyphTable::PARSE_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfxGlyphTable table;
        std::string error;
        EXPECT_EQ(table.parse(c.bytes.data(), c.bytes.size(), 256, 64, error), c.result);
        // A refused file leaves no glyphs behind, even when the damage comes after records that
        // could be read, as with one byte missing at the end.
        EXPECT_EQ(table.size(), c.result == gfxGlyphTable::PARSE_OK ? 4u : 0u);
    }
}

class Fonts : public testing::Test {
protected:
    // Built anew for each test. Fonts made in a test body are locals, so they are destroyed before
    // the services they were made with.
    cFontServices services;
};

TEST_F(Fonts, MissingDamagedAndForeignGlyphFilesLeaveAnEmptyFont)
{
    // Seven bytes off the end leave the last glyph record incomplete, while the magic and both
    // counts stay intact.
    auto damaged = makeGlyphFile();
    damaged.resize(damaged.size() - 7);
    services.files.files["fonts/damaged.fnt"] = damaged;
    services.files.files["fonts/foreign.fnt"] = {1, 2, 3, 4, 5};
    struct Case {
        const char* file;
        const char* log;
    };
    // The three failures are told apart in the log: a file that is not there, one without the
    // magic, and one that starts as a font but breaks off.
    for (const Case& c : {Case{"fonts/none.fnt", "(WW) Specified font 'fonts/none.fnt' not found."},
                          Case{"fonts/foreign.fnt", "(WW) Specified font 'fonts/foreign.fnt' is not valid."},
                          Case{"fonts/damaged.fnt", "(EE) Specified font 'fonts/damaged.fnt' is damaged"}}) {
        SCOPED_TRACE(c.file);
        sLogCapture log;
        auto xml = shelltest::parseXML(std::string("<t texture='fonts/t.png' font='") + c.file + "' string='AB C'/>");
        gfxFont font(xml.get());
        EXPECT_TRUE(log.has(c.log));
        EXPECT_FALSE(font.hasGlyph(L'A'));
        // A space needs no record in the glyph file, so it keeps its advance of 10 even in a font
        // without a table.
        EXPECT_TRUE(font.hasGlyph(L' '));
        EXPECT_FLOAT_EQ(font.measureLine(font.getText(), false), 10.0f); // the space alone
        std::vector<sGfxGlyphPlace> places;
        const Vector2 at(10, 10);
        font.layoutString(&at, font.getText(), places);
        EXPECT_TRUE(places.empty());
        // Drawing with no glyph table must simply draw nothing.
        font.draw();
    }
    // A failed read must not leave an entry in the shared cache, or later fonts of that name would
    // find an empty table.
    EXPECT_EQ(gfxFont::getCachedGlyphFileCount(), 0u);
}

TEST_F(Fonts, GlyphTablesAreSharedByFileNameAndFreedWithTheLastFont)
{
    {
        auto a = services.font("");
        auto b = services.font("");
        EXPECT_EQ(gfxFont::getCachedGlyphFileCount(), 1u);
        // The first font gives up its share only; the second still uses the table, so it has to
        // stay.
        a.reset();
        EXPECT_EQ(gfxFont::getCachedGlyphFileCount(), 1u);
        EXPECT_TRUE(b->hasGlyph(L'A'));
    }
    EXPECT_EQ(gfxFont::getCachedGlyphFileCount(), 0u);

    // A font that found no file holds no share of the table a later font
    // reads under the same name.
    auto early = std::make_unique<gfxFont>(shelltest::parseXML(
        "<t texture='fonts/t.png' font='fonts/late.fnt'/>").get());
    // The file appears only after the first font has looked for it in vain, so the next font of
    // that name reads it for the first time.
    services.files.files["fonts/late.fnt"] = makeGlyphFile();
    auto late = std::make_unique<gfxFont>(shelltest::parseXML(
        "<t texture='fonts/t.png' font='fonts/late.fnt'/>").get());
    // If this font gave back a share it never took, the count would drop to zero here and free the
    // table the later font is using.
    early.reset();
    EXPECT_EQ(gfxFont::getCachedGlyphFileCount(), 1u);
    auto third = std::make_unique<gfxFont>(shelltest::parseXML(
        "<t texture='fonts/t.png' font='fonts/late.fnt'/>").get());
    EXPECT_TRUE(third->hasGlyph(L'A'));
    late.reset();
    third.reset();
    EXPECT_EQ(gfxFont::getCachedGlyphFileCount(), 0u);
}

// A font whose owner is a static (the shell's screens are, and Xlib ends the
// process with exit() when the display goes away) is released after the
// cache's own function-local statics would have been destroyed.
TEST(FontLifetime, AFontHeldByAStaticIsReleasedSafelyAtExit)
{
    // In this style the child process runs the test program afresh up to this statement, instead
    // of carrying on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process. std::exit destroys the static objects in reverse order,
    // so the held font goes before the services it came from. Exit code 0 takes both a font that
    // really loaded its glyphs (otherwise 2) and a release that does not crash on the way out.
    EXPECT_EXIT(
        {
            static cFontServices services;
            static std::unique_ptr<gfxFont> held;
            held = services.font("");
            std::exit(held->hasGlyph(L'A') ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

// Pen positions of every drawn character: the point is (100, 200), lines
// are 16 tall, most glyphs advance 10 and a space 10.
TEST_F(Fonts, LayoutByAlignmentWrappingAndBox)
{
    // One drawn character and its pen position. Spaces and characters without a glyph have no
    // entry, and spaces show only as a gap in x.
    struct Place {
        wchar_t code;
        float x, y;
    };
    struct Case {
        const char* name;
        std::string attributes;
        std::wstring text;
        std::vector<Place> expected;
    };
    // Without a box the first line sits on the point, y 200; with one the box starts there and the
    // line hangs from its first lower edge, y 216. Centred in a box 64 tall, one line is at 200 +
    // (64 - 16) / 2 + 16 = 240, and two lines at the bottom start at 200 + 64 - 32 + 16 = 248. A
    // width of 50 just holds "AA AA", so the third pair wraps. The multiplier scales the spacing
    // too: B is at 100 + 2 * (10 + 1) = 122, the next line at 200 + 2 * (16 + 2) = 236.
    const Case cases[] = {
        {"left", "align='1'", L"AB", {{'A', 100, 200}, {'B', 110, 200}}},
        {"centred on the point", "align='0'", L"AB", {{'A', 90, 200}, {'B', 100, 200}}},
        {"right of nothing ends at the point", "align='2'", L"AB", {{'A', 80, 200}, {'B', 90, 200}}},
        {"a typed /n breaks the line", "align='1'", L"AB/nC", {{'A', 100, 200}, {'B', 110, 200}, {'C', 100, 216}}},
        {"no glyph: not drawn, no advance", "align='1'", L"A\u4E00B", {{'A', 100, 200}, {'B', 110, 200}}},
        {"spaces advance, nbsp too", "align='1'", L"A \u00A0B", {{'A', 100, 200}, {'B', 130, 200}}},
        {"wrap at spaces in a box", "align='1' align_vertical='1' multiline='1' size='50 100'", L"AA AA AA",
         {{'A', 100, 216}, {'A', 110, 216}, {'A', 130, 216}, {'A', 140, 216}, {'A', 100, 232}, {'A', 110, 232}}},
        {"a word wider than the box stays whole", "align='1' align_vertical='1' multiline='1' size='30 100'",
         L"AAAAA BB",
         {{'A', 100, 216}, {'A', 110, 216}, {'A', 120, 216}, {'A', 130, 216}, {'A', 140, 216}, {'B', 100, 232},
          {'B', 110, 232}}},
        {"multiline centres in the box", "align='0' align_vertical='1' multiline='1' size='100 100'", L"AB",
         {{'A', 140, 216}, {'B', 150, 216}}},
        {"right: every line ends at the box's right edge", "align='2' align_vertical='1' size='100 100'", L"AB/nC",
         {{'A', 180, 216}, {'B', 190, 216}, {'C', 190, 232}}},
        {"vertically centred in the box", "align='1' size='100 64'", L"A", {{'A', 100, 240}}},
        {"at the box's bottom", "align='1' align_vertical='2' size='100 64'", L"A/nB",
         {{'A', 100, 248}, {'B', 100, 264}}},
        {"taller than the box: not moved up", "align='1' size='100 8'", L"A", {{'A', 100, 216}}},
        {"multiplier and spacing", "align='1' multiplier='2' intersymbol='1' interlinear='2'", L"AB/nC",
         {{'A', 100, 200}, {'B', 122, 200}, {'C', 100, 236}}},
        {"empty", "align='1'", L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto font = services.font(c.attributes);
        font->setText(c.text);
        std::vector<sGfxGlyphPlace> places;
        const Vector2 at(100, 200);
        font->layoutString(&at, font->getText(), places);
        ASSERT_EQ(places.size(), c.expected.size()) << std::string(codes(places).begin(), codes(places).end());
        for (size_t i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(places[i].code, c.expected[i].code);
            EXPECT_FLOAT_EQ(places[i].x, c.expected[i].x);
            EXPECT_FLOAT_EQ(places[i].y, c.expected[i].y);
        }
    }
}

TEST_F(Fonts, MeasuresFollowTheGlyphMetrics)
{
    auto font = services.font("multiline='1' size='50 100' interlinear='3'");
    font->setText(L"AA AA AA/nW.");
    // The flag picks which wrapped piece of the text before the typed break is measured: false the
    // first, 5 * 10 = 50 with its space, true the last, 2 * 10 = 20.
    EXPECT_FLOAT_EQ(font->measureLine(font->getText(), false), 50); // "AA AA", then a wrap
    EXPECT_FLOAT_EQ(font->measureLine(font->getText(), true), 20);  // "AA"
    EXPECT_FLOAT_EQ(font->measureLine(L"W.`", false), 20);
    // The line spacing counts between lines only, not after the last: 48 + 6 = 54.
    EXPECT_FLOAT_EQ(font->measureHeight(font->getText()), 3 * 16 + 2 * 3); // two wrapped lines and "W."
    EXPECT_FLOAT_EQ(font->measureHeight(L""), 0);
}

TEST_F(Fonts, AutoReduceEndsTheLastLineInDotsWithinTheBox)
{
    // Eight letters need 80 in a box 55 wide. Four take 40 and leave 15 for the three dots; a
    // fifth would leave only 5.
    auto font = services.font("align='1' align_vertical='1' size='55 16' auto_reduce='1'");
    font->setText(L"AAAAAAAA");
    std::vector<sGfxGlyphPlace> places;
    const Vector2 at(0, 0);
    font->layoutString(&at, font->getText(), places);
    EXPECT_EQ(codes(places), L"AAAA...");
    // The position is the left edge of the last dot, so its advance is added to get the end of the
    // text.
    EXPECT_LE(places.back().x + kDot, 55.0f);

    // Text that fits is left alone.
    font->setText(L"AAAA");
    // The vector still holds the previous layout. layoutString replaces the contents, so it can be
    // reused without clearing.
    font->layoutString(&at, font->getText(), places);
    EXPECT_EQ(codes(places), L"AAAA");

    // Two lines high, wrapping: the second line ends in dots.
    auto wrapped = services.font("align='1' align_vertical='1' size='50 32' multiline='1' auto_reduce='1'");
    wrapped->setText(L"AA AA AA AA AA");
    wrapped->layoutString(&at, wrapped->getText(), places);
    // Five pairs need three lines and the box holds two. The first keeps "AA AA"; the second keeps
    // one pair and gives up the rest for the dots.
    EXPECT_EQ(codes(places), L"AAAAAA...");
    EXPECT_LE(places.back().x + kDot, 50.0f);
    // A line break past the last line that fits ends it in dots too.
    font->setText(L"A/nB");
    // This is the first font again, whose box is one line tall: "A" would fit by width, but the
    // second line has no room.
    font->layoutString(&at, font->getText(), places);
    EXPECT_EQ(codes(places), L"A...");
}

TEST_F(Fonts, AutoScaleShrinksInStepsUntilTheTextFits)
{
    // A height of 0 sets no limit, or the 16 tall line could never fit and the scale would not
    // stop near a half.
    auto font = services.font("size='20 0' auto_scale='1'");
    font->setText(L"AAAA"); // 40 wide at scale 1
    EXPECT_LE(font->measureLine(font->getText(), false), 20.0f);
    // 20 / 40 asks for a scale of 0.5. It is reached by steps, so the test accepts a narrow band
    // and not one exact value.
    EXPECT_GT(font->getMultiplier(), 0.49f);
    EXPECT_LE(font->getMultiplier(), 0.5001f);
    // A shorter text keeps the smaller scale.
    font->setText(L"A");
    EXPECT_LE(font->getMultiplier(), 0.5001f);

    // Height: two lines of 16 into a box 16 tall.
    auto tall = services.font("size='200 16' auto_scale='1'");
    tall->setText(L"A/nA");
    // The width of 200 is no limit for one letter a line; the height alone brings 32 down to 16.
    EXPECT_LE(tall->measureHeight(tall->getText()), 16.0f);
    EXPECT_GT(tall->getMultiplier(), 0.49f);

    // No box: nothing to fit, the text keeps its size.
    auto free = services.font("auto_scale='1'");
    free->setText(L"AAAAAAAAAAAA");
    EXPECT_FLOAT_EQ(free->getMultiplier(), 1.0f);
}

TEST_F(Fonts, RotatedTextRunsAlongItsAngle)
{
    auto font = services.font("align='1' angle='90'");
    font->setText(L"AB/nC");
    std::vector<sGfxGlyphPlace> places;
    const Vector2 at(100, 200);
    font->layoutString(&at, font->getText(), places);
    // The angle is in degrees and turns clockwise on the screen, since y grows downwards. An
    // offset (x, y) becomes (-y, x): B's (10, 0) turns into (0, 10), and C's (0, 16), one line
    // down, into (-16, 0).
    ASSERT_EQ(places.size(), 3u);
    EXPECT_NEAR(places[1].x, 100, 1e-3);
    EXPECT_NEAR(places[1].y, 210, 1e-3);
    EXPECT_NEAR(places[2].x, 84, 1e-3); // the next line lies to the left
    EXPECT_NEAR(places[2].y, 200, 1e-3);
}

TEST_F(Fonts, KeysAndAlpha)
{
    auto font = services.font("color='80112233' position='5 6' anchor='4' use_filter='0' string='X'");
    EXPECT_EQ(font->getColor(), 0x80112233u);
    // Reading and setting use different scales: getAlpha() gives 0 to 255, here 0x80 = 128, while
    // setAlpha() takes 0 to 1, so 1.0 becomes 0xFF. Feeding one into the other would be wrong. The
    // colour bits stay as they were.
    EXPECT_FLOAT_EQ(font->getAlpha(), 128.0f);
    font->setAlpha(1.0f);
    EXPECT_EQ(font->getColor(), 0xFF112233u);
    EXPECT_FALSE(font->getFilter());
    EXPECT_EQ(font->getText(), L"X");
    EXPECT_FLOAT_EQ(font->getPosition()->x, 5);
    // Anchor 4 measures from the screen's centre.
    std::vector<sGfxGlyphPlace> places;
    font->setAlign(1);
    font->layoutString(font->getPosition(), L"A", places);
    ASSERT_EQ(places.size(), 1u);
    // The screen is 800 x 600, so the centre (400, 300) plus the position (5, 6) gives (405, 306).
    // The anchor is applied during layout; getPosition() still returns the plain key.
    EXPECT_FLOAT_EQ(places[0].x, 405);
    EXPECT_FLOAT_EQ(places[0].y, 306);
}

} // namespace
