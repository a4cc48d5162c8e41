// Glyph tables of bitmap fonts.
#include "mediaTestSupport.h"

using namespace qmtest;
using qmtools::Bytes;
using qmtools::sFontRange;
using qmtools::sFontRect;

namespace {

// Stores each rectangle's index in its left edge, so a lookup shows which rectangle it picked.
std::vector<sFontRect> numberedRects(size_t count)
{
    std::vector<sFontRect> rects(count);
    for (size_t i = 0; i < count; ++i)
        rects[i].left = float(i);
    return rects;
}

// Latin 0x20-0x7E (rectangles 0-94) and 0x410-0x44F (95-158), written with the
// higher range first: lookups must not depend on the file order.
Bytes twoRanges()
{
    // Each range gives its first code, last code and first rectangle. The 64 codes from 0x410 to
    // 0x44F follow the 95 Latin ones, 159 rectangles in all.
    return qmtools::writeFont({{0x410, 0x44F, 95}, {0x20, 0x7E, 0}}, numberedRects(95 + 64));
}

// Returns the index stored by numberedRects(), or -1 for a missing code, which no rectangle uses
// and which stays distinct from index 0.
float rectOf(const Engine::cFont& font, uint32_t code)
{
    Engine::sGlyphRect r;
    r.left = -1;
    return font.getGlyphRect(code, r) ? r.left : -1;
}

TEST(MediaFont, LooksUpCodesThroughTheirRange)
{
    const Bytes file = twoRanges();
    Engine::cFont font("f.fnt", file.data(), file.size());
    EXPECT_EQ(font.getType(), Engine::RESOURCE_FONT);
    // The index is the range's first rectangle plus the distance from its first code: 0x41 - 0x20
    // = 33. In the same way 0x411 gives 95 + 1 = 96.
    EXPECT_EQ(rectOf(font, 0x41), 33);
    EXPECT_EQ(rectOf(font, 0x411), 96);
    EXPECT_EQ(rectOf(font, 0x20), 0);
    EXPECT_EQ(rectOf(font, 0x44F), 158);
    EXPECT_EQ(rectOf(font, 0x10041), 33); // cut to 16 bits
    EXPECT_TRUE(font.hasGlyph(0x10041));

    // Takes the codes directly outside both ends of each range, one in the gap between them and
    // the highest 16-bit code.
    for (uint32_t missing : {0x1Fu, 0x7Fu, 0x200u, 0x40Fu, 0x450u, 0xFFFFu}) {
        Engine::sGlyphRect r;
        r.left = 42;
        EXPECT_FALSE(font.getGlyphRect(missing, r)) << missing;
        EXPECT_EQ(r.left, 42) << "out parameter left alone";
        EXPECT_FALSE(font.hasGlyph(missing)) << missing;
    }
}

TEST(MediaFont, EmptyFontAndRepeatedLastCode)
{
    const Bytes empty = qmtools::writeFont({}, {});
    // The fixed part is a 4-byte magic and two 4-byte counts, for ranges and for rectangles.
    ASSERT_EQ(empty.size(), 12u);
    Engine::cFont none("e.fnt", empty.data(), empty.size());
    EXPECT_FALSE(none.hasGlyph(0x41));

    // The later record with the same last code replaces the earlier one.
    const Bytes twice = qmtools::writeFont({{0x41, 0x42, 0}, {0x30, 0x42, 2}}, numberedRects(2 + 19));
    Engine::cFont font("t.fnt", twice.data(), twice.size());
    EXPECT_EQ(rectOf(font, 0x30), 2);
    // 0x41 lies in both records. The surviving one starts at 0x30 with rectangle 2, giving 2 + 17
    // = 19; the replaced one would have given 0.
    EXPECT_EQ(rectOf(font, 0x41), 19);
    EXPECT_EQ(font.getRanges().size(), 1u);
}

TEST(MediaFont, CorruptAndTruncatedFilesAreRefused)
{
    const Bytes good = twoRanges();
    Bytes badMagic = good;
    // Flipping a bit always changes the byte, whatever its value.
    badMagic[0] ^= 1;
    Bytes hugeRanges = good;
    hugeRanges[4] = hugeRanges[5] = hugeRanges[6] = hugeRanges[7] = 0xFF;
    Bytes hugeRects = good;
    // The ranges start at byte 8 and take 6 bytes each, so the rectangle count begins at byte 20.
    const size_t rectCount = 8 + 6 * 2;
    // Sets the highest byte of the little-endian count, turning 159 into 0x7F00009F.
    hugeRects[rectCount + 3] = 0x7F;
    // A range whose rectangles run past the rectangle count.
    const Bytes pastRects = qmtools::writeFont({{0x20, 0x7E, 0}}, numberedRects(94));
    // Five rectangles have the indices 0 to 4, so a range starting at 5 is already one past the
    // end.
    const Bytes rectBeyond = qmtools::writeFont({{0x41, 0x41, 5}}, numberedRects(5));

    // A file too short for the magic counts as not being a font. Later cuts report the end of the
    // source: 10 bytes end inside the first range record, and 21 inside the rectangle count.
    struct Case {
        const char* what;
        Bytes file;
        std::string error;
    } cases[] = {
        {"no magic", badMagic, "Specified resourse (c.fnt) is not font."},
        {"three bytes", Bytes(good.begin(), good.begin() + 3), "Specified resourse (c.fnt) is not font."},
        {"range count past the end", hugeRanges, "Unexpected end of source"},
        {"rectangle count past the end", hugeRects, "Unexpected end of source"},
        {"cut in the ranges", Bytes(good.begin(), good.begin() + 10), "Unexpected end of source"},
        {"cut before the rectangle count", Bytes(good.begin(), good.begin() + 21), "Unexpected end of source"},
        {"cut in the rectangles", Bytes(good.begin(), good.end() - 1), "Unexpected end of source"},
        {"range past the rectangles", pastRects, "Invalid resource format"},
        {"range start beyond the rectangles", rectBeyond, "Invalid resource format"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thrownText([&] { Engine::cFont("c.fnt", c.file.data(), c.file.size()); }), c.error) << c.what;
}

class MediaFontFiles : public MediaTest {};

TEST_F(MediaFontFiles, ManagerLoadsFontsAndAMissingFileStaysEmpty)
{
    writeBytes("fonts/a.fnt", twoRanges());
    startMedia();
    Engine::cFont* font = m_manager->getFont("Fonts/A.fnt");
    ASSERT_NE(font, nullptr);
    // The resource carries the lower-case name, not the spelling of the request.
    EXPECT_EQ(font->getName(), "fonts/a.fnt");
    EXPECT_EQ(rectOf(*font, 0x41), 33);

    Engine::cFont* missing = m_manager->getFont("fonts/none.fnt");
    // The manager answers with an empty font and a warning rather than null, so text code can
    // still ask it for glyphs.
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->hasGlyph(0x41));
    EXPECT_TRUE(logged("(WW) Font 'fonts/none.fnt' not found"));
}

} // namespace
