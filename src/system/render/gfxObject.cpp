/*
 * Converts anchor-relative layout positions to virtual-screen coordinates and turns arbitrary
 * floats into ints or fractions. The member conversions pass the object's own anchor to
 * anchorPoint, which reads the renderer's static screen size and so needs no renderer instance;
 * anchorPointInView adds the view offset once one exists. Results are not cached, so a new screen
 * size counts from the next call.
 */
#include "gfxObject.h"

#include "gfxRenderer.h"

#include <climits>

int gfxTruncate(float value)
{
    // NaN alone differs from itself; it would slip through both range tests below.
    if (!(value == value))
        return 0;
    // As a float this literal is 2147483648, so whatever gets past it fits an int.
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

float gfxUnit(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

void gfxObject::setFlip(bool vertical, bool horizontal)
{
    m_flipV = vertical;
    m_flipH = horizontal;
}

void gfxObject::getFlip(bool* vertical, bool* horizontal) const
{
    if (vertical)
        *vertical = m_flipV;
    if (horizontal)
        *horizontal = m_flipH;
}

void gfxObject::anchorPointInView(int anchor, float& x, float& y)
{
    anchorPoint(anchor, x, y);
    if (gfxRenderer::hasInstance()) {
        float vx = 0, vy = 0;
        gfxRenderer::getInstance()->getViewOffset(&vx, &vy);
        x += vx;
        y += vy;
    }
}

void gfxObject::anchorPoint(int anchor, float& x, float& y)
{
    const int w = gfxRenderer::s_screenWidth;
    const int h = gfxRenderer::s_screenHeight;
    const float halfW = float(w / 2);
    const float halfH = float(h / 2);
    // On 960 x 640, (10, 20) becomes (950, 620) from the bottom right and (490, 340) from the
    // centre.
    switch (anchor) {
    case GFX_ANCHOR_TOP_RIGHT: x = float(w) - x; break;
    case GFX_ANCHOR_BOTTOM_RIGHT:
        x = float(w) - x;
        y = float(h) - y;
        break;
    case GFX_ANCHOR_BOTTOM_LEFT: y = float(h) - y; break;
    case GFX_ANCHOR_CENTER:
        x = halfW + x;
        y = halfH + y;
        break;
    case GFX_ANCHOR_TOP: x = halfW + x; break;
    case GFX_ANCHOR_RIGHT:
        x = float(w) - x;
        y = halfH + y;
        break;
    case GFX_ANCHOR_BOTTOM:
        x = halfW + x;
        y = float(h) - y;
        break;
    case GFX_ANCHOR_LEFT: y = halfH + y; break;
    default: break;
    }
}

void gfxObject::applyAnchor(Vector2* point) const
{
    if (point)
        anchorPoint(m_anchor, point->x, point->y);
}

void gfxObject::applyAnchorXY(float* x, float* y) const
{
    if (x && y)
        anchorPoint(m_anchor, *x, *y);
}
