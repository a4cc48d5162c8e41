/*
 * Assembles a tile from optional layout parts and lets m_current, a pointer to one of the owned
 * faces, decide what is drawn and hit. Hover, press and enabled state feed updateSprite(), which
 * picks that face. onMouseButton() answers true when a release over the tile follows a press.
 * draw() places particles and captions from the current face, so they follow it when setPosition()
 * moves the faces.
 */
#include "cPackButton.h"
#include "system/render/layoutNodes.h"

#include "cRadialProgressBar.h"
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

cPackButton::cPackButton(int id, Engine::iXML* node) : guiObject(id)
{
    loadSettings(node);
}

cPackButton::cPackButton(int id, Engine::iXML* node, const char* child) : guiObject(id)
{
    loadSettings(childOf(node, child));
}

cPackButton::~cPackButton()
{
    if (m_clickSound && m_clickSound->release())
        delete m_clickSound;
}

void cPackButton::loadSettings(Engine::iXML* node)
{
    if (!node)
        return;
    if (Engine::iXML* faces = childOf(node, "button")) {
        m_out = spriteOf(faces, "out");
        m_pressedFace = spriteOf(faces, "pressed");
        m_disabled = spriteOf(faces, "disabled");
        m_back = spriteOf(faces, "back");
    }
    m_current = m_out.get();

    if (Engine::iXML* caption = childOf(node, "caption")) {
        // The caption node itself is caption 0 and its children follow from 1; an unreadable child
        // takes no index, so later ones move up.
        m_captions.push_back(std::make_unique<guiText>(0, caption));
        for (int i = 0; i < caption->getChildCount(); ++i) {
            Engine::iXML* more = nullptr;
            if (caption->getChildAt(i, more) && more)
                m_captions.push_back(std::make_unique<guiText>(0, more));
        }
    }

    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (Engine::iXML* sounds = childOf(node, "sounds"); sounds && resources) {
        std::string path;
        Engine::stringToNarrow(path, sounds->getAttribute("click"));
        if (!path.empty()) {
            // A sound that fails to load is logged and leaves the tile silent instead of stopping
            // its construction. Both std::exception and a thrown C string are caught; other types
            // pass through.
            try {
                m_clickSound = resources->getSound(path);
            } catch (const std::exception& error) {
                Engine::log("(EE) Pack button sound '%s': %s", path.c_str(), error.what());
            } catch (const char* error) {
                Engine::log("(EE) Pack button sound '%s': %s", path.c_str(), error);
            }
        }
    }

    if (Engine::iXML* particle = childOf(node, "particle")) {
        std::string name;
        Engine::stringToNarrow(name, particle->getAttribute("name"));
        Engine::stringToVector2(m_particleOffset, particle->getAttribute("delta"));
        // Refused (a low frame rate), the tile has no particles for its life.
        m_emitter.reset(g_explodingManager && !name.empty()
                            ? g_explodingManager->spawnExternal(name.c_str(), nullptr, false)
                            : nullptr);
        // Places the effect before the first draw(), by the same sum draw() uses: position,
        // origin, anchor, offset.
        if (m_emitter && m_current) {
            Vector2 at = *m_current->getPosition() + m_origin;
            m_current->applyAnchor(&at);
            m_emitter->moveTo(at + m_particleOffset);
        }
    }

    m_plus = spriteOf(node, "icon_plus");
    m_lock = spriteOf(node, "icon_lock");
    if (Engine::iXML* progress = childOf(node, "progress"))
        m_progress = std::make_unique<cRadialProgressBar>(progress);
}

guiText* cPackButton::getCaption(size_t index) const
{
    return index < m_captions.size() ? m_captions[index].get() : nullptr;
}

void cPackButton::setCaptionText(const std::wstring& text, int index)
{
    if (index >= 0)
        if (guiText* caption = getCaption(size_t(index)))
            caption->setText(text);
}

void cPackButton::setProgress(float value)
{
    if (m_progress)
        m_progress->setProgress(value);
}

float cPackButton::getProgress() const
{
    return m_progress ? m_progress->getValue() : 0.0f;
}

void cPackButton::setPosition(const Vector2* position)
{
    if (!position)
        return;
    // The back, the icons and the progress bar are not moved here and keep their own positions.
    for (gfxSprite* face : {m_out.get(), m_pressedFace.get(), m_disabled.get()})
        if (face)
            face->setPosition(*position);
}

void cPackButton::setHover(bool hover)
{
    m_hover = hover;
    updateSprite();
}

void cPackButton::updateSprite()
{
    // A disabled tile without a disabled picture goes on through the hover cases like an enabled
    // one.
    if (!m_enabled && m_disabled)
        m_current = m_disabled.get();
    else if (m_hover)
        m_current = m_pressed ? (m_pressedFace ? m_pressedFace.get() : m_out.get())
                              : (m_current ? m_current : m_out.get());
    else
        m_current = m_out.get();
    // Enabled again, a tile does not keep its disabled picture.
    if (m_enabled && m_current && m_current == m_disabled.get())
        m_current = m_out.get();
}

bool cPackButton::onMouseButton(bool down)
{
    // Takes each press over the tile, and a release that had no press before it; neither is a
    // click. A release after a press goes on to the block below.
    if (m_hover && (down || !m_pressed)) {
        m_pressed = down;
        updateSprite();
        return false;
    }
    if (m_hover) {
        m_pressed = false;
        updateSprite();
        if (m_clickSound)
            if (Engine::cSoundManager* sound = Engine::cSoundManager::getInstance())
                sound->playSoundResource(m_clickSound);
        return true;
    }
    updateSprite();
    return false;
}

bool cPackButton::isInside(const Vector2* point)
{
    // Picks the face anew, so the test uses the picture for the current state.
    updateSprite();
    if (!m_current || !point)
        return false;
    const Vector2 own = *m_current->getPosition();
    // The sprite is moved by the origin for the test and then put back, or the origin would add up
    // with each call: from (10, 20) with origin (100, 0) it is tested at (110, 20) and returns to
    // (10, 20).
    m_current->setPosition(own + m_origin);
    const bool inside = m_current->hitTest(*point, 1.0f, 0.0f);
    m_current->setPosition(own);
    return inside;
}

void cPackButton::reset()
{
    if (m_emitter)
        m_emitter->restart();
    // The face is not chosen here; the next updateSprite() does it, for example through
    // isInside().
    m_pressed = false;
    m_hover = false;
}

void cPackButton::draw()
{
    if (!m_current)
        return;
    // The order of the calls is the layering: back and progress at the bottom, captions on top. A
    // hidden back hides the progress too.
    if (m_backVisible) {
        if (m_back)
            m_back->draw();
        if (m_progress)
            m_progress->draw();
    }
    Vector2 p = *m_current->getPosition() + m_origin;
    m_current->drawAt(p.x, p.y);
    // From here p is the anchored point; the face above is drawn with the plain position, so the
    // two steps cannot trade places.
    m_current->applyAnchor(&p);
    if (m_emitter && m_current != m_disabled.get()) {
        m_emitter->moveTo(p + m_particleOffset);
        m_emitter->draw(-1);
    }
    if (m_plusVisible && m_plus)
        m_plus->draw();
    if (m_lockVisible && m_lock)
        m_lock->draw();
    for (const auto& caption : m_captions) {
        // A caption's own position is an offset from the anchored point.
        const Vector2 at = caption->getPosition() + p;
        caption->drawAt(&at);
    }
}

void cPackButton::reload()
{
    for (gfxSprite* sprite : {m_out.get(), m_pressedFace.get(), m_disabled.get(), m_back.get(), m_plus.get(),
                              m_lock.get()})
        if (sprite)
            sprite->reload();
    for (const auto& caption : m_captions)
        caption->reload();
    if (m_emitter)
        m_emitter->reload();
}
