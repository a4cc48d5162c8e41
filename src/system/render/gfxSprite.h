#pragma once

#include "gfxObject.h"
#include "gfxPixelCoverage.h"
#include "gfxTextureRef.h"
#include "sGfxQuad.h"

#include "Point.h"
#include "Rect.h"

#include <vector>

namespace Engine {
class iXML;
class cTexture;
} // namespace Engine
namespace platform {
class iTexture;
}

// The size in texels of a texture's device texture (0 for none).
void gfxTextureSize(const Engine::cTexture* texture, unsigned& width, unsigned& height);

// A source rectangle in texels: x, y, width, height.
struct sGfxRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool empty = true;
};

// The whole state of one sprite; frame animations copy it whole.
struct sGfxSpriteData {
    gfxTextureRef texture;
    sGfxQuad quad;
    sGfxRect rect;
    Vector2 position;
    Point hotspot; // the pivot, in texels from the rectangle's top-left
};

// A textured quad read from the sprite keys of an XML node ("position",
// "hotspot", "anchor", "alpha", "color", "texture", "flip_v", "flip_h",
// "rect", "use_filter"), drawn translated, rotated about its hotspot and
// scaled, with hit tests.
class gfxSprite : public gfxObject, protected sGfxSpriteData {
public:
    gfxSprite() = default;
    // From the node itself.
    explicit gfxSprite(Engine::iXML* node);
    // From the named child; a missing node or child leaves an empty sprite and
    // logs "Can't load '<child>' sprite".
    gfxSprite(Engine::iXML* node, const char* child);
    gfxSprite(const gfxSprite&) = default;
    gfxSprite& operator=(const gfxSprite&) = default;
    ~gfxSprite() override = default;

    // A copy holding one more use of the texture; the caller owns it.
    gfxSprite* clone() const { return new gfxSprite(*this); }
    bool hasTexture() const;

    void setPosition(Vector2 position) override { this->position = position; }
    Vector2* getPosition() override { return &position; }
    void setAlpha(float alpha) override;
    void setColor(uint32_t argb) override;
    uint32_t getColor() const override { return quad.v[0].color; }
    void setFlip(bool vertical, bool horizontal) override;
    void setFilter(bool filter) override { quad.filter = filter; }
    bool getFilter() const override { return quad.filter; }
    void reload() override;

    virtual void drawAt(float x, float y);
    virtual void draw();
    // Angle in radians (clockwise on screen); a scaleY of 0 means scaleX.
    virtual void drawTransformed(float x, float y, float angle, float scaleX, float scaleY);
    virtual void setHotspot(Point hotspot) { this->hotspot = hotspot; }
    virtual Point getHotspot() const { return hotspot; }
    // The rectangle's size truncated to whole texels.
    virtual int getWidth() const { return gfxTruncate(rect.width); }
    virtual int getHeight() const { return gfxTruncate(rect.height); }
    // Stores the rectangle and, with a texture, its texture coordinates, inset
    // by 0.49 texel (0.098 with smallInset) and exchanged by the flips.
    virtual void setRect(const sGfxRect& rect, bool smallInset = false);
    virtual const sGfxRect& getRect() const { return rect; }
    // The unrotated, unscaled, unanchored corners with the hotspot at position.
    virtual void getBounds(Vector2 position, Engine::Rect* box) const;
    virtual bool hitTestAt(Vector2 point, Vector2 offset) const;
    virtual bool hitTest(Vector2 point, float scaleX, float scaleY) const;
    virtual void setBlendMode(int source, int destination);
    // Null changes nothing; a texture is shown whole, without inset or flips.
    virtual void setTexture(Engine::cTexture* texture);
    virtual void load(Engine::iXML* node);

    Engine::cTexture* getTexture() const { return texture.get(); }
    const sGfxQuad& getQuad() const { return quad; }
    const sGfxSpriteData& getData() const { return *this; }

    // Where the picture holds pixels, read from its texture when it loaded
    // (large pictures only); unknown for the rest.
    const gfxPixelCoverage& getCoverage() const { return m_coverage; }
    // Reads it now (for a picture whose texture or rectangle came later).
    void analyseCoverage();
    // Draws, of every rectangle shown, only the box that holds pixels, read
    // from the texture the first time that rectangle is drawn: for small
    // pictures whose frames carry empty space around what they show (the
    // units). The picture is the same pixel for pixel.
    void setTrimmed(bool trimmed) { m_trimmed = trimmed; }
    bool isTrimmed() const { return m_trimmed; }

protected:
    void setData(const sGfxSpriteData& data) { static_cast<sGfxSpriteData&>(*this) = data; }
    // The anchored position minus the hotspot, truncated.
    Point hitOrigin() const;

private:
    // Draws the quad already placed as the pieces of the picture that hold
    // pixels; false when it has to be drawn whole.
    bool drawPieces();
    // Draws the quad already placed as its shown box; false when it has to
    // be drawn whole.
    bool drawTrimmed();

    gfxPixelCoverage m_coverage;
    bool m_trimmed = false;
    // The shown boxes of the rectangles drawn so far; the sprite holds a use
    // of each texture named here (its own or its frames').
    struct sShownBox {
        const Engine::cTexture* texture = nullptr;
        const platform::iTexture* pixels = nullptr;
        sGfxRect rect;
        sGfxRect box;
        bool known = false;
    };
    std::vector<sShownBox> m_shownBoxes;
};
