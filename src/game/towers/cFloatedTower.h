#pragma once

#include "Vector2.h"

#include <memory>

class cPanZoom;
class cTowerBase;

// The tower being dragged onto the map. It follows the pointer with the
// towers file's offset (scaled by the inverse zoom, so that a tower lifted
// clear of a finger stays as clear at any zoom; none for a mouse) and never
// shoots. It is built where it is shown.
class cFloatedTower {
public:
    enum eKind {
        DRAG_NONE = 0,
        DRAG_TOWER = 1,      // a new tower from the towers bar
        DRAG_HERO = 2,       // a hero tower from the towers bar, at the hero price
        DRAG_HERO_SLOT = 3,  // a hero tower from a hero slot (collection)
        DRAG_HERO_BACK = 4,  // a built hero tower taken back (collection)
    };

    cFloatedTower(const cPanZoom* camera, const Vector2& offset);
    virtual ~cFloatedTower();
    cFloatedTower(const cFloatedTower&) = delete;
    cFloatedTower& operator=(const cFloatedTower&) = delete;

    void take(std::unique_ptr<cTowerBase> tower, int kind);
    // The tower back, at its start position; the holder is empty after.
    std::unique_ptr<cTowerBase> release();
    // The pointer (world point) moved while held.
    void drag(const Vector2& point, float dt);
    // Where the tower stands for a pointer at `point` (world).
    Vector2 placeFor(const Vector2& point) const;

    bool isDragging() const { return m_tower != nullptr; }
    cTowerBase* getTower() const { return m_tower.get(); }
    int getKind() const { return m_kind; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    const Vector2& getLastPoint() const { return m_lastPoint; }
    const Vector2& getStartPosition() const { return m_startPosition; }

private:
    const cPanZoom* m_camera;
    int m_kind = DRAG_NONE;
    bool m_visible = true;
    std::unique_ptr<cTowerBase> m_tower;
    Vector2 m_lastPoint;
    Vector2 m_startPosition;
    Vector2 m_offset;
};
