/*
 * Runs the flight of a button that travels across the screen by itself. The settings come from the
 * layout node; update then spends the delay, moves and scales the sprites, and at the end hides
 * the button and calls the hook. Draw places the sprite, emitter and captions from the same point,
 * so they travel together.
 */
#include "cBonusButton.h"
#include "system/render/layoutNodes.h"

#include "guiText.h"
#include "system/particles/cEmitter.h"
#include "system/render/gfxSprite.h"
#include "system/sound/cGameSoundManager.h"

#include "converters.h"
#include "iXML.h"

cBonusButton::cBonusButton(int id, Engine::iXML* node, const char* child) : guiButton(id, node, child)
{
    readSettings(childOf(node, child));
}

cBonusButton::cBonusButton(int id, Engine::iXML* node) : guiButton(id, node)
{
    readSettings(node);
}

cBonusButton::~cBonusButton() = default;

void cBonusButton::readSettings(Engine::iXML* node)
{
    if (!node)
        return;
    Engine::stringToVector2(m_toPos, node->getAttribute("to_pos"));
    Engine::stringToFloat(m_delay, node->getAttribute("delay"));
    Engine::stringToFloat(m_flyTime, node->getAttribute("fly_time"));
    Engine::stringToFloat(m_toScale, node->getAttribute("to_scale"));
}

void cBonusButton::update(float dt)
{
    if (!m_visible)
        return;
    // A delay of exactly 0 still takes one frame here, since the flight needs it to be negative.
    if (m_delay >= 0.0f) {
        m_delay -= dt;
        return;
    }
    if (m_flyTime > 0.0f) {
        if (!m_soundPlayed) {
            m_soundPlayed = true;
            if (g_gameSoundManager)
                g_gameSoundManager->play("zvezda_fly", false);
        }
        // The last step lands on the target: a step longer than the time
        // left (a float residue of the flight time makes it thousands of
        // times longer) would fling the star past it.
        const float f = dt < m_flyTime ? dt / m_flyTime : 1.0f;
        // Each step covers the share of the remaining way that dt has in the remaining time, which
        // gives an even speed. With 1 s left and dt 0.25 it goes 1/4 of the way, next 0.25 / 0.75
        // = 1/3 of the rest, again a quarter of the whole.
        const Vector2 next = m_flyPos + (m_toPos - m_flyPos) * f;
        setPosition(&next);
        m_scale += (m_toScale - m_scale) * f;
        m_flyTime -= dt;
        return;
    }
    m_visible = false;
    if (m_onArrived)
        m_onArrived();
}

void cBonusButton::draw()
{
    followEnabled();
    if (!m_current)
        return;
    Vector2 p = *m_current->getPosition() + m_origin;
    m_current->drawTransformed(p.x, p.y, 0.0f, m_scale, m_scale);
    // The sprite is drawn from the point before anchoring; only the emitter and captions use the
    // anchored one.
    m_current->applyAnchor(&p);
    if (m_emitter && m_current != m_disabled.get()) {
        m_emitter->moveTo(p + m_particleOffset);
        m_emitter->draw(-1);
    }
    // Captions fly with the star whether they are shown or not.
    for (const auto& caption : m_captions) {
        const Vector2 at = caption->getPosition() + p;
        caption->drawAt(&at);
    }
}

void cBonusButton::setPosition(const Vector2* position)
{
    if (!position)
        return;
    for (gfxSprite* sprite : {m_out.get(), m_pressedSprite.get(), m_disabled.get()})
        if (sprite)
            sprite->setPosition(*position);
    // Update reads this back as the start of its next step, so a call from outside during the
    // flight bends the path from there.
    m_flyPos = *position;
}
