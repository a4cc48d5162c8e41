#include "packFinder.h"

#include "log.h"
#include "textUtils.h"

#include <minizip/unzip.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Engine {
namespace {

bool currentName(unzFile zip, std::string& name)
{
    unz_file_info64 info {};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    std::vector<char> buffer(size_t(info.size_filename) + 1);
    if (unzGetCurrentFileInfo64(zip, &info, buffer.data(), uLong(buffer.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    name.assign(buffer.data(), size_t(info.size_filename));
    return true;
}

// minizip refuses an archive without entries; such a pack is merely empty.
bool isEmptyArchive(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char record[23] = {};
    const size_t n = std::fread(record, 1, sizeof(record), file);
    std::fclose(file);
    static const unsigned char kEmpty[8] = {'P', 'K', 5, 6, 0, 0, 0, 0};
    return n == 22 && std::memcmp(record, kEmpty, 8) == 0 && record[8] == 0 && record[9] == 0
        && record[10] == 0 && record[11] == 0;
}

} // namespace

tPack openPack(const std::string& path)
{
    unzFile zip = unzOpen64(path.c_str());
    if (!zip && !isEmptyArchive(path))
        log("(EE) Pack \"%s\" cannot be opened; it is skipped.", path.c_str());
    return zip;
}

tPack openPack(const std::wstring& path)
{
    return openPack(toPathBytes(path));
}

bool packFindFirst(tPack pack, std::string& name)
{
    const int result = unzGoToFirstFile(static_cast<unzFile>(pack));
    if (result == UNZ_END_OF_LIST_OF_FILE)
        return false;
    if (result != UNZ_OK) {
        logString("(EE) Pack finder raise error during begin of search.");
        return false;
    }
    if (!currentName(static_cast<unzFile>(pack), name)) {
        logString("(EE) Pack finder raise error during begin of search. (File name can't be obtained.)");
        return false;
    }
    return true;
}

bool packFindNext(tPack pack, std::string& name)
{
    const int result = unzGoToNextFile(static_cast<unzFile>(pack));
    if (result == UNZ_END_OF_LIST_OF_FILE)
        return false;
    if (result != UNZ_OK) {
        logString("(EE) Pack finder raise error during search.");
        return false;
    }
    if (!currentName(static_cast<unzFile>(pack), name)) {
        logString("(EE) Pack finder raise error during search. (File name can't be obtained.)");
        return false;
    }
    return true;
}

bool getPackPosition(tPack pack, sPackPosition& position)
{
    unz64_file_pos pos {};
    if (unzGetFilePos64(static_cast<unzFile>(pack), &pos) != UNZ_OK)
        return false;
    position.directoryOffset = pos.pos_in_zip_directory;
    position.entryNumber = pos.num_of_file;
    return true;
}

void closePack(tPack pack)
{
    if (pack && unzClose(static_cast<unzFile>(pack)) != UNZ_OK)
        logString("(EE) Error has occurred while closing zip find.");
}

} // namespace Engine
