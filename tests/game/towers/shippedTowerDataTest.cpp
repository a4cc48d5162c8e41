// The shipped tower definitions and projectiles: every type of both upgrade
// trees has its definition with a gun whose projectile exists and can arrive,
// and every effect they name is in the particle catalogues.
#include "game/towers/cBulletsManager.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersHierarchy.h"

#include "cFileManager.h"
#include "cResourceManager.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The real data files are loaded through the engine's file and resource managers and cross-checked
// against each other: tower trees against definitions, guns against projectiles, and effect and
// sound names against their catalogues. The log is part of the check: warnings and errors are
// gathered from SetUp() onwards, and each test turns them into failures at its end. Names are
// added to the failure messages so that one run lists the broken entries.
class ShippedTowerDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qm-towerdata-XXXXXX";
        m_user = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", m_user.c_str(), 1);
        // The sink writes into this fixture, so TearDown() has to put the old one back before the
        // fixture goes, and does so after the managers are destroyed.
        m_previousSink = Engine::setLogSink([this](std::string_view, std::string_view line) {
            // Pictures are the data check's (this test has no renderer).
            if ((line.rfind("(EE)", 0) == 0 || line.rfind("(WW)", 0) == 0) && line.find("Texture") == std::string::npos)
                m_problems.emplace_back(line);
        });
        m_files = std::make_unique<Engine::cFileManager>(std::wstring(QM_SOURCE_DIR L"/"), "pack");
        m_resources = std::make_unique<Engine::cResourceManager>();
    }
    void TearDown() override
    {
        m_resources.reset();
        m_files.reset();
        Engine::setLogSink(m_previousSink);
        fs::remove_all(m_user);
    }

    // Collects the effect names of one catalogue. A catalogue that cannot be read gives an empty
    // set, so it shows up as every effect missing from it rather than as a crash.
    std::set<std::string> effects(const char* catalogue)
    {
        std::set<std::string> names;
        Engine::iXML* root = m_resources->getXML(catalogue);
        Engine::iXML* particles = nullptr;
        if (root && root->getChild("particles", particles) && particles) {
            for (int i = 0; i < particles->getChildCount(); ++i) {
                Engine::iXML* effect = nullptr;
                if (particles->getChildAt(i, effect) && effect)
                    names.insert(Engine::toUtf8(effect->getAttribute("name")));
            }
        }
        return names;
    }

    fs::path m_user;
    Engine::LogSink m_previousSink;
    std::vector<std::string> m_problems;
    std::unique_ptr<Engine::cFileManager> m_files;
    std::unique_ptr<Engine::cResourceManager> m_resources;
};

TEST_F(ShippedTowerDataTest, EveryTowerTypeHasItsDefinitionGunsAndProjectiles)
{
    cBulletsManager bullets(nullptr);
    // Shows that the one-argument constructor has loaded the shipped projectiles; without them
    // each gun below would fail.
    EXPECT_GE(bullets.findPrototype("mg_bullet") ? 1 : 0, 1);
    Engine::iXML* towers = m_resources->getXML("game/towers.xml");
    ASSERT_NE(towers, nullptr);
    const std::set<std::string> catalogues[] = {effects("particles/particles.xml"),
                                                 effects("particlesSimplified/particles.xml")};

    // The flag selects which of the two upgrade trees is built; both use the same tower
    // definitions.
    for (bool survival : {false, true}) {
        cTowersHierarchy tree(survival);
        ASSERT_EQ(tree.getRootCount(), 4);
        for (int kind = 0; kind < 4; ++kind) {
            // A std::function is used because the lambda calls itself by name. It captures by
            // reference, so it must not outlive this pass of the loop.
            std::function<void(cNode*)> check = [&](cNode* node) {
                if (!node)
                    return;
                const std::string& name = node->getTowerName();
                // A tower is made for each node without a host, which is enough to read its
                // definition and guns.
                cTowerBase tower(towers, kind, node);
                EXPECT_TRUE(tower.hasDefinition()) << name;
                EXPECT_GE(tower.getGuns().size(), 1u) << name;
                EXPECT_GT(tower.getRadius(), 10.0f) << name;
                for (const auto& gun : tower.getGuns()) {
                    EXPECT_TRUE(bullets.hasPrototype(gun->getBulletName())) << name << " " << gun->getBulletName();
                    // A gun that cannot turn would never come to bear on a target.
                    EXPECT_GT(gun->getRotationSpeed(), 0.0f) << name;
                }
                // Each type has up to two upgrades; a missing one is null and ends the descent.
                check(node->getChild(0));
                check(node->getChild(1));
            };
            check(tree.getRoot(kind));
        }
    }

    // Effects named by guns and by the burn stages.
    std::function<void(Engine::iXML*)> walk = [&](Engine::iXML* node) {
        for (const char* key : {"fire_name", "fire_name2", "effect"}) {
            const std::string effect = Engine::toUtf8(node->getAttribute(key));
            if (effect.empty())
                continue;
            // A name must be in both the full and the simplified catalogue, since either may be
            // the one in use.
            for (const auto& catalogue : catalogues)
                EXPECT_TRUE(catalogue.count(effect)) << effect;
        }
        for (int i = 0; i < node->getChildCount(); ++i) {
            Engine::iXML* child = nullptr;
            if (node->getChildAt(i, child) && child)
                walk(child);
        }
    };
    walk(towers);
    // These effects are checked by name, because the walk sees just what the tower document
    // mentions.
    for (const char* effect : {"hit_tower", "explode_tower", "autorepair_tower"})
        for (const auto& catalogue : catalogues)
            EXPECT_TRUE(catalogue.count(effect)) << effect;
    for (const std::string& line : m_problems)
        ADD_FAILURE() << line;
}

TEST_F(ShippedTowerDataTest, EveryProjectileIsTakenAndCanArrive)
{
    Engine::iXML* root = m_resources->getXML("game/bullets.xml");
    ASSERT_NE(root, nullptr);
    cBulletsManager bullets(nullptr, nullptr);
    // The counts match only if no projectile was refused and no two share a name, because a
    // duplicate is not counted.
    EXPECT_EQ(bullets.readPrototypes(*root), root->getChildCount());

    // Their sounds are game sounds.
    std::set<std::string> sounds;
    Engine::iXML* manager = m_resources->getXML("game/soundmanager.xml");
    Engine::iXML* list = nullptr;
    // Stops here if the sound list is missing, as the loop below reads through the pointer.
    ASSERT_TRUE(manager && manager->getChild("sounds", list) && list);
    for (int i = 0; i < list->getChildCount(); ++i) {
        Engine::iXML* sound = nullptr;
        if (list->getChildAt(i, sound) && sound)
            sounds.insert(Engine::toUtf8(sound->getAttribute("name")));
    }
    for (int i = 0; i < root->getChildCount(); ++i) {
        Engine::iXML* node = nullptr;
        std::string name;
        // The third argument receives the element's tag, which is the projectile's name.
        ASSERT_TRUE(root->getChildAt(i, node, &name));
        const sBulletPrototype* prototype = bullets.findPrototype(name);
        ASSERT_NE(prototype, nullptr) << name;
        // A silent projectile is allowed, but a sound that is named must exist.
        EXPECT_TRUE(prototype->sound.empty() || sounds.count(prototype->sound)) << name << " " << prototype->sound;
        EXPECT_TRUE(prototype->sprite) << name;
    }
    // Sounds that no projectile has to mention, so they are looked up by name.
    for (const char* sound : {"ready_to_upgrade", "explode_tower", "autorepair_tower", "ras_autorepear"})
        EXPECT_TRUE(sounds.count(sound)) << sound;
    for (const std::string& line : m_problems)
        ADD_FAILURE() << line;
}

} // namespace
