/*
 * Turns the clicks the base button reports into an on/off state and shows that state by swapping
 * two sprite sets. The sprite members inherited from the button hold the set on show and the "2"
 * members hold the other, so the base code draws the right look without knowing of the state.
 * Clicks and setState both end in applyState, which swaps when the wanted and shown states differ.
 */
#include "guiCheckBox.h"
#include "system/render/layoutNodes.h"

#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iXML.h"

#include <utility>

guiCheckBox::guiCheckBox(int id, Engine::iXML* node) : guiButton(id, node)
{
    loadStates(node);
}

guiCheckBox::guiCheckBox(int id, Engine::iXML* node, const char* child) : guiButton(id, node, child)
{
    loadStates(childOf(node, child));
}

void guiCheckBox::loadStates(Engine::iXML* node)
{
    Engine::iXML* sprites = childOf(node, "button");
    if (!sprites)
        return;
    Engine::stringToBool(m_checked, sprites->getAttribute("state"));
    m_out2 = spriteOf(sprites, "out2");
    m_pressed2 = spriteOf(sprites, "pressed2");
    m_disabled2 = spriteOf(sprites, "disabled2");
    // Must follow the sprite loading: the shown state starts as false, so an initially checked box
    // swaps its sets here.
    setState(m_checked);
}

bool guiCheckBox::onMouseButton(bool down)
{
    if (!guiButton::onMouseButton(down))
        return false;
    m_checked = !m_checked;
    applyState();
    return true;
}

void guiCheckBox::setState(bool checked)
{
    m_checked = checked;
    applyState();
}

void guiCheckBox::applyState()
{
    if (m_checked != m_shownState) {
        m_shownState = m_checked;
        // The current sprite keeps its role (out, pressed or disabled) in
        // the other set, so a hovered box shows its new state at once.
        const int role = m_current == m_pressedSprite.get() ? 1 : m_current == m_disabled.get() && m_disabled ? 2 : 0;
        // A set without its checked sprite keeps the one it has.
        auto exchange = [](std::unique_ptr<gfxSprite>& a, std::unique_ptr<gfxSprite>& b) {
            if (a && b)
                std::swap(a, b);
        };
        // Swapping moves ownership but leaves m_current on the old sprite, which is why the role
        // is taken before and resolved after.
        exchange(m_out, m_out2);
        exchange(m_pressedSprite, m_pressed2);
        exchange(m_disabled, m_disabled2);
        if (role == 1 && m_pressedSprite)
            m_current = m_pressedSprite.get();
        else if (role == 2 && m_disabled)
            m_current = m_disabled.get();
        else
            m_current = m_out.get();
    }
    updateSprite();
}

void guiCheckBox::setPosition(const Vector2* position)
{
    // The set not on show moves too, so a later swap does not make the box jump. Pressed sprites
    // sit 2 lower: a position of (10, 20) puts m_pressed2 at (10, 22).
    guiButton::setPosition(position);
    if (!position)
        return;
    if (m_out2)
        m_out2->setPosition(*position);
    if (m_pressed2)
        m_pressed2->setPosition(Vector2(position->x, position->y + 2));
    if (m_disabled2)
        m_disabled2->setPosition(*position);
}

void guiCheckBox::reload()
{
    guiButton::reload();
    for (gfxSprite* sprite : {m_out2.get(), m_pressed2.get(), m_disabled2.get()})
        if (sprite)
            sprite->reload();
}
