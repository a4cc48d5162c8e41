/*
 * Wraps a widget so that it can serve as a list row with a hit area of its own. Drawing, updates
 * and input are forwarded to the widget, while the row keeps the offset and size it needs for
 * isInside. A row without a widget can still be hit and counts as finished.
 */
#include "guiListItem.h"

// Takes over the widget's id, so a click on the row is reported under it.
guiListItem::guiListItem(guiObject* widget, const Vector2* size)
    : guiObject(widget ? widget->getId() : 0), m_widget(widget), m_size(size ? *size : Vector2())
{
}

guiListItem::~guiListItem() = default;

void guiListItem::draw()
{
    if (m_widget)
        m_widget->draw();
}

void guiListItem::update(float dt)
{
    if (m_widget)
        m_widget->update(dt);
}

void guiListItem::onShow()
{
    if (m_widget)
        m_widget->onShow();
}

void guiListItem::onHide()
{
    if (m_widget)
        m_widget->onHide();
}

void guiListItem::reset()
{
    if (m_widget)
        m_widget->reset();
}

bool guiListItem::isFinished()
{
    return !m_widget || m_widget->isFinished();
}

bool guiListItem::isInside(const Vector2* point)
{
    if (!point)
        return false;
    // The far edges are excluded, so rows placed edge to edge do not share a pixel: a top of 100
    // and a height of 50 cover 100 to 149.
    const float left = float(int(m_origin.x + m_offset.x)), top = float(int(m_origin.y + m_offset.y));
    return left <= point->x && point->x < left + m_size.x && top <= point->y && point->y < top + m_size.y;
}

bool guiListItem::onMouseButton(bool down)
{
    // The widget's own answer is ignored.
    if (m_widget)
        m_widget->onMouseButton(down);
    return true;
}

void guiListItem::setHover(bool hover)
{
    m_hover = hover;
    if (m_widget)
        m_widget->setHover(hover);
}

void guiListItem::onMouseMove(const Vector2* point)
{
    if (m_widget)
        m_widget->onMouseMove(point);
}

void guiListItem::setColor(uint32_t argb)
{
    guiObject::setColor(argb);
    if (m_widget)
        m_widget->setColor(argb);
}

void guiListItem::setOrigin(const Vector2* origin)
{
    guiObject::setOrigin(origin);
    if (m_widget)
        m_widget->setOrigin(origin);
}

void guiListItem::setPosition(const Vector2* position)
{
    // A null position leaves the stored offset as it was.
    if (position)
        m_offset = *position;
    if (m_widget)
        m_widget->setPosition(position);
}

void guiListItem::reload()
{
    if (m_widget)
        m_widget->reload();
}
