/*
 * Exercises the resource cache through its public calls: a path is turned into a lower-case key,
 * looked up or created by the registered kind, and counted until release() gives it back. Separate
 * tests follow what happens when a resource is forgotten, deleted directly or still alive when the
 * manager goes. Others cover remote paths, the choice of kind by extension, and the set of
 * resources that take part in device loss and reset. Most call start() first and then read the
 * shared counters to see which objects were made or destroyed.
 */
#include "resourceFixture.h"

#include <set>

#include "cXML.h"
#include "iXML.h"
#include "textUtils.h"

using namespace qmtest;
using Engine::cResourceManager;
using Engine::iXML;

namespace {

class ResourceManagerTest : public ResourceTest {};

TEST_F(ResourceManagerTest, PathsDifferingInCaseShareOneTextureNamedInLowerCase)
{
    start();
    auto* a = as(m_manager->getTexture("Textures/Hero.PNG"));
    auto* b = as(m_manager->getTexture("textures/hero.png"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->getName(), "textures/hero.png");
    EXPECT_EQ(a->useCount(), 2);
    EXPECT_EQ(stats().created, 1);
    // The reverse lookup goes from the object to its key.
    EXPECT_EQ(m_manager->getResourceName(a), "textures/hero.png");
    EXPECT_EQ(m_manager->findResource("textures/hero.png"), a);
    EXPECT_EQ(m_manager->findResource("Textures/Hero.PNG"), nullptr); // looked up unchanged
}

TEST_F(ResourceManagerTest, CachedPathAskedForAsAnotherKindThrowsAndKeepsTheCount)
{
    start();
    auto* texture = as(m_manager->getTexture("ui/a.png"));
    // Turns the thrown message into a string, with a marker for a call that returns normally. An
    // exception of another type would escape and fail the test.
    auto wrongType = [](auto call) {
        try {
            call();
        } catch (const char* message) {
            return std::string(message);
        }
        return std::string("no exception");
    };
    // The upper-case path has to reach the same entry; otherwise a font would be created beside
    // the texture and no error thrown.
    EXPECT_EQ(wrongType([&] { m_manager->getFont("UI/A.png"); }), "Wrong resource type.");
    EXPECT_EQ(wrongType([&] { m_manager->getXML("ui/a.png"); }), "Wrong resource type.");
    EXPECT_EQ(wrongType([&] { m_manager->getSound("ui/a.png"); }), "Wrong resource type.");
    EXPECT_EQ(wrongType([&] { m_manager->getMesh("ui/a.png"); }), "Wrong resource type.");
    EXPECT_EQ(wrongType([&] { m_manager->getShader("ui/a.png"); }), "Wrong resource type.");
    // Five failed requests later the count is still 1, so a mismatch takes no reference.
    EXPECT_EQ(texture->useCount(), 1);
    EXPECT_EQ(m_manager->findResource("ui/a.png"), texture);

    // The same check the other way round. Documents are not test resources, so the creation count
    // of 1 shows that no second texture was made.
    m_manager->getXML("sys/constants.xml");
    EXPECT_EQ(wrongType([&] { m_manager->getTexture("sys/constants.xml"); }), "Wrong resource type.");
    EXPECT_EQ(stats().created, 1);
}

TEST_F(ResourceManagerTest, ReleaseGivesReferencesBackAndDeletesAtZero)
{
    start();
    auto* texture = as(m_manager->getTexture("a.png"));
    m_manager->getTexture("A.png");
    m_manager->release("a.png");
    EXPECT_EQ(texture->useCount(), 1);
    EXPECT_EQ(stats().deleted, 0);
    // Releasing ignores case just as requesting does: this gives back the second reference and
    // deletes the object.
    m_manager->release("A.PNG");
    EXPECT_EQ(stats().deleted, 1);
    EXPECT_EQ(m_manager->findResource("a.png"), nullptr);
    EXPECT_FALSE(logged("RES_MGR")) << "a routine deletion fills no log";
    m_manager->onDeviceLost(); // the device set forgot it too
    EXPECT_EQ(stats().unloaded, 0);
    m_manager->release("a.png"); // uncached: nothing
    m_manager->forget("a.png");
}

// Documents that count their own deletion.
class cCountedXML : public Engine::cXML {
public:
    // The counter is static because it must be readable after the documents are gone. The test
    // sets it to 0 before its first request.
    explicit cCountedXML(const std::string& path) : cXML(path) {}
    ~cCountedXML() override { ++deleted; }
    static inline int deleted = 0;
};

std::string titleOf(iXML* doc)
{
    return Engine::toUtf8(doc->getAttribute("title"));
}

TEST_F(ResourceManagerTest, ReleasedXmlIsReadAnewButNeverDeletedUnderAnotherHolder)
{
    write("ui/menu.xml", "<menu title=\"old\"/>");
    start();
    Engine::sResourceKind xml;
    xml.create = [](const std::string& name, const std::string&) -> Engine::iResource* {
        return new cCountedXML(name);
    };
    // The pointer is later used as an iXML, so it is converted to that type before it becomes a
    // void pointer; another base of the same object could lie at a different address. A resource
    // of another class gives null.
    xml.cast = [](Engine::iResource* r) -> void* { return static_cast<iXML*>(dynamic_cast<Engine::cXML*>(r)); };
    // Has to be in place before the first request, since documents already cached keep the class
    // they were made with.
    m_manager->setResourceKind(Engine::eResourceClass::XML, xml);
    cCountedXML::deleted = 0;

    // One holder: its release deletes the document.
    m_manager->getXML("ui/menu.xml");
    m_manager->release("ui/menu.xml");
    EXPECT_EQ(cCountedXML::deleted, 1);
    EXPECT_FALSE(logged("RES_MGR"));

    // Two holders: the first release takes the document out of the cache only.
    iXML* a = m_manager->getXML("ui/menu.xml");
    iXML* b = m_manager->getXML("UI/Menu.xml");
    ASSERT_EQ(a, b);
    EXPECT_TRUE(a->release()); // the document's own release changes nothing
    // One of two references is given back. The document leaves the cache so that the file can be
    // read again, but stays alive for the other holder.
    m_manager->release("ui/menu.xml");
    EXPECT_EQ(m_manager->findResource("ui/menu.xml"), nullptr);
    EXPECT_EQ(cCountedXML::deleted, 1);
    EXPECT_EQ(titleOf(b), "old");

    // The next reader reads the file anew.
    write("ui/menu.xml", "<menu title=\"new\"/>");
    // The path was out of the cache, so a second document is made while b still points to the
    // first one. From here each document has one holder.
    iXML* c = m_manager->getXML("ui/menu.xml");
    EXPECT_NE(c, b);
    EXPECT_EQ(titleOf(c), "new");

    // The second holder's release names the path, which now holds the new
    // document: neither may go while the third reader holds one.
    m_manager->release("ui/menu.xml");
    // The path alone cannot tell which of the two documents is meant, so both wait until the
    // outstanding references are used up. The first release leaves the count at 1; the second
    // frees both and brings it to 3.
    EXPECT_EQ(cCountedXML::deleted, 1);
    EXPECT_EQ(titleOf(c), "new");
    m_manager->release("ui/menu.xml");
    EXPECT_EQ(cCountedXML::deleted, 3);
    m_manager->release("ui/menu.xml"); // nothing left: nothing happens
    EXPECT_EQ(cCountedXML::deleted, 3);

    // A document still held when the manager goes is deleted with it.
    m_manager->getXML("ui/menu.xml");
    m_manager->getXML("ui/menu.xml");
    // Two requests and one release leave a document outside the cache with one holder. The count
    // stays at 3 until the manager is destroyed, which deletes it as the fourth.
    m_manager->release("ui/menu.xml");
    EXPECT_EQ(cCountedXML::deleted, 3);
    m_manager.reset();
    EXPECT_EQ(cCountedXML::deleted, 4);
}

TEST_F(ResourceManagerTest, MissingXmlGivesAnEmptyCachedDocument)
{
    start();
    // A missing file is no error for documents: the caller gets one without children. The second
    // request returns the same object, so the empty result is cached as well.
    iXML* doc = m_manager->getXML("nothing/here.xml");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->getChildCount(), 0);
    EXPECT_EQ(m_manager->getXML("nothing/here.xml"), doc);
}

TEST_F(ResourceManagerTest, ForgetLeavesTheResourceToItsHolder)
{
    start();
    auto* first = as(m_manager->getTexture("a.png"));
    // Drops the cache entry without deleting the object, which now belongs to its holder. The next
    // request for the path therefore makes a second texture.
    m_manager->forget("A.png");
    auto* second = as(m_manager->getTexture("a.png"));
    EXPECT_NE(first, second);
    delete first; // its destructor must not drop the new entry
    EXPECT_EQ(m_manager->findResource("a.png"), second);
    m_manager.reset();
    // The test deleted the first texture itself and the manager deleted the second.
    EXPECT_EQ(stats().deleted, 2);
}

TEST_F(ResourceManagerTest, DeletingAResourceRemovesItFromEveryTable)
{
    start();
    auto* texture = as(m_manager->getTexture("a.png"));
    // Deletes the object directly instead of releasing it. Its destructor has to take it out of
    // the cache and the device set, or the device loss below would call into freed memory.
    delete texture;
    EXPECT_EQ(m_manager->findResource("a.png"), nullptr);
    m_manager->onDeviceLost();
    EXPECT_EQ(stats().unloaded, 0);
    try {
        m_manager->getResourceName(texture);
        ADD_FAILURE();
    } catch (const char* message) {
        EXPECT_STREQ(message, "Unknown resource.");
    }
}

TEST_F(ResourceManagerTest, ResourcesOutliveNothingOnceTheManagerIsGone)
{
    start();
    m_manager->getTexture("b.png");
    m_manager->getSound("a.wav");
    m_manager->getXML("sys/constants.xml");
    m_manager.reset();
    // The texture and the sound are counted; the document is not a test resource and does not
    // appear here.
    EXPECT_EQ(stats().deleted, 2);
    // A resource deleted after the manager calls nothing.
    delete new TestResource(0, "x.png", "x.png");
}

TEST_F(ResourceManagerTest, RemotePathsAreWebTexturesKeyedInLowerCaseRequestingTheAddressAsGiven)
{
    start();
    int webCreated = 0;
    auto web = testKind(Engine::RESOURCE_TEXTURE);
    // The original function is copied out first because web.create is about to be replaced;
    // without the copy the wrapper would call itself.
    auto create = web.create;
    web.create = [&](const std::string& name, const std::string& path) {
        ++webCreated;
        return create(name, path);
    };
    // Replaces the kind set by start(), which is possible as long as it happens before the remote
    // textures are requested.
    m_manager->setResourceKind(Engine::eResourceClass::WebTexture, web);

    auto* t = as(m_manager->getTexture("HTTPS://Example.com/Avatar/Me.PNG"));
    EXPECT_EQ(webCreated, 1);
    // The key is in lower case while the path passed on keeps its case. The lower-case request
    // that follows finds the same entry and creates nothing.
    EXPECT_EQ(t->getName(), "https://example.com/avatar/me.png");
    EXPECT_EQ(t->path(), "HTTPS://Example.com/Avatar/Me.PNG");
    EXPECT_EQ(as(m_manager->getTexture("https://example.com/avatar/me.png")), t);
    m_manager->getTexture("http://x/y.png");
    EXPECT_EQ(webCreated, 2);
    // Contains the scheme but does not begin with it, so it is treated as a local texture and the
    // count stays at 2.
    m_manager->getTexture("xhttp://x/y.png");
    EXPECT_EQ(webCreated, 2);
}

TEST_F(ResourceManagerTest, LoadChoosesTheKindByExtension)
{
    start();
    // The extension is compared without regard to case.
    EXPECT_NE(m_manager->load("sounds/a.OGG"), nullptr);
    EXPECT_EQ(m_manager->findResource("sounds/a.ogg")->getType(), Engine::RESOURCE_SOUND);
    // An unknown or absent extension gives null instead of an exception and leaves nothing in the
    // cache, as the count at the end confirms.
    EXPECT_EQ(m_manager->load("readme.txt"), nullptr);
    EXPECT_EQ(m_manager->load("noextension"), nullptr);
    const struct {
        const char* path;
        int kind;
    } table[] = {{"a.dds", 0}, {"a.jng", 0}, {"a.jpg", 0}, {"a.tga", 0}, {"a.bmp", 0}, {"a.pvr", 0},
        {"a.fnt", 2}, {"a.vsh", 3}, {"a.wav", 4}, {"a.mesh", 5}, {"a.anim", 6}, {"sys/constants.xml", 1}};
    // The paths share a base name, yet each extension makes its own entry. The twelve rows and
    // sounds/a.ogg give the 13 names counted below.
    for (const auto& row : table) {
        Engine::iResource* r = m_manager->load(row.path);
        ASSERT_NE(r, nullptr) << row.path;
        EXPECT_EQ(r->getType(), row.kind) << row.path;
    }
    std::set<std::string> names;
    m_manager->getResourceNames(names);
    EXPECT_EQ(names.size(), 13u);
}

TEST_F(ResourceManagerTest, KindNobodyRegisteredIsASetUpError)
{
    // Starts without start(), so that the manager has no kinds from the fixture.
    startFiles();
    m_manager = std::make_unique<cResourceManager>();
    try {
        m_manager->getTexture("a.png");
        ADD_FAILURE();
    } catch (const char* message) {
        EXPECT_STREQ(message, "Resource kind not registered.");
    }
    // The failed request must not leave an empty entry behind for later lookups to find.
    EXPECT_EQ(m_manager->findResource("a.png"), nullptr);
}

TEST_F(ResourceManagerTest, DeviceSetHoldsTexturesShadersAndMeshes)
{
    start();
    m_manager->getTexture("a.png");
    m_manager->getShader("a.vsh");
    m_manager->getMesh("a.mesh");
    // Requested twice to show that a resource joins the device set once: texture, shader and mesh
    // make three unloads, not four.
    m_manager->getMesh("a.mesh");
    m_manager->getFont("a.fnt");
    m_manager->getSound("a.ogg");
    m_manager->getAnimation("a.anim");
    m_manager->getXML("sys/constants.xml");
    m_manager->onDeviceLost();
    EXPECT_EQ(stats().unloaded, 3);

    int calls = 0;
    // The callback captures nothing, so it reaches the local counter through a static pointer.
    static int* counter;
    counter = &calls;
    m_manager->setDeviceResetCallback([] { ++*counter; });
    // A callback takes the place of the built-in reload: it is called once and no resource is
    // reloaded. After it is removed, the same call reloads the three resources itself.
    m_manager->onDeviceReset();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(stats().reloaded, 0);
    m_manager->setDeviceResetCallback(nullptr);
    m_manager->onDeviceReset();
    EXPECT_EQ(stats().reloaded, 3);

    // Unloads and reloads the one texture and leaves shader and mesh alone, which takes both
    // counts from 3 to 4.
    m_manager->reloadTextures();
    EXPECT_EQ(stats().unloaded, 4);
    EXPECT_EQ(stats().reloaded, 4);
}

TEST_F(ResourceManagerTest, DeviceResetWithNothingDeviceDependentCallsNothing)
{
    start();
    static int calls = 0;
    // Set again on entry because a static keeps its value when the test is repeated in one
    // process.
    calls = 0;
    m_manager->setDeviceResetCallback([] { ++calls; });
    m_manager->getXML("sys/constants.xml");
    // A document is cached but is not in the device set, and with that set empty the callback is
    // not called either.
    m_manager->onDeviceReset();
    EXPECT_EQ(calls, 0);
}

TEST_F(ResourceManagerTest, XmlCopyCycleBetweenFilesEnds)
{
    // x copies y from the second file, and y copies x back from the first. Loading has to stop
    // following the circle, and x must end with its own v and the w taken from y.
    write("a.xml", "<r><x copy=\"b.xml|y\" v=\"a\"/></r>");
    write("b.xml", "<r><y copy=\"a.xml|x\" w=\"b\"/></r>");
    // Here the file refers to itself, so the document is asked for while it is still being loaded.
    write("self.xml", "<r><z copy=\"self.xml|\"/></r>");
    start();
    iXML* a = m_manager->getXML("a.xml");
    iXML* x = nullptr;
    ASSERT_TRUE(a->getChild("x", x));
    EXPECT_EQ(x->getAttribute("v"), L"a");
    EXPECT_EQ(x->getAttribute("w"), L"b");
    EXPECT_NE(m_manager->getXML("self.xml"), nullptr);
}

} // namespace
