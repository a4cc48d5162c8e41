/*
 * Cuts one sheet into nine sprites at construction and lays them out again at each draw. The
 * constructor derives the border sizes from the sheet and the middle tile, then fixes how many
 * columns and rows to repeat. draw walks outward from the top-left corner using the pieces' sizes
 * and those counts. Without a node there are no pieces, and draw and reload do nothing.
 */
#include "guiTiledImage.h"

#include "system/render/gfxSprite.h"

#include "Point.h"
#include "converters.h"
#include "iXML.h"

#include <algorithm>

namespace {

// Tile counts come from layout numbers: a frame never draws more than this
// many pieces along a side.
constexpr int kMaxTiles = 256;

int tiles(float value)
{
    // Fractions are dropped, so a frame may come out smaller than its requested extents; negative
    // counts become 0.
    return std::clamp(gfxTruncate(value), 0, kMaxTiles);
}

} // namespace

guiTiledImage::guiTiledImage(int id, Engine::iXML* node) : guiObject(id)
{
    if (!node)
        return;
    auto sheet = std::make_unique<gfxSprite>(node);
    sheet->setAnchor(0);
    sheet->setHotspot(Point(0, 0));
    // Copied before cutting, because the sheet itself becomes piece 0 and loses its full
    // rectangle.
    const sGfxRect whole = sheet->getRect();
    Point tile;
    Engine::stringToPoint(tile, node->getAttribute("tile_size"));
    Engine::stringToVector2(m_position, node->getAttribute("position"));

    // What the middle tile leaves is split evenly between both borders: a sheet 100 wide with a
    // tile 40 wide has sides of 30.
    const float side = (whole.width - float(tile.x)) / 2.0f;
    const float cap = (whole.height - float(tile.y)) / 2.0f;
    const float widths[3] = {side, float(tile.x), side};
    const float heights[3] = {cap, float(tile.y), cap};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // The source corner is the sum of the columns and rows before it. With widths 30, 40
            // and 30, piece 5 starts 70 to the right of the sheet's left edge.
            sGfxRect r;
            r.x = whole.x;
            for (int c = 0; c < column; ++c)
                r.x += widths[c];
            r.y = whole.y;
            for (int k = 0; k < row; ++k)
                r.y += heights[k];
            r.width = widths[column];
            r.height = heights[row];
            r.empty = false;
            const int index = column + 3 * row;
            // Index 0 has to come first, since the other eight are cloned from it.
            m_pieces[size_t(index)].reset(index == 0 ? sheet.release() : m_pieces[0]->clone());
            m_pieces[size_t(index)]->setRect(r, true);
        }

    Point counts;
    Engine::stringToPoint(counts, node->getAttribute("tiles_count"));
    m_columns = std::clamp(counts.x, 0, kMaxTiles);
    m_rows = std::clamp(counts.y, 0, kMaxTiles);
    Vector2 extents;
    Engine::stringToVector2(extents, node->getAttribute("extents"));
    // One non-zero extent is enough to replace both counts. A width of 300 with sides of 30 and a
    // tile of 40 gives (300 - 60) / 40 = 6 columns; an extent left at 0 gives 0. A tile size of 0
    // is never divided by.
    if (extents.x != 0.0f || extents.y != 0.0f) {
        m_columns = tile.x > 0 ? tiles((extents.x - 2.0f * side) / float(tile.x)) : 0;
        m_rows = tile.y > 0 ? tiles((extents.y - 2.0f * cap) / float(tile.y)) : 0;
    }
}

guiTiledImage::~guiTiledImage() = default;

gfxSprite* guiTiledImage::getPiece(int index) const
{
    return index >= 0 && index < 9 ? m_pieces[size_t(index)].get() : nullptr;
}

void guiTiledImage::draw()
{
    if (!m_pieces[0])
        return;
    const float x = m_position.x + m_origin.x, y = m_position.y + m_origin.y;
    const float left = float(m_pieces[0]->getWidth()), top = float(m_pieces[0]->getHeight());
    const float edgeWidth = float(m_pieces[1]->getWidth()), edgeHeight = float(m_pieces[3]->getHeight());
    const float bottom = y + top + float(m_rows) * edgeHeight;

    m_pieces[0]->drawAt(x, y);
    m_pieces[6]->drawAt(x, bottom);
    // After the loop this stands just past the last column, where the right corners go: x 10, left
    // 30 and six columns of 40 put them at 280. With no columns they touch the left ones.
    float across = x + left;
    for (int i = 0; i < m_columns; ++i, across += edgeWidth) {
        m_pieces[1]->drawAt(across, y);
        m_pieces[7]->drawAt(across, bottom);
    }
    m_pieces[2]->drawAt(across, y);
    m_pieces[8]->drawAt(across, bottom);
    float down = y + top;
    for (int k = 0; k < m_rows; ++k, down += edgeHeight) {
        m_pieces[3]->drawAt(x, down);
        m_pieces[5]->drawAt(x + left + float(m_columns) * edgeWidth, down);
    }
    const float centreWidth = float(m_pieces[4]->getWidth()), centreHeight = float(m_pieces[4]->getHeight());
    for (int k = 0; k < m_rows; ++k)
        for (int l = 0; l < m_columns; ++l)
            m_pieces[4]->drawAt(x + left + float(l) * centreWidth, y + top + float(k) * centreHeight);
}

void guiTiledImage::setPosition(const Vector2* position)
{
    if (position)
        m_position = *position;
}

void guiTiledImage::reload()
{
    if (m_pieces[0])
        m_pieces[0]->reload();
}
