// Units drawn through the quad renderer on the recording device: ground and
// air layers, aircraft shadows, guns and parts, destroyed carriers.
#include "game/enemyFixture.h"

#include "cGraphics.h"
#include "graphics/graphicsFakes.h"
#include "platform/recordingDevice.h"
#include "system/render/gfxRenderer.h"

#include <cstdio>
#include <functional>

namespace enemytest {
namespace {

// Every picture a plain rectangle (no texture), so that each draws one quad.
const char kDrawnUnits[] = R"(<root><units>
  <soldier internal_id="0" kind="0" speed="30" health="10" path_deviation="0">
    <base rect="0 0 24 24" frames="4" fps="8" hotspot="12 12"/>
  </soldier>
  <truck internal_id="1" kind="1" speed="30" health="40" path_deviation="0"><base rect="0 0 40 40"/></truck>
  <car internal_id="2" kind="1" speed="30" health="20" path_deviation="0"><base rect="0 0 40 40"/></car>
  <tank_light internal_id="3" kind="1" speed="30" health="80" path_deviation="0">
    <base rect="0 0 56 56" hotspot="28 28"/>
    <blaze rect="0 0 32 32" frames="3"/>
    <cannons><gun rect="0 0 56 56" hotspot="28 28" bullet_name="shell"/></cannons>
  </tank_light>
  <tank_heavy internal_id="4" kind="1" speed="30" health="150" path_deviation="0"><base rect="0 0 56 56"/></tank_heavy>
  <carrier internal_id="5" kind="1" speed="30" health="50" path_deviation="0">
    <base rect="0 0 56 56"/>
    <troop_carrier count="2" contain_id="soldier" delta_time="5">
      <base_destroyed><f0 rect="0 0 56 56"/></base_destroyed>
    </troop_carrier>
  </carrier>
  <fighter internal_id="6" kind="2" speed="30" health="30" path_deviation="0">
    <base rect="0 0 64 64" hotspot="32 32"/>
    <aircraft altitude="40" shadow_color="502B2118"/>
    <animations><rotor rect="0 0 64 64" frames="3" fps="24" position="4 0"/></animations>
  </fighter>
  <airship internal_id="7" kind="2" speed="30" health="300" path_deviation="0"><base rect="0 0 64 64"/></airship>
  <bomber internal_id="8" kind="2" speed="30" health="120" path_deviation="0"><base rect="0 0 64 64"/></bomber>
  <prize internal_id="9" kind="1" speed="30" health="5" path_deviation="0"><base rect="0 0 40 40"/></prize>
</units></root>)";

// Lets real units draw through the real renderer onto a device that only records its calls. The
// tests then count quads, which works because each picture in the unit data is a plain rectangle.
class EnemyDrawTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        setUnits(kDrawnUnits);
        // The factory hands the device over to the graphics object and keeps a bare pointer to it,
        // through which the tests read the recorded calls.
        m_graphics = std::make_unique<Engine::cGraphics>(std::make_unique<gfxtest::cFakeDisplay>(800, 600),
            [this](void*, const platform::PresentParams& p, std::string*) {
                auto device = std::make_unique<platform::cRecordingDevice>();
                device->reset(p);
                m_device = device.get();
                return device;
            });
        // The renderer comes after the graphics object, whose device it draws on.
        gfxRenderer::getInstance()->init(5000, 800, 600);
    }
    void TearDown() override
    {
        // Taken down in the reverse order: the units, then the renderer they draw with, then the
        // graphics object that owns the device.
        m_manager.reset();
        gfxRenderer::destroyInstance();
        m_graphics.reset();
        EnemyTest::TearDown();
    }

    // Quads the drawing sent to the device.
    int quads(const std::function<void()>& draw)
    {
        gfxRenderer* renderer = gfxRenderer::getInstance();
        renderer->beginFrame();
        // Cleared after beginFrame(), so that whatever the start of the frame records is left out.
        m_device->clearCalls();
        draw();
        // Quads still held in the batch reach the device only now, so the calls have to be read
        // after this.
        renderer->flush();
        int total = 0;
        for (const std::string& call : m_device->calls) {
            unsigned minIndex = 0, vertices = 0;
            // The starred field skips a word and is not counted, so a result of 2 means that both
            // numbers were read. Calls of other kinds do not match and add nothing.
            if (std::sscanf(call.c_str(), "drawIndexedUP %*s %u %u", &minIndex, &vertices) == 2)
                total += int(vertices / 4);
        }
        renderer->endFrame();
        return total;
    }

    std::unique_ptr<Engine::cGraphics> m_graphics;
    // Not owned: it points into m_graphics and is good only as long as that exists.
    platform::cRecordingDevice* m_device = nullptr;
};

TEST_F(EnemyDrawTest, GroundAndAirLayersWithTheirParts)
{
    cEnemyManager& enemies = manager();
    enemies.spawn(UNIT_SOLDIER, 0xffffffff, 0, 10);
    enemies.spawn(UNIT_TANK_LIGHT, 0xffffffff, 0, 20); // body and turret
    enemies.spawn(UNIT_FIGHTER, 0xffffffff, 0, 30);    // shadow, body and rotor
    step(5);
    // One quad for the soldier and two for the tank. The fighter's shadow is drawn with the air
    // layer, so it does not add to the ground.
    EXPECT_EQ(quads([&] { enemies.drawGround(); }), 1 + 2);
    EXPECT_EQ(quads([&] { enemies.drawAir(); }), 3);
}

TEST_F(EnemyDrawTest, ADestroyedCarrierShowsOnlyItsOpenHullWhileTroopsRemain)
{
    cEnemyBase* carrier = manager().spawn(UNIT_TROOP_CARRIER, 0xffffffff, 0, 100);
    step(1);
    EXPECT_EQ(quads([&] { carrier->draw(); }), 1);
    // 100 damage against 50 health destroys the carrier outright.
    carrier->hit(100.0f, HIT_PROJECTILE);
    step(1); // the first soldier leaves; one remains
    // The open hull takes the place of the whole body, so the count stays at one.
    EXPECT_EQ(quads([&] { carrier->draw(); }), 1) << "the open hull";
    // The soldier that got out and the wreck, which still counts as a unit while a soldier is
    // inside.
    EXPECT_EQ(manager().getEnemyCount(), 2);
}

TEST_F(EnemyDrawTest, ABurningTankDrawsItsFireOnTop)
{
    cEnemyBase* tank = manager().spawn(UNIT_TANK_LIGHT, 0xffffffff, 0, 100);
    // One point of 80 health: the tank survives, and it is the kind of hit that sets it on fire.
    tank->hit(1.0f, HIT_FIRE);
    // Body, gun and fire, one more than the two quads of the same tank when it is not burning.
    EXPECT_EQ(quads([&] { tank->draw(); }), 3);
}

} // namespace
} // namespace enemytest
