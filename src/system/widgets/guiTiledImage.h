#pragma once

#include "guiObject.h"

#include <array>
#include <memory>

namespace Engine {
class iXML;
}
class gfxSprite;

// A nine-part frame cut from one sprite sheet: corners, edges repeated n
// times across and m times down, and the centre filled n x m times.
// "tile_size" is the repeated middle piece's size; "tiles_count" gives n
// and m, or "extents" (the whole frame's size) sets them.
// Pieces: 0 top-left, 1 top edge, 2 top-right, 3 left edge, 4 centre,
// 5 right edge, 6 bottom-left, 7 bottom edge, 8 bottom-right.
class guiTiledImage : public guiObject {
public:
    guiTiledImage(int id, Engine::iXML* node);
    ~guiTiledImage() override;

    void draw() override;
    void setPosition(const Vector2* position) override;
    void reload() override;

    int getColumns() const { return m_columns; }
    int getRows() const { return m_rows; }
    gfxSprite* getPiece(int index) const;

private:
    Vector2 m_position;
    std::array<std::unique_ptr<gfxSprite>, 9> m_pieces;
    int m_columns = 0;
    int m_rows = 0;
};
