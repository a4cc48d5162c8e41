#pragma once

#include <functional>
#include <memory>

class cPanZoom;

// A tool laid over the mission screen that edits the mission it shows (the
// level editor, which stands above the screen and is handed in). While it
// is active, the mission's own input is held back.
class iMissionEditor {
public:
    virtual ~iMissionEditor() = default;
    virtual void update(float dt) = 0;
    virtual void draw() = 0;
    virtual void setActive(bool on) = 0;
    virtual bool isActive() const = 0;
    // True once it wrote the level's files: the next start of a mission reads them anew.
    virtual bool hasSaved() const = 0;
};

// Makes the tool for a mission once its screen is built.
using tMissionEditorFactory =
    std::function<std::unique_ptr<iMissionEditor>(cPanZoom* camera, int worldIndex, int mission)>;
