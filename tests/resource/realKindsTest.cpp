// The engine's own kinds plugged into the manager.
#include "resourceFixture.h"

#include "cSoundResource.h"
#include "cTexture.h"
#include "cWebTexture.h"
#include "resourceKinds.h"

using namespace qmtest;

namespace {

class RealKindsTest : public ResourceTest {
protected:
    // The base SetUp must come first because it creates the folder that write() uses. The atlas
    // list names an image and its map, and the map defines the sprite ui/ok; both are on disk
    // before the managers start.
    void SetUp() override
    {
        ResourceTest::SetUp();
        write("atlases.xml", "<a><x><Path>ui/atlas.png</Path><Map>ui/map.xml</Map></x></a>");
        write("ui/map.xml", "<m><s><Name>ui/ok</Name><Pos>1 1</Pos><Size>2 2</Size></s></m>");
        startFiles();
        m_manager = std::make_unique<Engine::cResourceManager>();
        Engine::registerEngineResourceKinds(*m_manager);
    }
};

TEST_F(RealKindsTest, TexturesShareOneObjectNamedInLowerCase)
{
    Engine::cTexture* a = m_manager->getTexture("Textures/Hero.PNG");
    Engine::cTexture* b = m_manager->getTexture("textures/hero.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->getName(), "textures/hero.png");
    EXPECT_EQ(a->getUseCount(), 2);
    // The type check must come before a reference is taken, otherwise the failed request would
    // leave the count at 3 and the two releases below would not free the texture.
    EXPECT_THROW(m_manager->getSound("textures/hero.png"), const char*);
    EXPECT_EQ(a->getUseCount(), 2);
    EXPECT_FALSE(m_manager->isUsedAsAtlas(a));

    // A sprite name is asked for, not a file: the lookup ignores case, finds ui/ok in the map and
    // returns the texture of the whole atlas image.
    Engine::cTexture* atlas = m_manager->getTexture("UI/OK");
    EXPECT_EQ(atlas->getName(), "ui/atlas.png");
    EXPECT_TRUE(atlas->isAtlas());
    EXPECT_TRUE(m_manager->isUsedAsAtlas(atlas));

    m_manager->release("textures/hero.png");
    m_manager->release("textures/hero.png");
    EXPECT_EQ(m_manager->findResource("textures/hero.png"), nullptr);
}

TEST_F(RealKindsTest, RemoteTextureIsAWebTextureNamedInLowerCase)
{
    Engine::cTexture* t = m_manager->getTexture("https://Example.com/Me.PNG");
    auto* web = dynamic_cast<Engine::cWebTexture*>(t);
    ASSERT_NE(web, nullptr);
    // The lower-case name serves as the cache key, while the address keeps its case because a
    // server may tell the two apart.
    EXPECT_EQ(web->getName(), "https://example.com/me.png");
    EXPECT_EQ(web->getUrl(), "https://Example.com/Me.PNG");
}

} // namespace

namespace {

TEST_F(RealKindsTest, EveryEngineKindIsRegistered)
{
    // None of these files exist. A load may therefore return or throw anything except the message
    // for an unregistered kind.
    for (const char* path : {"a.fnt", "a.vsh", "a.ogg", "a.mesh", "a.anim"}) {
        try {
            m_manager->load(path);
        } catch (const char* message) {
            EXPECT_STRNE(message, "Resource kind not registered.") << path;
        } catch (...) {
            // A missing file may be reported by the kind itself.
        }
    }
}

} // namespace
