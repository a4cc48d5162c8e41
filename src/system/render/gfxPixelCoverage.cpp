/*
 * Scans the alpha bytes of a texture rectangle to find which parts of a picture need drawing. One
 * path tests for full opacity, grows the texels that hold alpha by a margin and cuts the result
 * into trimmed tiles; the other makes a single pass for one bounding box. Both need the rectangle
 * to lie inside the texture, accept two pixel formats and hold the texture locked only while they
 * read it.
 */
#include "gfxPixelCoverage.h"

#include "gfxSprite.h"

#include "cTexture.h"

#include <algorithm>
#include <cstdint>

bool gfxPixelCoverage::analyse(const Engine::cTexture* texture, const sGfxRect& rect)
{
    // Cleared first, so a failed call on a reused object does not leave the pieces of an earlier
    // picture.
    m_known = false;
    m_opaque = false;
    m_pieces.clear();
    platform::iTexture* device = texture ? texture->getDeviceTexture() : nullptr;
    if (!device || rect.empty || rect.width < 1 || rect.height < 1)
        return false;
    const int tw = int(device->getWidth()), th = int(device->getHeight());
    const int x0 = int(rect.x), y0 = int(rect.y);
    const int w = int(rect.width), h = int(rect.height);
    if (tw <= 0 || th <= 0 || x0 < 0 || y0 < 0 || x0 + w > tw || y0 + h > th)
        return false;
    // This format stores no alpha, so the answer is known without locking; the pieces stay empty.
    if (device->getFormat() == platform::PixelFormat::R5G6B5) {
        m_known = m_opaque = true;
        return true;
    }
    if (device->getFormat() != platform::PixelFormat::A8R8G8B8)
        return false;
    unsigned pitch = 0;
    const uint8_t* rows = device->lock(pitch, true);
    if (!rows)
        return false;
    // Alpha of a texel, the texture wrapping round as the sampler does.
    auto alpha = [&](int x, int y) {
        // The second modulo handles negatives: with tw 64, x = -1 gives -1, then 63, the opposite
        // edge.
        x = ((x % tw) + tw) % tw;
        y = ((y % th) + th) % th;
        return rows[size_t(y) * pitch + size_t(x) * 4 + 3];
    };
    // Opaque: the rectangle and the ring of texels filtering reaches.
    m_opaque = true;
    for (int y = y0 - 1; y <= y0 + h && m_opaque; ++y)
        for (int x = x0 - 1; x <= x0 + w; ++x)
            if (alpha(x, y) != 255) {
                m_opaque = false;
                break;
            }
    // The texels that hold alpha, grown by the margin: along the rows
    // (with the rows of the ring), then down the columns.
    const int m = kMargin;
    // The row pass covers kMargin extra rows above and below, since texels there can still grow
    // into the rectangle. Row y of `across` stands for texel row y0 + y - m.
    const int rows2 = h + 2 * m;
    std::vector<uint8_t> across(size_t(w) * size_t(rows2)), grown(size_t(w) * size_t(h));
    for (int y = 0; y < rows2; ++y)
        for (int x = 0; x < w; ++x)
            for (int dx = -m; dx <= m; ++dx)
                if (alpha(x0 + x + dx, y0 + y - m) != 0) {
                    across[size_t(y) * w + size_t(x)] = 1;
                    break;
                }
    // Rows y to y + 2m of `across` are the texel rows from m above to m below this one, so the two
    // passes together grow a square.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int dy = 0; dy <= 2 * m; ++dy)
                if (across[size_t(y + dy) * w + size_t(x)]) {
                    grown[size_t(y) * w + size_t(x)] = 1;
                    break;
                }
    device->unlock();
    // Each tile trimmed to the grown texels it holds.
    double kept = 0;
    for (int ty = 0; ty < h; ty += kTile)
        for (int tx = 0; tx < w; tx += kTile) {
            // The bounds start inside out; a right edge still at -1 means the tile holds nothing.
            int left = w, top = h, right = -1, bottom = -1;
            for (int y = ty; y < std::min(h, ty + kTile); ++y)
                for (int x = tx; x < std::min(w, tx + kTile); ++x)
                    if (grown[size_t(y) * w + size_t(x)]) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            if (right < 0)
                continue;
            sGfxRect piece;
            piece.x = float(x0 + left);
            piece.y = float(y0 + top);
            piece.width = float(right - left + 1);
            piece.height = float(bottom - top + 1);
            piece.empty = false;
            // An opaque 128 x 64 picture gives two full tiles, 8192 texels kept out of 8192, and
            // so ends without pieces.
            kept += double(piece.width) * double(piece.height);
            m_pieces.push_back(piece);
        }
    // Pieces that would leave out little are not worth their extra quads.
    if (kept > 0.9 * double(w) * double(h))
        m_pieces.clear();
    m_known = true;
    return true;
}

bool gfxPixelCoverage::findShownBox(const Engine::cTexture* texture, const sGfxRect& rect, sGfxRect& box)
{
    platform::iTexture* device = texture ? texture->getDeviceTexture() : nullptr;
    if (!device || rect.empty || rect.width < 1 || rect.height < 1)
        return false;
    const int tw = int(device->getWidth()), th = int(device->getHeight());
    const int x0 = int(rect.x), y0 = int(rect.y);
    const int w = int(rect.width), h = int(rect.height);
    // Only whole texels are read exactly.
    if (float(x0) != rect.x || float(y0) != rect.y || float(w) != rect.width || float(h) != rect.height)
        return false;
    if (tw <= 0 || th <= 0 || x0 < 0 || y0 < 0 || x0 + w > tw || y0 + h > th)
        return false;
    if (device->getFormat() == platform::PixelFormat::R5G6B5) {
        box = rect;
        return true;
    }
    if (device->getFormat() != platform::PixelFormat::A8R8G8B8)
        return false;
    unsigned pitch = 0;
    const uint8_t* rows = device->lock(pitch, true);
    if (!rows)
        return false;
    // These start outside the scanned ring on the opposite sides, so right stays below left
    // exactly when no texel held alpha.
    int left = x0 + w + 1, top = y0 + h + 1, right = x0 - 2, bottom = y0 - 2;
    for (int y = y0 - 1; y <= y0 + h; ++y) {
        const uint8_t* row = rows + size_t(((y % th) + th) % th) * pitch;
        for (int x = x0 - 1; x <= x0 + w; ++x)
            if (row[size_t(((x % tw) + tw) % tw) * 4 + 3] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    device->unlock();
    // Copied whole so that the fields not set below, and the position of an empty result, come
    // from the input.
    box = rect;
    if (right < left) {
        box.width = box.height = 0;
        return true;
    }
    // With x0 = 10 and w = 20, alpha found only in ring column 9 gives 7 to 11, cut to 10 to 11.
    left = std::max(x0, left - kMargin);
    top = std::max(y0, top - kMargin);
    right = std::min(x0 + w - 1, right + kMargin);
    bottom = std::min(y0 + h - 1, bottom + kMargin);
    // Matters only for a margin of 0; with 2, a hit on the ring still reaches inside the
    // rectangle.
    if (right < left || bottom < top) {
        box.width = box.height = 0;
        return true;
    }
    box.x = float(left);
    box.y = float(top);
    box.width = float(right - left + 1);
    box.height = float(bottom - top + 1);
    return true;
}
