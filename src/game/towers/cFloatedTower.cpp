/*
 * Owns one tower while it is dragged. take stores it with its start position, drag moves it along
 * with the pointer, and release hands it back.
 */
#include "cFloatedTower.h"

#include "cTowerBase.h"
#include "game/world/cPanZoom.h"
#include "system/render/renderSettings.h"

#include <cmath>

cFloatedTower::cFloatedTower(const cPanZoom* camera, const Vector2& offset) : m_camera(camera), m_offset(offset) {}

cFloatedTower::~cFloatedTower() = default;

void cFloatedTower::take(std::unique_ptr<cTowerBase> tower, int kind)
{
    m_tower = std::move(tower);
    // A null tower leaves the holder empty, whatever kind was passed.
    m_kind = m_tower ? kind : DRAG_NONE;
    if (m_tower) {
        m_startPosition = m_tower->getPosition();
        m_lastPoint = m_startPosition;
    }
}

std::unique_ptr<cTowerBase> cFloatedTower::release()
{
    // The dragged place is lost here, so a caller that needs it must read it before the release.
    if (m_tower)
        m_tower->setPosition(m_startPosition);
    m_kind = DRAG_NONE;
    return std::move(m_tower);
}

void cFloatedTower::drag(const Vector2& point, float dt)
{
    if (!m_tower)
        return;
    const float zoom = m_camera ? m_camera->getZoom() : 1.0f;
    // At zoom 2 an offset of 60 becomes 30 world units. A zoom that is not positive and finite
    // counts as 1.
    s_inverseZoom = zoom > 0.0f && std::isfinite(zoom) ? 1.0f / zoom : 1.0f;
    m_lastPoint = point;
    m_tower->setPosition(placeFor(point));
    m_tower->update(dt, false);
}

Vector2 cFloatedTower::placeFor(const Vector2& point) const
{
    return point + m_offset * s_inverseZoom;
}
