// The render set, the update set, the fade set and the draw list.
//
// A set being walked never changes under its walk: while its pass runs, adds
// and removes go to two pending sets (the last call for a view wins, since
// each erases the view from the other pending set) and are applied when the
// pass ends.
#include "viewLists.h"

#include "cControl.h"
#include "cView.h"
#include "iTime.h"
#include "viewRegistry.h"

#include <vector>

namespace Engine {

namespace {

struct sPassSet {
    tViewSet set;
    tViewSet pendingAdd;
    tViewSet pendingRemove;
    bool inPass = false;

    void add(cView* v)
    {
        if (inPass) {
            pendingRemove.erase(v);
            pendingAdd.insert(v);
        } else {
            set.insert(v);
        }
    }
    void remove(cView* v)
    {
        if (inPass) {
            pendingAdd.erase(v);
            pendingRemove.insert(v);
        } else {
            set.erase(v);
        }
    }
    void end()
    {
        for (cView* v : pendingAdd)
            set.insert(v);
        for (cView* v : pendingRemove)
            set.erase(v);
        pendingAdd.clear();
        pendingRemove.clear();
        inPass = false;
    }
};

sPassSet& renderSet()
{
    static sPassSet s;
    return s;
}
sPassSet& updateSet()
{
    static sPassSet s;
    return s;
}
tDrawList& drawList()
{
    static tDrawList s;
    return s;
}

} // namespace

std::set<cView*>& viewRegistry()
{
    static std::set<cView*> s;
    return s;
}

std::set<cView*>& fadeSet()
{
    static std::set<cView*> s;
    return s;
}

bool sControlDepthLess::operator()(const cControl* a, const cControl* b) const
{
    const float da = *a->getDepth(), db = *b->getDepth();
    if (da != db)
        return da < db;
    return a < b;
}

void addToRenderSet(cView* view) { renderSet().add(view); }
void removeFromRenderSet(cView* view) { renderSet().remove(view); }
void addToUpdateSet(cView* view) { updateSet().add(view); }
void removeFromUpdateSet(cView* view) { updateSet().remove(view); }

void beginViewUpdatePass() { updateSet().inPass = true; }
void endViewUpdatePass() { updateSet().end(); }
void beginViewRenderPass() { renderSet().inPass = true; }
void endViewRenderPass() { renderSet().end(); }

const tViewSet& getRenderSet() { return renderSet().set; }
const tViewSet& getUpdateSet() { return updateSet().set; }
const tViewSet& getPendingRenderRemovals() { return renderSet().pendingRemove; }
const tViewSet& getPendingUpdateRemovals() { return updateSet().pendingRemove; }
const tViewSet& getFadeSet() { return fadeSet(); }
const tDrawList& getDrawList() { return drawList(); }

void addToDrawList(cControl* control) { drawList().insert(control); }
void removeFromDrawList(cControl* control) { drawList().erase(control); }
bool isInDrawList(const cControl* control) { return drawList().count(const_cast<cControl*>(control)) != 0; }

void drawControls(tControlDrawer drawer)
{
    std::vector<cControl*> dropped;
    for (cControl* control : drawList()) {
        if (control->isVisible()) {
            if (drawer)
                drawer(control);
        } else {
            dropped.push_back(control);
        }
    }
    for (cControl* control : dropped)
        drawList().erase(control);
}

void runViewUpdatePasses()
{
    beginViewUpdatePass();
    for (cView* view : updateSet().set)
        if (!updateSet().pendingRemove.count(view))
            view->update();
    endViewUpdatePass();
    beginViewRenderPass();
    for (cView* view : renderSet().set)
        if (!renderSet().pendingRemove.count(view))
            view->updateVisual();
    endViewRenderPass();
}

void runViewFadePass(float dt)
{
    std::vector<cView*> finished;
    // A fade step may start or end other fades; the walk keeps to the views
    // fading when it began that are still fading.
    const std::set<cView*> fading = fadeSet();
    for (cView* view : fading) {
        if (!fadeSet().count(view))
            continue;
        view->updateFade(dt);
        if (view->getFadeState() == 0)
            finished.push_back(view);
    }
    for (cView* view : finished)
        fadeSet().erase(view);
}

void runViewPasses(float dt)
{
    if (fadeSet().empty())
        runViewUpdatePasses();
    runViewFadePass(dt);
}

} // namespace Engine
