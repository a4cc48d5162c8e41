#pragma once

#include "guiObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iXML;
class cSoundResource;
} // namespace Engine
class cEmitter;
class gfxSprite;
class guiText;

// The clickable control: out, pressed and disabled sprites picked by hover,
// press and the enabled flag; captions (labels drawn relative to the
// button); a click sound; an optional particle effect drawn with it.
//
// Layout (the button's node): child "button" with sprite children "out",
// "pressed", "disabled"; child "caption" (a label, whose own children are
// further labels); child "sounds" with "click"; child "particle" with
// "name" and "delta". Missing parts are left out: without an out sprite
// the button neither draws nor can be hit.
//
// It reports a click on the release that follows a press while the pointer
// stayed over it; leaving it while pressed (the manager then unhovers it)
// lets go of the press, so coming back and releasing is no click.
class guiButton : public guiObject {
public:
    guiButton(int id, Engine::iXML* node);
    // From the named child when it exists; otherwise an empty button.
    guiButton(int id, Engine::iXML* node, const char* child);
    ~guiButton() override;

    void draw() override;
    void reset() override;
    bool isInside(const Vector2* point) override;
    bool onMouseButton(bool down) override;
    void setHover(bool hover) override;
    void setPosition(const Vector2* position) override;
    void reload() override;
    guiObject* getChildAt(int index) override;

    virtual void setCaptionText(const std::wstring& text, unsigned index);
    // The current sprite's position (its layout position; no origin).
    virtual Vector2 getPosition() const;
    virtual void updateSprite();

    void load(Engine::iXML* node);
    bool isPressed() const { return m_pressed; }
    gfxSprite* getCurrentSprite() const { return m_current; }
    gfxSprite* getOutSprite() const { return m_out.get(); }
    gfxSprite* getPressedSprite() const { return m_pressedSprite.get(); }
    gfxSprite* getDisabledSprite() const { return m_disabled.get(); }
    size_t getCaptionCount() const { return m_captions.size(); }
    guiText* getCaption(size_t index) const;
    cEmitter* getEmitter() const { return m_emitter.get(); }

protected:
    // The enabled flag is plain data of the base: the sprite follows it here.
    void followEnabled();
    // Over the drawn sprite, at its anchor point: the button's particle
    // (when asked and not disabled) and its captions.
    void drawParticleAndCaptions(const Vector2& anchor, bool particle);

    bool m_pressed = false;
    Engine::cSoundResource* m_clickSound = nullptr; // one use, given back by the destructor
    gfxSprite* m_current = nullptr;
    std::unique_ptr<gfxSprite> m_out;
    std::unique_ptr<gfxSprite> m_pressedSprite;
    std::unique_ptr<gfxSprite> m_disabled;
    std::unique_ptr<cEmitter> m_emitter;
    Vector2 m_particleOffset;
    std::vector<std::unique_ptr<guiText>> m_captions;
};
