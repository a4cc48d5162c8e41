// A units file read from arbitrary XML text, then every kind spawned on a
// road and driven for a few steps with hits, fire, slows and targeting, the
// way a mission uses what it read.
#include "cXML.h"
#include "game/units/cEnemyBase.h"
#include "game/units/cEnemyManager.h"
#include "game/units/iEnemyHost.h"
#include "game/world/cPath.h"
#include "log.h"

#include <cstdint>
#include <string>

namespace {

// Findable roads are limited to id 0, a three-point one built once in the constructor; other ids
// give null, so units that name an unknown road are tried too.
class cRoadHost : public iEnemyHost {
public:
    cRoadHost()
    {
        m_road.addPoint({0, 0});
        m_road.addPoint({40, 10});
        m_road.addPoint({80, 0});
        m_road.build();
    }
    cPath* findPath(int id) override { return id == 0 ? &m_road : nullptr; }
    int getHolidayNumber() override { return 1; }

private:
    cPath m_road;
};

bool setUp()
{
    // The reader and document source both report failure, so a name inside the input cannot pull
    // in another document.
    Engine::setLogSink([](std::string_view, std::string_view) {});
    Engine::cXML::setFileReader([](const std::string&, std::string&) { return false; });
    Engine::cXML::setDocumentSource([](const std::string&) -> Engine::iXML* { return nullptr; });
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;

    Engine::cXML document;
    std::string error;
    // The result and error text are ignored on purpose: the manager is built on whatever the
    // document holds after a failed parse as well.
    document.parseBuffer(reinterpret_cast<const char*>(data), size, error);
    cRoadHost host;
    cEnemyManager enemies(&host, &document);
    // Runs one step past both ends of the valid kinds, so spawn must cope with -1 and
    // UNIT_KIND_COUNT. For -1 the third argument is -1 % 2 = -1, not 1.
    for (int kind = -1; kind <= UNIT_KIND_COUNT; ++kind) {
        cEnemyBase* unit = enemies.spawn(kind, 0xffffffffu, kind % 2, float(kind * 7));
        if (unit)
            unit->applyWaveFactors({1.5f, 0.5f, 2.0f, 3.0f, 1.0f, 2.0f});
    }
    for (int step = 0; step < 40; ++step) {
        enemies.update(1.0f / 60.0f);
        for (cEnemyBase* unit : enemies.getEnemies()) {
            unit->applySlow(0.5f, 0.2f);
            unit->applyDamageFactor(0.5f, 0.1f);
            unit->hit(float(step % 7), step % 3);
            (void)unit->getHealthPercent();
            (void)unit->getPosition(float(step));
        }
        (void)enemies.findTarget({40, 5}, 30.0f, nullptr, nullptr);
    }
    enemies.clear();
    return 0;
}
