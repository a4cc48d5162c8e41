#pragma once

#include <functional>
#include <string>

namespace Engine {
class iXML;
}

// Reads one of the game's XML files through the resource manager and gives
// the document back at once: the tables read their file once and keep only
// what they took from it. False, with nothing read, when the file is not in
// the data or the per-user folder (or there is no file or resource manager).
// A document another holder had already asked for stays alive for it.
bool readGameDocument(const std::string& path, const std::function<void(Engine::iXML& root)>& read);
