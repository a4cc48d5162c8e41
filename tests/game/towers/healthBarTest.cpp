// The bars over towers on the recording device: which bars show for which
// tower, and what a missing layout leaves out.
#include "system/fontFixture.h"

#include "game/towers/cHealthBar.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/world/cNode.h"
#include "system/render/gfxRenderer.h"

#include "cXML.h"

#include <gtest/gtest.h>

namespace {

using fonttest::cFontServices;

// Bars are checked by counting the quads a frame takes, not by looking at pictures. Each test
// supplies its own game/healthbar.xml, builds towers from the small tree below, and draws them in
// a frame of their own. A filled bar takes two quads, its back and its fore, while an empty one
// takes just the back, so the count tells which bars were drawn. The two tower types differ in
// price, which decides whether damage is shown.
const char kTree[] = R"(<root><towers sell_coefficient="0.5" repair_coefficient="0.5">
    <a tower_name="gun" price="100 50 60" experience="10 20 30" health="200 300 400"/>
    <b tower_name="free" price="0 0 0" experience="10 20 30" health="200 300 400"/>
  </towers></root>)";

// Builds one bar element whose back and fore are both 32 by 6; the attributes carry its offset.
std::string bar(const char* tag, const char* attributes = "")
{
    return std::string("<") + tag + " " + attributes + "><bar_back texture='fonts/t.png' rect='0 0 32 6'/>"
        "<bar_fore texture='fonts/t.png' rect='0 8 32 6'/></" + tag + ">";
}

class HealthBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_treeDocument = shelltest::parseXML(kTree);
        m_tree = std::make_unique<cTowersHierarchy>(m_treeDocument.get());
    }
    // Quads the bars of the tower take.
    int quadsFor(cHealthBar& bars, const cTowerBase& tower, bool selected)
    {
        // Each call draws a frame of its own, so counts from different calls can be compared
        // directly.
        gfxRenderer::getInstance()->beginFrame();
        bars.drawTower(tower, selected);
        gfxRenderer::getInstance()->endFrame();
        return gfxRenderer::getInstance()->getQuadsDrawn();
    }

    cFontServices services;
    std::unique_ptr<Engine::cXML> m_treeDocument;
    std::unique_ptr<cTowersHierarchy> m_tree;
};

TEST_F(HealthBarTest, ATowerShowsHealthWhenDamagedAndExperienceWhenSelected)
{
    // The layout goes in before cHealthBar is made, as nothing later in the test hands it over.
    services.addFile("game/healthbar.xml", "<h>" + bar("enemy") + bar("tower", "health_delta='0 -40'") +
                                               bar("experience", "experience_delta='0 34'") +
                                               bar("experience_max", "experience_delta='0 34'") + "</h>");
    cHealthBar bars;
    cTowerBase gun(nullptr, 0, m_tree->getRoot(0));
    gun.setLevel(0);
    cTowerBase free(nullptr, 1, m_tree->getRoot(1));
    free.setLevel(0);

    EXPECT_EQ(quadsFor(bars, gun, false), 0) << "full health: no bar";
    EXPECT_EQ(quadsFor(bars, gun, true), 1) << "selected: the experience bar, still empty";
    gun.fillExperience();
    EXPECT_EQ(quadsFor(bars, gun, true), 2);
    // Takes 50 of 200 health, so the health bar still has a fore to draw.
    gun.hit(50.0f, gun.getPosition());
    EXPECT_EQ(quadsFor(bars, gun, false), 2);
    // Two quads for health and two for experience.
    EXPECT_EQ(quadsFor(bars, gun, true), 4);
    free.hit(50.0f, free.getPosition());
    EXPECT_EQ(quadsFor(bars, free, false), 0) << "nothing to pay for a repair: no health bar";

    Vector2 offset;
    bars.getUpgradeMarkOffset(offset);
    // This is the experience offset (0, 34) moved by half the bar's size: 0 - 32 / 2 = -16 and 34
    // + 6 / 2 = 37.
    EXPECT_EQ(offset, Vector2(-16, 37));
}

TEST_F(HealthBarTest, MissingBarsAreLeftOut)
{
    services.addFile("game/healthbar.xml", "<h>" + bar("enemy") + "</h>");
    cHealthBar bars;
    EXPECT_TRUE(bars.hasBar(cHealthBar::BAR_ENEMY));
    EXPECT_FALSE(bars.hasBar(cHealthBar::BAR_TOWER));
    cTowerBase gun(nullptr, 0, m_tree->getRoot(0));
    gun.setLevel(0);
    gun.hit(50.0f, gun.getPosition());
    // The tower is both damaged and selected, so either bar would show if the layout had it.
    EXPECT_EQ(quadsFor(bars, gun, true), 0);
    gfxRenderer::getInstance()->beginFrame();
    // A fraction below zero and an index past the last bar must both be harmless; getting through
    // the frame is the whole check.
    bars.drawBar(cHealthBar::BAR_ENEMY, Vector2(100, 100), -3.0f);
    bars.drawBar(cHealthBar::BAR_COUNT, Vector2(100, 100), 0.5f);
    gfxRenderer::getInstance()->endFrame();
}

} // namespace
