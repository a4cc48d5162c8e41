// The tower panel driven by the mouse through the towers manager, on the
// recording device: a press on a tower opens its panel, clicks within the
// first moment are ignored, and the panel's buttons upgrade and sell.
#include "game/towerTestHost.h"
#include "system/fontFixture.h"

#include "game/hud/cTowerInfo.h"
#include "game/state/cGameState.h"
#include "game/state/cHeroTowerProperties.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersHierarchy.h"
#include "game/towers/cTowersManager.h"
#include "game/towers/iTowersManagerHost.h"
#include "system/app/appScreens.h"
#include "system/app/cApp.h"
#include "system/render/gfxRenderer.h"

#include "cProfile.h"

#include <gtest/gtest.h>

namespace {

using fonttest::cFontServices;

constexpr float kStep = 0.02f;
const Vector2 kTowerAt(300, 300);

const char kTree[] = R"(<root><towers sell_coefficient="0.5" repair_coefficient="0.5">
    <a tower_name="gun" price="100 50 60" experience="10 20 30" attack_radius="100 110 120" health="200 300 400"/>
  </towers></root>)";

std::string button(const char* tag, const char* position)
{
    return std::string("<") + tag + "><button><out texture='fonts/t.png' rect='0 0 40 40' hotspot='20 20' position='" +
        position + "'/></button></" + tag + ">";
}

class cHost : public iTowersManagerHost {
public:
    int sellQuestions = 0;
    void askSellConfirmation() override { ++sellQuestions; }
};

std::unique_ptr<iAppScreen> noScreen(int)
{
    return nullptr;
}

// The shell runs without screens, so that its frames clear the consumed
// pointers as in the game; its game state holds the money.
class TowerPanelPointerTest : public testing::Test {
protected:
    void SetUp() override
    {
        cApp::setScreenFactory(&noScreen);
        cApp::init();
        cApp::update(0.0f);
        m_state = cGameState::getInstance();
        ASSERT_NE(m_state, nullptr);
        services.addFile("game/towers.xml", "<root tower_max_test_radius='35'><towers><tower_a><gun/></tower_a>"
                                            "</towers></root>");
        services.addFile("game/towerinfo.xml", "<root><gui>" + button("btnupgrade_c", "0 -60") +
                                                   button("btnsell", "40 50") + button("btnrepair", "-40 50") +
                                                   button("btnresp", "0 -60") + "</gui></root>");
        m_treeDocument = shelltest::parseXML(kTree);
        m_tree = std::make_unique<cTowersHierarchy>(m_treeDocument.get());
        m_tree->getRoot(0)->setPurchasedSublevels(3);
        g_towersHierarchy = m_tree.get();
        m_manager = std::make_unique<cTowersManager>(nullptr, nullptr, &m_host);

        // One tower, as a saved mission brings it back.
        cTowerBase saved(nullptr, 0, m_tree->getRoot(0));
        saved.setPosition(kTowerAt);
        saved.setLevel(0); // full health
        towertest::BlockFile file;
        const int32_t one = 1, kind = 0, depth = 0, none = 0;
        file.write(&one, 4);
        file.write(&kind, 4);
        cHeroTowerProperties(0, 0, 0, 0).save(&file);
        file.write(&depth, 4);
        saved.save(&file);
        file.write(&none, 4);
        file.position = 0;
        ASSERT_TRUE(m_manager->load(&file));
        m_tower = m_manager->getBuiltTowers().at(0).get();
    }
    void TearDown() override
    {
        m_manager.reset();
        g_towersHierarchy = nullptr;
        m_tree.reset();
        cApp::shutdown();
        cApp::setScreenFactory(nullptr);
        Engine::cProfile::clearProperties();
    }
    // One frame: input, the manager's update, then its panel drawn.
    void frame()
    {
        services.inputService->update();
        cApp::update(kStep);
        m_manager->update(kStep);
        gfxRenderer::getInstance()->beginFrame();
        m_manager->drawPanel();
        gfxRenderer::getInstance()->endFrame();
    }
    void click(int x, int y)
    {
        services.press(x, y);
        frame();
        services.release();
        frame();
    }
    void wait(float seconds)
    {
        for (float t = 0; t < seconds; t += kStep)
            frame();
    }

    cFontServices services;
    cHost m_host;
    cGameState* m_state = nullptr;
    std::unique_ptr<Engine::cXML> m_treeDocument;
    std::unique_ptr<cTowersHierarchy> m_tree;
    std::unique_ptr<cTowersManager> m_manager;
    cTowerBase* m_tower = nullptr;
};

TEST_F(TowerPanelPointerTest, APressOnATowerOpensItsPanelAndAPressElsewhereClosesIt)
{
    frame();
    click(310, 290);
    EXPECT_EQ(m_manager->getSelectedTower(), m_tower);
    wait(0.4f);
    click(600, 100);
    EXPECT_EQ(m_manager->getSelectedTower(), nullptr);
    click(300 + 36, 300);
    EXPECT_EQ(m_manager->getSelectedTower(), nullptr) << "beyond the pick radius";
}

TEST_F(TowerPanelPointerTest, PanelButtonsActOnlyAfterTheFirstMoment)
{
    m_state->setMoney(500);
    m_tower->fillExperience();
    frame();
    click(300, 300);
    ASSERT_EQ(m_manager->getSelectedTower(), m_tower);
    frame();
    click(300, 240); // the upgrade button, at once
    EXPECT_EQ(m_tower->getLevel(), 0) << "ignored within the click delay";
    wait(0.4f);
    click(300, 240);
    EXPECT_EQ(m_tower->getLevel(), 1);
    EXPECT_EQ(m_state->getMoney(), 450);

    // The upgraded tower needs experience again, so the panel let it go.
    click(300, 300);
    wait(0.4f);
    click(340, 350); // sell
    EXPECT_EQ(m_host.sellQuestions, 1);
    EXPECT_EQ(m_manager->getBuiltTowers().size(), 1u) << "the mission screen asks before selling";
    m_manager->sell();
    EXPECT_TRUE(m_manager->getBuiltTowers().empty());
    EXPECT_EQ(m_state->getMoney(), 450 + 75);
}

} // namespace
