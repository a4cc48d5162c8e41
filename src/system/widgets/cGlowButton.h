#pragma once

#include "guiButton.h"

#include <memory>

class cGlow;

// A push button that its owner can make pulse green to draw the player's eye.
class cGlowButton : public guiButton {
public:
    // The button from the named child; the glow starts switched off.
    cGlowButton(int id, Engine::iXML* node, const char* child);
    ~cGlowButton() override;

    void draw() override;
    void update(float dt) override;

    virtual void setGlow(bool glow);
    // The current sprite's anchored position plus the origin; `out` is left
    // alone when the button shows no sprite.
    virtual void getCenter(Vector2* out) const;
    cGlow* getGlow() const { return m_glow.get(); }

private:
    std::unique_ptr<cGlow> m_glow;
};
