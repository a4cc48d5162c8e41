/*
 * Points the player at a damaged tower and then at its repair button. setTarget lights the tower
 * and waits; update moves the glow to the panel's button once the panel shows that tower, and
 * finishes when its health is full. The step says which of the two glows is on.
 */
#include "cTutorialTowerRepair.h"

#include "cTowerBase.h"
#include "cTowerInfo.h"

cTutorialTowerRepair::cTutorialTowerRepair(Engine::iXML* document) : cTutorial(TOWER_REPAIR, document) {}

cTutorialTowerRepair::~cTutorialTowerRepair()
{
    if (!m_target)
        return;
    m_target->setHighlight(false);
    if (m_panel)
        m_panel->setRepairGlow(false);
}

void cTutorialTowerRepair::setTarget(cTowerBase* tower, cTowerInfo* panel)
{
    if (m_target && m_target != tower)
        m_target->setHighlight(false);
    if (m_panel && m_step == STEP_RUNNING)
        m_panel->setRepairGlow(false);
    m_step = STEP_WAITING;
    m_target = tower;
    m_panel = panel;
    if (tower) {
        tower->setHighlight(true);
        showTowerHint(kRepairHint, *tower);
    }
}

void cTutorialTowerRepair::forgetTarget()
{
    // The tower itself is not touched, since it may be half deleted by now.
    if (m_panel)
        m_panel->setRepairGlow(false);
    m_step = STEP_WAITING;
    m_target = nullptr;
    m_panel = nullptr;
}

void cTutorialTowerRepair::update(float)
{
    if (isFinished())
        return;
    if (!isMissionShown()) {
        // A target still waiting survives a hidden mission; only a running one is dropped.
        if (m_step == STEP_RUNNING)
            forgetTarget();
        return;
    }
    if (!m_target || !m_panel)
        return;
    const bool shown = m_panel->getTower() == m_target;
    if (m_step == STEP_WAITING) {
        if (shown) {
            m_target->setHighlight(false);
            m_panel->setRepairGlow(true);
            m_step = STEP_RUNNING;
        }
        return;
    }
    // The glow goes out while the panel shows another tower.
    m_panel->setRepairGlow(shown);
    // A repair closes the panel: the tower being whole is what counts.
    if (m_target->getHealthPercent() >= 100) {
        m_panel->setRepairGlow(false);
        m_target = nullptr;
        m_step = STEP_FINISHED;
    }
}
