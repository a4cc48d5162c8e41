/*
 * Edits the mission's paths as lists of base points, from which cPath rebuilds the samples that
 * are drawn. Buttons set m_pending through updateButtons, and update carries the action out, or
 * otherwise picks and drags a base point. m_paths owns the paths while m_selectedPath merely
 * points into it, so whatever removes a path must also drop the selection. Load and save shift the
 * points by the background offset in opposite directions.
 */
#include "cPathEditorMode.h"

#include "game/world/cPath.h"
#include "game/world/levelFile.h"
#include "system/documents/layoutDocuments.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"

#include "cXML.h"

#include <algorithm>

cPathEditorMode::cPathEditorMode(const cPanZoom* camera)
    : cEditorMode(camera), m_marker(std::make_unique<gfxSprite>()), m_buttons(std::make_unique<guiManager>())
{
    sGfxRect rect;
    rect.width = 4.0f;
    rect.height = 4.0f;
    rect.empty = false;
    m_marker->setRect(rect);
    // The hotspot is the middle of the 4x4 rectangle, so a marker is centred on its point at each
    // scale used in draw.
    m_marker->setHotspot(Point(2, 2));
    buildButtons();
}

cPathEditorMode::~cPathEditorMode()
{
    clear();
}

void cPathEditorMode::buildButtons()
{
    // The layout is needed only while the buttons are built and is released after the loop.
    // Without it the mode simply has no buttons.
    Engine::iXML* layout = acquireLayout("game/in_game_menu.xml");
    if (!layout)
        return;
    struct sButton {
        int id;
        const wchar_t* caption;
        int row;
    };
    static const sButton kButtons[] = {
        {ACTION_ADD_PATH, L"add path", 0},
        {ACTION_ADD_POINT, L"add point to path", 1},
        {ACTION_DELETE_PATH, L"delete selected path", 2},
        {ACTION_DELETE_POINT, L"delete point", 3},
    };
    for (const sButton& b : kButtons) {
        auto* button = new guiButton(b.id, layout, "btnaddmoney");
        button->setCaptionText(b.caption, 0);
        // Rows stack upwards from the bottom right corner. On a 1024x768 screen x is 840, and y is
        // 708 for row 0, 652 for row 1 and 540 for row 3.
        const Vector2 at(float(gfxRenderer::s_screenWidth - 184), float(gfxRenderer::s_screenHeight - 60 - b.row * 56));
        button->setPosition(&at);
        m_buttons->add(button);
    }
    releaseLayout(&layout);
}

void cPathEditorMode::clear()
{
    m_selectedPoint = -1;
    // The pointer goes before the paths it may refer to are destroyed.
    m_selectedPath = nullptr;
    m_dragging = false;
    m_paths.clear();
}

void cPathEditorMode::load(Engine::iXML* mission)
{
    clear();
    // An action armed before an undo or a level change must not act on the newly loaded paths.
    m_pending = ACTION_NONE;
    cEditorMode::load(mission);
    Engine::iXML* background = nullptr;
    Engine::iXML* paths = nullptr;
    if (!mission || !mission->getChild("background", background) || !background ||
        !background->getChild("pathes", paths) || !paths)
        return;
    const Vector2 offset = backgroundOffset();
    for (int i = 0; i < paths->getChildCount(); ++i) {
        Engine::iXML* node = nullptr;
        if (!paths->getChildAt(i, node) || !node)
            continue;
        auto path = std::make_unique<cPath>(node->getChildCount());
        int id = -1;
        levelFile::readInt(*node, "id", id);
        path->setId(id);
        for (int p = 0; p < node->getChildCount(); ++p) {
            Engine::iXML* pointNode = nullptr;
            Vector2 point;
            // A point that cannot be read is left out, and the rest of the path is kept.
            if (node->getChildAt(p, pointNode) && pointNode &&
                levelFile::readPoint(*pointNode, "point", point) == levelFile::eValue::Read)
                path->addPoint(point + offset);
        }
        // Samples are rebuilt once, after all the points are in.
        path->rebuild();
        m_paths.push_back(std::move(path));
    }
}

// Finds the smallest id not in use, from 0 up: with paths 0, 1 and 3 the answer is 2. Ids of
// deleted paths are therefore given out again.
int cPathEditorMode::nextFreeId() const
{
    int id = 0;
    while (std::any_of(m_paths.begin(), m_paths.end(), [id](const auto& path) { return path->getId() == id; }))
        ++id;
    return id;
}

int cPathEditorMode::indexOf(const cPath* path) const
{
    for (size_t i = 0; i < m_paths.size(); ++i)
        if (m_paths[i].get() == path)
            return int(i);
    return -1;
}

void cPathEditorMode::removePath(const cPath* path)
{
    const int index = indexOf(path);
    // Erasing destroys the path, so the selection is cleared below if it pointed there.
    if (index >= 0)
        m_paths.erase(m_paths.begin() + index);
    if (m_selectedPath == path)
        m_selectedPath = nullptr;
}

// Takes the first base point in range, in path order, not the nearest one. Squared distances are
// compared, and the limit is exclusive: an offset of (12, 15) gives 369 < 400 and hits, while (12,
// 16) gives exactly 400 and misses.
bool cPathEditorMode::pickPoint(const Vector2& point)
{
    for (const auto& path : m_paths) {
        const std::vector<Vector2>& points = path->getBasePoints();
        for (size_t i = 0; i < points.size(); ++i) {
            const Vector2 d = points[i] - point;
            if (d.x * d.x + d.y * d.y < kPickRadius * kPickRadius) {
                m_selectedPoint = int(i);
                m_selectedPath = path.get();
                return true;
            }
        }
    }
    // A miss drops only the point. The selected path stays, so that adding a point or deleting the
    // path still has a target.
    m_selectedPoint = -1;
    return false;
}

void cPathEditorMode::updateButtons(float dt)
{
    const int id = m_buttons->update(dt);
    // Other results leave the armed action as it is, so it survives the frames between the button
    // click and the press on the map.
    if (id >= ACTION_ADD_PATH && id <= ACTION_DELETE_POINT)
        m_pending = id;
}

void cPathEditorMode::update(float)
{
    const Vector2 p = m_pointer.world;
    // Releasing the pointer lets go of the point but keeps the path selected.
    if (!m_pointer.down) {
        m_selectedPoint = -1;
        m_dragging = false;
    }
    const bool press = m_pointer.isNewPress();
    // While no new press has come, an armed add action falls through to the picking and dragging
    // below.
    if (m_pending == ACTION_ADD_PATH && press) {
        auto path = std::make_unique<cPath>(10);
        path->setId(nextFreeId());
        path->addPoint(p);
        m_selectedPath = path.get();
        // The new point counts as held, so keeping the pointer down drags it from the next frame
        // on.
        m_selectedPoint = 0;
        m_paths.push_back(std::move(path));
        m_pending = ACTION_NONE;
        return;
    }
    if (m_pending == ACTION_ADD_POINT && press) {
        if (m_selectedPath) {
            // The returned index becomes the held point, and the same press can go on to drag it.
            m_selectedPoint = m_selectedPath->insertPoint(p);
            m_selectedPath->rebuild();
        }
        m_pending = ACTION_NONE;
        return;
    }
    // Needs no press on the map: the selected path goes at the next update after the button. With
    // nothing selected, the action is just cancelled.
    if (m_pending == ACTION_DELETE_PATH) {
        if (m_selectedPath)
            removePath(m_selectedPath);
        m_pending = ACTION_NONE;
        m_selectedPoint = -1;
        return;
    }
    if (m_pending == ACTION_DELETE_POINT) {
        // The point under the press, never one the pointer merely passed.
        if (!press)
            return;
        if (pickPoint(p)) {
            cPath* path = m_selectedPath;
            // Asked before the removal, since it describes the path as it was. A path that had no
            // samples is removed whole; one that had them loses the point and is rebuilt.
            const bool hadSamples = path->getSampleCount() > 0;
            path->removePoint(m_selectedPoint);
            if (hadSamples)
                path->rebuild();
            else
                removePath(path);
        }
        m_selectedPoint = -1;
        m_pending = ACTION_NONE;
        return;
    }
    // This also runs with the pointer up, so merely passing over a base point selects its path.
    // During a drag the index is already set, and the held point is not swapped for another one
    // nearby.
    if (m_selectedPoint < 0)
        pickPoint(p);
    if (m_pointer.down && m_selectedPoint >= 0 && m_selectedPath) {
        m_selectedPath->setPoint(m_selectedPoint, p.x, p.y);
        m_selectedPath->rebuild();
        m_dragging = true;
    }
}

void cPathEditorMode::draw()
{
    m_buttons->draw();
    for (const auto& path : m_paths) {
        uint32_t color = 0xFF9600FFu;
        // Selection takes precedence over the point count when the colour is chosen.
        if (path.get() == m_selectedPath)
            color = 0xFF00FF00u;
        else if (path->getBasePointCount() > 2)
            color = 0xFF0000FFu;
        m_marker->setColor(color);
        for (const Vector2& sample : path->getSamples()) {
            const Vector2 at = worldToScreen(sample);
            m_marker->drawTransformed(at.x, at.y, 0.0f, 1.0f, 1.0f);
        }
        const std::vector<Vector2>& points = path->getBasePoints();
        if (points.empty())
            continue;
        // Stops before the last point, which is drawn separately in its own colour to show which
        // end of the path is which. Marker scales ignore the camera zoom, so markers keep their
        // screen size.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const Vector2 at = worldToScreen(points[i]);
            m_marker->drawTransformed(at.x, at.y, 0.0f, 5.0f, 5.0f);
        }
        m_marker->setColor(0xFAFF0000u);
        const Vector2 at = worldToScreen(points.back());
        m_marker->drawTransformed(at.x, at.y, 0.0f, 5.0f, 5.0f);
    }
}

std::string cPathEditorMode::getStatusText() const
{
    if (!m_selectedPath)
        return "Path editor mode. No selected path";
    return "Path editor. " + std::to_string(m_selectedPath->getId()) + " is selected";
}

std::string cPathEditorMode::save()
{
    std::string error;
    Engine::cXML* writable = clearedBackgroundSection("pathes", "paths", error);
    if (!writable)
        return error;
    const Vector2 offset = backgroundOffset();
    for (const auto& path : m_paths) {
        Engine::cXML* node = writable->addChild("path");
        node->setAttribute("id", std::to_wstring(path->getId()));
        for (const Vector2& point : path->getBasePoints())
            node->addChild("point")->setAttribute("point", pointText(point - offset));
    }
    return std::string();
}
