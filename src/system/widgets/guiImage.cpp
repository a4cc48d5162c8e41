/*
 * Draws one owned sprite at its own position shifted by the widget's origin. Colour, position and
 * reload calls are passed on to the sprite, and without one the image draws nothing and measures 0
 * by 0.
 */
#include "guiImage.h"

#include "system/render/gfxSprite.h"

#include "iXML.h"
#include "log.h"

guiImage::guiImage(int id, Engine::iXML* node) : guiObject(id)
{
    if (node)
        m_sprite = std::make_unique<gfxSprite>(node);
}

guiImage::guiImage(int id, Engine::iXML* node, const char* child) : guiObject(id)
{
    Engine::iXML* found = nullptr;
    if (node && child && node->getChild(child, found) && found)
        m_sprite = std::make_unique<gfxSprite>(found);
    else
        Engine::log("(EE) guiImage, not found: %s", child ? child : "");
}

// The sprite must come from new, as the image deletes it.
guiImage::guiImage(int id, gfxSprite* sprite) : guiObject(id), m_sprite(sprite) {}

guiImage::~guiImage() = default;

void guiImage::draw()
{
    if (!m_sprite)
        return;
    // The origin is added only for drawing, so the stored position stays relative: (10, 5) with
    // origin (100, 50) draws at (110, 55).
    const Vector2 at = *m_sprite->getPosition() + m_origin;
    m_sprite->drawAt(at.x, at.y);
}

void guiImage::setColor(uint32_t argb)
{
    guiObject::setColor(argb);
    if (m_sprite)
        m_sprite->setColor(argb);
}

void guiImage::setPosition(const Vector2* position)
{
    if (m_sprite && position)
        m_sprite->setPosition(*position);
}

void guiImage::reload()
{
    if (m_sprite)
        m_sprite->reload();
}

void guiImage::setSprite(gfxSprite* sprite)
{
    m_sprite.reset(sprite);
}

int guiImage::getWidth() const
{
    return m_sprite ? m_sprite->getWidth() : 0;
}

int guiImage::getHeight() const
{
    return m_sprite ? m_sprite->getHeight() : 0;
}
