#pragma once

#include "guiObject.h"

#include <memory>

namespace Engine {
class iXML;
}
class gfxSprite;

// A widget over one owned sprite, drawn at its position plus the origin.
// Without a sprite (a missing layout node) it draws nothing.
class guiImage : public guiObject {
public:
    guiImage(int id, Engine::iXML* node);
    // From the named child when it exists (a missing one is logged).
    guiImage(int id, Engine::iXML* node, const char* child);
    // Takes the sprite.
    guiImage(int id, gfxSprite* sprite);
    ~guiImage() override;

    void draw() override;
    void setColor(uint32_t argb) override;
    void setPosition(const Vector2* position) override;
    void reload() override;

    // The old sprite is deleted; the image owns the new one.
    virtual void setSprite(gfxSprite* sprite);
    int getWidth() const;
    int getHeight() const;
    gfxSprite* getSprite() const { return m_sprite.get(); }

protected:
    std::unique_ptr<gfxSprite> m_sprite;
};
