/*
 * Builds a table of named sound groups once, in the constructor, and then passes requests on to
 * them. play() finds its group by name, while kill() has only a pointer and asks the groups in
 * turn until one owns it. Cooldowns, caps and playing copies live in the groups, so update() must
 * be called regularly for them to move on. The constructor does not set g_gameSoundManager, but
 * the destructor clears it when it points to this object.
 */
#include "cGameSoundManager.h"

#include "system/documents/gameDocument.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"

cGameSoundManager* g_gameSoundManager = nullptr;

namespace {

std::string narrowAttribute(Engine::iXML& node, const char* name)
{
    std::string out;
    Engine::stringToNarrow(out, node.getAttribute(name));
    return out;
}

} // namespace

cGameSoundManager::cGameSoundManager()
{
    readGameDocument("game/soundmanager.xml", [this](Engine::iXML& root) {
        Engine::iXML* sounds = nullptr;
        // Leaves only the callback: the manager is still built, with an empty table.
        if (!root.getChild("sounds", sounds) || !sounds)
            return;
        for (int i = 0; i < sounds->getChildCount(); ++i) {
            Engine::iXML* node = nullptr;
            if (!sounds->getChildAt(i, node) || !node)
                break;
            const std::string name = narrowAttribute(*node, "name");
            // The first entry of a name wins. The test comes before any file is added, so a
            // duplicate takes no resources.
            if (m_sounds.count(name)) {
                Engine::log("(WW) Sound name '%s' already loaded.", name.c_str());
                continue;
            }
            // The values for absent attributes: variants in turn, no cooldown and no cap, which
            // means copies are not kept.
            bool random = false;
            float timeout = 0.0f;
            uint32_t maxCount = 0;
            if (!node->getAttribute("random").empty())
                Engine::stringToBool(random, node->getAttribute("random"));
            if (!node->getAttribute("timeout").empty())
                Engine::stringToFloat(timeout, node->getAttribute("timeout"));
            if (!node->getAttribute("max_count").empty())
                Engine::stringToUInt(maxCount, node->getAttribute("max_count"));
            auto group = std::make_unique<cGameSound>(timeout, maxCount, random);
            const std::string first = narrowAttribute(*node, "filename");
            // A group may list its files as variants only, so a missing own file name is passed
            // over without the warning addVariant() would log.
            if (!first.empty())
                group->addVariant(first);
            for (int k = 0; k < node->getChildCount(); ++k) {
                Engine::iXML* variant = nullptr;
                if (node->getChildAt(k, variant) && variant)
                    group->addVariant(narrowAttribute(*variant, "filename"));
            }
            // The group is entered even when none of its files loaded: exists() then answers true,
            // and play() gives null without the "not found" warning.
            m_sounds.emplace(name, std::move(group));
        }
    });
}

cGameSoundManager::~cGameSoundManager()
{
    m_sounds.clear();
    // Deleting a manager that is not the registered one leaves the global pointer alone.
    if (g_gameSoundManager == this)
        g_gameSoundManager = nullptr;
}

Engine::cSound* cGameSoundManager::play(const std::string& name, bool loop)
{
    const auto it = m_sounds.find(name);
    if (it == m_sounds.end()) {
        // Gameplay asks for its sounds every frame: a name the table lacks
        // is worth one line, not sixty a second.
        if (m_missingReported.insert(name).second)
            Engine::log("(WW) Sound name '%s' not found.", name.c_str());
        return nullptr;
    }
    // Null from here is an ordinary answer, such as a refusal by the cooldown or the cap, and is
    // not logged.
    return it->second->play(loop);
}

void cGameSoundManager::update(float dt)
{
    for (auto& [name, sound] : m_sounds)
        sound->update(dt);
}

bool cGameSoundManager::kill(Engine::cSound* sound)
{
    for (auto& [name, group] : m_sounds)
        if (group->kill(sound))
            return true;
    Engine::log("(WW) Kill sound failed: sound not found.");
    return false;
}

bool cGameSoundManager::exists(const std::string& name) const
{
    return m_sounds.count(name) != 0;
}

const cGameSound* cGameSoundManager::find(const std::string& name) const
{
    // The map keeps ownership; groups are not removed before the destructor, so the pointer lasts
    // as long as the manager.
    const auto it = m_sounds.find(name);
    return it == m_sounds.end() ? nullptr : it->second.get();
}
