#pragma once

#include <cstdint>
#include <set>

namespace Engine {

class iXML;
class cScavenger;

// A node of the engine's retained view tree. A view has a parent, children
// ordered by address, an alpha with a fade state, and three flag pairs (own
// and inherited): shown, render-enabled (in the render set) and
// update-enabled (in the update set). Views never draw themselves; controls do.
//
// Views are never deleted directly: they are discarded to cScavenger, which
// deletes them at the end of the frame. The destructor is therefore not
// public; a view deleted outside the scavenger's flush is reported.
class cView {
public:
    explicit cView(cView* parent);
    cView(const cView& other);
    cView& operator=(const cView&) = delete;

    virtual bool isControl() const { return false; }
    virtual void updateVisual() {}
    virtual void update() {}
    virtual void select();
    virtual void deselect();
    virtual bool isSelected() const { return m_selected; }
    virtual void addChild(cView* view);
    virtual void removeChild(cView* view);
    // "Visible", "Enable", "TranparencySpeed", "AbsoluteEnable".
    virtual void load(iXML* node);
    virtual void onShow();
    virtual void onHide();
    virtual void onAlphaChanged();
    virtual void registerRender();
    virtual void unregisterRender();
    virtual void registerUpdate();
    virtual void unregisterUpdate();

    void show();
    void hide();
    void fadeIn();
    void fadeOut();
    void fadeOutAndDiscard();
    // One fade step with the timer's scaled frame time.
    void updateFade();
    void updateFade(float dt);

    void enableRender();
    void disableRender();
    void enableUpdate();
    void disableUpdate();
    void setParent(cView* parent);

    bool isVisible() const { return m_visible && m_parent_visible; }
    bool isRenderEnabled() const { return m_enabled && m_parent_enabled; }
    bool isUpdateEnabled() const { return m_absolute_enabled && m_parent_absolute_enabled; }

    template <class F>
    void forEachChild(F function)
    {
        for (cView* child : std::set<cView*>(m_children))
            (child->*function)();
    }
    template <class F, class A>
    void forEachChild(F function, A argument)
    {
        for (cView* child : std::set<cView*>(m_children))
            (child->*function)(argument);
    }
    // Pre-order: the view, then each child's subtree; null does nothing.
    void forEachDescendant(void (*function)(cView*));

    float getRootAlpha() const;
    // True for a live view (the registry holds exactly the live views).
    static bool isValid(const cView* view);

    cView* getParent() const { return m_parent; }
    const std::set<cView*>& getChildren() const { return m_children; }
    float getAlpha() const { return m_alpha; }
    void setViewAlpha(float alpha) { m_alpha = alpha; }
    int32_t getFadeState() const { return m_fade_state; }
    float getTransparencySpeed() const { return m_transparency_speed; }
    void setTransparencySpeed(float speed) { m_transparency_speed = speed; }
    bool getOwnVisible() const { return m_visible; }
    bool getParentVisible() const { return m_parent_visible; }
    bool getOwnEnabled() const { return m_enabled; }
    bool getParentEnabled() const { return m_parent_enabled; }
    bool getOwnUpdate() const { return m_absolute_enabled; }
    bool getParentUpdate() const { return m_parent_absolute_enabled; }

protected:
    friend class cScavenger;
    virtual ~cView();

    float m_alpha = 0;
    float m_transparency_speed = 3.3f;
    int32_t m_fade_state = 0;
    std::set<cView*> m_children;
    cView* m_parent = nullptr;
    bool m_visible = false;
    bool m_parent_visible = true;
    bool m_enabled = false;
    bool m_parent_enabled = true;
    bool m_absolute_enabled = false;
    bool m_parent_absolute_enabled = true;
    bool m_selected = false;

private:
    void joinFadeSet();
    void parentShown();
    void parentHidden();
    void parentEnabled();
    void parentDisabled();
    void parentUpdateEnabled();
    void parentUpdateDisabled();
    void walkParentShown();
    void walkParentHidden();
    void walkParentEnabled();
    void walkParentDisabled();
    void walkParentUpdateEnabled();
    void walkParentUpdateDisabled();
};

} // namespace Engine
