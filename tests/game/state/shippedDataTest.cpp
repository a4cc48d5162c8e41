// The shipped configuration and economy files, through the real readers.
#include "game/gameFixture.h"

#include "game/state/cGameConfig.h"
#include "game/state/cGameState.h"
#include "game/state/cPriceTable.h"
#include "game/state/cSuppliesControl.h"

#include <fstream>
#include <sstream>

namespace {

using gametest::GameFixture;

// Every test starts with the shipped files copied into the fixture's data folder, the engine
// running and the game state loaded from them.
class ShippedDataTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        for (const char* path : {"game/game_configs.xml", "common/price.xml", "common/purchases.xml",
                 "common/suppliescontrol.xml"}) {
            std::ifstream in(std::string(QM_SOURCE_DIR) + "/data/" + path);
            // A fatal failure in SetUp makes the test framework skip the test body, so no test
            // runs on partly copied data.
            ASSERT_TRUE(in) << path;
            std::ostringstream text;
            text << in.rdbuf();
            writeData(path, text.str());
        }
        startEngine();
        m_state = std::make_unique<cGameState>();
        m_state->load();
    }

    void TearDown() override
    {
        // The state is released before the base fixture is torn down, the reverse of the order in
        // SetUp.
        m_state.reset();
        GameFixture::TearDown();
    }

    bool loggedError() const
    {
        // Searching backwards from position 0 matches only at the start of a line, so "(EE)"
        // inside a message does not count. "failt" is matched anywhere in the line, spelled as it
        // is here.
        for (const std::string& line : m_log)
            if (line.rfind("(EE)", 0) == 0 || line.rfind("(WW)", 0) == 0 || line.find("failt") != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<cGameState> m_state;
};

TEST_F(ShippedDataTest, CampaignWorldsAreNumberedFromZero)
{
    const cGameConfig* config = m_state->getConfig();
    ASSERT_NE(config, nullptr);
    int campaign = 0;
    // The count stops at the first gap or coming-soon world: numbers 0, 1, 2, 3, 5 give 4. The
    // bounds check comes first so that the index is valid for the other calls.
    while (campaign < config->getWorldCount() && config->getWorldNumber(campaign) == campaign &&
           !config->isComingSoon(campaign))
        ++campaign;
    EXPECT_GE(campaign, 4) << "at least four playable campaign worlds, numbered 0, 1, 2, ...";
    EXPECT_FALSE(loggedError());
}

TEST_F(ShippedDataTest, EveryStoreKeyHasAStarAmount)
{
    cPriceTable prices;
    std::list<std::string> keys;
    ASSERT_GE(m_state->getPurchaseKeys(keys), 3);
    // Starting from 0 also requires the first package to give at least one star. An equal amount
    // fails too, because the comparison is strict.
    int previous = 0;
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        // Larger packages give more stars, in store order.
        EXPECT_GT(prices.getPrice(key), previous);
        previous = prices.getPrice(key);
    }
    EXPECT_FALSE(loggedError());
}

TEST_F(ShippedDataTest, SuppliesUnlockOneAfterAnother)
{
    cSuppliesControl supplies;
    // As each supply must come strictly later than the one before, no two can share a mission, and
    // the first cannot have mission 0.
    uint32_t previous = 0;
    for (int kind = 0; kind < SUPPLY_KIND_COUNT; ++kind) {
        SCOPED_TRACE(kind);
        const sSupplyParams& params = supplies.getParams(kind);
        EXPECT_GT(params.available_after_mission, previous);
        EXPECT_GT(params.price_unlock_now, 0u);
        EXPECT_GT(params.starting_value, 0u);
        previous = params.available_after_mission;
    }
    EXPECT_FALSE(loggedError());
}

} // namespace
