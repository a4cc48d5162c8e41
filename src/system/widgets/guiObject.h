#pragma once

#include "Vector2.h"

#include <cstdint>

// The base of every on-screen control. A widget is created by its screen
// with an id chosen in code and handed to a guiManager, which owns it,
// updates it, hit-tests it and reports its clicks by id. Positions are the
// widget's own; the origin (a dialog's top-left) is added to them.
//
// Hidden widgets are neither drawn nor hit-tested but still updated;
// disabled ones can become the manager's active widget but get no hover and
// no button events.
class guiObject {
public:
    explicit guiObject(int id) : m_id(id) {}
    virtual ~guiObject() = default;
    guiObject(const guiObject&) = delete;
    guiObject& operator=(const guiObject&) = delete;

    virtual void draw() = 0;
    virtual void update(float) {}
    // The owner (a dialog, a screen) shows or hides the whole manager.
    virtual void onShow() {}
    virtual void onHide() {}
    virtual void reset() {}
    // False while an animation of the widget runs.
    virtual bool isFinished() { return true; }
    virtual bool isInside(const Vector2*) { return false; }
    // A change of the pointer's down state over the widget; true reports a
    // click to the manager.
    virtual bool onMouseButton(bool) { return false; }
    virtual void setHover(bool) {}
    virtual void onMouseMove(const Vector2*) {}
    virtual void setColor(uint32_t argb) { m_color = argb; }
    virtual void setOrigin(const Vector2* origin)
    {
        if (origin)
            m_origin = *origin;
    }
    virtual void setPosition(const Vector2* position) = 0;
    // Re-creates device textures after a device reset.
    virtual void reload() = 0;
    // A part of the widget by index (a button's captions); null when none.
    virtual guiObject* getChildAt(int) { return nullptr; }

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isHover() const { return m_hover; }
    uint32_t getColor() const { return m_color; }
    const Vector2& getOrigin() const { return m_origin; }

protected:
    int m_id;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_hover = false;
    uint32_t m_color = 0xFFFFFFFFu;
    Vector2 m_origin;
};
