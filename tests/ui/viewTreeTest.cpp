// The view tree, its ordering lists and the deferred deletion.
#include "uiFakes.h"
#include "viewLists.h"

#include "cXML.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace Engine;
using namespace uitest;

namespace {

// An inaccessible destructor makes this trait false, so a view on the stack or a plain delete in
// outside code does not compile. That is why the tests below use new.
static_assert(!std::is_destructible_v<cView>, "views are deleted only by the scavenger");
static_assert(!std::is_destructible_v<cControl>, "controls are deleted only by the scavenger");

bool inRender(cView* v) { return getRenderSet().count(v) != 0; }
bool inUpdate(cView* v) { return getUpdateSet().count(v) != 0; }

class ViewTree : public ::testing::Test {
protected:
    // The sets are shared by all tests, so they must be empty here or one test's views would show
    // up in the next. A test may have deleted a root already, hence the validity check. Only roots
    // are discarded; their children go with them.
    void TearDown() override
    {
        for (cView* v : m_roots)
            if (cView::isValid(v))
                cScavenger::discard(v);
        cScavenger::flush();
        EXPECT_TRUE(getRenderSet().empty());
        EXPECT_TRUE(getUpdateSet().empty());
        EXPECT_TRUE(getFadeSet().empty());
        EXPECT_TRUE(getDrawList().empty());
    }
    // Creates a parentless view and records it for TearDown. Children are not recorded, and a view
    // made with plain new and no parent has to be released by its test.
    template <class T = cCountingView>
    T* root()
    {
        T* v = new T(nullptr);
        m_roots.push_back(v);
        return v;
    }
    std::vector<cView*> m_roots;
};

// While a pass is open the set itself stays as it was: a is still absent right after its add. For
// each view the last request wins at the end, so remove then add leaves a in, and add then remove
// leaves b out.
TEST_F(ViewTree, PendingChangesDuringAPassApplyAtItsEnd)
{
    cCountingView* a = root();
    cCountingView* b = root();
    beginViewUpdatePass();
    removeFromUpdateSet(a);
    addToUpdateSet(a);
    addToUpdateSet(b);
    removeFromUpdateSet(b);
    EXPECT_FALSE(inUpdate(a));
    endViewUpdatePass();
    EXPECT_TRUE(inUpdate(a));
    EXPECT_FALSE(inUpdate(b));
    removeFromUpdateSet(a);
}

// The view at the lower address is expected to be updated first, so the two are sorted by address
// before the callback is given to the first one.
TEST_F(ViewTree, UpdatePassSkipsRemovedViewsAndDefersAddedOnes)
{
    cCountingView* a = root();
    cCountingView* b = root();
    cCountingView* first = a < b ? a : b;
    cCountingView* second = a < b ? b : a;
    // The first view removes the second from the update set and adds itself again.
    first->other = second;
    // The removal must take effect within the running pass, so the second view never gets its
    // turn. The repeated add must not give the first view another turn in the same pass: its count
    // is 1 after one call and 2 after the next.
    first->onUpdate = [](cCountingView* self) {
        removeFromUpdateSet(self->other);
        addToUpdateSet(self);
    };
    first->enableUpdate();
    second->enableUpdate();
    runViewUpdatePasses();
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 0);
    EXPECT_FALSE(inUpdate(second));
    EXPECT_TRUE(inUpdate(first));
    runViewUpdatePasses();
    EXPECT_EQ(first->updates, 2);
    first->disableUpdate();
}

// Both inherited flags must follow the parent down two levels. hiddenChild has rendering enabled
// but was never shown itself, so it gets its inherited flag back with the others and still stays
// out of the render set.
TEST_F(ViewTree, HidingAParentClearsItsSubtreeAndShowingRestoresIt)
{
    cCountingView* parent = root();
    parent->enableRender();
    parent->show();
    auto* child = new cCountingView(parent);
    child->enableRender();
    child->show();
    auto* grandchild = new cCountingView(child);
    grandchild->enableRender();
    grandchild->show();
    auto* hiddenChild = new cCountingView(parent);
    hiddenChild->enableRender();
    EXPECT_TRUE(inRender(parent));
    EXPECT_TRUE(inRender(child));
    EXPECT_TRUE(inRender(grandchild));
    EXPECT_FALSE(inRender(hiddenChild));

    parent->hide();
    for (cCountingView* v : {child, grandchild, hiddenChild}) {
        EXPECT_FALSE(v->getParentVisible());
        EXPECT_FALSE(v->getParentEnabled());
        EXPECT_FALSE(inRender(v));
    }
    EXPECT_FALSE(inRender(parent));

    parent->show();
    for (cCountingView* v : {child, grandchild}) {
        EXPECT_TRUE(v->getParentVisible());
        EXPECT_TRUE(v->getParentEnabled());
        EXPECT_TRUE(inRender(v));
    }
    EXPECT_TRUE(hiddenChild->getParentVisible());
    EXPECT_FALSE(inRender(hiddenChild));
    EXPECT_TRUE(inRender(parent));
}

// A view's own flag and the one inherited from its parent are separate. Calling show on the child
// sets only its own, and the child enters the render set when the parent's show supplies the other
// half.
TEST_F(ViewTree, AViewUnderAHiddenParentIsNotShownUntilTheParentIs)
{
    cCountingView* parent = root();
    parent->enableRender();
    auto* child = new cCountingView(parent);
    EXPECT_FALSE(child->getParentVisible());
    child->enableRender();
    child->show();
    EXPECT_TRUE(child->getOwnVisible());
    EXPECT_FALSE(child->isVisible());
    EXPECT_FALSE(inRender(child));
    parent->show();
    EXPECT_TRUE(child->isVisible());
    EXPECT_TRUE(inRender(child));
}

TEST_F(ViewTree, LoadWithoutAttributesHidesAndDisablesRenderButKeepsUpdates)
{
    cCountingView* v = root();
    v->show();
    v->enableRender();
    v->enableUpdate();
    // Attributes that are absent do not mean "leave as is": visibility, alpha and rendering are
    // reset and the fade speed becomes 3.3, while the update flag survives. The parsed document
    // lives only until the end of this statement, so load must not keep pointers into it.
    v->load(parseXml("<v/>").get());
    EXPECT_FALSE(v->getOwnVisible());
    EXPECT_EQ(v->getAlpha(), 0.0f);
    EXPECT_FALSE(v->getOwnEnabled());
    EXPECT_TRUE(v->getOwnUpdate());
    EXPECT_FLOAT_EQ(v->getTransparencySpeed(), 3.3f);

    // The speed attribute must be spelled exactly as here for the value 2 to be picked up.
    v->load(parseXml(R"(<v Visible="1" Enable="1" TranparencySpeed="2" AbsoluteEnable="0"/>)").get());
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(inRender(v));
    EXPECT_TRUE(inUpdate(v));
    EXPECT_EQ(v->getTransparencySpeed(), 2.0f);
    v->disableUpdate();
}

// At the default speed of 3.3 a frame of 0.1 adds 0.33 to alpha. The fourth step passes 1 and ends
// the fade, and alpha keeps the overshoot of 1.32 instead of being cut to 1.
TEST_F(ViewTree, FadeInStepsByFrameTimeAndHoldsBackTheOtherPasses)
{
    cCountingView* fading = root();
    cCountingView* busy = root();
    busy->enableUpdate();
    fading->fadeIn();
    EXPECT_EQ(fading->getFadeState(), 1);
    const float expected[] = {0.33f, 0.66f, 0.99f, 1.32f};
    for (float want : expected) {
        runViewPasses(0.1f);
        EXPECT_NEAR(fading->getAlpha(), want, 1e-5f);
    }
    // The busy view gets no update in any of the four fading frames, not even in the one that ends
    // the fade. Its first comes with the fifth frame.
    EXPECT_EQ(busy->updates, 0);
    EXPECT_EQ(fading->getFadeState(), 0);
    EXPECT_TRUE(getFadeSet().empty());
    runViewPasses(0.1f);
    EXPECT_NEAR(fading->getAlpha(), 1.32f, 1e-5f);
    EXPECT_EQ(busy->updates, 1);
    busy->disableUpdate();
}

TEST_F(ViewTree, AChildsFadeRunsAndLeavesTheFadeSet)
{
    cCountingView* parent = root();
    parent->show();
    parent->enableUpdate();
    auto* child = new cCountingView(parent);
    child->fadeIn();
    int frames = 0;
    // The limit of 10 frames keeps a fade that never ends from hanging the test; the expected
    // number is 4.
    while (!getFadeSet().empty() && frames < 10) {
        runViewPasses(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_NEAR(child->getAlpha(), 1.32f, 1e-5f);
    runViewPasses(0.1f);
    // The four fading frames held back the parent's update as well, so this one call belongs to
    // the frame after them.
    EXPECT_EQ(parent->updates, 1);
    parent->disableUpdate();
}

// Alpha goes from 1 to 0.67 after a frame of 0.1, to 0.01 after one of 0.2, and below 0 with the
// next 0.1. The view leaves the update set at once but stays visible until then, and the flush
// after each frame must not delete it early.
TEST_F(ViewTree, FadeOutAndDiscardDrawsUntilZeroThenDeletesInThatFramesFlush)
{
    int deleted = 0;
    auto* control = new cTestControl(nullptr);
    auto* view = new cCountingView(nullptr, &deleted);
    control->enableRender();
    control->show();
    view->show();
    view->enableUpdate();
    view->fadeOutAndDiscard();
    control->setParent(nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(inUpdate(view));
    runViewPasses(0.1f);
    cScavenger::flush();
    EXPECT_EQ(deleted, 0);
    EXPECT_NEAR(view->getAlpha(), 0.67f, 1e-5f);
    runViewPasses(0.2f);
    cScavenger::flush();
    EXPECT_EQ(deleted, 0);
    runViewPasses(0.1f); // alpha falls below 0: hidden and discarded
    EXPECT_FALSE(view->getOwnVisible());
    EXPECT_TRUE(cScavenger::isDiscarded(view));
    cScavenger::flush();
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(getFadeSet().empty());
    // The control was not made through root, so TearDown does not know it and it would stay in the
    // render set.
    release(control);
}

// The child is discarded before its parent, the parent twice, and the grandchild not at all. The
// counter must still end at 3: the grandchild goes with its parent, and neither the repeat nor the
// overlap deletes a view again.
TEST_F(ViewTree, DiscardedParentAndChildAreEachDeletedOnce)
{
    int deleted = 0;
    auto* parent = new cCountingView(nullptr, &deleted);
    auto* child = new cCountingView(parent, &deleted);
    new cCountingView(child, &deleted);
    cScavenger::discard(child);
    cScavenger::discard(parent);
    cScavenger::discard(parent);
    cScavenger::flush();
    EXPECT_EQ(deleted, 3);
    EXPECT_FALSE(cView::isValid(parent));
    EXPECT_EQ(cScavenger::pendingCount(), 0u);
}

// A null pointer must be logged and must not enter the queue, so the pending count stays at 0.
TEST_F(ViewTree, NullDiscardIsRefused)
{
    cLogCapture log;
    cScavenger::discard(nullptr);
    EXPECT_TRUE(log.contains("Discard error - NULL pointer"));
    EXPECT_EQ(cScavenger::pendingCount(), 0u);
}

// A view type that leaves its destructor open, against the rule.
class cCarelessView : public cView {
public:
    cCarelessView() : cView(nullptr) {}
    // C++ lets a derived class make an inherited protected destructor public, so the compile-time
    // checks on cView do not catch this type.
    ~cCarelessView() override = default;
};

TEST_F(ViewTree, DeletionOutsideAFlushIsReported)
{
    cLogCapture log;
    // This delete compiles, so only the check made at run time can report it. No flush is running
    // here, and the name of the failed condition must appear in the log.
    delete new cCarelessView();
    EXPECT_TRUE(log.contains("cScavenger::isNowFreeing()"));
}

// Lower depths are drawn first, so a with depth 1 comes last. b and c share 0.5, and their
// addresses decide between them, which is why the expected order is computed from the pointers.
TEST_F(ViewTree, ControlsAreDrawnByDepthThenAddress)
{
    auto* a = root<cTestControl>();
    auto* b = root<cTestControl>();
    auto* c = root<cTestControl>();
    for (cTestControl* x : {a, b, c}) {
        x->enableRender();
        x->show();
    }
    a->setDepth(1);
    b->setDepth(0.5f);
    c->setDepth(0.5f);
    // Static, so that the lambda can reach it without a capture and still be passed as a plain
    // callback. It keeps its content between calls and is therefore cleared before each draw.
    static std::vector<cControl*> order;
    order.clear();
    drawControls([](cControl* x) { order.push_back(x); });
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], b < c ? b : c);
    EXPECT_EQ(order[1], b < c ? c : b);
    EXPECT_EQ(order[2], a);

    // Raising a control re-sorts it.
    b->setDepth(2);
    order.clear();
    drawControls([](cControl* x) { order.push_back(x); });
    EXPECT_EQ(order.back(), b);
}

// The child is in the draw list through show alone, without enableRender. After the move its own
// flag is still set but its new parent is hidden, so the entry is stale. The check comes after a
// draw, by which time the entry must be gone.
TEST_F(ViewTree, AControlNoLongerShownIsDroppedFromTheDrawList)
{
    auto* parent = root<cTestControl>();
    parent->show();
    auto* child = new cTestControl(parent);
    child->show();
    EXPECT_TRUE(isInDrawList(child));
    // Detaching under a hidden parent changes the inherited flag without the
    // control's own hide.
    auto* hidden = root<cTestControl>();
    child->setParent(hidden);
    static int drawn;
    drawn = 0;
    drawControls([](cControl*) { ++drawn; });
    EXPECT_FALSE(isInDrawList(child));
}

// Both select and deselect are called on the parent only, and the child must follow each time.
TEST_F(ViewTree, SelectMarksTheWholeSubtree)
{
    cCountingView* parent = root();
    auto* child = new cCountingView(parent);
    parent->select();
    EXPECT_TRUE(child->isSelected());
    EXPECT_TRUE(parent->isSelected());
    parent->deselect();
    EXPECT_FALSE(child->isSelected());
}

} // namespace
