/*
 * Queues views for deletion, so that a view can be discarded while its own methods still run. The
 * queue is a set, so discarding twice counts once. A flush detaches the queued views, then deletes
 * them, and each destructor takes its view out of the set through forget.
 */
#include "cScavenger.h"

#include "cView.h"
#include "log.h"
#include "platformHelpers.h"

#include <vector>

namespace Engine {

namespace {

struct sScavengerState {
    std::set<cView*> discarded;
    bool nowFreeing = false;
};

sScavengerState& state()
{
    static sScavengerState s;
    return s;
}

} // namespace

void cScavenger::discard(cView* view)
{
    if (!view) {
        assertReport(false, "Discard error - NULL pointer", __FILE__, __LINE__);
        return;
    }
    state().discarded.insert(view);
}

void cScavenger::flush()
{
    sScavengerState& s = state();
    if (s.discarded.empty())
        return;
    s.nowFreeing = true;
    std::vector<cView*> list;
    list.reserve(s.discarded.size());
    for (cView* view : std::set<cView*>(s.discarded)) {
        // Detaching comes before any delete: a queued child of a queued parent would otherwise be
        // deleted twice.
        view->setParent(nullptr);
        list.push_back(view);
    }
    for (cView* view : list)
        delete view;
    s.nowFreeing = false;
}

bool cScavenger::isNowFreeing() { return state().nowFreeing; }
void cScavenger::setNowFreeing(bool freeing) { state().nowFreeing = freeing; }
void cScavenger::forget(cView* view) { state().discarded.erase(view); }
bool cScavenger::isDiscarded(const cView* view) { return state().discarded.count(const_cast<cView*>(view)) != 0; }
size_t cScavenger::pendingCount() { return state().discarded.size(); }

} // namespace Engine
