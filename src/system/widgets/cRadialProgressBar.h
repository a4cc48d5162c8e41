#pragma once

#include "system/render/gfxTextureRef.h"
#include "system/render/sGfxQuad.h"

#include "Vector2.h"

#include <vector>

namespace Engine {
class iXML;
}
class gfxSprite;

// A circular progress indicator: a triangle fan from the centre over the
// part of the circle the progress covers, textured with a square picture
// (or untextured when it has none).
//
// Layout keys: "texture", "rect" (source rectangle in texels), "position",
// "clockwise", "increase" (a decreasing bar shows what is left).
class cRadialProgressBar {
public:
    cRadialProgressBar(Engine::iXML* node, const char* child);
    explicit cRadialProgressBar(Engine::iXML* node);
    virtual ~cRadialProgressBar();
    cRadialProgressBar(const cRadialProgressBar&) = delete;
    cRadialProgressBar& operator=(const cRadialProgressBar&) = delete;

    void load(Engine::iXML* node);
    // 0..1 (clamped).
    void setProgress(float progress);
    void draw();
    // The sprite whose anchored position moves the centre; not owned.
    void setParentSprite(gfxSprite* sprite) { m_parent = sprite; }
    void setStartAngle(float radians) { m_startAngle = radians; }

    float getValue() const { return m_value; }
    const std::vector<sGfxVertex>& getVertices() const { return m_vertices; }

private:
    float m_value = 0;
    float m_startAngle = 0;
    bool m_clockwise = true;
    bool m_increase = true;
    Vector2 m_position;
    gfxTextureRef m_texture;
    float m_rect[4] = {0, 0, 0, 0};
    std::vector<sGfxVertex> m_vertices;
    gfxSprite* m_parent = nullptr;
};
