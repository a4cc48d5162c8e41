/*
 * Owns a set of widgets and turns the polled pointer into hover, move and button calls on them.
 * The vector's order is the stacking order: draw runs from front to back of the vector, update the
 * other way, so the widget drawn last is asked first. The active widget holds the pointer until
 * release, and update returns the id of the widget that reported a click, or 0.
 */
#include "guiManager.h"

#include "guiObject.h"
#include "system/app/cApp.h"

#include <algorithm>

guiManager::guiManager() = default;

guiManager::~guiManager() = default;

// Takes ownership; a null widget is ignored.
void guiManager::add(guiObject* widget)
{
    if (widget)
        m_widgets.emplace_back(widget);
}

guiObject* guiManager::findById(int id) const
{
    for (const auto& w : m_widgets)
        if (w->getId() == id)
            return w.get();
    return nullptr;
}

void guiManager::dropActive(const guiObject* widget)
{
    if (m_active == widget)
        m_active = nullptr;
}

guiObject* guiManager::remove(guiObject* widget)
{
    const auto it = std::find_if(m_widgets.begin(), m_widgets.end(), [&](const auto& w) { return w.get() == widget; });
    if (!widget || it == m_widgets.end())
        return nullptr;
    // The active pointer does not own its widget and would dangle once the caller deletes it.
    dropActive(widget);
    // Released before the erase, which would otherwise delete the widget being handed to the
    // caller.
    guiObject* detached = it->release();
    m_widgets.erase(it);
    return detached;
}

guiObject* guiManager::removeById(int id)
{
    return remove(findById(id));
}

void guiManager::deleteById(int id)
{
    // Deleting null does nothing, so an unknown id is harmless here.
    delete removeById(id);
}

bool guiManager::deleteWidget(guiObject* widget)
{
    guiObject* detached = remove(widget);
    delete detached;
    return detached != nullptr;
}

void guiManager::clear()
{
    m_active = nullptr;
    m_previousDown = false;
    // Widgets are detached before they are deleted, so a destructor that
    // looks at the manager sees a consistent list.
    std::vector<std::unique_ptr<guiObject>> widgets = std::move(m_widgets);
    m_widgets.clear();
}

void guiManager::setPositionById(int id, const Vector2* position)
{
    if (guiObject* w = findById(id))
        w->setPosition(position);
}

void guiManager::setVisible(int id, bool visible)
{
    guiObject* w = findById(id);
    if (!w)
        return;
    w->setVisible(visible);
    if (!visible && w == m_active) {
        w->setHover(false);
        m_active = nullptr;
    }
}

void guiManager::setEnabled(int id, bool enabled)
{
    if (guiObject* w = findById(id))
        w->setEnabled(enabled);
}

void guiManager::setColor(uint32_t argb)
{
    for (const auto& w : m_widgets)
        w->setColor(argb);
}

void guiManager::setOrigin(const Vector2* origin)
{
    for (const auto& w : m_widgets)
        w->setOrigin(origin);
}

void guiManager::show()
{
    for (const auto& w : m_widgets)
        w->onShow();
}

void guiManager::hide()
{
    m_active = nullptr;
    m_previousDown = false;
    for (const auto& w : m_widgets)
        w->onHide();
}

void guiManager::reset()
{
    m_active = nullptr;
    m_previousDown = false;
    for (const auto& w : m_widgets)
        w->reset();
}

void guiManager::setClipRect(const Engine::Rect* rect)
{
    // The rectangle is copied, so the caller's may change afterwards; null turns clipping off.
    m_clipEnabled = rect != nullptr;
    if (rect)
        m_clip = *rect;
}

int guiManager::update(float dt, bool* hasActive)
{
    Vector2 position;
    const bool down = cApp::isPointerDown(0, &position);
    // Stored only while down, so a release is tested against the last pressed position.
    if (down)
        m_cursor = position;
    int result = 0;
    bool clicked = false;
    // Walked by index from the back: a widget's update may add widgets.
    for (size_t k = m_widgets.size(); k-- > 0;) {
        // An update may also have shortened the list, leaving this index past its end.
        if (k >= m_widgets.size())
            continue;
        guiObject* w = m_widgets[k].get();
        w->update(dt);
        if (m_clipEnabled && !m_clip.contains(m_cursor))
            continue;
        if (!w->isVisible())
            continue;
        // While one widget is active, the others neither hover nor receive the button, even if the
        // pointer slides over them.
        if (m_active && m_active != w) {
            w->setHover(false);
            continue;
        }
        if (w->isInside(&m_cursor)) {
            // Set before the enabled test, so a disabled widget still shields those beneath it.
            m_active = w;
            if (!w->isEnabled())
                continue;
            w->setHover(true);
            if (down)
                w->onMouseMove(&m_cursor);
            // Only a change of the button is passed on, not each update of a held one.
            if (down != m_previousDown && !clicked && w->onMouseButton(down)) {
                clicked = true;
                result = w->getId();
            }
        } else {
            w->setHover(false);
        }
    }
    // Taken before the release below, so the update that handles the release still reports an
    // active widget.
    if (hasActive)
        *hasActive = m_active != nullptr;
    // Let go only after the loop, because the active widget must first receive the release to
    // complete a click.
    if (!down && m_active) {
        m_active->setHover(false);
        m_active = nullptr;
    }
    m_previousDown = down;
    return result;
}

void guiManager::draw()
{
    for (size_t k = 0; k < m_widgets.size(); ++k)
        if (m_widgets[k]->isVisible())
            m_widgets[k]->draw();
}

void guiManager::reload()
{
    for (const auto& w : m_widgets)
        w->reload();
}
