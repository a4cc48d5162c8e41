#pragma once

#include "guiManager.h"
#include "guiObject.h"

#include "Rect.h"

#include <memory>
#include <vector>

namespace Engine {
class iXML;
}
class guiImage;
class guiSlider;

// A vertical list of widgets shown through a window of "extents" at
// "position", scrolled by dragging the rows or by its slider (child
// "slider" with an optional background "bg"); after a drag it eases to the
// nearest whole row at "speed" rows per second. Rows are "item_height"
// apart; a height of 0 never scrolls. A clicked row becomes the selected
// one, marked by "selected_item".
//
// With m_autoPlace (the default) row i sits in slot i; without it every
// widget keeps the position it was added with, moved up by the scrolling.
class cSlideControls : public guiObject {
public:
    cSlideControls(int id, Engine::iXML* node);
    ~cSlideControls() override;

    void draw() override;
    void update(float dt) override;
    void setOrigin(const Vector2* origin) override;
    void setPosition(const Vector2* position) override;
    // Reloads the rows, the slider, its background and the marker.
    void reload() override;

    // The list owns the widget.
    void addItem(guiObject* widget, const Vector2& value);
    void removeItem(int index);
    void removeItemWidget(guiObject* widget);
    void clear();
    void scrollToSelected();

    size_t getItemCount() const { return m_items.size(); }
    guiObject* getItem(int index) const;
    int getSelected() const { return m_selected; }
    float getScroll() const { return m_scroll; }
    float getTarget() const { return m_target; }
    bool isDragging() const { return m_dragging; }
    guiSlider* getSlider() const { return m_slider; }
    const Engine::Rect& getClipRect() const { return m_clip; }

    bool m_autoPlace = true;
    int m_clickedId = 0; // the row clicked in the last update, 0 for none

private:
    void layout();
    void updateClipRect();
    void updateRange();
    // The slider takes the value; the value is read back clamped.
    void pushScroll();
    Vector2 rowPosition(size_t index) const;

    std::vector<guiObject*> m_items; // owned through the item manager
    std::vector<Vector2> m_values;
    std::unique_ptr<guiImage> m_marker;
    int m_selected = -1;
    unsigned m_rowHeight = 0;
    bool m_dragging = false;
    Vector2 m_extents;
    Vector2 m_position;
    Vector2 m_lastPointer;
    Engine::Rect m_clip;
    float m_scroll = 0;
    float m_speed = 10.0f;
    float m_target = 0;
    guiManager m_itemManager;
    guiManager m_controlManager;
    guiSlider* m_slider = nullptr; // owned by the control manager
};
