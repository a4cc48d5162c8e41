// The engine's view tree.
//
// Rules and why they hold:
// - Every view keeps its own flags and the flags it inherits; the walks below
//   bring a whole subtree's inherited flags and its set memberships up to date
//   whenever an ancestor changes, children before the child itself, so that a
//   callback on a child always sees its descendants already settled.
// - A fade advances for every view that started one, child or root: a fade
//   that never advanced would keep its view in the fade set and, with it, hold
//   back every view's update and render-set passes.
// - Views are deleted only by the scavenger's flush (or with their parent
//   during it); the frame's walks therefore never meet a freed view.
#include "cView.h"

#include "cScavenger.h"
#include "converters.h"
#include "iTime.h"
#include "iXML.h"
#include "platformHelpers.h"
#include "viewLists.h"
#include "viewRegistry.h"

namespace Engine {

cView::cView(cView* parent) : m_parent(parent)
{
    // Membership here is what isValid tests.
    viewRegistry().insert(this);
    if (m_parent) {
        m_parent->addChild(this);
        // The inherited flags start from the parent's present state; from then on the parent walks
        // and setParent keep them current.
        m_parent_enabled = m_parent->isRenderEnabled();
        m_parent_visible = m_parent->isVisible();
        m_parent_absolute_enabled = m_parent->isUpdateEnabled();
    }
}

// The copy becomes another child of the same parent. It does not get the original's children, nor
// its alpha or running fade, which are left at their defaults.
cView::cView(const cView& other)
    : m_transparency_speed(other.m_transparency_speed),
      m_parent(other.m_parent),
      m_visible(other.m_visible),
      m_enabled(other.m_enabled),
      m_absolute_enabled(other.m_absolute_enabled),
      m_selected(other.m_selected)
{
    viewRegistry().insert(this);
    if (m_parent) {
        m_parent->addChild(this);
        m_parent_enabled = m_parent->isRenderEnabled();
        m_parent_visible = m_parent->isVisible();
        m_parent_absolute_enabled = m_parent->isUpdateEnabled();
    }
    if (isRenderEnabled())
        registerRender();
    if (isUpdateEnabled())
        registerUpdate();
}

cView::~cView()
{
    fadeSet().erase(this);
    // Each child's destructor removes itself from m_children through removeChild, so the loop
    // fetches begin() afresh each time and does not hold an iterator.
    while (!m_children.empty()) {
        cView* child = *m_children.begin();
        delete child;
        // A child whose destructor failed to unregister must not loop forever.
        m_children.erase(child);
    }
    if (m_parent)
        m_parent->removeChild(this);
    cView::unregisterRender();
    cView::unregisterUpdate();
    viewRegistry().erase(this);
    assertReport(cScavenger::isNowFreeing(), "cScavenger::isNowFreeing()", __FILE__, __LINE__);
    // The flush does not clear its set, so this line is what empties it. It also covers a queued
    // view that is deleted along with its parent.
    cScavenger::forget(this);
}

// Only the address is looked up and the view is never read, so a pointer to a deleted view may be
// passed. A new view at the same address would also answer true.
bool cView::isValid(const cView* view) { return view && viewRegistry().count(const_cast<cView*>(view)) != 0; }

void cView::select()
{
    // The walk runs over a copy, here and in the other child walks, so a call that adds or removes
    // children cannot invalidate the iterator.
    for (cView* child : std::set<cView*>(m_children))
        child->select();
    m_selected = true;
}

void cView::deselect()
{
    for (cView* child : std::set<cView*>(m_children))
        child->deselect();
    m_selected = false;
}

void cView::addChild(cView* view) { m_children.insert(view); }
void cView::removeChild(cView* view) { m_children.erase(view); }

void cView::load(iXML* node)
{
    if (!node)
        return;
    bool visible = false, enable = false, absolute = false;
    stringToBool(visible, node->getAttribute("Visible"));
    stringToBool(enable, node->getAttribute("Enable"));
    stringToFloat(m_transparency_speed, node->getAttribute("TranparencySpeed"));
    stringToBool(absolute, node->getAttribute("AbsoluteEnable"));
    if (visible)
        show();
    else
        hide();
    if (enable)
        enableRender();
    else
        disableRender();
    if (absolute)
        enableUpdate();
}

void cView::registerRender() { addToRenderSet(this); }
void cView::unregisterRender() { removeFromRenderSet(this); }
void cView::registerUpdate() { addToUpdateSet(this); }
void cView::unregisterUpdate() { removeFromUpdateSet(this); }

// ---- propagation walks over the children ----

void cView::parentShown()
{
    m_parent_visible = true;
    // A view that is hidden itself stops the walk, and its descendants stay hidden through it. Its
    // own show() takes up the walk later.
    if (m_visible) {
        if (isRenderEnabled())
            registerRender();
        walkParentShown();
        onShow();
    }
}

void cView::parentHidden()
{
    m_parent_visible = false;
    walkParentHidden();
    onHide();
}

void cView::parentEnabled()
{
    // Recorded even if the test below fails, so that a later enableRender finds the right
    // inherited state.
    m_parent_enabled = true;
    if (m_enabled && m_visible && m_parent_visible) {
        walkParentEnabled();
        registerRender();
    }
}

void cView::parentDisabled()
{
    m_parent_enabled = false;
    walkParentDisabled();
    unregisterRender();
}

void cView::parentUpdateEnabled()
{
    m_parent_absolute_enabled = true;
    // Visibility plays no part in updating, so a hidden view can still be in the update set.
    if (m_absolute_enabled) {
        walkParentUpdateEnabled();
        registerUpdate();
    }
}

void cView::parentUpdateDisabled()
{
    m_parent_absolute_enabled = false;
    walkParentUpdateDisabled();
    unregisterUpdate();
}

void cView::walkParentShown()
{
    for (cView* child : std::set<cView*>(m_children))
        child->parentShown();
}
void cView::walkParentHidden()
{
    for (cView* child : std::set<cView*>(m_children))
        child->parentHidden();
}
void cView::walkParentEnabled()
{
    for (cView* child : std::set<cView*>(m_children))
        child->parentEnabled();
}
void cView::walkParentDisabled()
{
    for (cView* child : std::set<cView*>(m_children))
        child->parentDisabled();
}
void cView::walkParentUpdateEnabled()
{
    for (cView* child : std::set<cView*>(m_children))
        child->parentUpdateEnabled();
}
void cView::walkParentUpdateDisabled()
{
    for (cView* child : std::set<cView*>(m_children))
        child->parentUpdateDisabled();
}

// ---- showing, hiding, enabling ----

void cView::onShow()
{
    if (isRenderEnabled()) {
        registerRender();
        walkParentEnabled();
    }
    walkParentShown();
    // Showing cancels a running fade, which is why fadeIn sets its state only after calling
    // onShow.
    m_fade_state = 0;
}

void cView::onHide()
{
    if (isRenderEnabled()) {
        unregisterRender();
        walkParentDisabled();
    }
    walkParentHidden();
    m_fade_state = 0;
}

// Passed down the whole subtree because descendants draw with the root's alpha, as getRootAlpha
// returns it.
void cView::onAlphaChanged()
{
    for (cView* child : std::set<cView*>(m_children))
        child->onAlphaChanged();
}

void cView::show()
{
    m_visible = true;
    if (m_alpha != 1) {
        m_alpha = 1;
        onAlphaChanged();
    }
    // Under a hidden ancestor only the flag and the alpha change; parentShown does the rest once
    // that ancestor is shown.
    if (isVisible())
        onShow();
}

void cView::hide()
{
    m_visible = false;
    if (m_alpha != 0) {
        m_alpha = 0;
        onAlphaChanged();
    }
    onHide();
    walkParentHidden();
}

void cView::enableRender()
{
    if (m_enabled)
        return;
    m_enabled = true;
    // With the parent disabled or the view hidden, only m_enabled is set, and registration waits
    // for parentEnabled or onShow.
    if (m_parent_enabled && isVisible()) {
        walkParentEnabled();
        registerRender();
    }
}

void cView::disableRender()
{
    if (!m_enabled)
        return;
    m_enabled = false;
    walkParentDisabled();
    unregisterRender();
}

void cView::enableUpdate()
{
    if (m_absolute_enabled)
        return;
    m_absolute_enabled = true;
    if (m_parent_absolute_enabled) {
        walkParentUpdateEnabled();
        registerUpdate();
    }
}

void cView::disableUpdate()
{
    if (!m_absolute_enabled)
        return;
    m_absolute_enabled = false;
    walkParentUpdateDisabled();
    unregisterUpdate();
}

void cView::setParent(cView* parent)
{
    if (parent == m_parent)
        return;
    if (m_parent)
        m_parent->removeChild(this);
    m_parent = parent;
    if (!parent) {
        m_parent_visible = true;
        if (m_visible) {
            if (isRenderEnabled())
                registerRender();
            walkParentShown();
            onShow();
        }
        return;
    }
    parent->addChild(this);
    // Each inherited flag is compared with the new parent's state, so a walk runs only where they
    // differ. Visibility goes first because parentEnabled tests m_parent_visible.
    if (parent->isVisible() != m_parent_visible) {
        if (m_parent_visible) {
            m_parent_visible = false;
            walkParentHidden();
            onHide();
        } else {
            parentShown();
        }
    }
    if (parent->isRenderEnabled() != m_parent_enabled) {
        if (m_parent_enabled) {
            m_parent_enabled = false;
            walkParentDisabled();
            unregisterRender();
        } else {
            parentEnabled();
        }
    }
    // The update flag follows the new parent as the constructors derive it.
    if (parent->isUpdateEnabled() != m_parent_absolute_enabled) {
        if (m_parent_absolute_enabled)
            parentUpdateDisabled();
        else
            parentUpdateEnabled();
    }
}

// ---- fades ----

void cView::joinFadeSet() { fadeSet().insert(this); }

void cView::fadeIn()
{
    // The alpha is not reset, so the fade goes on from where it stands: from 0 after hide(), or
    // from 0.4 if a fade-out is interrupted there.
    m_visible = true;
    if (m_parent_visible)
        onShow();
    joinFadeSet();
    m_fade_state = 1;
}

void cView::fadeOut()
{
    joinFadeSet();
    m_fade_state = 2;
    // Drawing registration ends at once, but m_enabled and m_visible stay set. The view is hidden
    // only when updateFade brings the alpha down to 0.
    if (m_enabled) {
        unregisterRender();
        walkParentDisabled();
    }
}

void cView::fadeOutAndDiscard()
{
    joinFadeSet();
    m_fade_state = 3;
    if (m_enabled) {
        // Unlike fadeOut, this clears the view's own flags, so parentEnabled and
        // parentUpdateEnabled cannot register it again before it is deleted.
        m_enabled = false;
        walkParentDisabled();
        unregisterRender();
    }
    if (m_absolute_enabled) {
        m_absolute_enabled = false;
        walkParentUpdateDisabled();
        unregisterUpdate();
    }
}

void cView::updateFade()
{
    const iTime* time = iTime::getInstance();
    updateFade(time ? time->getScaledDelta() : 0.0f);
}

// m_transparency_speed is the change of alpha per unit of dt: at speed 2 a dt of 0.1 moves it by
// 0.2. State 1 fades in, 2 fades out, 3 fades out and discards. A view back at 0 is dropped from
// the fade set by runViewFadePass.
void cView::updateFade(float dt)
{
    switch (m_fade_state) {
    case 1:
        m_alpha += dt * m_transparency_speed;
        if (m_alpha >= 1)
            m_fade_state = 0;
        break;
    case 2:
        m_alpha -= dt * m_transparency_speed;
        if (m_alpha <= 0) {
            // hide() also sets the alpha to exactly 0, so a step from 0.15 to -0.05 leaves no
            // negative value.
            hide();
            m_fade_state = 0;
        }
        break;
    case 3:
        m_alpha -= dt * m_transparency_speed;
        if (m_alpha <= 0) {
            m_fade_state = 0;
            hide();
            // The view is only queued, not deleted, since onAlphaChanged still runs on it below.
            cScavenger::discard(this);
        }
        break;
    default:
        break;
    }
    onAlphaChanged();
}

void cView::forEachDescendant(void (*function)(cView*))
{
    if (!function)
        return;
    // The view itself comes before its children, and the children are copied afterwards, so those
    // the function adds to this view are visited too.
    function(this);
    for (cView* child : std::set<cView*>(m_children))
        child->forEachDescendant(function);
}

// Only the topmost view's alpha counts: a child at 0.2 under a root at 0.5 gets 0.5. A view
// without a parent gets its own.
float cView::getRootAlpha() const
{
    const cView* v = this;
    while (v->m_parent)
        v = v->m_parent;
    return v->m_alpha;
}

} // namespace Engine
