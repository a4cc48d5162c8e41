/*
 * Compares and checks player names and swaps the single profile store when the player changes.
 * Switching and creating keep the same order: save the old player's state, delete the store,
 * construct the new one, then bring the game state in line with it. Removal ends in a switch while
 * a player is left.
 */
#include "profileNames.h"

#include "game/state/cGameState.h"

#include "cProfile.h"
#include "log.h"

namespace {

// Bytes outside A to Z pass unchanged, so accented letters in UTF-8 must match exactly.
char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool isControl(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

// Writes the current player's values before their store goes away.
void saveCurrentPlayer()
{
    if (cGameState* state = cGameState::getInstance(); state && Engine::cProfile::getInstance())
        state->save();
}

} // namespace

bool sameProfileName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

bool isAcceptableProfileName(const std::wstring& name)
{
    if (name.empty() || name.back() == L' ')
        return false;
    for (wchar_t c : name)
        if (isControl(c))
            return false;
    return true;
}

std::list<std::string> getProfileNames()
{
    std::list<std::string> names;
    if (Engine::cProfile* profile = Engine::cProfile::getInstance())
        profile->getProfileNames(names);
    return names;
}

std::string getCurrentProfileName()
{
    Engine::cProfile* profile = Engine::cProfile::getInstance();
    return profile ? profile->m_currentUser : std::string();
}

void switchProfile(const std::string& name)
{
    saveCurrentPlayer();
    delete Engine::cProfile::getInstance();
    new Engine::cProfile(name.c_str());
    if (cGameState* state = cGameState::getInstance()) {
        state->load();
        state->save();
    }
    Engine::log(" --- Player \"%s\" chosen.", name.c_str());
}

void createProfile(const std::string& name, int complexity)
{
    saveCurrentPlayer();
    delete Engine::cProfile::getInstance();
    // The pointer is not kept: the constructor registers the store as the instance, which the code
    // below relies on.
    new Engine::cProfile(name.c_str());
    if (cGameState* state = cGameState::getInstance()) {
        state->newProfile();
        // Anything but 1 becomes 0, so a value such as 7 starts an easy game.
        state->m_complexity = complexity == 1 ? 1 : 0;
        state->save();
    } else {
        Engine::cProfile::getInstance()->save();
    }
    Engine::log(" --- Player \"%s\" created.", name.c_str());
}

void removeProfile(const std::string& name)
{
    Engine::cProfile* profile = Engine::cProfile::getInstance();
    if (!profile)
        return;
    // Copied now, because the removal below can change m_currentUser.
    const std::string current = profile->m_currentUser;
    const bool removingCurrent = name == current;
    // Another player's progress has to reach the store before it is deleted; a player being
    // removed needs no save.
    if (!removingCurrent)
        saveCurrentPlayer();
    profile->removeProfile(name.c_str());
    // The store now names the first remaining player (or none) and writes
    // nothing more; whoever plays next gets a store of their own.
    const std::string next = removingCurrent ? profile->m_currentUser : current;
    delete profile;
    Engine::log(" --- Player \"%s\" removed.", name.c_str());
    if (!next.empty())
        switchProfile(next);
}
