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
class cRadialProgressBar;
class gfxSprite;
class guiText;

// A composite push button for offer and pack tiles: a face (out, pressed,
// disabled), an optional back picture with a progress value, captions, a
// click sound, a particle effect around the face, and "plus" and "lock"
// icons shown on demand.
//
// Layout (the widget's node): child "button" with "out", "pressed",
// "disabled", "back"; child "caption" (a label, its children further
// labels); child "sounds" with "click"; child "particle" with "name" and
// "delta"; children "icon_plus", "icon_lock" and "progress". Missing parts
// are left out; without an out face nothing draws or can be hit.
class cPackButton : public guiObject {
public:
    cPackButton(int id, Engine::iXML* node);
    // From the named child when it exists; otherwise an empty button.
    cPackButton(int id, Engine::iXML* node, const char* child);
    ~cPackButton() override;

    void draw() override;
    void reset() override;
    bool isInside(const Vector2* point) override;
    bool onMouseButton(bool down) override;
    void setHover(bool hover) override;
    void setPosition(const Vector2* position) override;
    // Reloads every picture and caption it owns.
    void reload() override;

    // An index out of range does nothing.
    virtual void setCaptionText(const std::wstring& text, int index);
    virtual void setBackVisible(bool visible) { m_backVisible = visible; }
    virtual void setProgress(float value);
    virtual void setPlusVisible(bool visible) { m_plusVisible = visible; }
    virtual void setLockVisible(bool visible) { m_lockVisible = visible; }
    virtual void updateSprite();

    bool isPressed() const { return m_pressed; }
    bool isBackVisible() const { return m_backVisible; }
    bool isPlusVisible() const { return m_plusVisible; }
    bool isLockVisible() const { return m_lockVisible; }
    float getProgress() const;
    cRadialProgressBar* getProgressBar() const { return m_progress.get(); }
    gfxSprite* getCurrentFace() const { return m_current; }
    gfxSprite* getOutFace() const { return m_out.get(); }
    gfxSprite* getPressedFace() const { return m_pressedFace.get(); }
    gfxSprite* getDisabledFace() const { return m_disabled.get(); }
    size_t getCaptionCount() const { return m_captions.size(); }
    guiText* getCaption(size_t index) const;
    cEmitter* getEmitter() const { return m_emitter.get(); }

protected:
    void loadSettings(Engine::iXML* node);

    bool m_pressed = false;
    bool m_backVisible = false;
    bool m_plusVisible = false;
    bool m_lockVisible = false;
    Engine::cSoundResource* m_clickSound = nullptr; // one use, given back by the destructor
    gfxSprite* m_current = nullptr;
    std::unique_ptr<gfxSprite> m_out;
    std::unique_ptr<gfxSprite> m_pressedFace;
    std::unique_ptr<gfxSprite> m_disabled;
    std::unique_ptr<gfxSprite> m_back;
    std::unique_ptr<gfxSprite> m_plus;
    std::unique_ptr<gfxSprite> m_lock;
    std::unique_ptr<cEmitter> m_emitter;
    Vector2 m_particleOffset;
    std::unique_ptr<cRadialProgressBar> m_progress; // drawn over the back picture
    std::vector<std::unique_ptr<guiText>> m_captions;
};
