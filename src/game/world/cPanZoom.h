#pragma once

#include "Vector2.h"

class cWorld;

// The mission's camera: the zoom and the world point at the screen's
// top-left corner, kept so that the world's background always covers the
// screen. It does not follow pointer drags: the mission has no pan or zoom
// input.
class cPanZoom {
public:
    cPanZoom(const cWorld* world, float maxZoom, float initialZoom);
    virtual ~cPanZoom() = default;

    // The smallest zoom at which the background covers the screen.
    void updateMinZoom();
    // At the start of a mission and when the screen size changed: the
    // initial zoom within the limits, the view centred.
    void reset();
    // For the level editor: the zoom as given, centred, without limits.
    void setZoom(float zoom);
    void clampZoom();
    void clampOffset();
    // Hands zoom and offset to the quad renderer and applies the view.
    void applyTransform();
    Vector2 screenToWorld(const Vector2& point) const;
    Vector2 worldToScreen(const Vector2& point) const;
    void update(float) {}
    void onPointer() {}
    void stopDrag() {}

    float getZoom() const { return m_zoom; }
    float getMinZoom() const { return m_minZoom; }
    float getMaxZoom() const { return m_maxZoom; }
    Vector2 getOffset() const { return m_offset; }

private:
    void backgroundSize(float& width, float& height) const;
    void centre();

    float m_zoom;
    float m_initialZoom;
    Vector2 m_offset;
    const cWorld* m_world;
    float m_minZoom = 1.0f;
    float m_maxZoom;
};
