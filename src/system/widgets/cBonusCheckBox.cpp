#include "cBonusCheckBox.h"
#include "system/render/layoutNodes.h"

#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iXML.h"

#include <utility>

cBonusCheckBox::cBonusCheckBox(int id, Engine::iXML* node, const char* child) : cBonusButton(id, node, child)
{
    readStates(childOf(node, child));
}

cBonusCheckBox::cBonusCheckBox(int id, Engine::iXML* node) : cBonusButton(id, node)
{
    readStates(node);
}

cBonusCheckBox::~cBonusCheckBox() = default;

void cBonusCheckBox::readStates(Engine::iXML* node)
{
    bool state = false;
    if (Engine::iXML* sprites = childOf(node, "button")) {
        Engine::stringToBool(state, sprites->getAttribute("state"));
        // A missing child leaves that role's alternate as it was.
        for (auto [name, slot] : {std::pair{"out2", &m_out2}, std::pair{"pressed2", &m_pressed2},
                                  std::pair{"disabled2", &m_disabled2}})
            if (Engine::iXML* sprite = childOf(sprites, name))
                *slot = std::make_unique<gfxSprite>(sprite);
    }
    setState(state);
}

bool cBonusCheckBox::onMouseButton(bool down)
{
    const bool clicked = guiButton::onMouseButton(down);
    if (clicked) {
        m_state = !m_state;
        applyState();
    }
    return clicked;
}

void cBonusCheckBox::setState(bool state)
{
    m_state = state;
    applyState();
}

void cBonusCheckBox::applyState()
{
    if (m_state != m_shownState) {
        m_shownState = m_state;
        // A role without its second sprite keeps the one it has, as the
        // plain check box does, rather than losing its picture.
        auto exchange = [](std::unique_ptr<gfxSprite>& a, std::unique_ptr<gfxSprite>& b) {
            if (a && b)
                std::swap(a, b);
        };
        exchange(m_out, m_out2);
        exchange(m_pressedSprite, m_pressed2);
        exchange(m_disabled, m_disabled2);
        // The current sprite may belong to the set just put away.
        m_current = m_out.get();
    }
    updateSprite();
}
