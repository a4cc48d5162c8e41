#pragma once

#include <cstddef>
#include <set>

namespace Engine {

class cView;

// Deferred deletion of engine views: a view is discarded during the frame and
// deleted by the flush at the frame's end, so no pass of the frame ever meets
// a freed view.
class cScavenger {
public:
    // A null view is refused (logged as "Discard error - NULL pointer"); a
    // second discard of the same view changes nothing.
    static void discard(cView* view);
    // Deletes every discarded view once. Each is detached from its parent
    // first, so a view discarded together with an ancestor is not deleted
    // twice. Views discarded while the flush runs wait for the next flush.
    static void flush();
    static bool isNowFreeing();
    static void setNowFreeing(bool freeing);
    // Erases the view from the discard set without deleting it.
    static void forget(cView* view);
    static bool isDiscarded(const cView* view);
    static size_t pendingCount();
};

} // namespace Engine
