// The list never divides by its row height: a height of 0 (a layout
// without "item_height") keeps the slider hidden and the rows still, and
// rows that fit the window exactly hide the slider as rows with room to
// spare do, so it never works on an empty range.
#include "cSlideControls.h"

#include "guiImage.h"
#include "guiSlider.h"
#include "system/app/cApp.h"
#include "system/render/gfxObject.h"
#include "system/render/gfxRenderer.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>
#include <cmath>

// The order matters: updateRange() needs the slider, the extents and the row height, and
// setPosition() comes last because it lays out the rows and builds the clip rectangle.
cSlideControls::cSlideControls(int id, Engine::iXML* node) : guiObject(id)
{
    if (!node)
        return;
    Engine::iXML* slider = nullptr;
    if (node->getChild("slider", slider) && slider) {
        Engine::iXML* background = nullptr;
        if (slider->getChild("bg", background) && background)
            m_controlManager.add(new guiImage(0, background));
        m_slider = new guiSlider(0, node, "slider");
        m_controlManager.add(m_slider);
    }
    Engine::iXML* selected = nullptr;
    if (node->getChild("selected_item", selected) && selected)
        m_marker = std::make_unique<guiImage>(0, selected);
    Engine::stringToVector2(m_extents, node->getAttribute("extents"));
    uint32_t rowHeight = 0;
    Engine::stringToUInt(rowHeight, node->getAttribute("item_height"));
    m_rowHeight = rowHeight;
    if (m_rowHeight == 0)
        Engine::log("(WW) Slide controls %d: no \"item_height\"; the list does not scroll.", id);
    Engine::stringToFloat(m_speed, node->getAttribute("speed"));
    Vector2 position;
    Engine::stringToVector2(position, node->getAttribute("position"));
    if (m_slider)
        m_scroll = m_target = m_slider->getValue();
    updateRange();
    setPosition(&position);
}

cSlideControls::~cSlideControls() = default;

guiObject* cSlideControls::getItem(int index) const
{
    return index >= 0 && index < int(m_items.size()) ? m_items[size_t(index)] : nullptr;
}

// The result is relative to the list. m_scroll counts rows and not pixels: with rows 40 high and a
// scroll of 1.5 the shift is 60, so row 2 sits at 80 - 60 - 1 = 19.
Vector2 cSlideControls::rowPosition(size_t index) const
{
    const float shift = m_scroll * float(m_rowHeight);
    if (!m_autoPlace)
        return Vector2(m_values[index].x, m_values[index].y - shift);
    return Vector2(0.0f, float(index) * float(m_rowHeight) - shift - 1.0f);
}

// Must follow each change of the scroll, the rows or the place of the list. Rows get positions
// relative to the list, and the managers' origin carries the list's own place.
void cSlideControls::layout()
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Vector2 at = rowPosition(i);
        m_items[i]->setPosition(&at);
    }
    const Vector2 origin = m_origin + m_position;
    m_itemManager.setOrigin(&origin);
    m_controlManager.setOrigin(&origin);
}

void cSlideControls::updateClipRect()
{
    // Uses the same sum as layout(), so both are called when the list moves; otherwise the window
    // and its rows would part.
    const Vector2 at = m_origin + m_position;
    m_clip = Engine::Rect(Point(gfxTruncate(at.x), gfxTruncate(at.y)), gfxTruncate(m_extents.x),
                          gfxTruncate(m_extents.y));
    m_itemManager.setClipRect(&m_clip);
}

void cSlideControls::updateRange()
{
    float last = 0.0f;
    // The range is the number of rows that can leave at the top. Ten rows of 40 in a window 100
    // high give 10 - floor(2.5) = 8, so the last two rows remain in full view.
    if (m_rowHeight > 0 && m_extents.y - float(m_items.size()) * float(m_rowHeight) <= 0.0f)
        last = float(m_items.size()) - std::floor(m_extents.y / float(m_rowHeight));
    if (last <= 0.0f) {
        m_scroll = m_target = 0.0f;
        if (m_slider) {
            m_slider->setVisible(false);
            m_slider->setRange(0.0f, 0.0f);
            m_slider->setValue(0.0f);
        }
        return;
    }
    if (m_slider) {
        m_slider->setVisible(true);
        m_slider->setRange(0.0f, last);
        // Taken back from the slider so that the two agree and update() sees no slider movement.
        m_scroll = m_slider->getValue();
    } else {
        m_scroll = std::clamp(m_scroll, 0.0f, last);
    }
    // Rows may have been removed during easing, so the target too must lie within the new range.
    m_target = std::clamp(m_target, 0.0f, last);
}

void cSlideControls::pushScroll()
{
    if (m_slider) {
        m_slider->setValue(m_scroll);
        // If the two values differed, update() would take the difference for a move of the slider
        // and drop the easing target.
        m_scroll = m_slider->getValue();
    }
}

void cSlideControls::addItem(guiObject* widget, const Vector2& value)
{
    if (!widget)
        return;
    m_itemManager.add(widget);
    // m_items and m_values run in parallel, index for index, so they must grow and shrink
    // together. The value is used only while m_autoPlace is off.
    m_items.push_back(widget);
    m_values.push_back(value);
    updateRange();
    layout();
}

void cSlideControls::removeItem(int index)
{
    guiObject* widget = getItem(index);
    if (!widget)
        return;
    // The entries go before the widget is deleted, so m_items holds no dangling pointer when
    // layout() walks it.
    m_items.erase(m_items.begin() + index);
    m_values.erase(m_values.begin() + index);
    m_itemManager.deleteWidget(widget);
    // The selection is an index: it is pulled back to the last row when it would pass the end,
    // which gives -1 for an emptied list.
    if (m_selected >= int(m_items.size()))
        m_selected = int(m_items.size()) - 1;
    updateRange();
    layout();
}

void cSlideControls::removeItemWidget(guiObject* widget)
{
    const auto it = std::find(m_items.begin(), m_items.end(), widget);
    if (it != m_items.end())
        removeItem(int(it - m_items.begin()));
}

void cSlideControls::clear()
{
    m_items.clear();
    m_values.clear();
    m_itemManager.clear();
    m_selected = -1;
    updateRange();
    layout();
}

void cSlideControls::scrollToSelected()
{
    // Moves only the slider. The next update() without a drag notices the difference and takes the
    // value into both scroll and target, so the list jumps there without easing.
    if (m_selected >= 0 && m_slider)
        m_slider->setValue(float(m_selected));
}

void cSlideControls::setPosition(const Vector2* position)
{
    // A null position keeps the current one and still refreshes the layout and the clip rectangle.
    if (position)
        m_position = *position;
    layout();
    updateClipRect();
}

void cSlideControls::setOrigin(const Vector2* origin)
{
    guiObject::setOrigin(origin);
    layout();
    updateClipRect();
}

void cSlideControls::reload()
{
    m_itemManager.reload();
    m_controlManager.reload();
    if (m_marker)
        m_marker->reload();
}

void cSlideControls::draw()
{
    gfxRenderer* renderer = gfxRenderer::hasInstance() ? gfxRenderer::getInstance() : nullptr;
    if (renderer) {
        // Flushed before each change of the clip rectangle, so that earlier drawing is not clipped
        // and the rows go out before the clip is lifted.
        renderer->flush();
        renderer->setClipRect(&m_clip);
    }
    m_itemManager.draw();
    if (m_selected >= 0 && m_marker && m_selected < int(m_items.size())) {
        // The marker is drawn after the rows and inside the clip, so it scrolls and is cut off
        // with its row.
        const Vector2 at = m_position + m_origin + rowPosition(size_t(m_selected));
        m_marker->setOrigin(&at);
        m_marker->draw();
    }
    if (renderer) {
        renderer->flush();
        renderer->setClipRect(nullptr);
    }
    // Drawn with the clip lifted, so the slider may lie outside the window. A hidden slider hides
    // its background with it.
    if (m_slider && m_slider->isVisible())
        m_controlManager.draw();
}

// Works in three stages: the pointer starts, continues or ends a drag; without a drag the slider
// or the easing moves the scroll; then the rows are updated and a click selects one.
void cSlideControls::update(float dt)
{
    Vector2 pointer;
    const bool down = cApp::isPointerDown(0, &pointer);
    const bool changed = cApp::isPointerChanged(0);
    const bool onSlider = m_slider && m_slider->isVisible() && m_slider->isInside(&pointer);
    // Only a fresh press starts a drag. A pointer that was pressed on the slider and then slides
    // off it does not, since changed is false by then.
    if (!m_dragging && !onSlider && changed && down) {
        m_dragging = true;
        m_lastPointer = pointer;
    }
    if (m_dragging) {
        if (changed && !down) {
            m_dragging = false;
            // Aims at the nearest whole row: a scroll of 2.6 gives int(3.1) = 3. The easing below
            // starts in this same update.
            m_target = float(int(m_scroll + 0.5f));
        } else if (down && pointer.y != m_lastPointer.y) {
            if (m_rowHeight > 0) {
                // Moving the pointer up by 20 with rows 40 high adds half a row to the scroll.
                m_scroll -= (pointer.y - m_lastPointer.y) / float(m_rowHeight);
                m_lastPointer = pointer;
                pushScroll();
                layout();
            }
            // Consumed before the rows are updated below, so that a drag is not also taken as a
            // click. A press without vertical movement is left to the rows.
            cApp::consumePointer(0);
        }
    }
    if (!m_dragging) {
        m_controlManager.update(dt);
        if (m_slider && m_slider->getValue() != m_scroll) {
            // The target follows too, or the easing would pull the list back from where the slider
            // was put.
            m_scroll = m_target = m_slider->getValue();
            layout();
        } else if (m_scroll != m_target) {
            const float step = m_speed * dt;
            const float before = m_scroll;
            // The last step lands on the row itself, so a list never rests a
            // fraction of a row off.
            if (std::fabs(m_target - m_scroll) <= step)
                m_scroll = m_target;
            else
                m_scroll += m_target > m_scroll ? step : -step;
            if (m_scroll != before) {
                pushScroll();
                layout();
            }
        }
    }
    m_clickedId = m_itemManager.update(dt);
    // An id of 0 means no click, so a selectable row needs another id. Where rows share an id, the
    // first one is selected.
    if (m_clickedId != 0)
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i]->getId() == m_clickedId) {
                m_selected = int(i);
                break;
            }
}
