#pragma once

#include "system/render/gfxSprite.h"

#include <memory>

namespace Engine {
class iXML;
}

// A progress bar: a frame sprite ("frame") and a fill sprite ("progress")
// whose source rectangle is cut to the value's share (percent, 0..100) of
// its full width. Hidden until made visible; a hidden bar keeps its value.
class cProgressBase {
public:
    cProgressBase() = default;
    virtual ~cProgressBase() = default;
    cProgressBase(const cProgressBase&) = delete;
    cProgressBase& operator=(const cProgressBase&) = delete;

    virtual void load(Engine::iXML* node);
    virtual void draw();

    // Clamped to 0..100; nothing while hidden.
    void setValue(float value);
    float getValue() const { return m_value; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    bool isLoaded() const { return m_loaded; }
    float getFillWidth() const;
    gfxSprite* getProgressSprite() const { return m_progress.get(); }

protected:
    void applyValue();

    bool m_visible = false;
    bool m_loaded = false;
    float m_value = 0;
    std::unique_ptr<gfxSprite> m_progress;
    std::unique_ptr<gfxSprite> m_frame;
    sGfxRect m_full;
};
