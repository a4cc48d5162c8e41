#pragma once

namespace Engine {

class cSoundResource;

// Gives one use of a sound resource back. At the last use a resource that the
// resource manager caches stays cached (unused, for its purge to free or a
// later request to find); one the manager does not hold is deleted here.
void giveBackSoundUse(cSoundResource* resource);

} // namespace Engine
