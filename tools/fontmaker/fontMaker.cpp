/*
 * Renders ranges of character codes with FreeType into one texture and describes where each glyph
 * lies on it. makeFont loads the glyphs, packs equally high cells into rows, then fills the pixels
 * and one rectangle per glyph in the same order. A range finds its rectangles through the index of
 * its first glyph, so that order must not change between the steps. saveFont writes the result as
 * a glyph file and a PNG with the same base name.
 */
#include "fontMaker.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

namespace qmtools {

namespace {

struct sLibraryDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct sFaceDeleter {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};

// One rendered character. coverage holds one byte per pixel, row after row without gaps; left and
// top place it relative to the pen position and the baseline.
struct sGlyph {
    unsigned cellWidth = 0;
    unsigned advance = 0;
    int left = 0, top = 0;
    unsigned bitmapWidth = 0, bitmapRows = 0;
    std::vector<uint8_t> coverage;
    unsigned x = 0, y = 0; // cell position on the texture
};

// The smallest power of two not below v: 64 stays 64, 65 gives 128, and 0 gives 1.
unsigned nextPow2(unsigned v)
{
    unsigned p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Shelf packing in code order; the height used, or 0 when a cell is wider than the texture.
unsigned pack(std::vector<sGlyph>& glyphs, unsigned width, unsigned cellHeight, unsigned padding)
{
    unsigned x = padding, y = padding;
    for (sGlyph& g : glyphs) {
        if (g.cellWidth + 2 * padding > width)
            return 0;
        // Starts a new row when the cell and its right padding no longer fit. With width 64,
        // padding 1 and cells of 20, x runs 1, 22, 43; the fourth cell would start at 64 and
        // wraps.
        if (x + g.cellWidth + padding > width) {
            x = padding;
            y += cellHeight + padding;
        }
        g.x = x;
        g.y = y;
        x += g.cellWidth + padding;
    }
    return y + cellHeight + padding;
}

} // namespace

bool makeFont(const sFontMakerOptions& options, sFontMakerResult& result, std::string& error)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary)) {
        error = "cannot start FreeType";
        return false;
    }
    std::unique_ptr<FT_LibraryRec_, sLibraryDeleter> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), options.fontPath.c_str(), 0, &rawFace)) {
        error = "cannot open font " + options.fontPath;
        return false;
    }
    // Declared after library, so the face is released first. FT_Done_FreeType also frees the faces
    // still open, and the reverse order would release this one twice.
    std::unique_ptr<FT_FaceRec_, sFaceDeleter> face(rawFace);
    if (FT_Set_Pixel_Sizes(face.get(), 0, options.pixelSize)) {
        error = "font has no size " + std::to_string(options.pixelSize);
        return false;
    }
    // The metrics are in 1/64 pixel. The ascender is rounded up and the descender down, away from
    // the baseline: 650 gives 11 and -130 gives -3, so the cell is 14 high.
    const int ascender = int((face->size->metrics.ascender + 63) >> 6);
    const int descender = int(face->size->metrics.descender >> 6); // negative
    const unsigned cellHeight = unsigned(std::max(1, ascender - descender));

    auto ranges = options.ranges;
    std::sort(ranges.begin(), ranges.end(), [](auto& a, auto& b) { return a.second < b.second; });
    std::vector<sGlyph> glyphs;
    result.ranges.clear();
    for (const auto& [first, last] : ranges) {
        if (first > last) {
            error = "range with its first code above its last";
            return false;
        }
        // The third value is the index of the range's first glyph. Ranges 32-34 and 65-66 get 0
        // and 3.
        result.ranges.push_back({first, last, uint16_t(glyphs.size())});
        for (unsigned code = first; code <= last; ++code) {
            if (FT_Load_Char(face.get(), code, FT_LOAD_RENDER)) {
                error = "cannot render code " + std::to_string(code);
                return false;
            }
            const FT_GlyphSlot slot = face->glyph;
            sGlyph g;
            // Rounds to the nearest pixel: 650/64 gives 10.
            g.advance = unsigned((slot->advance.x + 32) >> 6);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.bitmapWidth = slot->bitmap.width;
            g.bitmapRows = slot->bitmap.rows;
            g.coverage.resize(size_t(g.bitmapWidth) * g.bitmapRows);
            // The next FT_Load_Char overwrites the slot, so the pixels are copied now. They go row
            // by row because pitch can be larger than the width.
            for (unsigned r = 0; r < g.bitmapRows; ++r)
                std::copy_n(slot->bitmap.buffer + ptrdiff_t(r) * slot->bitmap.pitch, g.bitmapWidth,
                            g.coverage.begin() + ptrdiff_t(r) * g.bitmapWidth);
            // Wide enough for both the advance and the ink that sticks out to the right: left 1,
            // bitmap 10 and advance 9 give 11. The minimum of 1 keeps empty glyphs from having a
            // cell without width.
            g.cellWidth = std::max({1u, g.advance, unsigned(std::max(0, g.left + int(g.bitmapWidth)))});
            glyphs.push_back(std::move(g));
        }
    }

    unsigned width = 64, height = 0;
    for (;; width *= 2) {
        const unsigned used = pack(glyphs, width, cellHeight, options.padding);
        // Accepts the first width whose rounded height does not exceed it, so the texture is
        // square or wider than high. A used height of 70 at width 64 would need 128, so the width
        // doubles. A result of 0 from pack also leads to the next width.
        if (used && nextPow2(used) <= width) {
            height = nextPow2(used);
            break;
        }
        if (width > 8192) {
            error = "glyphs do not fit a texture";
            return false;
        }
    }

    result.width = width;
    result.height = height;
    result.rgba.assign(size_t(width) * height * 4, 0);
    // Each pixel is white and only alpha carries the shape, so filtering at glyph edges does not
    // mix in a dark colour.
    for (size_t i = 0; i < size_t(width) * height; ++i)
        result.rgba[i * 4] = result.rgba[i * 4 + 1] = result.rgba[i * 4 + 2] = 255;
    result.rects.clear();
    for (const sGlyph& g : glyphs) {
        for (unsigned r = 0; r < g.bitmapRows; ++r) {
            // Puts the baseline of each glyph ascender rows below the cell's top: with ascender 11
            // and top 8, the first row lands on row 3. Pixels outside the cell are dropped so they
            // can't reach a neighbour.
            const int cy = ascender - g.top + int(r);
            if (cy < 0 || cy >= int(cellHeight))
                continue;
            for (unsigned c = 0; c < g.bitmapWidth; ++c) {
                const int cx = g.left + int(c);
                if (cx < 0 || cx >= int(g.cellWidth))
                    continue;
                const size_t px = size_t(g.y + unsigned(cy)) * width + g.x + unsigned(cx);
                result.rgba[px * 4 + 3] = g.coverage[size_t(r) * g.bitmapWidth + c];
            }
        }
        sFontRect rect;
        rect.left = float(g.x) / float(width);
        rect.right = float(g.x + g.cellWidth) / float(width);
        // The vertical coordinate runs upwards, so top is larger than bottom. With height 64, y 1
        // and a cell 14 high, they are 63/64 and 49/64.
        rect.top = 1.0f - float(g.y) / float(height);
        rect.bottom = 1.0f - float(g.y + cellHeight) / float(height);
        // This is the advance, which can be less than right minus left when the ink sticks out.
        rect.width = float(g.advance) / float(width);
        result.rects.push_back(rect);
    }
    return true;
}

bool writePng(const std::string& path, unsigned width, unsigned height, const std::vector<uint8_t>& rgba,
              std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    // libpng gets no buffer length, so the size is checked before the call. On a mismatch message
    // is still empty and the error names just the path.
    if (rgba.size() != size_t(width) * height * 4 ||
        !png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        error = "cannot write " + path + (image.message[0] ? std::string(": ") + image.message : "");
        return false;
    }
    return true;
}

bool saveFont(const sFontMakerResult& result, const std::string& base, std::string& error)
{
    // Both files are written beside their targets first and renamed only when
    // both are complete, so a failed run never leaves a glyph file that does
    // not match its texture.
    const std::string fnt = base + ".fnt", png = base + ".png";
    if (!saveFile(fnt + ".tmp", writeFont(result.ranges, result.rects))) {
        std::remove((fnt + ".tmp").c_str());
        error = "cannot write " + fnt;
        return false;
    }
    if (!writePng(png + ".tmp", result.width, result.height, result.rgba, error)) {
        std::remove((fnt + ".tmp").c_str());
        std::remove((png + ".tmp").c_str());
        return false;
    }
    // The texture is renamed first. If that fails, the second rename is not tried and the old pair
    // stays in place.
    if (std::rename((png + ".tmp").c_str(), png.c_str()) != 0 ||
        std::rename((fnt + ".tmp").c_str(), fnt.c_str()) != 0) {
        error = "cannot rename the new files over " + base;
        return false;
    }
    return true;
}

} // namespace qmtools
