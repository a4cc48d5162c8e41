#pragma once

#include "guiManager.h"
#include "guiObject.h"

#include "Rect.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {
class iXML;
}
class guiImage;
class guiSlider;

// A vertical list of widgets (rows "item_offset" pixels apart) shown
// through a clip rectangle of "extents" at "position", scrolled by its
// slider (child "slider", with an optional background "bg") or by dragging
// the rows. The slider shows only while the rows overflow the extents. A
// clicked row becomes the selected one, marked by "selected_item".
class guiList : public guiObject {
public:
    using tCompare = std::function<bool(const guiObject*, const guiObject*)>;

    guiList(int id, Engine::iXML* node);
    ~guiList() override;

    void draw() override;
    void update(float dt) override;
    void setOrigin(const Vector2* origin) override;
    void setPosition(const Vector2* position) override;
    void reload() override;

    // The list owns what it is given.
    void addItem(guiObject* item);
    void removeItem(guiObject* item);
    void removeItemAt(int index);
    void sort(const tCompare& less);
    void clear();
    void layoutItems();
    void scrollToSelected();
    Vector2 getItemOffset(int index) const;
    void updateClipRect();
    void updateScrollRange();

    int getSelected() const { return m_selected; }
    void setSelected(int index) { m_selected = index >= -1 && index < int(m_items.size()) ? index : -1; }
    int getLastClicked() const { return m_lastClicked; }
    size_t getItemCount() const { return m_items.size(); }
    guiObject* getItem(int index) const;
    float getScroll() const { return m_scroll; }
    guiSlider* getSlider() const { return m_slider; }
    const Engine::Rect& getClipRect() const { return m_clip; }

private:
    std::vector<guiObject*> m_items; // owned through the items manager
    std::unique_ptr<guiImage> m_selectedImage;
    int m_selected = -1;
    int m_lastClicked = 0;
    unsigned m_rowHeight = 0;
    Vector2 m_extents;
    Vector2 m_position;
    Engine::Rect m_clip;
    float m_scroll = 0;
    guiManager m_itemsManager;
    guiManager m_decoration;
    guiSlider* m_slider = nullptr; // owned by the decoration manager
};
