// Font glyph tables. Ranges are keyed by their last code so that one ordered
// lookup finds the only range that can hold a code. Every range's rectangles
// are checked against the rectangle count at load, so a lookup never indexes
// past them.

#include "cFont.h"

#include "cMeshSource.h"
#include "cResourceManager.h"
#include "log.h"

namespace Engine {

// A font whose file is missing has no ranges, so each lookup reports no glyph. Bad data throws
// instead.
cFont::cFont(const std::string& path) : cResource(path)
{
    std::vector<uint8_t> image;
    if (!readMediaFile(path, image)) {
        log("(WW) Font '%s' not found; it stays empty.", path.c_str());
        return;
    }
    parse(image.data(), image.size());
}

cFont::cFont(const std::string& name, const uint8_t* image, size_t size) : cResource(name)
{
    parse(image, size);
}

// Reads the magic, then counted ranges of 6 bytes (first code, last code, first rectangle) and
// counted rectangles of 20 bytes (five floats). The members are replaced after all checks have
// passed.
void cFont::parse(const uint8_t* image, size_t size)
{
    cMeshSource source(image, size);
    if (!source.has(4) || source.u32() != kMagic)
        throw std::string("Specified resourse (") + m_name + ") is not font.";

    std::map<uint16_t, sGlyphRange> ranges;
    const uint32_t rangeCount = source.u32();
    source.need(uint64_t(rangeCount) * 6);
    for (uint32_t i = 0; i < rangeCount; ++i) {
        sGlyphRange range;
        range.first = source.u16();
        range.last = source.u16();
        range.rect = source.u16();
        // If two ranges end at the same code, the later one replaces the earlier.
        ranges[range.last] = range;
    }

    const uint32_t rectCount = source.u32();
    source.need(uint64_t(rectCount) * 20);
    std::vector<sGlyphRect> rects(rectCount);
    for (sGlyphRect& r : rects) {
        r.left = source.f32();
        r.top = source.f32();
        r.right = source.f32();
        r.bottom = source.f32();
        r.width = source.f32();
    }

    // A range of codes 65 to 90 starting at rectangle 10 reaches index 35, so at least 36
    // rectangles are needed. A range whose first code is above its last is passed over, because
    // findRange can never match it.
    for (const auto& [last, range] : ranges)
        if (range.first <= range.last && uint32_t(range.rect) + (range.last - range.first) >= rectCount)
            throw kInvalidFormat;

    m_ranges = std::move(ranges);
    m_rects = std::move(rects);
}

// Looks at the low 16 bits of the code, so 0x10041 is treated as 0x41. The returned pointer leads
// into m_ranges and lives as long as that entry.
const sGlyphRange* cFont::findRange(uint32_t code) const
{
    const uint16_t c = uint16_t(code & 0xFFFF);
    // Finds the range with the smallest last code not below c. With ranges 32 to 126 and 160 to
    // 255, code 130 lands on the second, whose first code is above 130, so there is no glyph.
    const auto it = m_ranges.lower_bound(c);
    if (it == m_ranges.end() || it->second.first > c)
        return nullptr;
    return &it->second;
}

bool cFont::getGlyphRect(uint32_t code, sGlyphRect& out) const
{
    const sGlyphRange* range = findRange(code);
    if (!range)
        return false;
    // Rectangles follow the order of the codes: with first 65 and rectangle 10, code 67 takes
    // index 12. The code is cut to 16 bits just as in findRange, or the offset would not fit the
    // range found. When no range matches, out is left unchanged.
    out = m_rects[size_t(range->rect) + (uint16_t(code & 0xFFFF) - range->first)];
    return true;
}

bool cFont::hasGlyph(uint32_t code) const
{
    return findRange(code) != nullptr;
}

void cFont::registerKind(cResourceManager& manager)
{
    manager.setResourceKind(eResourceClass::Font, makeResourceKind<cFont>());
}

} // namespace Engine
