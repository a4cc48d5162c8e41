#pragma once

#include <set>
#include <string>

class cProgressBar;

// Re-creates every cached resource after the render device was reset, one
// per step, behind the loading bar; the particle manager and the tool tip
// make their own device objects again once per reset. The shell steps it
// every frame instead of the screens and deletes it when a step answers true.
class cResourceUpdater {
public:
    // Shows the bar at 0 and takes the names of every cached resource.
    cResourceUpdater();
    virtual ~cResourceUpdater();
    cResourceUpdater(const cResourceUpdater&) = delete;
    cResourceUpdater& operator=(const cResourceUpdater&) = delete;

    // True once every name is done (and the effects were reloaded).
    virtual bool step();
    virtual void draw();

    int getTotal() const { return m_total; }
    size_t getRemaining() const { return m_names.size(); }
    bool haveEffectsReloaded() const { return m_effectsReloaded; }

protected:
    virtual void reloadEffects();

private:
    cProgressBar* m_progressBar;
    int m_total = 0;
    std::set<std::string> m_names;
    bool m_effectsReloaded = false;
};
