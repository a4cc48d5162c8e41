#pragma once

#include "guiCheckBox.h"

#include <memory>

class cGlow;

// A check box that its owner can make pulse green to draw the player's eye.
class cGlowCheckBox : public guiCheckBox {
public:
    // The check box from the named child; the glow starts switched off.
    cGlowCheckBox(int id, Engine::iXML* node, const char* child);
    ~cGlowCheckBox() override;

    void draw() override;
    void update(float dt) override;

    virtual void setGlow(bool glow);
    // The current sprite's anchored position plus the origin; `out` is left
    // alone when the box shows no sprite.
    virtual void getCenter(Vector2* out) const;
    cGlow* getGlow() const { return m_glow.get(); }

private:
    std::unique_ptr<cGlow> m_glow;
};
