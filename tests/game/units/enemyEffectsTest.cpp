// Units with real particle effects on the recording device: explosions that
// hold a destroyed unit, smokes that follow a unit, holiday variants.
#include "game/enemyFixture.h"

#include "game/units/cSmoke.h"
#include "platform/recordingDevice.h"
#include "system/particles/cDirectRenderHost.h"
#include "system/particles/cEmitter.h"
#include "system/particles/cExplodingManager.h"

namespace enemytest {
namespace {

// A one-second burst and a stream that never ends.
const char kBurst[] = "quill-particles 1\nemitter burst\n layer a\n  burst 0 10\n  life 0.5\n end\nend\n";
const char kStream[] = "quill-particles 1\nemitter stream\n layer a\n  rate 20\n  life 0.5\n end\nend\n";

// Fixture that gives the units a working effects manager: it writes small particle files into the
// fake file system, builds a cExplodingManager on the recording device and puts it in the global
// g_explodingManager for the length of one test.
class EnemyEffectsTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        put("fx/burst.pfx", kBurst);
        put("fx/stream.pfx", kStream);
        put("particles/particles.xml",
            "<root><particles max_particles=\"2000\">"
            "<e name=\"exploding_soldier\" filename=\"fx/burst.pfx\"/>"
            "<e name=\"feast3_exploding_soldier\" filename=\"fx/burst.pfx\"/>"
            "<e name=\"exploding_technics_1\" filename=\"fx/stream.pfx\" loop=\"-1\"/>"
            "<e name=\"exploding_technics_2\" filename=\"fx/stream.pfx\" loop=\"-1\"/>"
            "<e name=\"smoke\" filename=\"fx/stream.pfx\" loop=\"-1\"/>"
            "</particles></root>");
        // The same rate as the 1/60 second steps that play() takes.
        m_renderHost.setFramesPerSecond(60);
        sParticleSetup setup;
        setup.device = &m_device;
        setup.host = &m_renderHost;
        m_effects = std::make_unique<cExplodingManager>(setup);
        // The global's old value is kept, so TearDown can put it back and the next test doesn't
        // find a pointer to a destroyed manager.
        m_previousEffects = g_explodingManager;
        g_explodingManager = m_effects.get();
    }
    void TearDown() override
    {
        // Units go first, while the effects manager their explosions and smokes used still exists.
        // Then the global is turned away from m_effects before that object is destroyed.
        m_manager.reset();
        g_explodingManager = m_previousEffects;
        m_effects.reset();
        EnemyTest::TearDown();
    }
    void put(const std::string& path, const std::string& text) { m_files.files[path] = {text.begin(), text.end()}; }
    // The mission's step: the effects advance with the units.
    void play(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            manager().update(1.0f / 60.0f);
            m_effects->update(1.0f / 60.0f);
        }
    }

    // Declared before m_renderHost, which is built from it. Members are destroyed in reverse
    // order, so m_effects also goes before the host and the device it was set up with.
    platform::cRecordingDevice m_device;
    cDirectRenderHost m_renderHost{m_device};
    std::unique_ptr<cExplodingManager> m_effects;
    cExplodingManager* m_previousEffects = nullptr;
};

TEST_F(EnemyEffectsTest, ADestroyedUnitStaysWhileItsExplosionPlays)
{
    cEnemyBase* soldier = manager().spawn(UNIT_SOLDIER, 0xffffffff, 0, 0);
    soldier->hit(100.0f, HIT_PROJECTILE);
    // 30 steps are half a second, inside the one-second burst. The 120 that follow bring it to 2.5
    // seconds, well past its end.
    play(30);
    EXPECT_TRUE(listed(soldier)) << "the burst still plays";
    EXPECT_EQ(manager().findTarget(soldier->getPosition(), 50.0f, nullptr, nullptr), nullptr);
    play(120);
    EXPECT_FALSE(listed(soldier)) << "gone once it ended";
}

// An explosion that never ends holds its unit a few seconds, never for good:
// the wave it belongs to must be able to end.
TEST_F(EnemyEffectsTest, AnEndlessExplosionDoesNotHoldTheUnitForGood)
{
    cEnemyBase* truck = manager().spawn(UNIT_TRUCK, 0xffffffff, 0, 0);
    truck->hit(1000.0f, HIT_PROJECTILE);
    // Four seconds in, the unit is still held; after nine it must be gone, together with the
    // looping emitter that held it. The limit may lie anywhere between the two.
    play(60 * 4);
    EXPECT_TRUE(listed(truck));
    play(60 * 5);
    EXPECT_FALSE(listed(truck));
    EXPECT_EQ(m_effects->getManagedCount(), 0u);
}

TEST_F(EnemyEffectsTest, HolidayEffectsFirstThenThePlainOnes)
{
    // Holiday 3 selects names with the prefix "feast3_". The particles file has such a variant for
    // the soldier but none for the truck.
    m_host.holiday = 3;
    cEnemyBase* soldier = manager().spawn(UNIT_SOLDIER, 0xffffffff, 0, 0);
    soldier->hit(100.0f, HIT_PROJECTILE);
    bool holiday = false;
    for (cEmitter* emitter : g_externalEmitters)
        holiday = holiday || emitter->getName() == "feast3_exploding_soldier";
    EXPECT_TRUE(holiday);

    cEnemyBase* truck = manager().spawn(UNIT_TRUCK, 0xffffffff, 0, 0);
    // Counted after the spawn and just before the hit, so the difference is what the truck's
    // destruction alone adds.
    const size_t before = g_externalEmitters.size();
    truck->hit(1000.0f, HIT_PROJECTILE);
    EXPECT_EQ(g_externalEmitters.size(), before + 1) << "no holiday variant: the plain effect";
}

TEST_F(EnemyEffectsTest, SmokeFollowsItsUnitAndOutlivesTheEffectsManagersClear)
{
    std::string text = kUnits;
    // 13 is the length of "</tank_heavy>". The replacement ends with the same tag, so the smokes
    // become the tank's last child and the XML stays well formed.
    text.replace(text.find("</tank_heavy>"), 13, "<smokes><exhaust position=\"-20 0\" name=\"smoke\"/></smokes></tank_heavy>");
    setUnits(text);
    cEnemyBase* tank = manager().spawn(UNIT_TANK_HEAVY, 0xffffffff, 0, 100);
    ASSERT_EQ(tank->getSmokes().size(), 1u);
    const cSmoke& smoke = *tank->getSmokes()[0];
    ASSERT_TRUE(smoke.hasEmitter());
    play(10);
    EXPECT_NEAR(smoke.getFollowPoint().x, tank->getPosition().x - 20.0f, 0.5f) << "behind the tank, facing right";
    EXPECT_NEAR(smoke.getFollowPoint().y, tank->getPosition().y, 0.5f);
    // Clearing the effects manager deletes its own emitters; the smoke's
    // belongs to the smoke and keeps running.
    m_effects->clear();
    play(10);
    EXPECT_TRUE(smoke.hasEmitter());
}

} // namespace
} // namespace enemytest
