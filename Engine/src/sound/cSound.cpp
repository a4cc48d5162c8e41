/*
 * Ties a playable sound to its counted resource and passes playback requests to the sound manager,
 * which owns the voices. Without a manager the requests change only the sound's own pause flag.
 */
#include "cSound.h"

#include "cSoundManager.h"
#include "cSoundResource.h"
#include "iResourceManager.h"
#include "soundUses.h"

namespace Engine {

void giveBackSoundUse(cSoundResource* resource)
{
    if (!resource || !resource->release())
        return;
    if (iResourceManager* manager = iResourceManager::getInstance()) {
        try {
            manager->getResourceName(resource);
            return; // cached: the manager decides when it goes
        } catch (const char*) {
            // "Unknown resource.": nobody else will delete it
        }
    }
    delete resource;
}

cSound::cSound(cSoundResource* resource, bool loop)
    : m_resource(resource)
    , m_loop(loop)
{
    if (m_resource)
        m_resource->addRef();
}

cSound::~cSound()
{
    // The voice must let go of its buffer first, because giving back the last use may delete the
    // resource that holds it.
    if (cSoundManager* manager = cSoundManager::getInstance())
        manager->stop(this);
    giveBackSoundUse(m_resource);
}

void cSound::play()
{
    m_paused = false;
    if (cSoundManager* manager = cSoundManager::getInstance())
        manager->play(this);
}

void cSound::pause()
{
    m_paused = true;
    if (cSoundManager* manager = cSoundManager::getInstance())
        manager->pause(this);
}

void cSound::stop()
{
    if (cSoundManager* manager = cSoundManager::getInstance())
        manager->stop(this);
}

// A paused sound also counts as playing here, since it keeps its voice until it is stopped or
// update finds it finished.
bool cSound::isPlaying() const
{
    const cSoundManager* manager = cSoundManager::getInstance();
    return manager && manager->isActive(this);
}

} // namespace Engine
