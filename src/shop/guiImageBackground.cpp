/*
 * Fades an image by moving its alpha linearly towards 1 or 0. onShow and onHide set the starting
 * alpha and direction, and update advances it, clamps it and hands it to the sprite.
 */
#include "guiImageBackground.h"

#include "system/render/gfxSprite.h"

guiImageBackground::guiImageBackground(int id, Engine::iXML* node, const char* child) : guiImage(id, node, child) {}

guiImageBackground::guiImageBackground(int id, Engine::iXML* node) : guiImage(id, node) {}

void guiImageBackground::onShow()
{
    m_alpha = m_noFade ? 1.0f : 0.0f;
    m_fade = FADE_IN;
    // A zero step applies the starting alpha at once; with no-fade set, alpha is already at its
    // limit, so the fade also ends here.
    update(0);
}

void guiImageBackground::onHide()
{
    m_alpha = m_noFade ? 0.0f : 1.0f;
    m_fade = FADE_OUT;
    update(0);
}

void guiImageBackground::update(float dt)
{
    if (m_fade == FADE_IN) {
        m_alpha += kFadeSpeed * dt;
        if (m_alpha >= 1.0f) {
            m_alpha = 1.0f;
            m_fade = FADE_NONE;
        }
    } else if (m_fade == FADE_OUT) {
        m_alpha -= kFadeSpeed * dt;
        if (m_alpha <= 0.0f) {
            m_alpha = 0.0f;
            m_fade = FADE_NONE;
        }
    }
    if (m_sprite)
        m_sprite->setAlpha(m_alpha);
}
