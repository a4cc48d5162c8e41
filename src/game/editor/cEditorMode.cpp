#include "cEditorMode.h"

#include "game/world/cPanZoom.h"

Vector2 cEditorMode::worldToScreen(const Vector2& point) const
{
    return m_camera ? m_camera->worldToScreen(point) : point;
}

float cEditorMode::cameraZoom() const
{
    return m_camera ? m_camera->getZoom() : 1.0f;
}
