#pragma once

#include <string>

#include "fileNames.h"

namespace Engine {

// "http://" or "https://" at the start of a lower-cased path.
bool isRemotePath(const std::string& lowerPath);

} // namespace Engine
