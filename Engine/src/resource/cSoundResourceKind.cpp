/*
 * Registers the sound factory, without which the manager throws on sound requests.
 */
#include "cSoundResource.h"

#include "cResourceManager.h"

namespace Engine {

void cSoundResource::registerKind(cResourceManager& manager)
{
    manager.setResourceKind(eResourceClass::Sound, makeResourceKind<cSoundResource>());
}

} // namespace Engine
