#pragma once

#include <set>

// The process-wide collections that decide which engine views take part in a
// frame. Views join and leave the render and update sets from inside the very
// callbacks a walk makes, so a set being walked takes its changes into two
// pending sets that are applied when its pass ends. The draw list holds the
// shown controls ordered by depth (greater is drawn later), then by address.
namespace Engine {

class cView;
class cControl;

struct sControlDepthLess {
    bool operator()(const cControl* a, const cControl* b) const;
};

using tViewSet = std::set<cView*>;
using tDrawList = std::set<cControl*, sControlDepthLess>;

void addToRenderSet(cView* view);
void removeFromRenderSet(cView* view);
void addToUpdateSet(cView* view);
void removeFromUpdateSet(cView* view);

void beginViewUpdatePass();
void endViewUpdatePass();
void beginViewRenderPass();
void endViewRenderPass();

const tViewSet& getRenderSet();
const tViewSet& getUpdateSet();
const tViewSet& getPendingRenderRemovals();
const tViewSet& getPendingUpdateRemovals();
// Views whose fade is running (owned by the view tree).
const tViewSet& getFadeSet();
const tDrawList& getDrawList();

// Draw-list membership (controls join when shown, leave when hidden).
void addToDrawList(cControl* control);
void removeFromDrawList(cControl* control);
bool isInDrawList(const cControl* control);

// Calls the drawer with every shown control from the smallest depth to the
// greatest and drops the controls it finds not shown. The drawer must not
// change the draw list.
using tControlDrawer = void (*)(cControl* control);
void drawControls(tControlDrawer drawer);

// The frame driver's view work for one unpaused frame: the update and
// render-set passes (only while no fade is running), then the fade pass with
// the scaled frame time.
void runViewUpdatePasses();
void runViewFadePass(float dt);
void runViewPasses(float dt);

} // namespace Engine
