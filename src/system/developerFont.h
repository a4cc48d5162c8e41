#pragma once

#include <cstdint>

// The developer overlay's glyphs: printable ASCII 33..126 as 5x7 pictures.
// Row r (0 top) of the glyph of c: bit 4 is the leftmost column; 0 for other
// characters and rows.
uint8_t developerGlyphRow(int c, int row);
