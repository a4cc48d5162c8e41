/*
 * Keeps a list of achievement names and passes progress values to a set of named delegates. The
 * delegate under kProfileDelegateName is the reference: getProgress reads from it, and synchronize
 * copies its values to the others. setProgress reaches all delegates, the profile one included.
 * One system at a time is installed through setAchievementsSystem, which takes ownership.
 */
#include "cAchievementsSystem.h"

#include "cProfileAchieventsDelegate.h"
#include "converters.h"
#include "iXML.h"

#include <memory>

namespace Engine {
namespace {

std::unique_ptr<cAchievementsSystem>& achievementsPointer()
{
    static std::unique_ptr<cAchievementsSystem> pointer;
    return pointer;
}

} // namespace

cAchievementsSystem* getAchievementsSystem() { return achievementsPointer().get(); }

// A null system leaves none installed. It must not be the system already installed, since that one
// is destroyed before the new pointer is stored.
void setAchievementsSystem(cAchievementsSystem* system)
{
    // The old system goes before the pointer names the new one, so nobody
    // reaches a half-destroyed system.
    std::unique_ptr<cAchievementsSystem> old(achievementsPointer().release());
    old.reset();
    achievementsPointer().reset(system);
}

cAchievementsSystem::cAchievementsSystem()
    : m_ownProfileDelegate(new cProfileAchieventsDelegate())
{
    // The map holds plain pointers; only this delegate is owned here, through
    // m_ownProfileDelegate.
    m_delegates[kProfileDelegateName] = m_ownProfileDelegate.get();
    synchronize();
}

cAchievementsSystem::~cAchievementsSystem()
{
    m_achievements.clear();
    m_delegates.clear();
}

cAchievementsDelegate* cAchievementsSystem::profileDelegate() const
{
    const auto it = m_delegates.find(kProfileDelegateName);
    return it == m_delegates.end() ? nullptr : it->second;
}

void cAchievementsSystem::setProgress(const std::string& name, int value)
{
    // A copy: a delegate may register or remove delegates while it is told.
    const auto delegates = m_delegates;
    for (const auto& [key, delegate] : delegates)
        if (delegate)
            delegate->setProgress(name, value);
}

void cAchievementsSystem::sendSystemCommand1()
{
    const auto delegates = m_delegates;
    for (const auto& [key, delegate] : delegates)
        if (delegate)
            delegate->onSystemCommand1();
}

void cAchievementsSystem::sendSystemCommand2()
{
    const auto delegates = m_delegates;
    for (const auto& [key, delegate] : delegates)
        if (delegate)
            delegate->onSystemCommand2();
}

// A null root leaves the list untouched, but a root without items leaves it empty. The loaded
// names are not sent to the delegates until synchronize runs.
void cAchievementsSystem::load(iXML* root)
{
    if (!root)
        return;
    m_achievements.clear();
    iXML* items = nullptr;
    if (!root->getChild("items", items) || !items)
        return;
    m_achievements.assign(items->getChildrenMap().size(), std::string());
    size_t i = 0;
    for (const auto& [tag, child] : items->getChildrenMap())
        stringToNarrow(m_achievements[i++], child->getAttribute("name"));
}

void cAchievementsSystem::addAchievement(const std::string& name) { m_achievements.push_back(name); }

void cAchievementsSystem::synchronize()
{
    cAchievementsDelegate* profile = profileDelegate();
    if (!profile)
        return;
    const auto delegates = m_delegates;
    for (const std::string& name : m_achievements) {
        // -1 stands for no stored progress, so the entry is created at 0 and read back: an unknown
        // name sends 0 to the others, one stored at 40 sends 40.
        if (profile->getProgress(name) == -1)
            profile->setProgress(name, 0);
        const int value = profile->getProgress(name);
        for (const auto& [key, delegate] : delegates)
            if (delegate && delegate != profile)
                delegate->setProgress(name, value);
    }
}

int cAchievementsSystem::getProgress(const std::string& name)
{
    cAchievementsDelegate* profile = profileDelegate();
    return profile ? profile->getProgress(name) : -1;
}

void cAchievementsSystem::addDelegate(const std::string& name, cAchievementsDelegate* delegate)
{
    // Replaces an earlier delegate of that name without deleting it. The synchronize that follows
    // sends values to all the other delegates again, not just the new one.
    m_delegates[name] = delegate;
    synchronize();
}

cAchievementsDelegate* cAchievementsSystem::removeDelegate(const std::string& name)
{
    const auto it = m_delegates.find(name);
    if (it == m_delegates.end())
        return nullptr;
    cAchievementsDelegate* delegate = it->second;
    m_delegates.erase(it);
    // Handing out the system's own back end hands out its ownership too.
    if (delegate == m_ownProfileDelegate.get())
        (void)m_ownProfileDelegate.release();
    return delegate;
}

} // namespace Engine
