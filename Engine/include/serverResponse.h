#pragma once

#include <rapidjson/document.h>

#include <vector>

namespace Engine {

// Parses a server's reply in place and rejects it when it is no JSON or its
// root object carries "errorCode". An empty body (a failed request) is
// rejected. The body keeps its size but holds the parser's edited text, and
// the document's strings point into it: read the document while the body lives.
bool isValidServerResponse(std::vector<char>& body, rapidjson::Document& doc);

} // namespace Engine
