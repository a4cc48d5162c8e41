#pragma once

#include "cTutorial.h"

class cTowerBase;
class cTowerInfo;

// What the upgrade and the repair lessons share: the tower glows with the
// lesson's hint; once the player opens its panel, the panel's button glows
// instead, until the lesson's own end. Only while the application shows the
// mission.
class cTutorialTowerLesson : public cTutorial {
public:
    using tGlow = void (cTowerInfo::*)(bool);

    // Neither the tower nor the panel keeps a glow of a lesson that went.
    ~cTutorialTowerLesson() override;

    void update(float dt) override;
    // Back to waiting, pointing at the tower (null: at nothing).
    void setTarget(cTowerBase* tower, cTowerInfo* panel);
    // The target is being deleted: the lesson waits without one and lets the
    // panel go (it may go with the towers).
    void forgetTarget();

    cTowerBase* getTarget() const { return m_target; }
    cTowerInfo* getPanel() const { return m_panel; }

protected:
    cTutorialTowerLesson(int type, Engine::iXML* document, int hint, tGlow glow);
    void setGlow(bool on) const;
    // One update while the panel's button glows; true when the lesson is learnt.
    virtual bool updateRunning() = 0;
    // Whether the tower needs what the lesson teaches.
    virtual bool canTeachOn(const cTowerBase& tower) const = 0;

    cTowerBase* m_target = nullptr;
    cTowerInfo* m_panel = nullptr;

private:
    int m_hint;
    tGlow m_glow;
};
