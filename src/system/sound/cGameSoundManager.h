#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "cGameSound.h"

namespace Engine {
class cSound;
}

// Plays the game's short sounds by name ("build_tower", "game_over", ...),
// each name a group of files with its play rule, read from
// "game/soundmanager.xml":
//   <soundmanager><sounds>
//     <sound name="..." filename="..." random="0" timeout="0.1" max_count="2">
//       <variant filename="..."/>...
//     </sound>...
//   </sounds></soundmanager>
// The group's own "filename" is its first variant. Without the file the
// manager knows no name and every play answers null.
class cGameSoundManager {
public:
    cGameSoundManager();
    virtual ~cGameSoundManager();
    cGameSoundManager(const cGameSoundManager&) = delete;
    cGameSoundManager& operator=(const cGameSoundManager&) = delete;

    // The copy started (the caller may stop it early with kill), or null. A
    // name the table lacks is logged on its first request only.
    Engine::cSound* play(const std::string& name, bool loop = false);
    void update(float dt);
    bool kill(Engine::cSound* sound);
    bool exists(const std::string& name) const;
    // Null for an unknown name.
    const cGameSound* find(const std::string& name) const;

private:
    std::map<std::string, std::unique_ptr<cGameSound>> m_sounds;
    std::set<std::string> m_missingReported;
};

// The one manager, made and deleted by the application with the game's
// singletons; null outside that time.
extern cGameSoundManager* g_gameSoundManager;
