#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class cAchievementsDelegate;
class iXML;

// Records achievement progress and fans every change out to its named back
// ends. The profile back end, registered as "profile_achievents_delegate", is
// created and owned by the system and is the master copy: getProgress reads
// only it. Other delegates stay their registrant's.
class cAchievementsSystem {
public:
    static constexpr const char* kProfileDelegateName = "profile_achievents_delegate";

    cAchievementsSystem();
    virtual ~cAchievementsSystem();
    cAchievementsSystem(const cAchievementsSystem&) = delete;
    cAchievementsSystem& operator=(const cAchievementsSystem&) = delete;

    // To every delegate, in byte order of their names.
    virtual void setProgress(const std::string& name, int value);
    virtual void sendSystemCommand1();
    virtual void sendSystemCommand2();
    // The achievement list: the "name" of every child of root's "items", in
    // child order (first word only). A null root changes nothing.
    virtual void load(iXML* root);
    virtual void addAchievement(const std::string& name);
    // Gives every listed achievement a stored value (0 when new) and tells the
    // other delegates the profile's values.
    virtual void synchronize();
    // -1 when the profile back end holds no value (or is not registered).
    virtual int getProgress(const std::string& name);

    // Replaces (without deleting) a delegate of the same name, then synchronises.
    void addDelegate(const std::string& name, cAchievementsDelegate* delegate);
    // Ownership passes to the caller; null when the name is not registered.
    cAchievementsDelegate* removeDelegate(const std::string& name);

    const std::vector<std::string>& getAchievements() const { return m_achievements; }

private:
    cAchievementsDelegate* profileDelegate() const;

    // Owned here whatever the registry holds under its name later.
    std::unique_ptr<cAchievementsDelegate> m_ownProfileDelegate;
    std::map<std::string, cAchievementsDelegate*> m_delegates;
    std::vector<std::string> m_achievements;
};

// The engine's achievements pointer (not a singleton): null before start-up
// and after shutdown. Storing a new system deletes the one held before.
cAchievementsSystem* getAchievementsSystem();
void setAchievementsSystem(cAchievementsSystem* system);

} // namespace Engine
