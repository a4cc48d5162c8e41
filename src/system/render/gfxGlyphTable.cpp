// The glyph file is outside input: every count is checked against the bytes
// that are really there before anything is read, and numbers that are not
// finite become 0, so a damaged file costs a log line and an empty font.
#include "gfxGlyphTable.h"

#include <cmath>
#include <cstring>
#include <map>

namespace {

constexpr uint32_t kMagic = 0x666F6E74u;
constexpr size_t kRangeBytes = 6;
constexpr size_t kGlyphBytes = 20;

uint32_t u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t u16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

float f32(const uint8_t* p)
{
    const uint32_t bits = u32(p);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

gfxGlyphTable::eParse gfxGlyphTable::parse(const uint8_t* data, size_t size, unsigned textureWidth,
                                           unsigned textureHeight, std::string& error)
{
    m_glyphs.clear();
    m_lineHeight = 0;
    if (!data || size < 4 || u32(data) != kMagic) {
        error = "no glyph file";
        return PARSE_NOT_FONT;
    }
    size_t at = 4;
    if (size - at < 4) {
        error = "it ends before its range count";
        return PARSE_DAMAGED;
    }
    const uint64_t rangeCount = u32(data + at);
    at += 4;
    if (rangeCount * kRangeBytes > size - at) {
        error = "its " + std::to_string(rangeCount) + " ranges run past its end";
        return PARSE_DAMAGED;
    }
    // Keyed by the last code: a later range with the same last code wins.
    std::map<uint16_t, uint16_t> ranges;
    for (uint64_t i = 0; i < rangeCount; ++i, at += kRangeBytes)
        ranges[u16(data + at + 2)] = u16(data + at);
    if (size - at < 4) {
        error = "it ends before its glyph count";
        return PARSE_DAMAGED;
    }
    const uint64_t glyphCount = u32(data + at);
    at += 4;
    if (glyphCount * kGlyphBytes > size - at) {
        error = "its " + std::to_string(glyphCount) + " glyphs run past its end";
        return PARSE_DAMAGED;
    }

    const float width = float(textureWidth), height = float(textureHeight);
    auto range = ranges.begin();
    uint32_t code = range != ranges.end() ? range->second : 0;
    for (uint64_t i = 0; i < glyphCount; ++i, at += kGlyphBytes) {
        const float uA = f32(data + at), vA = f32(data + at + 4);
        const float uB = f32(data + at + 8), vB = f32(data + at + 12);
        const float tall = std::fabs(vA - vB) * height;
        if (tall > m_lineHeight)
            m_lineHeight = tall;
        // Ranges whose first code lies above their last hold no code.
        while (range != ranges.end() && (range->second > range->first || code > range->first)) {
            if (++range != ranges.end())
                code = range->second;
        }
        if (range == ranges.end())
            continue;
        sGfxGlyph glyph;
        glyph.uA = uA;
        glyph.uB = uB;
        // Whichever edge the file lists first, vA is the lower one on screen.
        glyph.vA = 1.0f - std::fmin(vA, vB);
        glyph.vB = 1.0f - std::fmax(vA, vB);
        glyph.advance = width * f32(data + at + 16);
        m_glyphs[uint16_t(code)] = glyph;
        ++code;
    }
    return PARSE_OK;
}

const sGfxGlyph* gfxGlyphTable::find(uint32_t code) const
{
    if (code > 0xFFFFu)
        return nullptr;
    const auto it = m_glyphs.find(uint16_t(code));
    return it == m_glyphs.end() ? nullptr : &it->second;
}
