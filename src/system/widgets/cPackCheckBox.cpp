/*
 * Adds a second set of faces to the tile and swaps it with the first when the state changes. The
 * base class goes on using m_out, m_pressedFace and m_disabled without knowing of the swap, while
 * m_appliedState tells which set it holds.
 */
#include "cPackCheckBox.h"
#include "system/render/layoutNodes.h"

#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iXML.h"

#include <utility>

cPackCheckBox::cPackCheckBox(int id, Engine::iXML* node) : cPackButton(id, node)
{
    // The base constructor has loaded the first faces by now, which applyState() needs for the
    // exchange.
    readStates(node);
}

cPackCheckBox::cPackCheckBox(int id, Engine::iXML* node, const char* child) : cPackButton(id, node, child)
{
    readStates(childOf(node, child));
}

cPackCheckBox::~cPackCheckBox() = default;

void cPackCheckBox::readStates(Engine::iXML* node)
{
    bool state = false;
    if (Engine::iXML* faces = childOf(node, "button")) {
        int32_t value = 0;
        Engine::stringToInt(value, faces->getAttribute("state"));
        state = value != 0;
        m_out2 = spriteOf(faces, "out2");
        m_pressed2 = spriteOf(faces, "pressed2");
        m_disabled2 = spriteOf(faces, "disabled2");
    }
    setState(state);
}

bool cPackCheckBox::onMouseButton(bool down)
{
    const bool clicked = cPackButton::onMouseButton(down);
    if (clicked) {
        m_state = !m_state;
        applyState();
    }
    return clicked;
}

void cPackCheckBox::setState(bool state)
{
    m_state = state;
    applyState();
}

void cPackCheckBox::applyState()
{
    // m_appliedState stays behind while locked, so two clicks cancel out and need no swap later.
    if (m_lockVisible)
        return;
    if (m_state != m_appliedState) {
        m_appliedState = m_state;
        // A face without its second picture keeps the one it has.
        auto exchange = [](std::unique_ptr<gfxSprite>& a, std::unique_ptr<gfxSprite>& b) {
            if (a && b)
                std::swap(a, b);
        };
        exchange(m_out, m_out2);
        exchange(m_pressedFace, m_pressed2);
        exchange(m_disabled, m_disabled2);
        // The old pointer may now belong to the other set, and updateSprite() could keep it while
        // the mouse hovers.
        m_current = m_out.get();
    }
    updateSprite();
}

void cPackCheckBox::reload()
{
    cPackButton::reload();
    // The base reloads whichever faces it holds now; these are the other ones.
    for (gfxSprite* sprite : {m_out2.get(), m_pressed2.get(), m_disabled2.get()})
        if (sprite)
            sprite->reload();
}
