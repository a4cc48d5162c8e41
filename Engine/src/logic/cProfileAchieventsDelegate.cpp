/*
 * Keeps progress by name in the profile as uint32_t values; while no profile exists, writes are
 * dropped.
 */
#include "cProfileAchieventsDelegate.h"

#include "cProfile.h"

namespace Engine {

void cProfileAchieventsDelegate::setProgress(const std::string& name, int value)
{
    if (cProfile::getInstance())
        cProfile::setValue<uint32_t>(name, uint32_t(value));
}

int cProfileAchieventsDelegate::getProgress(const std::string& name)
{
    // -1 means no profile or no stored value, which differs from a stored 0.
    if (!cProfile::getInstance() || !cProfile::hasValue<uint32_t>(name))
        return -1;
    return int(cProfile::getValue<uint32_t>(name));
}

} // namespace Engine
