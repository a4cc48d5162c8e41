#pragma once

#include <string>

namespace Engine {

// Reads the attributes app_directory and window_title of the element `game`
// directly below the root of a constants document (UTF-8 results). The file
// manager needs them before the resource manager exists. `error` is the
// parser's message when the document does not parse, else empty.
bool readGameFolderNames(
    const std::string& document, std::string& appDirectory, std::string& windowTitle, std::string& error);

} // namespace Engine
