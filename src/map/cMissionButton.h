#pragma once

#include "system/widgets/guiObject.h"

#include <memory>

namespace Engine {
class iXML;
}
class gfxAnimation2;
class gfxFont;

// One mission on the mission grid: the frame of its icon animation shows
// the mission's state (0 closed, 1 open, 2 to 4 done with a rating), the
// mission's number is drawn over it, and a closed mission cannot be hit.
// Its id is the mission index + 1.
class cMissionButton : public guiObject {
public:
    // The animation is not owned (the selector's default icon or the
    // mission's own one, both outliving the button).
    cMissionButton(int id, gfxAnimation2* animation, int state);
    ~cMissionButton() override;

    void draw() override;
    void reset() override;
    bool isInside(const Vector2* point) override;
    bool onMouseButton(bool down) override;
    void setHover(bool hover) override { m_hover = hover; }
    void setPosition(const Vector2* position) override;
    void reload() override;

    // The number font from the child "mission_number" of the node, with
    // its "delta" from the button's position.
    void setNumber(int missionIndex, Engine::iXML* node);

    int getState() const { return m_state; }
    bool isPressed() const { return m_pressed; }
    const Vector2& getPosition() const { return m_position; }
    gfxFont* getNumberFont() const { return m_number.get(); }

private:
    bool m_pressed = false;
    gfxAnimation2* m_animation;
    int m_state;
    Vector2 m_position;
    std::unique_ptr<gfxFont> m_number;
    Vector2 m_numberDelta;
};
