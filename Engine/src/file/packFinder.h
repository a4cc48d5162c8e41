#pragma once

#include "cZipFile.h"

#include <string>

// Walks the entries of a pack during the file manager's start-up scan.
// Nothing here throws: a pack or an entry list that cannot be read is logged
// and ends the walk, so one bad pack never stops start-up.
namespace Engine {

using tPack = void*;

// Null (logged) when the file is not a readable zip archive.
tPack openPack(const std::wstring& path);
tPack openPack(const std::string& path);
// False for an archive without entries or an unreadable directory.
bool packFindFirst(tPack pack, std::string& name);
// False after the last entry, or (logged) when the directory is damaged.
bool packFindNext(tPack pack, std::string& name);
bool getPackPosition(tPack pack, sPackPosition& position);
void closePack(tPack pack);

} // namespace Engine
