/*
 * Forwards the towers' questions and orders to the enemy manager, the enemies, the global sound
 * manager and the callbacks. Each forwarding call here first tests the pointer or function it is
 * about to use, so a missing one gives a neutral answer (null, zero, false or nothing done). The
 * host keeps no results of its own, so a manager or callback that is replaced takes effect from
 * the next call.
 */
#include "cTowerHost.h"

#include "game/units/cEnemyBase.h"
#include "game/units/cEnemyManager.h"
#include "system/sound/cGameSoundManager.h"

cTowerHost::cTowerHost(cEnemyManager* enemies, cBulletsManager* bullets) : m_enemies(enemies), m_bullets(bullets) {}

cEnemyBase* cTowerHost::findTarget(const Vector2& point, float range, const cNode* node,
                                   const std::vector<cEnemyBase*>& excluded)
{
    if (!m_enemies)
        return nullptr;
    // The manager's search takes its own list type, so the exclusions are copied into a local that
    // outlives the call.
    const cEnemyManager::tUnitList taken(excluded.begin(), excluded.end());
    return m_enemies->findTarget(point, range, node, &taken);
}

void cTowerHost::getEnemies(std::vector<cEnemyBase*>& out)
{
    if (!m_enemies)
        return;
    // Appends without clearing, so whatever the vector already held stays in front.
    for (cEnemyBase* enemy : m_enemies->getEnemies())
        out.push_back(enemy);
}

Vector2 cTowerHost::getEnemyPosition(const cEnemyBase* enemy, float lookAhead)
{
    return enemy ? enemy->getPosition(lookAhead) : Vector2();
}

int cTowerHost::getEnemyKind(const cEnemyBase* enemy)
{
    return enemy ? enemy->getKind() : 0;
}

float cTowerHost::getEnemyRadius(const cEnemyBase* enemy)
{
    return enemy ? enemy->getRadius() : 0.0f;
}

void cTowerHost::applySlow(cEnemyBase* enemy, float factor, float time)
{
    if (enemy)
        enemy->applySlow(factor, time);
}

void cTowerHost::applyDamageFactor(cEnemyBase* enemy, float factor, float time)
{
    if (enemy)
        enemy->applyDamageFactor(factor, time);
}

void cTowerHost::hitEnemy(cEnemyBase* enemy, float damage, bool flame)
{
    // The flag only picks the kind of hit; the damage passes unchanged.
    if (enemy)
        enemy->hit(damage, flame ? HIT_FIRE : HIT_PROJECTILE);
}

void cTowerHost::getBuiltTowers(std::vector<cTowerBase*>& out)
{
    if (builtTowers)
        builtTowers(out);
}

int cTowerHost::getHolidayNumber()
{
    return holidayNumber ? holidayNumber() : 0;
}

void cTowerHost::addRepairMoney(int amount)
{
    if (repairMoney)
        repairMoney(amount);
}

void cTowerHost::onTowerDeleted(const cTowerBase* tower)
{
    if (towerDeleted)
        towerDeleted(tower);
}

bool cTowerHost::hasSound(const std::string& name)
{
    return g_gameSoundManager && g_gameSoundManager->exists(name);
}

void cTowerHost::playSound(const std::string& name)
{
    if (g_gameSoundManager)
        g_gameSoundManager->play(name);
}
