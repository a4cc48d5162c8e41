/*
 * Loads the mission's placed objects and the animations they are drawn with, lets the pointer drag
 * an object, and writes the placements back. Each frame, update advances the animations, picks an
 * object if none is held and moves the held one to the pointer; draw then paints every object
 * through its shared prototype. Loading adds the background offset and saving subtracts it, so
 * both must use the same value.
 */
#include "cObjectsEditorMode.h"

#include "game/world/levelFile.h"
#include "system/render/gfxAnimation.h"
#include "system/render/gfxSprite.h"

#include "cXML.h"


cObjectsEditorMode::cObjectsEditorMode(const cPanZoom* camera) : cEditorMode(camera) {}

cObjectsEditorMode::~cObjectsEditorMode() = default;

// The selection is an index into m_objects, so it has to be reset together with the list.
void cObjectsEditorMode::clear()
{
    m_objects.clear();
    m_prototypes.clear();
    m_selected = -1;
    m_dragging = false;
}

void cObjectsEditorMode::load(Engine::iXML* mission)
{
    clear();
    cEditorMode::load(mission);
    Engine::iXML* background = nullptr;
    if (!mission || !mission->getChild("background", background) || !background)
        return;
    const Vector2 offset = backgroundOffset();
    Engine::iXML* list = nullptr;
    if (background->getChild("objectslist", list) && list)
        for (int i = 0; i < list->getChildCount(); ++i) {
            Engine::iXML* node = nullptr;
            if (!list->getChildAt(i, node) || !node)
                continue;
            auto prototype = std::make_unique<gfxAnimation2>(node);
            prototype->setPosition(*prototype->getPosition() + offset);
            prototype->setPlaying(true);
            m_prototypes.push_back(std::move(prototype));
        }
    Engine::iXML* objects = nullptr;
    if (background->getChild("objects", objects) && objects)
        for (int i = 0; i < objects->getChildCount(); ++i) {
            Engine::iXML* node = nullptr;
            if (!objects->getChildAt(i, node) || !node)
                continue;
            sObject object;
            levelFile::readUInt(*node, "id", object.id);
            levelFile::readPoint(*node, "position", object.position);
            object.position += offset;
            m_objects.push_back(object);
        }
}

int cObjectsEditorMode::prototypeOf(size_t object) const
{
    if (object >= m_objects.size() || m_prototypes.empty())
        return -1;
    // Ids beyond the list wrap around: with 3 prototypes, id 7 draws with prototype 1. The empty
    // check above also prevents a modulo by zero.
    return int(m_objects[object].id % m_prototypes.size());
}

bool cObjectsEditorMode::pick(const Vector2& point)
{
    auto hits = [&](size_t i) {
        const int prototype = prototypeOf(i);
        if (prototype < 0)
            return false;
        // The prototype stands at the background offset, as the game keeps it;
        // the hit box is the picture's around the object.
        gfxAnimation2& picture = *m_prototypes[size_t(prototype)];
        // Moves the pointer into the prototype's own place. With the prototype at (128, 0), an
        // object at (400, 300) and the pointer at (410, 305), the point tested is (138, 5), which
        // is 10 and 5 from the prototype's position.
        return picture.hitTest(point - m_objects[i].position + *picture.getPosition(), 1.0f, 1.0f);
    };
    if (m_selected >= 0) {
        if (hits(size_t(m_selected)))
            return true;
    } else {
        for (size_t i = 0; i < m_objects.size(); ++i)
            if (hits(i)) {
                m_selected = int(i);
                m_dragging = true;
                return true;
            }
    }
    m_selected = -1;
    return false;
}

void cObjectsEditorMode::update(float dt)
{
    for (auto& prototype : m_prototypes)
        prototype->update(dt);
    // Releasing the pointer ends the drag, so a selection lasts only as long as the pointer is
    // held.
    if (!m_pointer.down) {
        m_selected = -1;
        m_dragging = false;
        return;
    }
    if (m_selected < 0)
        pick(m_pointer.world);
    if (m_selected >= 0) {
        // The object's position becomes the pointer itself; the distance at which it was grabbed
        // is not kept.
        m_objects[size_t(m_selected)].position = m_pointer.world;
        m_dragging = true;
    }
}

void cObjectsEditorMode::draw()
{
    const float zoom = cameraZoom();
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const int prototype = prototypeOf(i);
        if (prototype < 0)
            continue;
        // The prototype's own position plays no part in drawing; many objects can share one
        // animation and therefore show the same frame.
        const Vector2 at = worldToScreen(m_objects[i].position);
        m_prototypes[size_t(prototype)]->drawTransformed(at.x, at.y, 0.0f, zoom, zoom);
    }
}

std::string cObjectsEditorMode::save()
{
    std::string error;
    Engine::cXML* writable = clearedBackgroundSection("objects", "objects", error);
    // The error is still empty when the level has no such section, and save then reports success
    // with nothing written.
    if (!writable)
        return error;
    const Vector2 offset = backgroundOffset();
    for (const sObject& object : m_objects) {
        Engine::cXML* node = writable->addChild("object");
        node->setAttribute("id", std::to_wstring(object.id));
        node->setAttribute("position", pointText(object.position - offset));
    }
    return std::string();
}
