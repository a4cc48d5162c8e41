#pragma once

#include "Vector2.h"

#include <map>
#include <memory>
#include <vector>

class cPanZoom;
class cWorld;
class gfxSprite;

// Blinking arrows on the screen border pointing at the start of every path
// on which units are about to enter ("game/entrypointmarkers.xml": "speed",
// "borders" left top right bottom, sprites "marker", "shadow" and
// "exclamation", whose own position is its offset from the marker).
class cEntryPointMarkers {
public:
    cEntryPointMarkers(const cWorld* world, const cPanZoom* camera);
    virtual ~cEntryPointMarkers();
    cEntryPointMarkers(const cEntryPointMarkers&) = delete;
    cEntryPointMarkers& operator=(const cEntryPointMarkers&) = delete;

    void setVisible(int pathId, bool on);
    void reset();
    void update(float dt);
    void draw();

    float getAlpha() const { return m_alpha; }
    bool isShown(int pathId) const;
    // Where the last draw put its markers (world points), in path order.
    const std::vector<Vector2>& getPlaced() const { return m_placed; }

private:
    float border(size_t i) const;
    // The first marker placed in this draw closer to p than the spacing.
    const Vector2* findOverlap(const Vector2& p, float spacing) const;

    const cWorld* m_world;
    const cPanZoom* m_camera;
    std::unique_ptr<gfxSprite> m_marker, m_shadow, m_exclamation;
    uint32_t m_markerColor = 0xFFFFFFFFu, m_shadowColor = 0xFFFFFFFFu, m_exclamationColor = 0xFFFFFFFFu;
    float m_period = 1.0f;
    float m_alpha = 1.0f;
    bool m_fadingIn = false;
    std::vector<float> m_borders;
    std::map<int, bool> m_shown;
    std::vector<Vector2> m_placed;
};
