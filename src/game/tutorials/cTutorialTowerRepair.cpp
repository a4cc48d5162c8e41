#include "cTutorialTowerRepair.h"

#include "game/hud/cTowerInfo.h"
#include "game/towers/cTowerBase.h"

cTutorialTowerRepair::cTutorialTowerRepair(Engine::iXML* document)
    : cTutorialTowerLesson(TOWER_REPAIR, document, kRepairHint, &cTowerInfo::setRepairGlow)
{
}

bool cTutorialTowerRepair::updateRunning()
{
    setGlow(m_panel->getTower() == m_target);
    // A repair closes the panel: the tower being whole is what counts.
    return m_target->getHealthPercent() >= 100;
}

bool cTutorialTowerRepair::canTeachOn(const cTowerBase& tower) const
{
    return tower.getHealthPercent() < 100;
}
