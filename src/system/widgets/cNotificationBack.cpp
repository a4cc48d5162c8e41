/*
 * Draws a panel background of variable width from three sprites. setWidth() works out how often
 * the middle piece repeats, and draw() sets the pieces from left to right, moving x on by the
 * width of each. Missing pieces take no width and are skipped.
 */
#include "cNotificationBack.h"

#include "system/render/gfxSprite.h"

#include "iXML.h"

#include <algorithm>
#include <cmath>

namespace {

// A panel wider than a few screens is a layout mistake.
constexpr int kMaxMiddlePieces = 256;

std::unique_ptr<gfxSprite> piece(Engine::iXML* node, const char* name)
{
    Engine::iXML* child = nullptr;
    if (!node->getChild(name, child) || !child)
        return nullptr;
    return std::make_unique<gfxSprite>(child);
}

int widthOf(const std::unique_ptr<gfxSprite>& sprite)
{
    return sprite ? sprite->getWidth() : 0;
}

} // namespace

cNotificationBack::cNotificationBack(int id, Engine::iXML* node, const char* child) : guiObject(id)
{
    Engine::iXML* found = nullptr;
    if (!node || !child || !node->getChild(child, found) || !found)
        return;
    m_left = piece(found, "left");
    m_middle = piece(found, "middle");
    m_right = piece(found, "right");
}

cNotificationBack::~cNotificationBack() = default;

void cNotificationBack::setWidth(int width)
{
    const int middle = widthOf(m_middle);
    // Also keeps the division below from running with zero.
    if (middle <= 0) {
        m_middleCount = 0;
        return;
    }
    // Rounded up, so the pieces cover the width unless the limit cuts them: width 400 with sides
    // of 20 and a middle of 50 gives 360 / 50 = 7.2, so 8 pieces and 440 in all.
    const double pieces = std::ceil(double(width - widthOf(m_left) - widthOf(m_right)) / double(middle));
    // Sides wider than the panel give a negative count, which becomes 0.
    m_middleCount = int(std::clamp(pieces, 0.0, double(kMaxMiddlePieces)));
}

void cNotificationBack::draw()
{
    float x = m_position.x + m_origin.x;
    const float y = m_position.y + m_origin.y;
    if (m_left) {
        m_left->drawAt(x, y);
        x += float(m_left->getWidth());
    }
    if (m_middle) {
        for (int i = 0; i < m_middleCount; ++i) {
            m_middle->drawAt(x, y);
            x += float(m_middle->getWidth());
        }
    }
    if (m_right)
        m_right->drawAt(x, y);
}

void cNotificationBack::setPosition(const Vector2* position)
{
    if (position)
        m_position = *position;
}

void cNotificationBack::reload()
{
    for (gfxSprite* s : {m_left.get(), m_middle.get(), m_right.get()})
        if (s)
            s->reload();
}
