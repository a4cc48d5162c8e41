#pragma once

#include "Vector2.h"

#include <cstdint>
#include <string>

namespace Engine {
class iXML;
}

// Strict readers of level-file attributes and the check of a mission node.
// A level file is outside input (shipped, edited, or damaged on disk): an
// absent attribute keeps the caller's default, a present one must be wholly a
// number of its type.
namespace levelFile {

enum class eValue { Absent, Read, Bad };

eValue readFloat(const Engine::iXML& node, const char* key, float& out);
eValue readInt(const Engine::iXML& node, const char* key, int& out);
// No sign: "-1" is bad.
eValue readUInt(const Engine::iXML& node, const char* key, uint32_t& out);
// Two numbers separated by one blank.
eValue readPoint(const Engine::iXML& node, const char* key, Vector2& out);
// A hexadecimal ARGB colour, "0x" optional.
eValue readColor(const Engine::iXML& node, const char* key, uint32_t& out);
// The value is exactly "%" (a survival template).
bool isTemplate(const Engine::iXML& node, const char* key);

// Whether mission node `index` of `file` can be played: lives above 0, a start
// money of 0 or more, a background picture, at least one path of three or
// more points with its own id, at least one wave whose groups name a unit id,
// a known path and usable numbers (factors above 0), decoration placements
// that name a prototype. Each fault found is logged as an "(EE)" line naming
// the file, the mission and the key; answers false when there was any.
bool checkMission(const Engine::iXML& mission, const std::string& file, int index);

// Whether the level file exists and parses whole: a truncated or otherwise
// malformed file is refused as a whole ("(EE)" naming the file), never played
// from the part that parsed.
bool isWellFormed(const std::string& path);

// The one-line form of a fault, logged with the "(EE) " prefix.
void logFault(const std::string& file, int mission, const std::string& where, const char* key, const char* what);

} // namespace levelFile
