#pragma once

#include <functional>
#include <string>

namespace Engine {

class iXML;

enum class eConfigRead {
    Clean,   // read and parsed without error
    Missing, // no such file: nothing was read
    Damaged, // empty, unreadable or malformed: whatever parsed was read
};

// Reads a configuration document once and lets it go, so the configuration
// keeps only its own copy: through the resource manager when it exists (a
// per-user copy wins over the shipped file), directly otherwise. A document
// that was already cached before the call is someone else's and stays.
// `error` receives the reason of a damaged file.
eConfigRead readConfigDocument(
    const std::string& path, const std::function<void(iXML& root)>& read, std::string* error = nullptr);

} // namespace Engine
