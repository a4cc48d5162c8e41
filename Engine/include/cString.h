#pragma once

#include <string>

namespace Engine {

// The engine's string class: a standard narrow string (UTF-8) under the
// engine's name. Pack and entry failures throw one, the XML reader throws one
// for a stream that does not parse, and score lists carry user ids in it; a
// handler of `const Engine::cString&` and one of `const std::string&` catch
// the same throws.
using cString = std::string;

} // namespace Engine
