/*
 * Both constructors start the image without a sprite and give it a playing animation when the
 * layout node is found; otherwise update finds none and does nothing.
 */
#include "guiAnimation.h"

#include "system/render/gfxAnimation.h"

#include "iXML.h"

guiAnimation::guiAnimation(int id, Engine::iXML* node) : guiImage(id, static_cast<gfxSprite*>(nullptr))
{
    if (!node)
        return;
    auto* animation = new gfxAnimation2(node);
    animation->setPlaying(true);
    setSprite(animation);
}

guiAnimation::guiAnimation(int id, Engine::iXML* node, const char* child)
    : guiImage(id, static_cast<gfxSprite*>(nullptr))
{
    Engine::iXML* found = nullptr;
    if (!node || !child || !node->getChild(child, found) || !found)
        return;
    auto* animation = new gfxAnimation2(found);
    animation->setPlaying(true);
    setSprite(animation);
}

gfxAnimation2* guiAnimation::getAnimation() const
{
    // The unchecked cast holds as long as the image's sprite is the gfxAnimation2 set by the
    // constructors.
    return static_cast<gfxAnimation2*>(m_sprite.get());
}

void guiAnimation::update(float dt)
{
    if (gfxAnimation2* animation = getAnimation())
        animation->update(dt);
}
