#include "cTutorialTowerLesson.h"

#include "game/hud/cTowerInfo.h"
#include "game/towers/cTowerBase.h"

cTutorialTowerLesson::cTutorialTowerLesson(int type, Engine::iXML* document, int hint, tGlow glow)
    : cTutorial(type, document), m_hint(hint), m_glow(glow)
{
}

cTutorialTowerLesson::~cTutorialTowerLesson()
{
    if (!m_target)
        return;
    m_target->setHighlight(false);
    setGlow(false);
}

void cTutorialTowerLesson::setGlow(bool on) const
{
    if (m_panel)
        (m_panel->*m_glow)(on);
}

void cTutorialTowerLesson::setTarget(cTowerBase* tower, cTowerInfo* panel)
{
    if (m_target && m_target != tower)
        m_target->setHighlight(false);
    if (m_step == STEP_RUNNING)
        setGlow(false);
    m_step = STEP_WAITING;
    m_target = tower;
    m_panel = panel;
    if (tower) {
        tower->setHighlight(true);
        showTowerHint(m_hint, *tower);
    }
}

void cTutorialTowerLesson::forgetTarget()
{
    setGlow(false);
    m_step = STEP_WAITING;
    m_target = nullptr;
    m_panel = nullptr;
}

void cTutorialTowerLesson::update(float)
{
    if (isFinished())
        return;
    if (!isMissionShown()) {
        if (m_step == STEP_RUNNING)
            forgetTarget();
        return;
    }
    if (!m_panel)
        return;
    if (m_step == STEP_WAITING) {
        // A player who opens another tower that needs the same lesson has
        // chosen where to learn it: the lesson follows, so that upgrading
        // or repairing that tower finishes it instead of leaving it to come
        // back in every later mission.
        cTowerBase* shown = m_panel->getTower();
        if (shown && shown != m_target && canTeachOn(*shown)) {
            if (m_target)
                m_target->setHighlight(false);
            m_target = shown;
        }
        if (m_target && shown == m_target) {
            m_target->setHighlight(false);
            setGlow(true);
            m_step = STEP_RUNNING;
        }
        return;
    }
    if (!m_target)
        return;
    if (updateRunning()) {
        setGlow(false);
        m_target = nullptr;
        m_step = STEP_FINISHED;
    }
}
