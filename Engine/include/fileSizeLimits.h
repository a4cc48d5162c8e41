#pragma once

#include <cstdint>
#include <string>

namespace Engine {

// Every file the engine reads is read whole into memory, so each kind has a
// size above which the file manager refuses to open it: a damaged or hostile
// file of gigabytes must cost a log line, not the machine's memory.
enum class eFileKind { Settings, Profile, Save, XML, Data };

// The kind a path names, by its file name: "settings.xml"; "profiles.xml" and
// "<eight or more digits>.xml"; the extension "save"; any other ".xml"; the
// rest. The suffixes of backups and kept damaged copies (".backup", "1.7")
// do not change the kind.
eFileKind getFileKind(const std::string& path);
// The largest size in bytes a file of the kind may have.
uint64_t getFileSizeLimit(eFileKind kind);
const char* getFileKindName(eFileKind kind);

} // namespace Engine
