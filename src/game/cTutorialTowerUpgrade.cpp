/*
 * Leads the player from a glowing tower to the upgrade button in its panel. setTarget lights the
 * tower and resets the step to waiting; update passes the glow to the button when the panel opens
 * on that tower, then waits for a level above 0. The step tells which glow has to be switched off
 * on a change.
 */
#include "cTutorialTowerUpgrade.h"

#include "cTowerBase.h"
#include "cTowerInfo.h"

cTutorialTowerUpgrade::cTutorialTowerUpgrade(Engine::iXML* document) : cTutorial(TOWER_UPGRADE, document) {}

cTutorialTowerUpgrade::~cTutorialTowerUpgrade()
{
    if (!m_target)
        return;
    m_target->setHighlight(false);
    if (m_panel)
        m_panel->setUpgradeGlow(false);
}

void cTutorialTowerUpgrade::setTarget(cTowerBase* tower, cTowerInfo* panel)
{
    if (m_target && m_target != tower)
        m_target->setHighlight(false);
    if (m_panel && m_step == STEP_RUNNING)
        m_panel->setUpgradeGlow(false);
    // Set only after the old glow is cleared, because the check above reads the old step.
    m_step = STEP_WAITING;
    m_target = tower;
    m_panel = panel;
    if (tower) {
        tower->setHighlight(true);
        showTowerHint(kUpgradeHint, *tower);
    }
}

void cTutorialTowerUpgrade::forgetTarget()
{
    if (m_panel)
        m_panel->setUpgradeGlow(false);
    m_step = STEP_WAITING;
    m_target = nullptr;
    m_panel = nullptr;
}

void cTutorialTowerUpgrade::update(float)
{
    if (isFinished())
        return;
    // A waiting target is kept for the mission's return, a running one is let go.
    if (!isMissionShown()) {
        if (m_step == STEP_RUNNING)
            forgetTarget();
        return;
    }
    if (!m_target || !m_panel)
        return;
    if (m_step == STEP_WAITING) {
        if (m_panel->getTower() == m_target) {
            m_target->setHighlight(false);
            m_panel->setUpgradeGlow(true);
            m_step = STEP_RUNNING;
        }
        return;
    }
    // The panel closes after an upgrade: the tower it showed last is the
    // one that counts.
    if (cTowerBase* shown = m_panel->getTower())
        m_target = shown;
    if (m_target->getLevel() > 0) {
        m_panel->setUpgradeGlow(false);
        m_target = nullptr;
        m_step = STEP_FINISHED;
    }
}
