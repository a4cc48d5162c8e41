#pragma once

#include "guiObject.h"

#include <memory>

// Any widget as a list row: the row is hit over its whole size at its
// offset, and reports a click on both press and release so the list can
// select it. Everything else goes to the wrapped widget, which it owns.
class guiListItem : public guiObject {
public:
    guiListItem(guiObject* widget, const Vector2* size);
    ~guiListItem() override;

    void draw() override;
    void update(float dt) override;
    void onShow() override;
    void onHide() override;
    void reset() override;
    bool isFinished() override;
    bool isInside(const Vector2* point) override;
    bool onMouseButton(bool down) override;
    void setHover(bool hover) override;
    void onMouseMove(const Vector2* point) override;
    void setColor(uint32_t argb) override;
    void setOrigin(const Vector2* origin) override;
    void setPosition(const Vector2* position) override;
    void reload() override;

    guiObject* getWidget() const { return m_widget.get(); }
    const Vector2& getOffset() const { return m_offset; }

private:
    std::unique_ptr<guiObject> m_widget;
    Vector2 m_size;
    Vector2 m_offset;
};
