#pragma once

#include <cstdint>

namespace Engine {

// The debug overlay's own bitmap font: printable ASCII (32..126) as 5x7
// glyphs in 6x8 cells. Other characters draw as '?'.
inline constexpr int kDebugGlyphWidth = 5;
inline constexpr int kDebugGlyphHeight = 7;
inline constexpr int kDebugCellWidth = 6;
inline constexpr int kDebugCellHeight = 8;

// Row r (0 top) of the glyph of `c`: bit 4 is the leftmost column.
uint8_t debugGlyphRow(char32_t c, int row);

} // namespace Engine
