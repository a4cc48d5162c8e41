#pragma once

#include "guiObject.h"

#include <memory>

namespace Engine {
class iXML;
}
class gfxSprite;

// The panel's background: a left piece, as many middle pieces as the width
// needs, and a right piece, side by side.
class cNotificationBack : public guiObject {
public:
    // From the children "left", "middle" and "right" of the named child;
    // without it the background draws nothing.
    cNotificationBack(int id, Engine::iXML* node, const char* child);
    ~cNotificationBack() override;

    void draw() override;
    void setPosition(const Vector2* position) override;
    void reload() override;
    // Middle pieces enough to make the whole panel this wide.
    virtual void setWidth(int width);

    int getMiddleCount() const { return m_middleCount; }

private:
    int m_middleCount = 1;
    std::unique_ptr<gfxSprite> m_left, m_middle, m_right;
    Vector2 m_position;
};
