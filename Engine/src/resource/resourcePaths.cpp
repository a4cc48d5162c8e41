#include "resourcePaths.h"

namespace Engine {

bool isRemotePath(const std::string& lowerPath)
{
    return lowerPath.rfind("http://", 0) == 0 || lowerPath.rfind("https://", 0) == 0;
}

} // namespace Engine
