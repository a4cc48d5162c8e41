#pragma once

#include "guiObject.h"

#include <array>
#include <memory>
#include <string>

namespace Engine {
class iXML;
}
class gfxSprite;
class gfxFont;

// The hint's speech bubble: left, middle and right pieces with an arrow
// that points at a spot, in four variants chosen by the spot's quarter of
// the screen (arrow up or down) or half (bubble beside it), with the hint's
// text in the variant's font.
//
// Layout: the node's children "background_up", "background_dn",
// "background_el" (bubble right of the spot) and "background_ri" (bubble
// left of it), each with "arrow_delta" and the children "left", "middle",
// "right", "arrow" (sprites) and "text" (a font).
class cToolTipBack : public guiObject {
public:
    // Placement flags.
    enum : int { kUp = 1, kDown = 2, kLeftHalf = 4, kRightHalf = 8 };

    cToolTipBack(int id, Engine::iXML* node);
    // From the named child when it exists; an empty bubble otherwise.
    cToolTipBack(int id, Engine::iXML* node, const char* child);
    ~cToolTipBack() override;

    void draw() override;
    // The bubble is placed by its anchor only.
    void setPosition(const Vector2*) override {}
    void reload() override;

    // The arrow above or below the bubble points at the spot.
    virtual void setAnchor(Vector2 point, float width);
    // The bubble beside the spot, on the side away from the screen's edge.
    virtual void setSideAnchor(Vector2 point, float width);
    virtual void setText(const std::wstring& text);
    virtual void setTipIndex(int index) { m_tipIndex = index; }
    virtual int getTipIndex() const { return m_tipIndex; }
    // Whole middle pieces that cover the width.
    virtual void setWidth(float width);

    // The drawn bubble's rectangle on screen (its pieces, before the
    // widget's origin); setAnchor and setSideAnchor keep it on screen.
    struct sBounds {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    sBounds getBounds() const;
    // Where the arrow is drawn: the spot it points at.
    Vector2 getArrowPoint() const;

    int getFlags() const { return m_flags; }
    int getMiddleCount() const { return m_middleCount; }
    float getBubbleWidth() const { return m_bubbleWidth; }
    float getArrowOffset() const { return m_arrowOffset; }
    Vector2 getBubbleOrigin() const { return {m_x, m_y}; }

private:
    struct sVariant {
        float arrowDelta = 0;
        std::unique_ptr<gfxSprite> left, middle, right, arrow;
        std::unique_ptr<gfxFont> text;
    };
    enum : size_t { kVariantUp, kVariantDown, kVariantLeftSide, kVariantRightSide, kVariantCount };

    void load(Engine::iXML* node);
    sVariant* activeVariant();
    const sVariant* variantOf(int flags) const;
    void drawPieces(sVariant& variant, float x, float y);
    // Moves the bubble wholly onto the screen; the arrow still points at
    // the spot.
    void keepOnScreen(Vector2 point);

    int m_tipIndex = -1;
    float m_bubbleWidth = 0;
    float m_arrowOffset = 0;
    // How far the bubble beside a spot moved down to stay on screen: its
    // arrow stays at the spot's height.
    float m_arrowShiftY = 0;
    int m_middleCount = 1;
    float m_x = 0, m_y = 0;
    std::array<sVariant, kVariantCount> m_variants;
    int m_flags = 0;
};
