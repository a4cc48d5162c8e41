// dotmask <font.ttf> <width> <height> <symbols> <out.mask>
//
// Renders each character of `symbols` (ASCII) in one-bit monochrome into a
// cell of width x height dots and writes the info string's font mask: height
// rows of width x symbol-count bytes, 0 for a lit dot and 1 for an unlit
// one, no header. The glyphs share one baseline and are as large as the
// cells allow; each keeps a blank column on its right when it can, so that
// neighbouring characters do not touch.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct sGlyph {
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<unsigned char> bits; // one byte per dot, 1 lit
};

bool render(FT_Face face, char c, sGlyph& out)
{
    if (FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(c)), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        return false;
    const FT_Bitmap& b = face->glyph->bitmap;
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    out.width = int(b.width);
    out.rows = int(b.rows);
    out.bits.assign(size_t(out.width) * size_t(out.rows), 0);
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.width; ++x)
            out.bits[size_t(y) * size_t(out.width) + size_t(x)] =
                (b.buffer[y * b.pitch + (x >> 3)] >> (7 - (x & 7))) & 1;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: dotmask <font.ttf> <width> <height> <symbols> <out.mask>\n");
        return 2;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const std::string symbols = argv[4];
    if (width <= 0 || height <= 0 || width > 64 || height > 64 || symbols.empty()) {
        std::fprintf(stderr, "dotmask: cells of 1 to 64 dots and at least one symbol\n");
        return 2;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "dotmask: cannot open %s\n", argv[1]);
        return 1;
    }
    // The largest pixel size at which every glyph fits its cell, with a
    // blank column to spare where the cell is wide enough for one.
    const int room = width > 3 ? width - 1 : width;
    std::vector<sGlyph> glyphs;
    int maxTop = 0;
    for (int size = height * 2; size > 0; --size) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        glyphs.assign(symbols.size(), sGlyph());
        int top = -1000, bottom = 1000;
        bool fits = true;
        for (size_t i = 0; i < symbols.size() && fits; ++i) {
            if (!render(face, symbols[i], glyphs[i])) {
                std::fprintf(stderr, "dotmask: no glyph for '%c'\n", symbols[i]);
                return 1;
            }
            if (glyphs[i].rows == 0)
                continue;
            top = std::max(top, glyphs[i].top);
            bottom = std::min(bottom, glyphs[i].top - glyphs[i].rows);
            fits = glyphs[i].width <= room;
        }
        if (fits && top - bottom <= height) {
            maxTop = top;
            break;
        }
    }
    const size_t stride = size_t(width) * symbols.size();
    std::vector<unsigned char> mask(stride * size_t(height), 1);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const sGlyph& g = glyphs[i];
        const int x0 = (room - g.width) / 2;
        const int y0 = maxTop - g.top;
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x) {
                const int row = y0 + y, column = x0 + x;
                if (g.bits[size_t(y) * size_t(g.width) + size_t(x)] && row >= 0 && row < height && column >= 0 &&
                    column < width)
                    mask[size_t(row) * stride + i * size_t(width) + size_t(column)] = 0;
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    FILE* out = std::fopen(argv[5], "wb");
    if (!out || std::fwrite(mask.data(), 1, mask.size(), out) != mask.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "dotmask: cannot write %s\n", argv[5]);
        return 1;
    }
    return 0;
}
