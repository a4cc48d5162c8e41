#pragma once

#include "Vector2.h"

#include <string>

namespace Engine {
class cXML;
class iXML;
}
class cPanZoom;

// Pointer 0 as the editor's modes see it in one frame: in world coordinates.
struct sEditorPointer {
    bool down = false;
    bool changed = false;
    Vector2 world;

    bool isNewPress() const { return down && changed; }
};

// One mode of the level editor: it edits one part of the mission node it
// last loaded, and undo loads that node again, dropping unsaved edits.
class cEditorMode {
public:
    explicit cEditorMode(const cPanZoom* camera) : m_camera(camera) {}
    virtual ~cEditorMode() = default;
    cEditorMode(const cEditorMode&) = delete;
    cEditorMode& operator=(const cEditorMode&) = delete;

    virtual void update(float dt) { (void)dt; }
    virtual void draw() {}
    virtual std::string getStatusText() const { return "Editor mode."; }
    // Writes the mode's part back; an empty answer means it went well, else
    // the reason (shown on the editor's status line).
    virtual std::string save() { return std::string(); }
    virtual void load(Engine::iXML* mission) { m_mission = mission; }
    void reload() { load(m_mission); }

    // The pointer of this frame, set by the editor before update.
    void setPointer(const sEditorPointer& pointer) { m_pointer = pointer; }
    Engine::iXML* getMission() const { return m_mission; }

protected:
    Vector2 worldToScreen(const Vector2& point) const;
    float cameraZoom() const;
    // How far the game shifts every level coordinate for a background larger
    // than the playing area: added on load, taken off on save.
    Vector2 backgroundOffset() const;
    // The background's child `name` emptied for writing; null with `error`
    // set when it cannot be written, null alone when the level has none.
    Engine::cXML* clearedBackgroundSection(const char* name, const char* what, std::string& error) const;
    static std::wstring pointText(const Vector2& point);

    const cPanZoom* m_camera;
    sEditorPointer m_pointer;

private:
    Engine::iXML* m_mission = nullptr;
};
