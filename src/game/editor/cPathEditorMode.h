#pragma once

#include "cEditorMode.h"

#include <memory>
#include <vector>

class cPath;
class gfxSprite;
class guiManager;

// Edits the mission's enemy paths. A button arms an action that the next
// press on the map carries out; without one, a base point under a press is
// dragged. Base points are kept in world coordinates (background offset
// included, as the game places them) and stored without the offset.
class cPathEditorMode : public cEditorMode {
public:
    enum eAction : int { ACTION_NONE = 0, ACTION_ADD_PATH = 1, ACTION_DELETE_PATH = 2, ACTION_ADD_POINT = 3,
        ACTION_DELETE_POINT = 4 };
    // A press this close to a base point takes it, in world units.
    static constexpr float kPickRadius = 20.0f;

    explicit cPathEditorMode(const cPanZoom* camera);
    ~cPathEditorMode() override;

    void update(float dt) override;
    void draw() override;
    std::string getStatusText() const override;
    std::string save() override;
    void load(Engine::iXML* mission) override;

    // What a click on one of the mode's buttons does.
    void setPendingAction(int action) { m_pending = action; }
    int getPendingAction() const { return m_pending; }
    // Clicks on the mode's buttons (while the editor is active).
    void updateButtons(float dt);
    guiManager* getButtons() const { return m_buttons.get(); }

    const std::vector<std::unique_ptr<cPath>>& getPaths() const { return m_paths; }
    const cPath* getSelectedPath() const { return m_selectedPath; }
    int getSelectedPoint() const { return m_selectedPoint; }
    bool isDragging() const { return m_dragging; }
    int nextFreeId() const;
    int indexOf(const cPath* path) const;

private:
    void clear();
    void buildButtons();
    bool pickPoint(const Vector2& point);
    void removePath(const cPath* path);

    std::vector<std::unique_ptr<cPath>> m_paths;
    cPath* m_selectedPath = nullptr;
    int m_selectedPoint = -1;
    std::unique_ptr<gfxSprite> m_marker;
    int m_pending = ACTION_NONE;
    bool m_dragging = false;
    std::unique_ptr<guiManager> m_buttons;
};
