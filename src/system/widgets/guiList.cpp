// A list scrolls only when its rows overflow its extents: rows that fit,
// exactly or with room to spare, hide the slider, so the slider never works
// on an empty range.
#include "guiList.h"

#include "guiImage.h"
#include "guiSlider.h"
#include "system/render/gfxObject.h"
#include "system/render/gfxRenderer.h"

#include "converters.h"
#include "iXML.h"

#include <algorithm>
#include <cmath>

// The slider and extents have to be read before the content zone is set, and the row height before
// the final range update. With no rows yet, that update normally hides the slider.
guiList::guiList(int id, Engine::iXML* node) : guiObject(id)
{
    if (!node)
        return;
    Engine::iXML* slider = nullptr;
    if (node->getChild("slider", slider) && slider) {
        Engine::iXML* background = nullptr;
        // Added before the slider, because the manager draws in the order of adding and the
        // background belongs underneath.
        if (slider->getChild("bg", background) && background)
            m_decoration.add(new guiImage(0, background));
        m_slider = new guiSlider(0, node, "slider");
        m_decoration.add(m_slider);
    }
    Engine::iXML* selected = nullptr;
    if (node->getChild("selected_item", selected) && selected)
        m_selectedImage = std::make_unique<guiImage>(0, selected);
    Engine::stringToVector2(m_extents, node->getAttribute("extents"));
    uint32_t rowHeight = 0;
    Engine::stringToUInt(rowHeight, node->getAttribute("item_offset"));
    m_rowHeight = rowHeight;
    if (m_slider) {
        // The zone stops 40 short of the track: a track at x 300 gives a zone 260 wide.
        m_slider->setContentZone(Engine::Rect(Point(0, 0), gfxTruncate(m_slider->getTrackPosition().x - 40.0f),
                                              gfxTruncate(m_extents.y)));
        m_scroll = m_slider->getValue();
    }
    Vector2 position;
    Engine::stringToVector2(position, node->getAttribute("position"));
    setPosition(&position);
    updateScrollRange();
}

guiList::~guiList() = default;

guiObject* guiList::getItem(int index) const
{
    return index >= 0 && index < int(m_items.size()) ? m_items[size_t(index)] : nullptr;
}

// Scroll counts rows, not pixels, and may be fractional. With rows 50 high and a scroll of 1.5,
// row 3 lies at (3 - 1.5) * 50 - 1 = 74.
Vector2 guiList::getItemOffset(int index) const
{
    return Vector2(0.0f, (float(index) - m_scroll) * float(m_rowHeight) - 1.0f);
}

void guiList::layoutItems()
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Vector2 offset = getItemOffset(int(i));
        m_items[i]->setPosition(&offset);
    }
    // Row positions are relative to the list; its place on screen reaches them through the
    // managers' origin.
    const Vector2 origin = m_position + m_origin;
    m_itemsManager.setOrigin(&origin);
    m_decoration.setOrigin(&origin);
}

void guiList::updateClipRect()
{
    m_clip = Engine::Rect(Point(gfxTruncate(m_position.x + m_origin.x), gfxTruncate(m_position.y + m_origin.y)),
                          gfxTruncate(m_extents.x), gfxTruncate(m_extents.y));
    // The manager needs the rectangle too, so that rows scrolled out of view cannot be hit there.
    m_itemsManager.setClipRect(&m_clip);
}

void guiList::updateScrollRange()
{
    if (!m_slider)
        return;
    // Negative when the rows need more height than there is: extents of 200 with 5 rows of 50 give
    // -50, hence a range of 0 to 1 and a content extent of 50.
    const float overflow = m_extents.y - float(m_items.size()) * float(m_rowHeight);
    if (overflow >= 0.0f || m_rowHeight == 0) {
        // The layout's own range would otherwise stay in force and let a
        // selection scroll rows that all fit out of sight.
        m_slider->setVisible(false);
        m_slider->setRange(0.0f, 0.0f);
        m_slider->setValue(0);
        m_scroll = 0;
        return;
    }
    m_slider->setVisible(true);
    // Rounded down so that the last row can be scrolled fully into view: 220 over rows of 50
    // counts as 4 visible rows.
    const float visibleRows = std::floor(m_extents.y / float(m_rowHeight));
    m_slider->setRange(0.0f, float(m_items.size()) - visibleRows);
    m_slider->setContentExtent(std::fabs(overflow));
}

void guiList::addItem(guiObject* item)
{
    if (!item)
        return;
    m_itemsManager.add(item);
    m_items.push_back(item);
    updateScrollRange();
    layoutItems();
}

void guiList::removeItemAt(int index)
{
    guiObject* item = getItem(index);
    if (!item)
        return;
    // The plain pointer goes first, since deleteWidget destroys the row and m_items must not keep
    // a dangling entry.
    m_items.erase(m_items.begin() + index);
    m_itemsManager.deleteWidget(item);
    // Keeps the index within the list; removing the only row while it is selected leaves -1, no
    // selection.
    if (m_selected >= int(m_items.size()))
        m_selected = int(m_items.size()) - 1;
    updateScrollRange();
    layoutItems();
}

void guiList::removeItem(guiObject* item)
{
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it != m_items.end())
        removeItemAt(int(it - m_items.begin()));
}

void guiList::sort(const tCompare& less)
{
    if (!less)
        return;
    guiObject* selected = getItem(m_selected);
    // Rows that compare equal keep their order. Only m_items is reordered; the manager keeps its
    // own order, which is harmless to layout because positions come from the index in m_items.
    std::stable_sort(m_items.begin(), m_items.end(), less);
    // The selection stays with the row that was selected.
    if (selected)
        m_selected = int(std::find(m_items.begin(), m_items.end(), selected) - m_items.begin());
    layoutItems();
}

void guiList::clear()
{
    m_items.clear();
    m_itemsManager.clear();
    m_selected = -1;
    updateScrollRange();
    layoutItems();
}

// Scrolls no further than needed to bring the selected row wholly into
// view, so a list opened on its selection still shows the rows before it
// where they fit.
void guiList::scrollToSelected()
{
    // A hidden slider means the rows fit, so there is nothing to scroll.
    if (m_selected < 0 || !m_slider || !m_slider->isVisible() || m_rowHeight == 0)
        return;
    const float visibleRows = std::floor(m_extents.y / float(m_rowHeight));
    float scroll = m_scroll;
    // With 4 visible rows and a scroll of 0, selecting row 6 scrolls to 6 + 1 - 4 = 3, making it
    // the last one in view. From a scroll of 6, selecting row 5 scrolls to 5, making it the first.
    if (float(m_selected) < scroll)
        scroll = float(m_selected);
    else if (float(m_selected) + 1.0f > scroll + visibleRows)
        scroll = float(m_selected) + 1.0f - visibleRows;
    m_slider->setValue(scroll);
    // Read back so that both values agree and update sees no further change.
    m_scroll = m_slider->getValue();
    layoutItems();
}

void guiList::setPosition(const Vector2* position)
{
    if (position)
        m_position = *position;
    layoutItems();
    updateClipRect();
}

void guiList::setOrigin(const Vector2* origin)
{
    guiObject::setOrigin(origin);
    layoutItems();
    updateClipRect();
}

void guiList::draw()
{
    gfxRenderer* renderer = gfxRenderer::hasInstance() ? gfxRenderer::getInstance() : nullptr;
    if (renderer) {
        // Queued drawing is flushed before each change of the clip rectangle, so that it is drawn
        // under the rectangle it was queued for.
        renderer->flush();
        renderer->setClipRect(&m_clip);
    }
    m_itemsManager.draw();
    if (m_selected >= 0 && m_selectedImage) {
        // The marker takes the row's offset as its origin and is drawn after the rows, over them
        // but still clipped.
        const Vector2 at = m_position + m_origin + getItemOffset(m_selected);
        m_selectedImage->setOrigin(&at);
        m_selectedImage->draw();
    }
    if (renderer) {
        renderer->flush();
        renderer->setClipRect(nullptr);
    }
    // Drawn once the clipping is off, as the track may lie outside the extents. The background
    // disappears together with the slider.
    if (m_slider && m_slider->isVisible())
        m_decoration.draw();
}

void guiList::update(float dt)
{
    m_decoration.update(dt);
    m_lastClicked = m_itemsManager.update(dt);
    // An id of 0 means no click, so a row with that id cannot be selected by clicking. The first
    // row with a matching id wins, so rows need distinct ids.
    if (m_lastClicked != 0)
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i]->getId() == m_lastClicked) {
                m_selected = int(i);
                break;
            }
    // Catches slider movement made during the manager updates above; the rows are laid out again
    // only when the value has changed.
    if (m_slider && m_slider->getValue() != m_scroll) {
        m_scroll = m_slider->getValue();
        layoutItems();
    }
}

// The rows' textures come back with every other texture after a device
// reset; the list has nothing of its own to restore.
void guiList::reload() {}
