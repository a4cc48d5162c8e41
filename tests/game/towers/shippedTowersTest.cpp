// The shipped tower trees: readable, complete, and each tower kind with a
// job no other kind does better.
#include <gtest/gtest.h>

#include "cFileManager.h"
#include "cResourceManager.h"
#include "game/towers/cTowersHierarchy.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// These values index the ten hit coefficients of a tower. The tests below rely on their order: 0
// to 5 are ground units and 6 to 8 aircraft, so kFighter ends the ground loop and starts the air
// loop.
enum { kSoldier = 0, kHeavyTank = 4, kFighter = 6, kBomber = 8 };
enum { kMachineGun = 0, kCannon = 1, kFrost = 2, kAntiAir = 3 };

// Loads the real tower trees from the source directory, while the user's data directory points to
// a temporary folder that exists for one test.
class ShippedTowersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/qm-towers-XXXXXX";
        m_user = mkdtemp(pattern);
        // The variable is set before either manager is built, so that a lookup of the user's data
        // directory made during construction already gets the temporary folder.
        setenv("XDG_DATA_HOME", m_user.c_str(), 1);
        m_files = std::make_unique<Engine::cFileManager>(std::wstring(QM_SOURCE_DIR L"/"), "pack");
        m_resources = std::make_unique<Engine::cResourceManager>();
    }
    void TearDown() override
    {
        // Teardown runs in reverse order of creation, and the folder goes last, once neither
        // manager can still be using it.
        m_resources.reset();
        m_files.reset();
        fs::remove_all(m_user);
    }

    // Visits a node before its children, first branch before second. A null node ends the
    // recursion, so callers can pass a missing child.
    static void forEachNode(const cNode* node, const std::function<void(const cNode*)>& visit)
    {
        if (!node)
            return;
        visit(node);
        forEachNode(node->getChild(0), visit);
        forEachNode(node->getChild(1), visit);
    }

    fs::path m_user;
    std::unique_ptr<Engine::cFileManager> m_files;
    std::unique_ptr<Engine::cResourceManager> m_resources;
};

TEST_F(ShippedTowersTest, BothTreesAreCompleteAndConsistent)
{
    for (bool survival : {false, true}) {
        SCOPED_TRACE(cTowersHierarchy::getFileName(survival));
        cTowersHierarchy tree(survival);
        ASSERT_EQ(tree.getRootCount(), 4);
        // Icons must be unique across all four kinds of one tree, so this set lives outside the
        // kind loop. Names only have to be unique within a kind and get a new set for each root.
        std::set<std::string> icons;
        for (int kind = 0; kind < 4; ++kind) {
            const cNode* root = tree.getRoot(kind);
            ASSERT_NE(root->getChild(0), nullptr) << kind;
            ASSERT_NE(root->getChild(1), nullptr) << kind;
            EXPECT_EQ(root->getShopPrice(0), 0) << "a root's first level is never sold";
            EXPECT_GT(tree.getHeroTowerPrice(kind), root->getPrice(0));
            std::set<std::string> names;
            forEachNode(root, [&](const cNode* node) {
                const std::string& name = node->getTowerName();
                EXPECT_FALSE(name.empty());
                EXPECT_TRUE(names.insert(name).second) << name;
                EXPECT_TRUE(icons.insert(node->getIconName()).second) << node->getIconName();
                bool targetsSomething = false;
                for (int enemy = 0; enemy < 10; ++enemy)
                    targetsSomething |= node->getHitCoefficient(enemy) > 0;
                EXPECT_TRUE(targetsSomething) << name;
                for (int level = 0; level < 3; ++level) {
                    EXPECT_GT(node->getPrice(level), 0) << name << " " << level;
                    EXPECT_GT(node->getAttackSpeed(level), 0) << name << " " << level;
                    EXPECT_GT(node->getAttackRadius(level), 50) << name << " " << level;
                    EXPECT_GT(node->getHealth(level), 0) << name << " " << level;
                    EXPECT_GT(node->getSellPrice(level), 0) << name << " " << level;
                    EXPECT_LT(node->getSellPrice(level), node->getTotalPrice(level)) << name << " " << level;
                    // The base is the threshold at which the level begins, so this keeps
                    // thresholds strictly rising, also across the step from a parent's last level
                    // into a branch.
                    EXPECT_GT(node->getExperience(level), node->getExperienceBase(level)) << name << " " << level;
                    if (level > 0) {
                        EXPECT_GE(node->getHealth(level), node->getHealth(level - 1)) << name;
                        EXPECT_GE(node->getAttackRadius(level), node->getAttackRadius(level - 1)) << name;
                    }
                    // Skips just the first level of a root, whose shop price was required to be 0
                    // above.
                    if (node->getParent() || level > 0) {
                        EXPECT_GT(node->getShopPrice(level), 0) << name << " " << level;
                    }
                }
            });
        }
    }
}

TEST_F(ShippedTowersTest, SurvivalTreeHasTheCampaignsTowerTypes)
{
    cTowersHierarchy campaign(false);
    cTowersHierarchy survival(true);
    for (int kind = 0; kind < 4; ++kind) {
        // A std::function, because the lambda calls itself. A failed ASSERT returns from the
        // current call only, which keeps a node present in just one tree from being dereferenced.
        std::function<void(const cNode*, const cNode*)> same = [&](const cNode* a, const cNode* b) {
            ASSERT_EQ(a == nullptr, b == nullptr);
            if (!a)
                return;
            EXPECT_EQ(a->getTowerName(), b->getTowerName());
            EXPECT_EQ(a->getIconName(), b->getIconName());
            same(a->getChild(0), b->getChild(0));
            same(a->getChild(1), b->getChild(1));
        };
        same(campaign.getRoot(kind), survival.getRoot(kind));
    }
}

TEST_F(ShippedTowersTest, EveryKindHasAJob)
{
    cTowersHierarchy tree(false);
    // Returns the kind with the highest root coefficient, or -1 if none is above 0. The comparison
    // is strict, so a tie goes to the lower kind: anti-air, the last one, must beat the other
    // three outright.
    auto best = [&](int enemy) {
        int bestKind = -1;
        float bestValue = 0;
        for (int kind = 0; kind < 4; ++kind) {
            const float value = tree.getRoot(kind)->getHitCoefficient(enemy);
            if (value > bestValue)
                bestKind = kind, bestValue = value;
        }
        return bestKind;
    };
    for (int enemy = 0; enemy < 10; ++enemy)
        EXPECT_NE(best(enemy), -1) << "nothing fights enemy kind " << enemy;
    EXPECT_EQ(best(kSoldier), kMachineGun);
    EXPECT_EQ(best(kHeavyTank), kCannon);
    for (int air = kFighter; air <= kBomber; ++air) {
        EXPECT_EQ(best(air), kAntiAir) << air;
        EXPECT_LE(tree.getRoot(kCannon)->getHitCoefficient(air), 0) << "shells cannot reach aircraft";
    }
    for (int ground = kSoldier; ground < kFighter; ++ground)
        EXPECT_LE(tree.getRoot(kAntiAir)->getHitCoefficient(ground), 0) << "anti-air cannot aim low";

    // Only the frost tower slows; its acid branch also softens its targets.
    for (int kind = 0; kind < 4; ++kind) {
        float factor, time, probability;
        tree.getRoot(kind)->getSlow(kSoldier, 0, factor, time, probability);
        // Compares two truth values, so it fails both when frost does not slow and when another
        // kind does.
        EXPECT_EQ(factor < 1 && time > 0 && probability > 0, kind == kFrost) << kind;
    }
    float factor, time, probability;
    // A unit's damage taken is divided by the factor: softening is below 1.
    for (int level = 0; level < 3; ++level) {
        tree.getRoot(kFrost)->getChild(1)->getDamageFactor(kHeavyTank, level, factor, time, probability);
        // The factor is a divisor, so zero is ruled out. A factor of 0.8, for example, would turn
        // 100 points of damage into 125.
        EXPECT_GT(factor, 0) << level;
        EXPECT_LT(factor, 1) << level;
        EXPECT_GT(time, 0) << level;
    }
}

} // namespace
