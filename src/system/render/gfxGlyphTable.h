#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

// One glyph as the text renderer draws it: texture coordinates of its
// rectangle (v measured from the texture's top, vA on the line's bottom edge
// and vB on its top edge, so the glyph's quad hangs up from the pen) and
// its advance in texels.
struct sGfxGlyph {
    float uA = 0, vA = 0, uB = 0, vB = 0;
    float advance = 0;
};

// The glyph table of a bitmap font, read from the glyph file the font maker
// writes:
//   uint32 magic 0x666F6E74, uint32 n, n x {uint16 first, last, (unused)},
//   uint32 g, g x {float uA, vA, uB, vB (v from the bottom), advance}
// little-endian. Records go to codes range by range in ascending order of
// the ranges' last codes; the unused third range value is not trusted.
class gfxGlyphTable {
public:
    enum eParse { PARSE_OK, PARSE_NOT_FONT, PARSE_DAMAGED };

    // Builds the table from a whole file image for a texture of the given
    // size (texels). A file whose tables would run past its end is refused
    // whole (PARSE_DAMAGED, `error` says where); the table is then empty.
    eParse parse(const uint8_t* data, size_t size, unsigned textureWidth, unsigned textureHeight,
                 std::string& error);

    const sGfxGlyph* find(uint32_t code) const;
    // The tallest glyph rectangle in texels.
    float getLineHeight() const { return m_lineHeight; }
    size_t size() const { return m_glyphs.size(); }

private:
    std::unordered_map<uint16_t, sGfxGlyph> m_glyphs;
    float m_lineHeight = 0;
};
