#pragma once

#include <vector>

namespace Engine {
class cTexture;
}
struct sGfxRect;

// Where a picture holds pixels, read once from its texture: the rectangles
// (trimmed tiles) outside which every texel is fully transparent, and whether
// every texel is fully opaque. A software renderer shades every pixel a quad
// covers, so a large picture that is mostly empty (the mission's frame
// overlay) is drawn as these pieces, and an opaque one without blending.
class gfxPixelCoverage {
public:
    // Tiles the pieces are cut from, in texels.
    static constexpr int kTile = 64;
    // Texels kept around every texel that holds alpha: linear filtering
    // reads one texel beyond the sample, and the sprite's rectangle is inset
    // by half a texel.
    static constexpr int kMargin = 2;

    // Reads the texels of `rect` (and one around it, which filtering may
    // reach); false when the texture has no readable pixels, and then the
    // picture is drawn whole.
    bool analyse(const Engine::cTexture* texture, const sGfxRect& rect);

    // The smallest rectangle inside `rect` outside which drawing the picture
    // changes no pixel when it is blended by its alpha: the texels that hold
    // alpha (in `rect` and the ring filtering reaches) grown by the margin,
    // cut to `rect`. Its width is 0 when nothing shows. False when the
    // texels cannot be read.
    static bool findShownBox(const Engine::cTexture* texture, const sGfxRect& rect, sGfxRect& box);

    bool isKnown() const { return m_known; }
    // Every texel of the rectangle and the one around it has alpha 255.
    bool isOpaque() const { return m_opaque; }
    // Texel rectangles inside the analysed one, not overlapping, that hold
    // every texel whose drawing can change a pixel; empty when the pieces
    // would cover nearly all of it anyway.
    const std::vector<sGfxRect>& getPieces() const { return m_pieces; }

private:
    bool m_known = false;
    bool m_opaque = false;
    std::vector<sGfxRect> m_pieces;
};
