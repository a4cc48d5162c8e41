/*
 * Checks how a texture name becomes a file to load. A name may be an alias from textures.xml,
 * which picks one of two variants by the current scale, or a sub-texture from an atlas map, which
 * leads to the atlas picture that holds it. The fixture writes the lists before start(), because
 * the tables are filled from them there. The tests then ask the manager for names, rectangles,
 * fonts and files and look at the cache and use counts behind them.
 */
#include "resourceFixture.h"

#include <set>

using namespace qmtest;

namespace {

class TextureAtlasTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        // The atlas index is the position in this list, so the first is 0 and the second is 1.
        // Paths are given in mixed case and with a backslash on purpose; they are stored in lower
        // case with forward slashes.
        write("atlases.xml",
            "<atlases>"
            "<atlas><Path>UI\\Atlas.png</Path><Map>ui/atlas_map.xml</Map></atlas>"
            "<atlas><Path>ui/second.png</Path><Map>UI/Second_Map.xml</Map></atlas>"
            "<atlas><Path>ui/nomap.png</Path></atlas>"
            "</atlases>");
        // "ui/cancel" gives neither Pos nor Size and "ui/half" gives only one number, to show what
        // an entry takes over from the one before it.
        write("ui/atlas_map.xml",
            "<map>"
            "<s><Name>UI\\OK</Name><Pos>1 2</Pos><Size>30 40</Size></s>"
            "<s><Name>ui/cancel</Name></s>"
            "<s><Name>ui/half</Name><Pos>5</Pos></s>"
            "</map>");
        // Defines "ui/ok" a second time with other numbers, which must have no effect.
        write("ui/second_map.xml",
            "<map><s><Name>ui/ok</Name><Pos>9 9</Pos><Size>9 9</Size></s>"
            "<s><Name>ui/other</Name><Pos>7 8</Pos><Size>1 1</Size></s></map>");
        write("textures.xml",
            "<textures>"
            "<t name=\"Button\" texture1=\"ui/button.png\" texture2=\"ui/button@2x.png\" rect1=\"0 0 10 20\""
            " rect2=\"0 0 20 40\" font1=\"small\" font2=\"big\"/>"
            "<t name=\"only1\" texture1=\"ui/one.png\" rect1=\"1 1 2 2\" rect2=\"3 3 4 4\" font1=\"f1\"/>"
            "<t name=\"none\" rect1=\"1 1 2 2\" rect2=\"3 3 4 4\" font2=\"f2\"/>"
            "<t name=\"tosub\" texture1=\"ui/ok\"/>"
            "<t name=\"tosubcaps\" texture1=\"UI/OK\"/>"
            "<t name=\"twice\" texture1=\"first.png\"/>"
            "<t name=\"twice\" texture1=\"second.png\"/>"
            "</textures>");
        start();
        // The manager asks this function for the scale when it needs it, so a test can change
        // m_scale after start() and see the other variant at once.
        m_manager->setScaleSource([this] { return m_scale; });
    }

    float m_scale = 1.0f;
};

TEST_F(TextureAtlasTest, ScaleChoosesTheVariant)
{
    // The second variant starts above 1.9 and at 2.0 at the latest; 1.9 still takes the first.
    const struct {
        float scale;
        const char* texture;
        float rectRight;
        const char* font;
    } table[] = {{2.0f, "ui/button@2x.png", 20, "big"}, {1.9f, "ui/button.png", 10, "small"},
        {1.8f, "ui/button.png", 10, "small"}};
    for (const auto& row : table) {
        m_scale = row.scale;
        std::string name = "Button";
        m_manager->getTextureAlias(name);
        EXPECT_EQ(name, row.texture) << row.scale;
        Rect rect;
        m_manager->getAliasRect("Button", rect);
        EXPECT_EQ(rect.right, row.rectRight);
        std::string font;
        m_manager->getAliasFont("Button", font);
        EXPECT_EQ(font, row.font);
    }
}

TEST_F(TextureAtlasTest, EmptyTexturesDecideRectanglesAndFontsDecideThemselves)
{
    m_scale = 2.0f;
    // At scale 2 the second rectangle would be due, but the choice follows the textures that
    // exist. With none at all, as in "none", the caller's rectangle is left as it was.
    Rect rect;
    m_manager->getAliasRect("only1", rect);
    EXPECT_EQ(rect, Rect(1, 1, 2, 2)); // texture2 empty: rect1 even though rect2 is given
    Rect untouched(7, 7, 7, 7);
    m_manager->getAliasRect("none", untouched);
    EXPECT_EQ(untouched, Rect(7, 7, 7, 7));
    std::string font = "keep";
    m_manager->getAliasFont("none", font);
    // The font does not depend on the textures: this record has none and still gives its second
    // font.
    EXPECT_EQ(font, "f2");
    font = "keep";
    m_manager->getAliasFont("missing", font);
    EXPECT_EQ(font, "keep");
    std::string name = "twice";
    m_manager->getTextureAlias(name);
    EXPECT_EQ(name, "second.png"); // a name given twice keeps the last record
}

TEST_F(TextureAtlasTest, AliasNamesAreExactButGetTextureLooksUpLowerCase)
{
    EXPECT_TRUE(m_manager->hasTextureAlias("Button"));
    EXPECT_FALSE(m_manager->hasTextureAlias("button"));
    // The name is lowered before the alias table is searched, so "Button" is looked up as
    // "button", misses the alias and becomes a plain texture of that name.
    auto* t = as(m_manager->getTexture("Button"));
    EXPECT_EQ(t->getName(), "button"); // never applied

    // Two steps: the alias leads to "ui/ok", and that is a sub-texture of the first atlas.
    auto* atlas = as(m_manager->getTexture("tosub"));
    EXPECT_EQ(atlas->getName(), "ui/atlas.png");
    EXPECT_TRUE(atlas->atlas);
    // The alias's target "UI/OK" is not lowered before the sub-texture search, so it misses the
    // atlas and ends up as an ordinary texture called "ui/ok".
    auto* caps = as(m_manager->getTexture("tosubcaps"));
    EXPECT_EQ(caps->getName(), "ui/ok");
    EXPECT_FALSE(caps->atlas);
}

TEST_F(TextureAtlasTest, FirstDefinitionOfASubTextureWins)
{
    ASSERT_TRUE(m_manager->isSubTexture("UI/OK"));
    const Engine::sSubTextureInfo& ok = m_manager->getSubTextureInfo("ui/ok");
    // The first map's 1 2 and 30 40 stand; the 9 9 from the second map is ignored.
    EXPECT_EQ(ok.atlasIndex, 0);
    EXPECT_EQ(ok.pos, Vector2(1, 2));
    EXPECT_EQ(ok.size, Vector2(30, 40));
    // Pos and Size carry over inside one map.
    EXPECT_EQ(m_manager->getSubTextureInfo("ui/cancel").pos, Vector2(1, 2));
    // The single number sets x to 5 and y becomes 0, not the 2 of the entry before. The size is
    // not given and carries over.
    EXPECT_EQ(m_manager->getSubTextureInfo("ui/half").pos, Vector2(5, 0));
    EXPECT_EQ(m_manager->getSubTextureInfo("ui/half").size, Vector2(30, 40));
    EXPECT_EQ(m_manager->getSubTextureInfo("ui/other").atlasIndex, 1);

    // An unknown name logs an assert and gives a record of size zero. Its atlas index 0 is also a
    // real index, so ask isSubTexture() first.
    const Engine::sSubTextureInfo& none = m_manager->getSubTextureInfo("ui/unknown");
    EXPECT_EQ(none.atlasIndex, 0);
    EXPECT_EQ(none.size, Vector2(0, 0));
    EXPECT_TRUE(logged("Assert Message('false')"));
}

TEST_F(TextureAtlasTest, SubTextureGivesTheAtlasTexture)
{
    auto* atlas = as(m_manager->getTexture("UI/OK"));
    EXPECT_EQ(atlas->getName(), "ui/atlas.png");
    EXPECT_TRUE(m_manager->isUsedAsAtlas(m_manager->getTexture("ui/cancel")));
    // Both requests, for "ui/ok" and for "ui/cancel", count on the one atlas texture. Releasing by
    // a sub-texture's name changes nothing, because the cache knows only the atlas path.
    EXPECT_EQ(atlas->useCount(), 2);
    m_manager->release("ui/ok"); // not a cache key
    EXPECT_EQ(atlas->useCount(), 2);
    EXPECT_EQ(m_manager->findResource("ui/ok"), nullptr);
    // The flag stays when the atlas is asked for by its own path.
    EXPECT_TRUE(m_manager->isUsedAsAtlas(m_manager->getTexture("ui/atlas.png")));
    EXPECT_FALSE(m_manager->isUsedAsAtlas(m_manager->getTexture("ui/plain.png")));
    EXPECT_FALSE(m_manager->isUsedAsAtlas(nullptr));
    EXPECT_TRUE(m_manager->isSubTexture(m_manager->findResource("ui/atlas.png")) == false);
}

TEST_F(TextureAtlasTest, AtlasPathsAreComparedExactly)
{
    // The question is not folded to lower case, so callers must pass the path in its stored form.
    // An atlas without a map still counts as one.
    EXPECT_TRUE(m_manager->isAtlasTexture("ui/atlas.png"));
    EXPECT_FALSE(m_manager->isAtlasTexture("UI/Atlas.png"));
    EXPECT_TRUE(m_manager->isAtlasTexture("ui/nomap.png"));
}

TEST_F(TextureAtlasTest, ResolveTextureFilesGivesLocalFiles)
{
    m_scale = 2.0f;
    const std::set<std::string> files = m_manager->resolveTextureFiles(
        {"UI/OK", "Button", "ui/other", "Photo.JPG", "http://x/a.png", "readme.txt", "tosub"});
    // "UI/OK" and "tosub" meet in the first atlas, so the set holds it once. The web address and
    // the text file are left out, and so is "Button", whose lowered name is no alias; neither of
    // its two pictures appears.
    EXPECT_EQ(files, (std::set<std::string>{"photo.jpg", "ui/atlas.png", "ui/second.png"}));
    EXPECT_TRUE(logged("wrong texture"));
    EXPECT_EQ(stats().created, 0); // loading is the caller's business
}

TEST_F(TextureAtlasTest, MapDocumentsStayCached)
{
    EXPECT_NE(m_manager->findResource("atlases.xml"), nullptr);
    EXPECT_NE(m_manager->findResource("ui/atlas_map.xml"), nullptr);
    EXPECT_NE(m_manager->findResource("textures.xml"), nullptr);
}

class MissingListsTest : public ResourceTest {};

TEST_F(MissingListsTest, MissingFilesGiveEmptyTables)
{
    start();
    EXPECT_TRUE(logged("textures.xml not found!"));
    EXPECT_FALSE(m_manager->isSubTexture("ui/ok"));
    // With no list there are no atlases, and the empty path must not match one by chance.
    EXPECT_FALSE(m_manager->isAtlasTexture(""));
}

class AtlasCycleTest : public ResourceTest {};

TEST_F(AtlasCycleTest, AtlasesLeadingRoundInACircleEnd)
{
    // a.png's map claims b.png as its part and b.png's map claims a.png, so following parts to
    // their atlas would never stop unless the manager stops it. Which picture comes out is left
    // open; the lookup just has to end with at most one file.
    write("atlases.xml",
        "<a><x><Path>a.png</Path><Map>ma.xml</Map></x><x><Path>b.png</Path><Map>mb.xml</Map></x></a>");
    write("ma.xml", "<m><s><Name>b.png</Name></s></m>");
    write("mb.xml", "<m><s><Name>a.png</Name></s></m>");
    start();
    EXPECT_NO_THROW(m_manager->getTexture("a.png"));
    EXPECT_TRUE(m_manager->resolveTextureFiles({"a.png"}).size() <= 1);
}

} // namespace
