#pragma once

#include "game/state/iPlayerTutorials.h"

#include <memory>
#include <vector>

namespace Engine {
class iXML;
}
class cTowerBase;
class cTutorial;

// The nine first-steps tutorials of a player. Each runs at most once per
// profile: the done mask lives in the profile ("tutorial_already_shown"),
// the started mask lasts for the run (a stopped tutorial may start again, a
// cleared one does not), and the active tutorials are updated and drawn by
// the shell every frame after the screen. The mission screen, the towers
// manager and the shop start and stop them.
//
// The game state owns the manager and tells it when a profile was loaded or
// reset and before the profile is written.
class cTutorialManager : public iPlayerTutorials {
public:
    static constexpr const char* kFile = "help/tutorial.xml";

    cTutorialManager();
    ~cTutorialManager() override;
    cTutorialManager(const cTutorialManager&) = delete;
    cTutorialManager& operator=(const cTutorialManager&) = delete;

    // The active tutorials go; done and started masks = the profile's mask.
    void load();
    void save();
    void reloadFromProfile() override { load(); }
    void saveToProfile() override { save(); }

    // The new tutorial, or null when it is done or already started in this
    // run (or the type is unknown). The manager owns it.
    cTutorial* start(int type);
    // A stopped tutorial may start again.
    void stop(int type);
    // A tutorial that finishes is marked done and deleted.
    void update(float dt);
    // A changed screen size drops the active tutorials (they stay started).
    void draw();
    void clear();
    // The upgrade and repair tutorials forget a tower being deleted.
    void onTowerDeleted(const cTowerBase* tower) override;
    cTutorialManager* getManager() override { return this; }

    bool isDone(int type) const;
    bool isStarted(int type) const;
    // The first active tutorial of the type, or null.
    cTutorial* find(int type) const;
    int getDoneMask() const { return m_done; }
    int getStartedMask() const { return m_started; }
    size_t getActiveCount() const { return m_active.size(); }

private:
    std::unique_ptr<cTutorial> create(int type);
    void add(std::unique_ptr<cTutorial> tutorial);
    // Unlists first, then deletes: a tutorial's destructor deletes its ghost
    // tower, which tells this manager.
    void remove(size_t index);
    Engine::iXML* document();

    Engine::iXML* m_document = nullptr;
    bool m_documentAsked = false;
    int m_done = 0;
    int m_started = 0;
    std::vector<std::unique_ptr<cTutorial>> m_active;
};
