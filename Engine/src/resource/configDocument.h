#pragma once

#include <functional>
#include <string>

namespace Engine {

class iXML;

// Reads a configuration document once and lets it go, so the configuration
// keeps only its own copy: through the resource manager when it exists (a
// per-user copy wins over the shipped file), directly otherwise. A document
// that was already cached before the call is someone else's and stays.
void readConfigDocument(const std::string& path, const std::function<void(iXML& root)>& read);

} // namespace Engine
