#pragma once

#include "Vector2.h"

#include <cstdint>

// A float truncated toward zero into the int range (NaN gives 0): layout
// data may hold any number.
int gfxTruncate(float value);
// A fraction clamped to 0..1 (NaN gives 0).
float gfxUnit(float value);

// Anchor kinds: from which corner, edge centre or the centre of the virtual
// screen a position is measured.
enum eGfxAnchor : int {
    GFX_ANCHOR_TOP_LEFT = 0,
    GFX_ANCHOR_TOP_RIGHT = 1,
    GFX_ANCHOR_BOTTOM_RIGHT = 2,
    GFX_ANCHOR_BOTTOM_LEFT = 3,
    GFX_ANCHOR_CENTER = 4,
    GFX_ANCHOR_TOP = 5,
    GFX_ANCHOR_RIGHT = 6,
    GFX_ANCHOR_BOTTOM = 7,
    GFX_ANCHOR_LEFT = 8,
};

// The base of the game's 2D render objects: anchor, flips and alpha.
class gfxObject {
public:
    virtual ~gfxObject() = default;
    virtual void setPosition(Vector2 position) = 0;
    virtual Vector2* getPosition() = 0;
    virtual float getAlpha() const { return m_alpha; }
    virtual void setAlpha(float alpha) = 0;
    virtual void setColor(uint32_t argb) = 0;
    virtual uint32_t getColor() const = 0;
    virtual void setAnchor(int anchor) { m_anchor = anchor; }
    virtual int getAnchor() const { return m_anchor; }
    virtual void setFlip(bool vertical, bool horizontal);
    virtual void getFlip(bool* vertical, bool* horizontal) const;
    virtual void setFilter(bool filter) = 0;
    virtual bool getFilter() const = 0;
    // An anchor-relative point to virtual-screen coordinates, in place.
    virtual void applyAnchor(Vector2* point) const;
    virtual void applyAnchorXY(float* x, float* y) const;
    virtual void reload() = 0;

    // The same conversion for any anchor kind (unknown kinds change nothing).
    static void anchorPoint(int anchor, float& x, float& y);
    // anchorPoint, then the renderer's current view offset added: where a
    // layout's anchored point lands under the camera.
    static void anchorPointInView(int anchor, float& x, float& y);

protected:
    int m_anchor = GFX_ANCHOR_TOP_LEFT;
    bool m_flipV = false;
    bool m_flipH = false;
    float m_alpha = 1.0f;
};
