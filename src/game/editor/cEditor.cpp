/*
 * Runs the level editor's buttons, passes the pointer to the current mode and writes the edited
 * level to disk. load finds the world's level file, opens a private copy and hands each mode the
 * mission's node in it; saveAll lets the modes save first and then writes and checks the whole
 * document. The modes share that one document, so replacing it means handing out nodes again
 * through applyMission. Results and errors collect in one report string, which showStatus puts on
 * the screen with the mode's own status.
 */
#include "cEditor.h"

#include "cObjectsEditorMode.h"
#include "cPathEditorMode.h"
#include "cTowerEditorMode.h"
#include "game/world/cPanZoom.h"
#include "game/world/cWorld.h"
#include "game/world/geometry.h"
#include "game/world/levelFile.h"
#include "system/app/cApp.h"
#include "system/documents/gameDocument.h"
#include "system/documents/layoutDocuments.h"
#include "system/effects/cAnimatedText.h"
#include "system/render/gfxRenderer.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"

#include "cXML.h"
#include "iFile.h"
#include "iFileManager.h"
#include "log.h"
#include "textUtils.h"

#include <cmath>

namespace {

// The mode list's order: "save all" writes in it.
enum : int { MODE_TOWERS = 0, MODE_PATHS = 1, MODE_OBJECTS = 2 };

} // namespace

cEditor::cEditor(cPanZoom* camera, int worldIndex, int mission)
    : m_buttons(std::make_unique<guiManager>()), m_camera(camera), m_worldIndex(worldIndex), m_mission(mission)
{
    // The order must match the MODE_ values, since the typed getters cast by index without a
    // check. The modes must also exist before load, which hands each of them the mission.
    m_modes.push_back(std::make_unique<cTowerEditorMode>(camera));
    m_modes.push_back(std::make_unique<cPathEditorMode>(camera));
    m_modes.push_back(std::make_unique<cObjectsEditorMode>(camera));
    m_knownZoom = camera ? camera->getZoom() : 1.0f;
    load(false);
    buildButtons();
    m_mode = 0;
}

cEditor::~cEditor() = default;

cEditorMode* cEditor::getMode(int index) const
{
    return index >= 0 && index < int(m_modes.size()) ? m_modes[size_t(index)].get() : nullptr;
}

cTowerEditorMode* cEditor::getTowerMode() const
{
    return static_cast<cTowerEditorMode*>(m_modes[MODE_TOWERS].get());
}

cPathEditorMode* cEditor::getPathMode() const
{
    return static_cast<cPathEditorMode*>(m_modes[MODE_PATHS].get());
}

cObjectsEditorMode* cEditor::getObjectsMode() const
{
    return static_cast<cObjectsEditorMode*>(m_modes[MODE_OBJECTS].get());
}

void cEditor::load(bool reload)
{
    (void)reload; // the editor's copy always comes from disk
    // Cleared first, so a world without a node or path leaves it empty and is reported below
    // instead of reusing the old path.
    m_levelPath.clear();
    readGameDocument(cWorld::kWorldsPath, [this](Engine::iXML& root) {
        m_levelPath = readPathAttribute(cWorld::findWorldNode(&root, m_worldIndex));
    });
    m_document.reset();
    if (m_levelPath.empty())
        m_report = "(EE) world has no level file";
    else if (!levelFile::isWellFormed(m_levelPath))
        m_report = "(EE) level file " + m_levelPath + " cannot be read whole";
    else
        m_document = std::make_unique<Engine::cXML>(m_levelPath);
    applyMission();
}

void cEditor::applyMission()
{
    Engine::iXML* mission = nullptr;
    // A missing document or mission index gives the modes a null mission rather than a stale node.
    if (m_document && (!m_document->getChildAt(m_mission, mission) || !mission))
        mission = nullptr;
    for (const auto& mode : m_modes)
        mode->load(mission);
}

void cEditor::buildButtons()
{
    Engine::iXML* layout = acquireLayout("game/in_game_menu.xml");
    // Without the layout there are no buttons and both text pointers stay null, which showStatus
    // allows for.
    if (!layout)
        return;
    auto status = std::make_unique<cAnimatedText>(0, layout, "info_world_name");
    // Centred between the buttons' column and the right edge.
    Vector2 at((184.0f + float(gfxRenderer::s_screenWidth)) * 0.5f, 70.0f);
    status->setPosition(&at);
    // The plain pointer is kept before ownership passes to the button manager, which has to
    // outlive its use.
    m_status = status.get();
    m_buttons->add(status.release());
    auto report = std::make_unique<cAnimatedText>(6, layout, "info_world_name");
    at.y = 94.0f;
    report->setPosition(&at);
    m_reportText = report.get();
    m_buttons->add(report.release());
    struct sButton {
        int id;
        const wchar_t* caption;
    };
    static const sButton kButtons[] = {
        {BTN_UNDO, L"undo"},
        {BTN_NEXT_MODE, L"next mode"},
        {BTN_SAVE_ALL, L"save all"},
        {BTN_ZOOM_IN, L"zoom in"},
        {BTN_ZOOM_OUT, L"zoom out"},
    };
    // The column starts at 64 and steps by 56: 64, 120, 176, 232, 288.
    float y = 64.0f;
    for (const sButton& b : kButtons) {
        auto* button = new guiButton(b.id, layout, "btnaddmoney");
        button->setCaptionText(b.caption, 0);
        const Vector2 position(4.0f, y);
        button->setPosition(&position);
        m_buttons->add(button);
        y += 56.0f;
    }
    releaseLayout(&layout);
    showStatus();
}

std::string cEditor::getStatusText() const
{
    return m_modes[size_t(m_mode)]->getStatusText();
}

void cEditor::showStatus()
{
    if (m_status)
        m_status->setText(Engine::fromUtf8(getStatusText()));
    if (m_reportText) {
        // The screen names files without their folders; the log has the paths.
        std::string shown = m_report;
        // Each pass cuts from the start of a word to its last slash, working from the end of the
        // text: "saved a/b/c.xml and d/e.png" becomes "saved a/b/c.xml and e.png", then "saved
        // c.xml and e.png". A slash goes with every pass, so the loop ends.
        for (size_t slash = shown.rfind('/'); slash != std::string::npos; slash = shown.rfind('/')) {
            size_t start = slash;
            while (start > 0 && shown[start - 1] != ' ' && shown[start - 1] != '"')
                --start;
            shown.erase(start, slash + 1 - start);
        }
        m_reportText->setText(Engine::fromUtf8(shown));
    }
}

bool cEditor::isOverButton(const Vector2& screen) const
{
    Vector2 point = screen;
    // The path mode has buttons of its own, which count only while that mode is current.
    for (guiManager* buttons : {m_buttons.get(), m_mode == MODE_PATHS ? getPathMode()->getButtons() : nullptr}) {
        if (!buttons)
            continue;
        for (size_t i = 0; i < buttons->size(); ++i) {
            // Hidden widgets and the two text lines do not block the map; only visible buttons do.
            guiObject* widget = buttons->at(i);
            if (widget && widget->isVisible() && dynamic_cast<guiButton*>(widget) && widget->isInside(&point))
                return true;
        }
    }
    return false;
}

void cEditor::update(float dt)
{
    Vector2 screen;
    const bool down = cApp::isPointerDown(0, &screen);
    // With no press the position is asked for separately, so the mode still gets a current point.
    if (!down)
        cApp::queryPointer(0, &screen);
    update(dt, down, cApp::isPointerChanged(0), screen);
}

void cEditor::update(float dt, bool down, bool changed, const Vector2& screen)
{
    // The zoom was changed by something other than the editor, so its own steps are forgotten;
    // resetZoom would otherwise undo a zoom it did not make. This comes before the active check so
    // that changes made while the editor is off are noticed too.
    if (m_camera && m_camera->getZoom() != m_knownZoom) {
        m_zoomSteps = 0;
        m_knownZoom = m_camera->getZoom();
    }
    if (!m_active)
        return;
    // Handled before the mode is looked up, so after "next mode" the new mode already gets this
    // update.
    switch (m_buttons->update(dt)) {
    case BTN_NEXT_MODE: nextMode(); break;
    case BTN_SAVE_ALL: saveAll(); break;
    case BTN_UNDO: undo(); break;
    case BTN_ZOOM_IN: zoom(1); break;
    case BTN_ZOOM_OUT: zoom(-1); break;
    default: break;
    }
    if (m_mode == MODE_PATHS)
        getPathMode()->updateButtons(dt);
    sEditorPointer pointer;
    // A press on a button is the button's, not the map's.
    if (!(down && isOverButton(screen))) {
        pointer.down = down;
        pointer.changed = changed;
    }
    pointer.world = m_camera ? m_camera->screenToWorld(screen) : screen;
    cEditorMode* mode = m_modes[size_t(m_mode)].get();
    mode->setPointer(pointer);
    mode->update(dt);
    showStatus();
}

void cEditor::draw()
{
    if (!m_active)
        return;
    m_modes[size_t(m_mode)]->draw();
    m_buttons->draw();
}

void cEditor::setActive(bool on)
{
    // Switching to the same state does nothing, so the zoom is reset only on a real switch off.
    if (on == m_active)
        return;
    m_active = on;
    // Leaving the editor takes back the zoom steps it made itself.
    if (!on)
        resetZoom();
    Engine::log("(II) Editor %s.", on ? "on" : "off");
    showStatus();
}

void cEditor::nextMode()
{
    // Wraps around: 0, 1, 2, then 0 again.
    m_mode = (m_mode + 1) % int(m_modes.size());
}

void cEditor::setMode(int index)
{
    if (index >= 0 && index < int(m_modes.size()))
        m_mode = index;
}

void cEditor::undo()
{
    // Only the current mode is reloaded; the others are not asked to drop anything.
    m_modes[size_t(m_mode)]->reload();
    m_report.clear();
    showStatus();
}

void cEditor::zoom(int steps)
{
    if (steps == 0 || !m_camera)
        return;
    m_zoomSteps += steps;
    // Steps forward divide by the factor and steps back multiply by it, so equal counts cancel
    // out. Two steps from zoom 1 give 1 / (0.65 * 0.65), about 2.37; minus two multiply by 0.4225
    // and return to 1.
    const float factor = std::pow(kZoomStep, float(std::abs(steps)));
    const float zoom = steps > 0 ? m_camera->getZoom() / factor : m_camera->getZoom() * factor;
    m_camera->setZoom(zoom);
    // Read back from the camera, so the next update does not take this change for a foreign one
    // and clear the steps.
    m_knownZoom = m_camera->getZoom();
}

bool cEditor::writeDocument()
{
    // Written through the file manager without touching the resource cache:
    // the mission screen still holds the cached level and reads it anew when
    // the mission restarts.
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    if (!files)
        return false;
    try {
        std::unique_ptr<Engine::iFile> file(files->createFile(m_levelPath, true));
        if (!file || !m_document->write(file.get(), 0, "root"))
            return false;
        file->close();
    } catch (const std::string& message) {
        // Errors thrown as either string type are logged and become a plain false; other exception
        // types pass through to the caller.
        Engine::log("(EE) Cannot create file %s: %s", m_levelPath.c_str(), message.c_str());
        return false;
    } catch (const std::wstring& message) {
        Engine::log("(EE) Cannot create file %s: %s", m_levelPath.c_str(), Engine::toUtf8(message).c_str());
        return false;
    }
    return true;
}

bool cEditor::saveAll()
{
    if (!m_document) {
        // A reason left by load is more exact, so it is kept and the general message fills only an
        // empty report.
        if (m_report.empty())
            m_report = "(EE) no level document to save";
        showStatus();
        return false;
    }
    std::string problems;
    // Every mode saves before the document is written, and one mode's trouble does not stop the
    // next. Two problems "a" and "b" are joined as "a; b".
    for (const auto& mode : m_modes) {
        const std::string problem = mode->save();
        if (!problem.empty())
            problems += (problems.empty() ? "" : "; ") + problem;
    }
    const std::string mask = getTowerMode()->getMaskPath();
    // A rename that fails at the close leaves no trace in the stream's
    // answers: the file is read back.
    bool written = writeDocument();
    if (written) {
        // Both documents are turned into text in the same way, so the comparison is between
        // contents and not the file's raw bytes.
        std::string expected, found;
        m_document->write(expected, 0, "root");
        Engine::cXML(m_levelPath).write(found, 0, "root");
        written = expected == found;
    }
    // Trouble in a mode alone changes the report but not the answer: the level file was written,
    // so the result is still true.
    if (!written)
        m_report = "(EE) " + m_levelPath + " could not be written" + (problems.empty() ? "" : "; " + problems);
    else if (!problems.empty())
        m_report = "(EE) saved " + m_levelPath + " only: " + problems;
    else
        m_report = "saved " + m_levelPath + (mask.empty() ? std::string() : " and " + mask);
    // Once set it stays set, even if a later save fails.
    m_saved = m_saved || written;
    Engine::log("%s", m_report.c_str());
    showStatus();
    return written;
}
