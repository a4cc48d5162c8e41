#pragma once

#include "cTutorial.h"

class cTowerBase;
class cTowerInfo;

// Tutorial 5, started by the towers manager for a tower that has earned its
// next level: the tower glows with the upgrade hint; once the player opens
// its panel, the upgrade button glows instead, until the tower has been
// upgraded. Only while the application shows the mission.
class cTutorialTowerUpgrade : public cTutorial {
public:
    explicit cTutorialTowerUpgrade(Engine::iXML* document);
    // Neither the tower nor the panel keeps a glow of a tutorial that went.
    ~cTutorialTowerUpgrade() override;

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
