/*
 * Shows the background's mask as a grid of cells, toggles one cell per new press and writes the
 * mask as one byte per cell. load sizes and centres the grid over the visible background, then
 * fills it from the mask file if that matches. m_columns and m_keepReason carry the outcome to
 * save: zero columns means there is nothing to write, and a reason means the existing file must
 * stay untouched.
 */
#include "cTowerEditorMode.h"

#include "editorBackground.h"
#include "game/world/cWorld.h"
#include "game/world/levelFile.h"
#include "system/documents/gameDocument.h"
#include "system/render/gfxAnimation.h"
#include "system/render/gfxSprite.h"

#include "iFile.h"
#include "iFileManager.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

#include <cmath>

cTowerEditorMode::cTowerEditorMode(const cPanZoom* camera) : cEditorMode(camera) {}

cTowerEditorMode::~cTowerEditorMode() = default;

bool cTowerEditorMode::getCell(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
        return false;
    // Cells are stored row by row, in the same order as the bytes of the mask file.
    return m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
}

// Judges the text alone and sets the reason only on refusal. A colon in second place counts as a
// drive prefix, and ".." is refused anywhere, even within a name such as "a..b".
bool cTowerEditorMode::isSafeMaskPath(const std::string& path, std::string& reason)
{
    if (path.empty()) {
        reason = "the mission names no mask file";
        return false;
    }
    if (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':')) {
        reason = "mask path \"" + path + "\" is absolute";
        return false;
    }
    if (path.find("..") != std::string::npos) {
        reason = "mask path \"" + path + "\" leaves the data folder";
        return false;
    }
    return true;
}

void cTowerEditorMode::load(Engine::iXML* mission)
{
    cEditorMode::load(mission);
    // Reset first, so that each early return below leaves an empty grid instead of the previous
    // mission's.
    m_columns = m_rows = 0;
    m_cells.clear();
    m_maskPath.clear();
    m_keepReason.clear();
    // The cell picture, size and scale do not depend on the mission, so they are read once and
    // kept. If the document has no cell, the next load tries again.
    if (!m_cell) {
        readGameDocument(cWorld::kWorldsPath, [this](Engine::iXML& root) {
            Engine::iXML* cell = nullptr;
            if (!root.getChild("cell", cell) || !cell)
                return;
            m_cell = std::make_unique<gfxAnimation2>(cell);
            levelFile::readInt(*cell, "cell_size", m_cellSize);
            sGfxRect rect = m_cell->getRect();
            if (!rect.empty && rect.width > 2.0f && rect.height > 2.0f) {
                rect.width -= 2.0f;
                rect.height -= 2.0f;
                m_cell->setRect(rect);
            }
            // Scales the picture to the cell: a 32 unit cell and a picture 64 wide give 0.5.
            if (m_cell->getWidth() > 0 && m_cellSize > 0)
                m_scale = float(m_cellSize) / float(m_cell->getWidth());
        });
    }
    Engine::iXML* background = nullptr;
    if (!mission || !mission->getChild("background", background) || !background || m_cellSize <= 0)
        return;
    const gfxSprite picture(background, "background");
    const Vector2 offset = editorBackgroundOffset(picture);
    const int width = editorVisibleWidth(picture), height = editorVisibleHeight(picture);
    // Bounds the grid before anything is allocated for it.
    if (width < 1 || height < 1 || width > cWorld::kMaxAreaSide || height > cWorld::kMaxAreaSide)
        return;
    // Rounds up so that the grid covers the whole picture. A width of 1024 with 60 unit cells
    // gives 18 columns, 1080 in all; the overhang is split between both sides, putting the origin
    // at -28 plus the offset.
    m_columns = (width + m_cellSize - 1) / m_cellSize;
    m_rows = (height + m_cellSize - 1) / m_cellSize;
    m_origin = Vector2(float((width - m_columns * m_cellSize) / 2) + offset.x,
        float((height - m_rows * m_cellSize) / 2) + offset.y);
    const size_t cells = size_t(m_columns) * size_t(m_rows);
    // Starts with every cell on; the returns below leave this full grid in place.
    m_cells.assign(cells, true);
    m_maskPath = Engine::toUtf8(background->getAttribute("mask"));
    if (!isSafeMaskPath(m_maskPath, m_keepReason))
        return;
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    if (!files || !files->isExist(m_maskPath))
        return; // a new mask: written on save
    std::unique_ptr<Engine::iFile> file(files->openFile(m_maskPath, Engine::GENERIC_READ));
    if (!file) {
        m_keepReason = "mask \"" + m_maskPath + "\" cannot be read";
        return;
    }
    const int32_t size = file->getSize();
    // The file must hold exactly one byte per cell: a grid of 18x13 needs 234.
    if (size != int32_t(cells)) {
        m_keepReason = "mask \"" + m_maskPath + "\" is " + std::to_string(size) + " bytes, grid " +
            std::to_string(cells) + ": kept unwritten";
        Engine::log("(WW) %s: the grid is %dx%d cells (the graphics size setting decides); the mask is kept as it is.",
            m_maskPath.c_str(), m_columns, m_rows);
        return;
    }
    std::vector<unsigned char> bytes(cells);
    if (file->read(bytes.data(), uint32_t(cells)) != uint32_t(cells)) {
        m_keepReason = "mask \"" + m_maskPath + "\" cannot be read whole";
        return;
    }
    // Any nonzero byte turns a cell on, though save writes only 0 and 1.
    for (size_t i = 0; i < cells; ++i)
        m_cells[i] = bytes[i] != 0;
}

void cTowerEditorMode::update(float)
{
    if (!m_pointer.isNewPress() || m_cellSize <= 0)
        return;
    const Vector2 local = m_pointer.world - m_origin;
    // Negative values are refused before the conversion to int, which rounds towards zero: -0.5
    // would otherwise land in column 0.
    if (local.x < 0.0f || local.y < 0.0f || local.x >= float(m_columns * m_cellSize) ||
        local.y >= float(m_rows * m_cellSize))
        return;
    // With 60 unit cells and 18 columns, a local point (130, 65) is column 2, row 1, and so cell
    // 20.
    const int column = int(local.x) / m_cellSize, row = int(local.y) / m_cellSize;
    const size_t bit = size_t(row) * size_t(m_columns) + size_t(column);
    if (bit < m_cells.size()) {
        m_cells[bit] = !m_cells[bit];
        Engine::log("(II) Editor: tower cell %d, %d of %dx%d turned %s.", column, row, m_columns, m_rows,
            m_cells[bit] ? "on" : "off");
    }
}

void cTowerEditorMode::draw()
{
    if (!m_cell)
        return;
    const float scale = cameraZoom() * m_scale;
    for (int i = 0; i < m_rows; ++i)
        for (int j = 0; j < m_columns; ++j) {
            const Vector2 at = worldToScreen(
                Vector2(float(j * m_cellSize) + m_origin.x, float(i * m_cellSize) + m_origin.y));
            // One picture serves all cells, so its frame is set before each draw: 0 for on, 1 for
            // off.
            m_cell->setFrame(getCell(j, i) ? 0 : 1);
            m_cell->drawTransformed(at.x, at.y, 0.0f, scale, scale);
        }
}

std::string cTowerEditorMode::save()
{
    if (m_columns == 0)
        return std::string();
    if (!m_keepReason.empty())
        return m_keepReason;
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    if (!files)
        return "no file manager";
    // std::vector<bool> packs its values and has no byte array to hand to write, so the cells are
    // expanded first.
    std::vector<unsigned char> bytes(m_cells.size());
    for (size_t i = 0; i < m_cells.size(); ++i)
        bytes[i] = m_cells[i] ? 1 : 0;
    // File errors thrown as either string type are turned into status text here instead of leaving
    // save.
    try {
        std::unique_ptr<Engine::iFile> file(files->createFile(m_maskPath, true));
        if (!file)
            return "mask \"" + m_maskPath + "\" cannot be created";
        if (file->write(bytes.data(), uint32_t(bytes.size())) != uint32_t(bytes.size()))
            return "mask \"" + m_maskPath + "\" could not be written whole";
        file->close();
    } catch (const std::string& message) {
        return "mask \"" + m_maskPath + "\" cannot be created: " + message;
    } catch (const std::wstring& message) {
        return "mask \"" + m_maskPath + "\" cannot be created: " + Engine::toUtf8(message);
    }
    return std::string();
}
