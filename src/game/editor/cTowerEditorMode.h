#pragma once

#include "cEditorMode.h"

#include <memory>
#include <string>
#include <vector>

class gfxAnimation2;

// Flips the cells of the background's tower-place mask, one per press. The
// mask is written into the user folder, where it shadows the shipped file.
// A mask whose size does not fit the grid (the grid follows the graphics
// size setting) is never overwritten: the editor shows a full grid and
// keeps the player's file.
class cTowerEditorMode : public cEditorMode {
public:
    explicit cTowerEditorMode(const cPanZoom* camera);
    ~cTowerEditorMode() override;

    void update(float dt) override;
    void draw() override;
    std::string getStatusText() const override { return "Tower places editor mode"; }
    std::string save() override;
    void load(Engine::iXML* mission) override;

    int getColumns() const { return m_columns; }
    int getRows() const { return m_rows; }
    int getCellSize() const { return m_cellSize; }
    Vector2 getGridOrigin() const { return m_origin; }
    bool getCell(int column, int row) const;
    const std::string& getMaskPath() const { return m_maskPath; }

    // Whether a mask path could be written: relative, inside the data tree.
    static bool isSafeMaskPath(const std::string& path, std::string& reason);

private:
    int m_cellSize = 0;
    float m_scale = 1.0f;
    std::unique_ptr<gfxAnimation2> m_cell;
    Vector2 m_origin;
    std::vector<bool> m_cells;
    int m_columns = 0;
    int m_rows = 0;
    std::string m_maskPath;
    // Why the mask is not to be written (empty when it may be).
    std::string m_keepReason;
};
