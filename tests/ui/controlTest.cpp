// Controls, their states and mesh controls.
#include "uiFakes.h"
#include "viewLists.h"

#include "cAnimation.h"
#include "cMeshControl.h"
#include "cQuadBatcher.h"
#include "cResourceManager.h"
#include "cXML.h"
#include "iMesh.h"
#include "platform/recordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using namespace Engine;
using namespace uitest;

namespace {

// Checks how controls turn XML attributes and setter values into a quad or a mesh record, and how
// they share resources. Tests make parentless controls through the fixture, change them, then read
// back the quad, the record or the dirty flag. A refresh clears that flag, so tests of it refresh
// first. Resources are counted: the creating test holds one use, each state that keeps the
// resource adds another, and whoever gives back the last use deletes it.
constexpr float kPi = 3.14159265f;

// Keeps the root controls a test makes and discards them afterwards. Child controls created with
// new are not listed here, only their roots.
class Controls : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A test may already have released a control itself, so each pointer is checked before it
        // is discarded.
        for (cView* v : m_roots)
            if (cView::isValid(v))
                cScavenger::discard(v);
        // Discarding only queues a control; the flush carries out the deletion, so that its
        // resources are given back before the test ends.
        cScavenger::flush();
    }
    cTestControl* control(const std::string& xml = "")
    {
        auto* c = new cTestControl(nullptr);
        m_roots.push_back(c);
        // Without XML the control is never loaded and keeps the defaults of its constructor.
        if (!xml.empty())
            c->load(parseXml(xml).get());
        return c;
    }
    std::vector<cView*> m_roots;
};

// Allows a small error, since corners come from floating-point scaling and rotation.
void expectCorner(const sQuadCorner& c, float x, float y)
{
    EXPECT_NEAR(c.x, x, 1e-3f);
    EXPECT_NEAR(c.y, y, 1e-3f);
}

TEST_F(Controls, QuadOfAPlainPictureAndOfATiledOne)
{
    // The position is the centre of the picture: 400 - 50 and 400 + 50 across, 300 - 25 and 300 +
    // 25 down.
    cTestControl* c = control(R"(<c Visible="1" position="400 300" size="100 50"/>)");
    const sQuad& q = c->getQuad();
    expectCorner(q.corner[0], 350, 275);
    expectCorner(q.corner[1], 450, 275);
    expectCorner(q.corner[2], 350, 325);
    expectCorner(q.corner[3], 450, 325);
    EXPECT_EQ(q.u0, 0.0f);
    EXPECT_EQ(q.v0, 0.0f);
    EXPECT_EQ(q.u1, 1.0f);
    EXPECT_EQ(q.v1, 1.0f);
    EXPECT_EQ(q.corner[0].color, 0xFFFFFFFFu);

    cTestControl* tiled = control(R"(<c Visible="1" position="400 300" size="100 50" tile="25 25" RenderType="0x20"/>)");
    const sQuad& t = tiled->getQuad();
    // The texture repeats once per tile: 100 / 25 = 4 times across and 50 / 25 = 2 times down.
    EXPECT_FLOAT_EQ(t.u1, 4.0f);
    EXPECT_FLOAT_EQ(t.v1, 2.0f);
    // Tiling adds 0x200 to the 0x20 from the data, because coordinates above 1 need an address
    // mode other than clamping.
    EXPECT_EQ(*tiled->getRenderType(), 0x220u);

    cTestControl* mirrored = control(R"(<c Visible="1" size="10 10" InverceX="1"/>)");
    // Mirroring swaps the two u values and leaves the corners where they are.
    EXPECT_EQ(mirrored->getQuad().u0, 1.0f);
    EXPECT_EQ(mirrored->getQuad().u1, 0.0f);
}

TEST_F(Controls, GridFramesAndTheirTextureCoordinates)
{
    cTestControl* c = control(R"(<c anim_columns="4" anim_rows="2" frames_count="10" anim_length="1"/>)");
    // A grid of 4 x 2 has only 8 cells, so the 10 frames asked for are cut to 8.
    EXPECT_EQ(c->getFramesCount(), 8u);
    const float t = 0.3f;
    c->setAnimationTime(&t);
    // 0.3 of a one-second animation with 8 frames is 2.4, so frame 2: third column, first row,
    // which gives u from 2/4 to 3/4 and v from 0 to 1/2.
    EXPECT_EQ(c->getFrame(), 2u);
    const sQuad& q = c->getQuad();
    EXPECT_FLOAT_EQ(q.u0, 0.5f);
    EXPECT_FLOAT_EQ(q.u1, 0.75f);
    EXPECT_FLOAT_EQ(q.v0, 0.0f);
    EXPECT_FLOAT_EQ(q.v1, 0.5f);
    // A time at or past the end gives the last frame; the plain calculation would give 8 or more,
    // outside the grid.
    for (float end : {1.0f, 1.7f}) {
        c->setAnimationTime(&end);
        EXPECT_EQ(c->getFrame(), 7u);
    }

    // setFrame: the current frame changes nothing; another sets its start time.
    cTestControl* d = control(R"(<c anim_columns="8" frames_count="8" anim_length="2"/>)");
    // Clears the dirty flag left by loading, so the checks below see only what setFrame does.
    d->refresh();
    d->setFrame(0);
    EXPECT_FALSE(d->isDirty());
    d->setFrame(3);
    // Frame 3 of 8 in an animation of 2 seconds starts at 3 / 8 * 2 = 0.75.
    EXPECT_FLOAT_EQ(*d->getAnimationTime(), 0.75f);
    EXPECT_TRUE(d->isDirty());
}

TEST_F(Controls, ZeroCountsInDataAreReplacedByOne)
{
    cLogCapture log;
    // Each of these values ends up as a divisor or a factor when the frame and its texture
    // coordinates are worked out, so none may stay zero.
    cTestControl* c = control(R"(<c anim_columns="0" anim_rows="0" frames_count="0" anim_length="0"/>)");
    EXPECT_EQ(c->getColumns(), 1u);
    EXPECT_EQ(c->getRows(), 1u);
    EXPECT_EQ(c->getFramesCount(), 1u);
    EXPECT_EQ(c->getAnimLength(), 1.0f);
    EXPECT_TRUE(log.contains("(WW)"));
    const float t = 0.5f;
    c->setAnimationTime(&t);
    EXPECT_EQ(c->getFrame(), 0u);
    // A column count of zero would make this coordinate infinite or not a number.
    EXPECT_TRUE(std::isfinite(c->getQuad().u1));
}

TEST_F(Controls, AnimationEndsOrWrapsAtItsLength)
{
    cTestControl* once = control(R"(<c anim_columns="4" frames_count="4" anim_length="1" anim_loop="0"/>)");
    cTestControl* loop = control(R"(<c anim_columns="4" frames_count="4" anim_length="1"/>)");
    const float t = 1.5f;
    once->setAnimationTime(&t);
    loop->setAnimationTime(&t);
    // The end of the animation is handled in refresh, so both controls are refreshed before their
    // times are read.
    once->refresh();
    loop->refresh();
    EXPECT_EQ(once->animationEnds, 1);
    EXPECT_EQ(once->getFrame(), 3u);
    // Without looping the time is held at the length and the end is reported once; the looping
    // control goes from 1.5 to 0.5 and reports nothing.
    EXPECT_FLOAT_EQ(*once->getAnimationTime(), 1.0f);
    EXPECT_EQ(loop->animationEnds, 0);
    EXPECT_FLOAT_EQ(*loop->getAnimationTime(), 0.5f);
    const float before = -0.25f;
    loop->setAnimationTime(&before);
    loop->refresh();
    // Times before zero wrap upwards: -0.25 + 1 = 0.75. A plain remainder would stay negative.
    EXPECT_FLOAT_EQ(*loop->getAnimationTime(), 0.75f);
}

TEST_F(Controls, HitTestUsesTheRotatedRectangle)
{
    // Covers x from 80 to 120 and y from 95 to 105 before it is turned.
    cTestControl* c = control(R"(<c position="100 100" size="40 10"/>)");
    EXPECT_TRUE(c->hitTest(Vector2(120, 105)));  // corner, edges included
    EXPECT_FALSE(c->hitTest(Vector2(100, 110)));
    const float angle = 90;
    // A quarter turn swaps the extents to x from 95 to 105 and y from 80 to 120, so the two points
    // below trade places compared with the unturned rectangle.
    c->setAngle(&angle);
    EXPECT_TRUE(c->hitTest(Vector2(100, 118)));
    EXPECT_FALSE(c->hitTest(Vector2(118, 100)));
}

TEST_F(Controls, PositionAndDepthMoveTheWholeSubtree)
{
    cTestControl* parent = control(R"(<c Visible="1" position="10 10" deep="1"/>)");
    auto* child = new cTestControl(parent);
    child->load(parseXml(R"(<c Visible="1" position="20 30" deep="2"/>)").get());
    auto* grandchild = new cTestControl(child);
    grandchild->load(parseXml(R"(<c Visible="1" position="5 5" deep="3"/>)").get());
    // A move by (5, -10) from (10, 10). Positions of children are stored in absolute terms, so
    // each descendant is shifted by that same difference.
    const Vector2 moved(15, 0);
    parent->setPosition(&moved);
    EXPECT_EQ(*child->getPosition(), Vector2(25, 20));
    EXPECT_EQ(*grandchild->getPosition(), Vector2(10, -5));

    cTestControl* other = control(R"(<c Visible="1" deep="2.5"/>)");
    // Lowers the parent by 1, and the subtree with it: the child goes from 2 to 1 and the
    // grandchild from 3 to 2.
    parent->setDepth(0);
    EXPECT_EQ(*child->getDepth(), 1.0f);
    EXPECT_EQ(*grandchild->getDepth(), 2.0f);
    // Static so that the lambda can reach it without a capture; cleared because it survives when
    // the test is run again.
    static std::vector<cControl*> order;
    order.clear();
    drawControls([](cControl* x) { order.push_back(x); });
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], parent);
    EXPECT_EQ(order[2], grandchild);
    // Controls are drawn by rising depth. At its old depth of 3 the grandchild would have come
    // after this one at 2.5; now, at 2, it comes before.
    EXPECT_EQ(order[3], other);
}

TEST_F(Controls, DrawingUsesTheRootsAlphaNotTheChilds)
{
    cTestControl* parent = control(R"(<c Visible="1" color="0x80FF0000"/>)");
    auto* child = new cTestControl(parent);
    child->load(parseXml(R"(<c Visible="1" color="FF00FF00"/>)").get());
    // Must have no effect, as the view alpha is taken from the root; the child's colour below
    // still has full alpha.
    child->setViewAlpha(0.1f);
    EXPECT_EQ(child->getQuad().corner[0].color, 0xFF00FF00u);
    parent->setViewAlpha(0.5f);
    parent->onAlphaChanged();
    // The root's 0.5 scales the child's own alpha: 255 * 0.5 rounds to 0x80. The parent's 0x80
    // becomes 0x40 in the same way.
    EXPECT_EQ(child->getQuad().corner[0].color, 0x8000FF00u);
    EXPECT_EQ(parent->getQuad().corner[0].color, 0x40FF0000u);
    const float a = 0.25f;
    parent->setAlpha(&a);
    // setAlpha writes the alpha of the control's own colour, which is separate from the view alpha
    // used above.
    EXPECT_EQ(parent->getColor()->a, 0.25f);
}

TEST_F(Controls, DoubleAnimRenderFadesBetweenFrames)
{
    cTestControl* c = control(R"(<c Visible="1" DoubleAnimRender="1" anim_columns="4" frames_count="4" anim_length="1"/>)");
    const struct {
        float time;
        uint32_t first, second;
    } cases[] = {{0.125f, 0xFF, 0xFF}, {0.25f, 0xFF, 0x00}, {0.3125f, 0xFF, 0x80}, {0.4375f, 0x80, 0xFF}};
    for (const auto& k : cases) {
        c->setAnimationTime(&k.time);
        const sQuad first = c->getQuad();
        EXPECT_EQ(first.corner[0].color >> 24, k.first) << k.time;
        EXPECT_EQ(c->getSecondQuad().corner[0].color >> 24, k.second) << k.time;
    }
    // The last frame's successor wraps when looping.
    const float last = 0.9f;
    c->setAnimationTime(&last);
    c->refresh();
    // 0.9 falls in frame 3, the last of four, so the second quad shows frame 0, whose texture
    // range starts at 0.
    EXPECT_FLOAT_EQ(c->getSecondQuad().u0, 0.0f);
}

TEST_F(Controls, SettersThatStoreAnEqualValueDoNotDirty)
{
    cTestControl* c = control();
    c->refresh();
    // Equals the size the control already has, so storing it must not cause a rebuild.
    const Vector2 size(1, 1);
    c->setSize(&size);
    EXPECT_FALSE(c->isDirty());
    const float blend = 3;
    c->setBlendRemaining(&blend);
    EXPECT_FALSE(c->isDirty());
    const DXColor red(1, 0, 0, 1);
    c->setColor(&red);
    EXPECT_TRUE(c->isDirty());
}

TEST_F(Controls, ActionsRunUntilTheyAnswerTrue)
{
    cTestControl* c = control();
    static int calls;
    calls = 0;
    // Answers true on its second call and is removed then, so the third run below no longer
    // reaches it.
    c->addAction([](cControl*) { return ++calls >= 2; });
    // An empty action has to be tolerated by runActions.
    c->addAction(nullptr);
    c->runActions();
    c->runActions();
    c->runActions();
    EXPECT_EQ(calls, 2);
}

TEST_F(Controls, OverlapOfMasks)
{
    // Covers x from 5 to 15. The next control covers 13 to 23, and the far one 95 to 105.
    cTestControl* a = control(R"(<c position="10 10" size="10 10"/>)");
    cTestControl* b = control(R"(<c position="18 10" size="10 10"/>)");
    cTestControl* far = control(R"(<c position="100 10" size="10 10"/>)");
    std::vector<std::vector<bool>> full(10, std::vector<bool>(10, true));
    std::vector<std::vector<bool>> leftHalf(10, std::vector<bool>(10, false));
    for (int x = 0; x < 5; ++x)
        leftHalf[size_t(x)].assign(10, true);
    // Without masks the answer is true even for controls far apart, so the function adds nothing
    // to a test the caller makes on rectangles.
    EXPECT_TRUE(controlsOverlap(*a, *far, nullptr, nullptr));
    EXPECT_FALSE(controlsOverlap(*a, *far, &full, &full));
    EXPECT_TRUE(controlsOverlap(*a, *b, &full, &full));
    // b's left half lies over a's right part: overlap from x 13 to 15.
    EXPECT_TRUE(controlsOverlap(*a, *b, &full, &leftHalf));
    // Here both controls count only with their left halves, 13 to 18 and 5 to 10, which do not
    // meet although the rectangles do.
    EXPECT_FALSE(controlsOverlap(*b, *a, &leftHalf, &leftHalf));
}

// ---- states with resources ----

class cFakeMesh final : public iMesh {
public:
    explicit cFakeMesh(const std::string& name, size_t bones = 0) : iMesh(name), m_bones(bones) {}
    const uint32_t& getVertexFormat() const override { return m_format; }
    platform::iVertexBuffer* getVertexBuffer() const override { return nullptr; }
    platform::iIndexBuffer* getIndexBuffer() const override { return nullptr; }
    uint32_t getTriangleCount() const override { return 2; }
    uint32_t getVertexCount() const override { return 4; }
    uint32_t getVertexSize() const override { return 48; }
    const std::vector<Matrix4>* getBoneMatrices() const override { return m_bones.empty() ? nullptr : &m_bones; }
    sSkinVertex* getSkinVertex(uint32_t) override { return nullptr; }

private:
    uint32_t m_format = 0x111C;
    std::vector<Matrix4> m_bones;
};

// Sets the track arrays to equal lengths by hand, since they are used side by side per track. The
// number of tracks should match the bones of the mesh it is played on.
class cFakeAnimation final : public cAnimation {
public:
    cFakeAnimation(const std::string& name, size_t tracks, float length = 2) : cAnimation(name)
    {
        m_tracks.resize(tracks);
        m_current_frame.assign(tracks, Matrix4());
        m_composed.assign(tracks, false);
        m_length = length;
    }
};

// Adds a resource manager and replaces file reading with the m_files map, so that resource
// attributes in the XML resolve without a disk.
class States : public Controls {
protected:
    void SetUp() override
    {
        // Claims three frames but lists two, which the frame count test relies on.
        m_files["anims/walk.xml"] = R"(<a frame_size="64 32" texture="" count="3">)"
                                    R"(<f frame_offset="1 2" rect="0 0 32 16"/><f rect="32 0 64 16"/></a>)";
        // The lambda holds a pointer to this fixture, so it must be replaced again before the
        // fixture is gone. Paths missing from the map count as unreadable files.
        m_oldReader = cXML::setFileReader([this](const std::string& path, std::string& bytes) {
            auto it = m_files.find(path);
            if (it == m_files.end())
                return false;
            bytes = it->second;
            return true;
        });
        m_manager = std::make_unique<cResourceManager>();
    }
    void TearDown() override
    {
        // Controls go first, as they may still hold resources that came from the manager.
        Controls::TearDown();
        m_manager.reset();
        cXML::setFileReader(m_oldReader);
    }
    std::map<std::string, std::string> m_files;
    cXML::FileReader m_oldReader;
    std::unique_ptr<cResourceManager> m_manager;
};

TEST_F(States, AFrameCountThatDisagreesWithTheFileIsLoggedAndTheSmallerUsed)
{
    cLogCapture log;
    cTestControl* c = control(R"(<c AnimXML="anims/walk.xml" size="128 64"/>)");
    EXPECT_TRUE(log.contains("(WW)"));
    // The smaller of the 3 stated and the 2 listed, so no frame index can run past the list.
    EXPECT_EQ(c->getFramesCount(), 2u);
    ASSERT_EQ(c->getFrameList().size(), 2u);
    EXPECT_EQ(c->getFrameSize(), Vector2(64, 32));
    EXPECT_EQ(c->getFrameList()[0].offset, Vector2(1, 2));
    EXPECT_EQ(c->getFrameList()[1].rect.left, 32.0f);
    // Frame 0 of 32 x 16 texels, offset (1, 2), scaled by 2 to the control's size.
    const sQuad& q = c->getQuad();
    // Both axes scale by 2, from 128 / 64 and 64 / 32. The offset is subtracted before scaling,
    // giving (-34, -20) here and (30, 12) for the opposite corner.
    expectCorner(q.corner[0], (-16 - 1) * 2.0f, (-8 - 2) * 2.0f);
    expectCorner(q.corner[3], (16 - 1) * 2.0f, (8 - 2) * 2.0f);
}

TEST_F(States, AResourceTheManagerRefusesLeavesNone)
{
    // No mesh kind is registered here: the manager throws for every mesh.
    cLogCapture log;
    cTestControl* c = control(R"(<c Visible="1" Mesh="broken.mesh" size="4 4"/>)");
    EXPECT_EQ(c->getMesh(), nullptr);
    EXPECT_TRUE(log.contains("(EE)"));
    // The control still works as a flat picture: half of its width of 4 lies right of the centre
    // at 0.
    EXPECT_EQ(c->getQuad().corner[3].x, 2.0f);
}

TEST_F(States, ResourcesAreTakenAndGivenBack)
{
    // Starts with one use, held by this test, so each count below is that one plus the states
    // holding the mesh.
    auto* mesh = new cFakeMesh("m");
    auto* other = new cFakeMesh("n");
    {
        cTestControl* c = control();
        c->setMesh(mesh);
        EXPECT_EQ(mesh->getUseCount(), 2);
        // Setting the same mesh again must neither add a use nor drop the one already held.
        c->setMesh(mesh);
        EXPECT_EQ(mesh->getUseCount(), 2);
        cState copy(*c);
        EXPECT_EQ(mesh->getUseCount(), 3);
        EXPECT_TRUE(copy == *c);
        // Assigning a state to itself must not give back the mesh before taking it again.
        copy = copy;
        EXPECT_EQ(mesh->getUseCount(), 3);
        copy.setMesh(other);
        EXPECT_FALSE(copy == *c);
        EXPECT_EQ(mesh->getUseCount(), 2);
        // A load whose node names no mesh gives the mesh back.
        c->load(parseXml("<c/>").get());
        EXPECT_EQ(mesh->getUseCount(), 1);
        EXPECT_EQ(c->getMesh(), nullptr);
    }
    EXPECT_EQ(other->getUseCount(), 1);
    // The control outlives this block but no longer holds the mesh, so the test has the last use
    // and does the deleting.
    mesh->release();
    delete mesh;
    other->release();
    delete other;
}

TEST_F(States, SwappingTheMeshOrAnimationRedrawsWithTheNewOne)
{
    platform::cRecordingDevice device;
    cQuadBatcher batcher(device, sBatcherSetup(), 16);
    auto drawFrame = [&](cControl* c) {
        batcher.beginFrame();
        drawControl(c);
        batcher.endFrame();
    };
    auto* first = new cFakeMesh("first");
    auto* walk = new cFakeAnimation("walk", 0);
    cTestControl* c = control(R"(<c Visible="1"/>)");
    c->setMesh(first);
    c->setAnimation(walk);
    // The control now holds the only uses: a swap deletes the old resource.
    first->release();
    walk->release();
    drawFrame(c);
    EXPECT_EQ(c->m_mesh_info.mesh, first);

    // Created while the first mesh still exists, so the two addresses differ and comparing
    // pointers can tell them apart.
    auto* second = new cFakeMesh("second");
    c->setMesh(second);
    // The dirty flag is what makes the next draw rebuild m_mesh_info, which otherwise would keep
    // the old pointer.
    EXPECT_TRUE(c->isDirty());
    second->release();
    drawFrame(c); // a record still naming the deleted mesh reads freed memory here
    EXPECT_EQ(c->m_mesh_info.mesh, second);

    auto* run = new cFakeAnimation("run", 0);
    c->setAnimation(run);
    EXPECT_TRUE(c->isDirty());
    run->release();
    drawFrame(c);
    EXPECT_EQ(c->m_mesh_info.animation, run);

    // Without a mesh the control is drawn as a quad again, and its record must drop the animation
    // too.
    c->setMesh(nullptr);
    drawFrame(c);
    EXPECT_EQ(c->m_mesh_info.mesh, nullptr);
    EXPECT_EQ(c->m_mesh_info.animation, nullptr) << "the quad record keeps no resource it does not use";
}

TEST_F(States, EveryWriteThatChangesThePictureDirtiesTheControl)
{
    auto* mesh = new cFakeMesh("m");
    cState withMesh;
    withMesh.setMesh(mesh);
    // The state now has the only use. Controls that take the mesh below add their own, so it
    // survives until the last of them is torn down.
    mesh->release();
    // Some of these store a value the control may already have, such as a null animation, and are
    // still expected to dirty it. The last two go through cState itself rather than the control,
    // so the flag has to be set at that level too.
    const std::pair<const char*, std::function<void(cTestControl*)>> writes[] = {
        {"setMesh", [&](cTestControl* c) { c->setMesh(mesh); }},
        {"setAnimation", [](cTestControl* c) { c->setAnimation(nullptr); }},
        {"setTexture(path)", [](cTestControl* c) { c->setTexture(std::string("none.png")); }},
        {"setTexture(texture)", [](cTestControl* c) { c->setTexture(static_cast<cTexture*>(nullptr)); }},
        {"updateSubTexture", [](cTestControl* c) { c->updateSubTexture("x"); }},
        {"state assignment", [&](cTestControl* c) { static_cast<cState&>(*c) = withMesh; }},
        {"state load", [](cTestControl* c) { c->cState::load(parseXml(R"(<c frames_count="2"/>)").get()); }},
    };
    for (const auto& [name, write] : writes) {
        cTestControl* c = control(R"(<c Visible="1" size="4 4"/>)");
        c->refresh();
        // If the flag were already set here, the check after the write would prove nothing.
        ASSERT_FALSE(c->isDirty());
        write(c);
        EXPECT_TRUE(c->isDirty()) << name;
    }
}

TEST_F(Controls, ACopyTakesTheStateAndPropertiesButNotTheBlend)
{
    auto* mesh = new cFakeMesh("m");
    cTestControl* c = control(R"(<c Visible="1" position="5 6" size="7 8" angle="30" color="80102030" deep="2"/>)");
    c->setMesh(mesh);
    const float blend = 0.1f;
    c->setBlendRemaining(&blend);
    auto* copy = new cTestControl(*c);
    // A copied control is not registered by the helper, so it is added here to be discarded with
    // the rest.
    m_roots.push_back(copy);
    // One use each for the test, the original and the copy.
    EXPECT_EQ(mesh->getUseCount(), 3);
    EXPECT_EQ(*copy->getPosition(), *c->getPosition());
    EXPECT_EQ(*copy->getSize(), *c->getSize());
    EXPECT_EQ(*copy->getColor(), *c->getColor());
    EXPECT_EQ(*copy->getDepth(), 2.0f);
    // The running blend belongs to the original's animation, so the copy starts with none.
    EXPECT_EQ(*copy->getBlendRemaining(), 0.0f);
    EXPECT_TRUE(copy->isDirty());
    EXPECT_TRUE(copy->isVisible());
    // The copy's alpha is its own colour's.
    const float a = 0.5f;
    copy->setAlpha(&a);
    // The original's alpha is 0x80 / 255, about 0.502. It would read exactly 0.5 if both controls
    // shared one colour.
    EXPECT_NE(*c->getAlpha(), 0.5f);
    // Called by hand so that the controls give back their uses before the count is checked. The
    // list is then emptied, because the fixture runs TearDown again.
    TearDown();
    m_roots.clear();
    EXPECT_EQ(mesh->getUseCount(), 1);
    mesh->release();
    delete mesh;
}

TEST_F(Controls, MeshWorldMatrix)
{
    const Matrix4 w = meshWorldMatrix(Vector2(10, 20), 5, Vector3(1, 1, 1), 0, 0);
    // Y and z are negated, and the position and depth stand in the last row as the translation.
    const Matrix4 expected(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 10, 20, 5, 1);
    EXPECT_EQ(w, expected);

    cTestControl* c = control(R"(<c position="10 20" deep="5" yaw="90"/>)");
    // The data gives yaw in degrees, while the control keeps it in radians.
    EXPECT_NEAR(*c->getYaw(), kPi / 2, 1e-6f);
    sMeshRenderInfo info;
    c->getRenderInfo(info);
    // Rotated by -pi/2 about y after the flip: the x axis goes to +z.
    const Vector3 x = info.world.transformPoint(Vector3(1, 0, 0));
    EXPECT_NEAR(x.x, 10, 1e-5f);
    EXPECT_NEAR(x.y, 20, 1e-5f);
    // The depth of 5 plus the unit axis now pointing along z; x and y are left with the bare
    // position.
    EXPECT_NEAR(x.z, 6, 1e-5f);
}

TEST_F(Controls, AnimationBlendFactorCountsDown)
{
    cFakeTime time;
    auto* mesh = new cFakeMesh("skinned", 3);
    auto* walk = new cFakeAnimation("walk", 3);
    auto* run = new cFakeAnimation("run", 3);
    cTestControl* c = control(R"(<c Visible="1" Enable="1" IsAniblend="1" AnimBlendTime="0.15"/>)");
    c->setMesh(mesh);
    c->setAnimation(walk);
    // Brings the mesh into the record before the animation changes, which the blend needs as its
    // starting point.
    c->refresh();
    EXPECT_EQ(c->m_mesh_info.mesh, mesh);
    c->setAnimation(run);
    EXPECT_EQ(c->m_mesh_info.blendFactor, 1.0f);
    // One matrix per bone of the pose being left.
    EXPECT_EQ(c->m_mesh_info.blendFrom.size(), 3u);
    time.delta = 0.05f;
    // Each update takes 0.05 off the blend time of 0.15, leaving 0.10 / 0.15 and 0.05 / 0.15, then
    // zero. The fourth update checks that the factor stays there instead of going negative.
    const float expected[] = {2.0f / 3, 1.0f / 3, 0, 0};
    for (float want : expected) {
        c->updateVisual();
        EXPECT_NEAR(c->m_mesh_info.blendFactor, want, 1e-5f);
    }

    // A new mesh stops a running blend; a hidden control starts none.
    c->setAnimation(walk);
    EXPECT_EQ(c->m_mesh_info.blendFactor, 1.0f);
    auto* other = new cFakeMesh("other", 3);
    c->setMesh(other);
    // The saved pose belongs to the bones of the old mesh, so the blend is dropped along with it.
    EXPECT_EQ(c->m_mesh_info.blendFactor, 0.0f);
    EXPECT_EQ(*c->getBlendRemaining(), 0.0f);
    c->setMesh(mesh);
    c->hide();
    c->setAnimation(run);
    EXPECT_EQ(c->m_mesh_info.blendFactor, 0.0f);
    // The control has to give back its uses here, otherwise the releases below would not be the
    // last ones.
    release(c);
    for (iResource* r : std::initializer_list<iResource*>{mesh, walk, run, other}) {
        // True means that the last use was given back, so the resource can be deleted; a use left
        // behind anywhere would make this fail.
        EXPECT_TRUE(r->release());
        delete r;
    }
}

} // namespace
