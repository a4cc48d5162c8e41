#pragma once

#include "cTutorial.h"

class cTowerBase;
class cTowerInfo;

// Tutorial 6, started by the towers manager for a tower below half health
// that the money can repair: the tower glows with the repair hint; while its
// panel shows it the repair button glows, until the tower is whole again.
// Only while the application shows the mission.
class cTutorialTowerRepair : public cTutorial {
public:
    explicit cTutorialTowerRepair(Engine::iXML* document);
    // Neither the tower nor the panel keeps a glow of a tutorial that went.
    ~cTutorialTowerRepair() override;

    void update(float dt) override;
    // Back to waiting, pointing at the tower (null: at nothing).
    void setTarget(cTowerBase* tower, cTowerInfo* panel);
    // The target is being deleted: the tutorial waits without one and lets
    // the panel go (it may go with the towers).
    void forgetTarget();

    cTowerBase* getTarget() const { return m_target; }
    cTowerInfo* getPanel() const { return m_panel; }

private:
    cTowerBase* m_target = nullptr;
    cTowerInfo* m_panel = nullptr;
};
