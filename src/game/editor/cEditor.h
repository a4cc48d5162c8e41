#pragma once

#include "cEditorMode.h"
#include "game/mission/iMissionEditor.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class cXML;
}
class cAnimatedText;
class cPathEditorMode;
class cTowerEditorMode;
class cObjectsEditorMode;
class guiManager;

// The level editor over a running mission: three modes (tower places,
// paths, objects) edit the editor's own copy of the world's level file, read
// from disk, never the document the game plays from (survival waves are
// filled there per play). "save all" writes that copy and the tower-places
// mask into the user folder, where they shadow the shipped files. Its
// buttons and modes react only while it is active.
class cEditor : public iMissionEditor {
public:
    enum eButton : int { BTN_NEXT_MODE = 1, BTN_SAVE_ALL = 2, BTN_UNDO = 3, BTN_ZOOM_IN = 4, BTN_ZOOM_OUT = 5 };
    static constexpr float kZoomStep = 0.65f;

    // `camera` is the mission's and outlives the editor.
    cEditor(cPanZoom* camera, int worldIndex, int mission);
    ~cEditor() override;
    cEditor(const cEditor&) = delete;
    cEditor& operator=(const cEditor&) = delete;

    // Reads pointer 0 from the shell.
    void update(float dt) override;
    // The same with the pointer given, in screen coordinates.
    void update(float dt, bool down, bool changed, const Vector2& screen);
    void draw() override;

    void setActive(bool on) override;
    bool isActive() const override { return m_active; }
    bool hasSaved() const override { return m_saved; }
    void nextMode();
    void setMode(int index);
    int getModeIndex() const { return m_mode; }
    // Answers whether the level file was written; the status line says what
    // was written or why not.
    bool saveAll();
    void undo();
    void zoom(int steps);
    void resetZoom() { zoom(-m_zoomSteps); }
    // Reads the level file again from disk (reload) and gives every mode the
    // mission.
    void load(bool reload);

    int getZoomSteps() const { return m_zoomSteps; }
    const std::string& getReport() const { return m_report; }
    std::string getStatusText() const;
    const std::string& getLevelPath() const { return m_levelPath; }
    Engine::cXML* getDocument() const { return m_document.get(); }
    cEditorMode* getMode(int index) const;
    cTowerEditorMode* getTowerMode() const;
    cPathEditorMode* getPathMode() const;
    cObjectsEditorMode* getObjectsMode() const;
    guiManager* getButtons() const { return m_buttons.get(); }

private:
    void buildButtons();
    void applyMission();
    bool isOverButton(const Vector2& screen) const;
    void showStatus();
    bool writeDocument();

    int m_mode = 0;
    bool m_active = false;
    bool m_saved = false;
    std::vector<std::unique_ptr<cEditorMode>> m_modes;
    cAnimatedText* m_status = nullptr; // owned by m_buttons
    cAnimatedText* m_reportText = nullptr; // owned by m_buttons
    std::unique_ptr<guiManager> m_buttons;
    std::unique_ptr<Engine::cXML> m_document;
    std::string m_levelPath;
    std::string m_report;
    int m_zoomSteps = 0;
    float m_knownZoom = 1.0f;
    cPanZoom* m_camera;
    int m_worldIndex;
    int m_mission;
};
