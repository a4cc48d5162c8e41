/*
 * Recognises web paths through isWebUrl, expecting input already in lower case.
 */
#include "resourcePaths.h"

#include "iHttpTransport.h"

namespace Engine {

bool isRemotePath(const std::string& lowerPath)
{
    return isWebUrl(lowerPath.c_str());
}

} // namespace Engine
