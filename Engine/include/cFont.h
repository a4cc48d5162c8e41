#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cResource.h"

namespace Engine {

class cResourceManager;

// One run of consecutive character codes; code first + k uses rectangle rect + k.
struct sGlyphRange {
    uint16_t first = 0;
    uint16_t last = 0;
    uint16_t rect = 0;
};

// A glyph's place on the font texture: u across the width, v from the bottom
// edge upward (top >= bottom); width in units of the texture width.
struct sGlyphRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    float width = 0;
};

// The glyph table of a bitmap font (".fnt"); the texture is a resource of its own.
class cFont : public cResource {
public:
    // The font file's magic: "font" with 'f' as the most significant byte.
    static constexpr uint32_t kMagic = 0x666F6E74u;

    // Reads the file at the lower-case path. A path with no file gives an empty
    // font. Throws std::string "Specified resourse (<path>) is not font." for a
    // file without the magic, and the C strings "Unexpected end of source" and
    // "Invalid resource format" for a truncated file or one whose ranges name
    // rectangles it does not have.
    explicit cFont(const std::string& path);
    // The same from a file image in memory.
    cFont(const std::string& name, const uint8_t* image, size_t size);
    ~cFont() override = default;

    int getType() const override { return RESOURCE_FONT; }

    // The code is cut to its low 16 bits. False (out unchanged) when no range holds it.
    bool getGlyphRect(uint32_t code, sGlyphRect& out) const;
    bool hasGlyph(uint32_t code) const;

    const std::map<uint16_t, sGlyphRange>& getRanges() const { return m_ranges; }
    const std::vector<sGlyphRect>& getRects() const { return m_rects; }

    static void registerKind(cResourceManager& manager);

private:
    void parse(const uint8_t* image, size_t size);
    const sGlyphRange* findRange(uint32_t code) const;

    std::map<uint16_t, sGlyphRange> m_ranges;
    std::vector<sGlyphRect> m_rects;
};

} // namespace Engine
