// The perk table: tower icons by icon name.
#include "game/gameFixture.h"

#include "game/state/cPerks.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/world/cNode.h"
#include "system/render/gfxAnimation.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace {

using gametest::GameFixture;

// Adds nothing to the fixture; it only gives these tests their own suite name.
class PerksTest : public GameFixture {};

TEST_F(PerksTest, FirstPerkOfANameWinsAndUnknownNamesGiveNull)
{
    // The file has to be in place before cPerks is constructed, since the constructor does the
    // reading.
    writeData("common/perks.xml",
        "<root><perks>"
        "<perk name=\"gun extra\" chanse=\"5\" value=\"6\" price=\"7\">"
        "<icon_game rect=\"0 0 48 48\" frames=\"1\"/><icon_rank rect=\"0 0 16 16\" frames=\"3\"/></perk>"
        "<perk name=\"gun\" chanse=\"50\" value=\"60\" price=\"70\"/>"
        "<other name=\"mortar\" price=\"9\"/>"
        "</perks></root>");
    startEngine();
    cPerks perks;
    // Three elements give two perks: "gun extra" is stored as "gun", so the second "gun" is a
    // duplicate and is dropped, while "mortar" is counted.
    EXPECT_EQ(perks.getPerkCount(), 2);
    EXPECT_TRUE(logged("(WW) Perk 'gun' already loaded"));
    // The values 5, 6 and 7 belong to the first element; 50, 60 and 70 would mean that the
    // duplicate had replaced it.
    EXPECT_EQ(perks.getChance("gun"), 5u) << "the name is the attribute's first word";
    EXPECT_EQ(perks.getValue("gun"), 6u);
    EXPECT_EQ(perks.getPrice("gun"), 7u);
    EXPECT_EQ(perks.getPrice("mortar"), 9u) << "any tag name is a perk";

    ASSERT_NE(perks.getGameIcon("gun"), nullptr);
    EXPECT_EQ(perks.getGameIcon("gun")->getWidth(), 48);
    ASSERT_NE(perks.getRankIcon("gun", RANK_ICON_SMALL), nullptr);
    EXPECT_EQ(perks.getRankIcon("gun", RANK_ICON_SMALL)->getFrameCount(), 3);
    // Missing icon children still give (empty) animations.
    ASSERT_NE(perks.getShopIcon("gun"), nullptr);
    // A known perk without this icon gives an animation of width 0, so null is left to mean an
    // unknown name or a rank size outside the table.
    EXPECT_EQ(perks.getShopIcon("gun")->getWidth(), 0);
    EXPECT_NE(perks.getHeroIcon("gun"), nullptr);
    EXPECT_NE(perks.getRankIcon("gun", RANK_ICON_BIG), nullptr);
    EXPECT_EQ(perks.getRankIcon("gun", 3), nullptr);

    EXPECT_EQ(perks.getGameIcon("cannon"), nullptr);
    EXPECT_EQ(perks.getRankIcon("cannon", RANK_ICON_MEDIUM), nullptr);
    // The number getters have no null to return; an unknown name reads as 0, the same as a perk
    // whose value is 0.
    EXPECT_EQ(perks.getChance("cannon"), 0u);
    // Constructing the local object is enough to make it the shared instance.
    EXPECT_EQ(cPerks::getInstance(), &perks);
}

TEST_F(PerksTest, NoFileOrNoPerksListGivesAnEmptyTable)
{
    // The perk sits directly under the root, without the perks list around it, so it is not picked
    // up.
    writeData("common/perks.xml", "<root><perk name=\"gun\"/></root>");
    startEngine();
    cPerks perks;
    EXPECT_EQ(perks.getPerkCount(), 0);
    EXPECT_EQ(perks.getGameIcon("gun"), nullptr);
}

// Every tower type of the shipped trees finds its icons.
TEST_F(PerksTest, EveryShippedTowerTypeHasItsPerk)
{
    // The shipped files are copied into the fixture's data folder before the engine starts, so the
    // readers find them under their usual paths.
    for (const char* path : {"common/perks.xml", "game/towers_hierarchy.xml", "game/towers_hierarchy_survival.xml"}) {
        std::ifstream in(std::string(QM_SOURCE_DIR) + "/data/" + path);
        ASSERT_TRUE(in) << path;
        std::ostringstream text;
        text << in.rdbuf();
        writeData(path, text.str());
    }
    startEngine();
    cPerks perks;
    EXPECT_GT(perks.getPerkCount(), 0);
    for (bool survival : {false, true}) {
        cTowersHierarchy tree(survival);
        ASSERT_GT(tree.getRootCount(), 0);
        // A std::function is used because the lambda calls itself by name, which an auto variable
        // would not allow here. The null check ends each branch, so a node with one child needs no
        // special case.
        std::function<void(const cNode*)> visit = [&](const cNode* node) {
            if (!node)
                return;
            SCOPED_TRACE(node->getIconName());
            // The lookup goes by icon name, so several nodes may share one perk.
            EXPECT_NE(perks.getGameIcon(node->getIconName()), nullptr);
            visit(node->getChild(0));
            visit(node->getChild(1));
        };
        for (int kind = 0; kind < tree.getRootCount(); ++kind)
            visit(tree.getRoot(kind));
    }
}

} // namespace
