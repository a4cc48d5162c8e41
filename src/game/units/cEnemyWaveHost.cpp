/*
 * Answers the waves' questions about unit kinds and turns their groups into units on the field.
 * Kind lookups use the enemy manager's static table and so need no manager instance, while
 * spawning does.
 */
#include "cEnemyWaveHost.h"

#include "cEnemyBase.h"
#include "cEnemyManager.h"
#include "system/sound/cGameSoundManager.h"

int cEnemyWaveHost::getUnitKind(const std::string& unitId) const
{
    return cEnemyManager::findUnitKind(unitId);
}

std::string cEnemyWaveHost::getUnitId(int kind) const
{
    // An attached manager answers from its own prototypes; otherwise the shared table is walked in
    // unit-id order and the first match wins.
    if (m_enemies)
        return m_enemies->getKindName(kind);
    for (const auto& [id, registered] : cEnemyManager::getUnitKinds())
        if (registered == kind)
            return id;
    return std::string();
}

int cEnemyWaveHost::getMovementClass(int kind) const
{
    return cEnemyManager::getKindMovementClass(kind);
}

void cEnemyWaveHost::spawnUnit(const sWaveUnits& group)
{
    if (!m_enemies)
        return;
    cEnemyBase* unit = m_enemies->spawn(group.kind, group.color, int(group.pathId), 0.0f);
    if (!unit)
        return;
    unit->setOrder(int(group.order));
    unit->applyWaveFactors(group.factors);
}

bool cEnemyWaveHost::hasUnits() const
{
    return m_enemies && m_enemies->getEnemyCount() > 0;
}

void cEnemyWaveHost::playSound(const char* name)
{
    if (g_gameSoundManager && name)
        g_gameSoundManager->play(name);
}
