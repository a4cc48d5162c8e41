/*
 * A button shows one of up to three sprites, and its captions and optional particle emitter hang
 * from whichever one m_current points at. setHover and onMouseButton change the hover and pressed
 * flags, and updateSprite turns these into the current sprite. Hover has to be reported before a
 * press, because a press without it is ignored. A click is an accepted press followed by a
 * release, reported by onMouseButton returning true. draw and isInside first call followEnabled,
 * so a change of m_enabled takes effect without an event.
 */
#include "guiButton.h"
#include "system/render/layoutNodes.h"

#include "guiText.h"
#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxSprite.h"

#include "cSoundManager.h"
#include "cSoundResource.h"
#include "converters.h"
#include "iResourceManager.h"
#include "iXML.h"
#include "log.h"

#include <exception>

guiButton::guiButton(int id, Engine::iXML* node) : guiObject(id)
{
    if (node)
        load(node);
}

guiButton::guiButton(int id, Engine::iXML* node, const char* child) : guiObject(id)
{
    if (Engine::iXML* found = childOf(node, child))
        load(found);
}

guiButton::~guiButton()
{
    // A true result from release() means the holder deletes the sound; load does the same when it
    // replaces one.
    if (m_clickSound && m_clickSound->release())
        delete m_clickSound;
}

void guiButton::load(Engine::iXML* node)
{
    if (!node)
        return;
    if (Engine::iXML* sprites = childOf(node, "button")) {
        m_out = spriteOf(sprites, "out");
        m_pressedSprite = spriteOf(sprites, "pressed");
        m_disabled = spriteOf(sprites, "disabled");
    }
    m_current = m_out.get();

    m_captions.clear();
    if (Engine::iXML* caption = childOf(node, "caption")) {
        // Caption 0 is the caption node itself, and its children follow as 1, 2 and so on;
        // setCaptionText uses these numbers.
        m_captions.push_back(std::make_unique<guiText>(0, caption));
        for (int i = 0; i < caption->getChildCount(); ++i) {
            Engine::iXML* more = nullptr;
            if (caption->getChildAt(i, more) && more)
                m_captions.push_back(std::make_unique<guiText>(0, more));
        }
    }

    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    Engine::iXML* sounds = childOf(node, "sounds");
    if (sounds && resources) {
        std::string path;
        Engine::stringToNarrow(path, sounds->getAttribute("click"));
        if (!path.empty()) {
            try {
                // Fetched before the old sound is released, so if getSound throws, the button
                // keeps what it had.
                Engine::cSoundResource* sound = resources->getSound(path);
                if (m_clickSound && m_clickSound->release())
                    delete m_clickSound;
                m_clickSound = sound;
            } catch (const std::exception& error) {
                Engine::log("(EE) Button sound '%s': %s", path.c_str(), error.what());
            } catch (const char* error) {
                Engine::log("(EE) Button sound '%s': %s", path.c_str(), error);
            }
        }
    }

    if (Engine::iXML* particle = childOf(node, "particle")) {
        std::string name;
        Engine::stringToNarrow(name, particle->getAttribute("name"));
        Engine::stringToVector2(m_particleOffset, particle->getAttribute("delta"));
        // The particle manager may refuse (low frame rate): then the button
        // has no particles for its whole life.
        m_emitter.reset(g_explodingManager && !name.empty()
                            ? g_explodingManager->spawnExternal(name.c_str(), nullptr, false)
                            : nullptr);
        if (m_emitter && m_current) {
            // Puts the emitter where draw would: sprite position plus origin, adjusted by the
            // sprite's anchor, plus the particle offset.
            Vector2 at = *m_current->getPosition() + m_origin;
            m_current->applyAnchor(&at);
            m_emitter->moveTo(at + m_particleOffset);
        }
    }
}

void guiButton::followEnabled()
{
    if (!m_disabled)
        return;
    // When the button is enabled again, the pressed sprite returns only if the button is still
    // hovered and pressed.
    if (!m_enabled)
        m_current = m_disabled.get();
    else if (m_current == m_disabled.get())
        m_current = m_hover && m_pressed && m_pressedSprite ? m_pressedSprite.get() : m_out.get();
}

void guiButton::draw()
{
    followEnabled();
    if (!m_current)
        return;
    Vector2 p = *m_current->getPosition() + m_origin;
    m_current->drawAt(p.x, p.y);
    // applyAnchor changes p: drawAt above needs the unadjusted point, the particles and captions
    // below the adjusted one.
    m_current->applyAnchor(&p);
    drawParticleAndCaptions(p, true);
}

void guiButton::drawParticleAndCaptions(const Vector2& anchor, bool particle)
{
    if (particle && m_emitter && m_current != m_disabled.get()) {
        m_emitter->moveTo(anchor + m_particleOffset);
        m_emitter->draw(-1);
    }
    for (const auto& caption : m_captions) {
        if (!caption->isVisible())
            continue;
        const Vector2 at = anchor + caption->getPosition();
        caption->drawAt(&at);
    }
}

void guiButton::reset()
{
    if (m_emitter)
        m_emitter->restart();
    m_pressed = false;
    m_hover = false;
}

bool guiButton::isInside(const Vector2* point)
{
    followEnabled();
    if (!m_current || !point)
        return false;
    const Vector2 own = *m_current->getPosition();
    // The hit test has no origin argument, so the origin is added to the sprite's position for the
    // call and taken out again at once; left in, it would add up with each test.
    m_current->setPosition(own + m_origin);
    const bool inside = m_current->hitTest(*point, 1.0f, 0.0f);
    m_current->setPosition(own);
    return inside;
}

bool guiButton::onMouseButton(bool down)
{
    if (!m_hover) {
        updateSprite();
        return false;
    }
    // A release counts as a click only after an accepted press: a press outside followed by a
    // release over the button ends here with false.
    if (!m_pressed || down) {
        m_pressed = down;
        updateSprite();
        return false;
    }
    m_pressed = false;
    updateSprite();
    if (m_clickSound)
        if (Engine::cSoundManager* sound = Engine::cSoundManager::getInstance())
            sound->playSoundResource(m_clickSound);
    return true;
}

void guiButton::setHover(bool hover)
{
    m_hover = hover;
    updateSprite();
}

void guiButton::updateSprite()
{
    if (!m_enabled && m_disabled) {
        m_current = m_disabled.get();
        return;
    }
    if (!m_hover) {
        // Leaving the button drops the press, so dragging off and back before the release gives no
        // click.
        m_pressed = false;
        m_current = m_out.get();
    } else if (m_pressed) {
        m_current = m_pressedSprite ? m_pressedSprite.get() : m_out.get();
    }
}

void guiButton::setPosition(const Vector2* position)
{
    if (!position)
        return;
    if (m_out)
        m_out->setPosition(*position);
    // Two units lower, so the button looks pushed in; the captions follow, since they hang from
    // the current sprite.
    if (m_pressedSprite)
        m_pressedSprite->setPosition(Vector2(position->x, position->y + 2));
    if (m_disabled)
        m_disabled->setPosition(*position);
}

void guiButton::reload()
{
    for (gfxSprite* sprite : {m_out.get(), m_pressedSprite.get(), m_disabled.get()})
        if (sprite)
            sprite->reload();
    for (const auto& caption : m_captions)
        caption->reload();
}

guiObject* guiButton::getChildAt(int index)
{
    return index >= 0 ? getCaption(size_t(index)) : nullptr;
}

guiText* guiButton::getCaption(size_t index) const
{
    return index < m_captions.size() ? m_captions[index].get() : nullptr;
}

void guiButton::setCaptionText(const std::wstring& text, unsigned index)
{
    if (guiText* caption = getCaption(index))
        caption->setText(text);
}

Vector2 guiButton::getPosition() const
{
    // The current sprite's own position, without m_origin.
    return m_current ? *m_current->getPosition() : Vector2();
}
