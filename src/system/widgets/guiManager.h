#pragma once

#include "Rect.h"
#include "Vector2.h"

#include <memory>
#include <vector>

class guiObject;

// The widgets of one screen or dialog, owned, in the order they were added
// (later ones lie on top). Once per frame update walks them from the last
// added to the first with pointer 0 of the shell's pointer model and
// answers the id of the widget that reported a click, 0 for none.
//
// The widget under the pointer when it is pressed becomes the active widget
// and keeps the press until the pointer is released: every other widget is
// unhovered meanwhile. Button changes are delivered at the last pressed
// position, so a release reaches the widget the pointer was pressed over
// only while that position is still inside it. A pointer consumed earlier
// in the frame (by an overlay) counts as released.
class guiManager {
public:
    guiManager();
    virtual ~guiManager();
    guiManager(const guiManager&) = delete;
    guiManager& operator=(const guiManager&) = delete;

    // Takes ownership; null is ignored.
    void add(guiObject* widget);
    // The first widget from the front of the list with that id, or null.
    guiObject* findById(int id) const;
    // Detached, not deleted: the caller owns what it gets (null when absent).
    guiObject* removeById(int id);
    guiObject* remove(guiObject* widget);
    void deleteById(int id);
    bool deleteWidget(guiObject* widget);
    void clear();

    void setPositionById(int id, const Vector2* position);
    void setVisible(int id, bool visible);
    void setEnabled(int id, bool enabled);
    void setColor(uint32_t argb);
    void setOrigin(const Vector2* origin);
    void show();
    void hide();
    void reset();
    // Null stops clipping; while a rectangle is set, a pointer outside it
    // touches no widget.
    void setClipRect(const Engine::Rect* rect);

    int update(float dt, bool* hasActive = nullptr);
    void draw();
    void reload();

    size_t size() const { return m_widgets.size(); }
    guiObject* at(size_t index) const { return index < m_widgets.size() ? m_widgets[index].get() : nullptr; }
    guiObject* getActive() const { return m_active; }

private:
    void dropActive(const guiObject* widget);

    bool m_previousDown = false;
    guiObject* m_active = nullptr;
    Vector2 m_cursor;
    Engine::Rect m_clip;
    bool m_clipEnabled = false;
    std::vector<std::unique_ptr<guiObject>> m_widgets;
};
