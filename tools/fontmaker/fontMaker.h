#pragma once

// Renders a TrueType font into a glyph texture (white, coverage in alpha) and
// the engine's glyph file. Every glyph cell is one line tall with the glyph on
// a common baseline, so text drawn cell after cell lines up.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mediaWriter.h"

namespace qmtools {

struct sFontMakerOptions {
    std::string fontPath;
    unsigned pixelSize = 18;
    unsigned padding = 1; // empty texels around each cell against filtering bleed
    // Inclusive code ranges; the default is Latin, Latin-1 and Cyrillic.
    std::vector<std::pair<uint16_t, uint16_t>> ranges = {{0x20, 0x7E}, {0xA0, 0xFF}, {0x400, 0x45F}};
};

struct sFontMakerResult {
    std::vector<sFontRange> ranges; // ascending by last code, rectangles in that order
    std::vector<sFontRect> rects;
    unsigned width = 0, height = 0;   // texture size, powers of two
    std::vector<uint8_t> rgba;        // rows from the top
};

bool makeFont(const sFontMakerOptions& options, sFontMakerResult& result, std::string& error);
bool writePng(const std::string& path, unsigned width, unsigned height, const std::vector<uint8_t>& rgba,
              std::string& error);
// Writes <base>.fnt and <base>.png.
bool saveFont(const sFontMakerResult& result, const std::string& base, std::string& error);

} // namespace qmtools
