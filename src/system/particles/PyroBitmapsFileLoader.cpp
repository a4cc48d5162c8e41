/*
 * Finds atlases in a map by the hash of their name, loads one on its first open and counts its
 * users in m_refCount, so each open needs one matching close.
 */
#include "PyroBitmapsFileLoader.h"

#include "iFileManager.h"
#include "log.h"

PyroBitmapsFileLoader::~PyroBitmapsFileLoader() = default;

PyroParticles::IPyroBitmapsFile* PyroBitmapsFileLoader::open(const char* name, uint32_t)
{
    const std::string key = name ? name : "";
    const uint32_t hash = pyroNameHash(key.c_str());
    auto it = m_atlases.find(hash);
    if (it == m_atlases.end()) {
        auto atlas = std::make_unique<PyroBitmapsFile>(key, m_device);
        auto* files = Engine::iFileManager::getInstance();
        std::unique_ptr<Engine::iFile> file(files ? files->openFile(key, Engine::GENERIC_READ) : nullptr);
        if (file)
            atlas->load(*file);
        else
            Engine::log("(EE) particle atlas '%s' not found", key.c_str());
        // Stored even when the file was missing or refused, so later opens share the empty atlas
        // without trying the file again.
        it = m_atlases.emplace(hash, std::move(atlas)).first;
    }
    ++it->second->m_refCount;
    return it->second.get();
}

void PyroBitmapsFileLoader::close(PyroParticles::IPyroBitmapsFile* atlas)
{
    if (!atlas)
        return;
    auto it = m_atlases.find(pyroNameHash(atlas->getName()));
    // An atlas that is not the one held here is ignored.
    if (it == m_atlases.end() || it->second.get() != atlas)
        return;
    if (--it->second->m_refCount <= 0)
        m_atlases.erase(it);
}
