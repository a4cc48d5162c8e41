/*
 * Plays one group of interchangeable sound files under a cooldown and a cap. addVariant() takes a
 * use of each file from the resource manager, and the destructor gives it back by path. play()
 * picks a variant, checks cooldown and cap, and keeps the started copy in m_playing, which owns
 * it. update() must run regularly, since it ends the cooldown and drops finished copies to make
 * room under the cap. A pointer from play() is therefore good only until its copy is dropped.
 */
#include "cGameSound.h"

#include "cSound.h"
#include "cSoundManager.h"
#include "cSoundResource.h"
#include "iFileManager.h"
#include "iResourceManager.h"
#include "log.h"
#include "mathUtils.h"

#include <algorithm>

cGameSound::cGameSound(float timeout, unsigned maxCount, bool random)
    : m_timeout(timeout), m_maxCount(maxCount), m_random(random)
{
}

cGameSound::~cGameSound()
{
    // The copies go first, while the resources they were started from are still held.
    m_playing.clear();
    if (Engine::iResourceManager* resources = Engine::iResourceManager::getInstance())
        for (const sVariant& variant : m_variants)
            resources->release(variant.path);
}

bool cGameSound::addVariant(const std::string& fileName)
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    Engine::cSoundResource* resource = nullptr;
    if (files && resources && !fileName.empty() && files->isExist(fileName))
        resource = resources->getSound(fileName);
    // Without an audio device every resource is silent: that is no fault of
    // the file, and the sound manager plays nothing anyway.
    const Engine::cSoundManager* sounds = Engine::cSoundManager::getInstance();
    const bool deviceOpen = sounds && sounds->isInitialized();
    if (resource && deviceOpen && !resource->getAudioBuffer()) {
        // The use just taken must be given back here: the destructor releases only what is in
        // m_variants.
        resources->release(fileName);
        resource = nullptr;
    }
    if (!resource) {
        Engine::log("(WW) Sound '%s' can't be loaded.", fileName.c_str());
        return false;
    }
    m_variants.push_back({resource, fileName});
    return true;
}

Engine::cSound* cGameSound::play(bool loop)
{
    if (m_variants.empty())
        return nullptr;
    const unsigned count = unsigned(m_variants.size());
    unsigned index = 0;
    if (m_random) {
        index = unsigned(Engine::randomInt(0, int32_t(count)));
    } else {
        index = m_nextIndex;
        // Three variants play as 0, 1, 2, 0. The step comes before the refusals below, so if the
        // request for 1 is refused, the next one gets 2.
        m_nextIndex = (m_nextIndex + 1) % count;
    }
    index = std::min(index, count - 1);

    if (m_timeLeft > 0.0f)
        return nullptr;
    if (m_maxCount != 0 && m_playing.size() >= m_maxCount)
        return nullptr;
    // The cooldown starts before the sound does, so a failed start uses it up too. With a timeout
    // of 0.1 and updates of 0.04, play() is free again after the third.
    m_timeLeft = m_timeout;

    Engine::cSoundManager* sounds = Engine::cSoundManager::getInstance();
    if (!sounds)
        return nullptr;
    // Without a cap nothing is kept, so kill() cannot reach the sound and `loop` has no effect.
    if (m_maxCount == 0) {
        sounds->playSoundResource(m_variants[index].resource);
        return nullptr;
    }
    Engine::cSound* sound = sounds->createSoundAndPlay(m_variants[index].resource, loop, true);
    if (!sound)
        return nullptr;
    m_playing.emplace_back(sound);
    return sound;
}

void cGameSound::update(float dt)
{
    if (m_timeLeft > 0.0f)
        m_timeLeft -= dt;
    const Engine::cSoundManager* sounds = Engine::cSoundManager::getInstance();
    // Without a sound manager all copies are dropped.
    m_playing.remove_if([sounds](const std::unique_ptr<Engine::cSound>& sound) {
        return !sounds || !sounds->isActive(sound.get());
    });
}

bool cGameSound::kill(Engine::cSound* sound)
{
    // Only addresses are compared, so null or another group's copy simply gives false.
    const auto it = std::find_if(m_playing.begin(), m_playing.end(),
                                 [sound](const std::unique_ptr<Engine::cSound>& s) { return s.get() == sound; });
    if (it == m_playing.end())
        return false;
    (*it)->stop();
    m_playing.erase(it);
    return true;
}
