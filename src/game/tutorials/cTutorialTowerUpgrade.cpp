#include "cTutorialTowerUpgrade.h"

#include "game/hud/cTowerInfo.h"
#include "game/towers/cTowerBase.h"

cTutorialTowerUpgrade::cTutorialTowerUpgrade(Engine::iXML* document)
    : cTutorialTowerLesson(TOWER_UPGRADE, document, kUpgradeHint, &cTowerInfo::setUpgradeGlow)
{
}

bool cTutorialTowerUpgrade::updateRunning()
{
    // The panel closes after an upgrade: the tower it showed last is the
    // one that counts.
    if (cTowerBase* shown = m_panel->getTower())
        m_target = shown;
    return m_target->getLevel() > 0;
}

bool cTutorialTowerUpgrade::canTeachOn(const cTowerBase& tower) const
{
    return tower.canUpgrade();
}
