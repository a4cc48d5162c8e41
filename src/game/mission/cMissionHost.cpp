/*
 * Passes what waves and enemies ask for to the managers and callbacks plugged into the host's
 * public members, and to the global sound manager and the application's pointer state. Members are
 * tested at the moment of use, and a missing one gives a neutral answer (empty string, null, false
 * or zero), so they may be set or cleared between calls in any order. The host never deletes what
 * its pointers refer to. A press takes two steps: getNewPress looks at it, consumePress claims it.
 */
#include "cMissionHost.h"

#include "cEntryPointMarkers.h"
#include "game/towers/cBulletsManager.h"
#include "game/units/cDissolvingManager.h"
#include "game/world/cPanZoom.h"
#include "game/world/cWorld.h"
#include "system/sound/cGameSoundManager.h"

#include "system/app/cApp.h"
#include "system/effects/cFloatingText.h"

void cMissionHost::showEntryMarker(uint32_t pathId, bool show)
{
    if (markers)
        markers->setVisible(int(pathId), show);
}

void cMissionHost::resetEntryMarkers()
{
    if (markers)
        markers->reset();
}

std::string cMissionHost::getUnitsPath()
{
    return world ? world->getUnitsPath(world->getWorldIndex()) : std::string();
}

cPath* cMissionHost::findPath(int id)
{
    return world ? world->findPath(id) : nullptr;
}

int cMissionHost::getHolidayNumber()
{
    return world ? int(cWorld::getHolidayNumber(world->getWorldIndex())) : 0;
}

void cMissionHost::updateBaseState()
{
    if (world)
        world->updateBaseState();
}

cTowerBase* cMissionHost::findTowerNear(const Vector2& point, float range)
{
    return towerNear ? towerNear(point, range) : nullptr;
}

bool cMissionHost::describeTower(const cTowerBase* tower, sTowerTarget& out)
{
    return towerDescription ? towerDescription(tower, out) : false;
}

bool cMissionHost::hasBullet(const std::string& name)
{
    return bullets && bullets->hasPrototype(name);
}

float cMissionHost::createBullet(const std::string& name, const Vector2& start, const Vector2& target, float multiplier)
{
    return bullets ? bullets->createBullet(name, start, target, multiplier) : 0.0f;
}

void cMissionHost::addDissolving(const Vector2& position, float angle, const std::string& name)
{
    if (dissolvings)
        dissolvings->add(position, angle, name);
}

void cMissionHost::showMoney(int amount, const Vector2& point)
{
    if (floating)
        floating->add(amount, point);
}

void cMissionHost::notify(int kind)
{
    if (notification)
        notification(kind);
}

void cMissionHost::onPrizeBoxTaken(const Vector2& point)
{
    if (prizeBoxTaken)
        prizeBoxTaken(point);
}

bool cMissionHost::hasSound(const std::string& name)
{
    return g_gameSoundManager && g_gameSoundManager->exists(name);
}

Engine::cSound* cMissionHost::playSound(const std::string& name, bool loop)
{
    // The null returned without a sound manager may be handed to stopSound, which ignores it.
    return g_gameSoundManager ? g_gameSoundManager->play(name, loop) : nullptr;
}

void cMissionHost::stopSound(Engine::cSound* sound)
{
    if (g_gameSoundManager && sound)
        g_gameSoundManager->kill(sound);
}

// Reports a press only when the pointer has changed and is down, so a held finger does not count
// again. On false, worldPoint keeps its old value.
bool cMissionHost::getNewPress(Vector2& worldPoint)
{
    Vector2 point;
    if (!cApp::isPointerChanged(0) || !cApp::isPointerDown(0, &point))
        return false;
    // Without a camera the screen point is passed on unconverted.
    worldPoint = camera ? camera->screenToWorld(point) : point;
    return true;
}

void cMissionHost::consumePress()
{
    cApp::consumePointer(0);
}

void cMissionHost::onEnemyRemoved(const cEnemyBase* unit)
{
    // The projectiles hear of the removal first, before the mission's handler can act on the unit.
    if (bullets)
        bullets->onEnemyRemoved(unit);
    if (enemyRemoved)
        enemyRemoved(unit);
}

void cMissionHost::drawHealthBar(const cEnemyBase& unit)
{
    if (healthBar)
        healthBar(unit);
}
