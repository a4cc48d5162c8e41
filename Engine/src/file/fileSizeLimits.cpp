#include "fileSizeLimits.h"

#include "fileNames.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr uint64_t kMiB = 1024 * 1024;

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string withoutCopySuffixes(std::string name)
{
    for (bool changed = true; changed;) {
        changed = false;
        for (const char* suffix : {".backup", "1.7"}) {
            if (endsWith(name, suffix) && name.size() > std::char_traits<char>::length(suffix)) {
                name.resize(name.size() - std::char_traits<char>::length(suffix));
                changed = true;
            }
        }
    }
    return name;
}

bool isPropertyFileName(const std::string& name)
{
    const size_t dot = name.find('.');
    return dot >= 8 && dot != std::string::npos && name.compare(dot, std::string::npos, ".xml") == 0 &&
        std::all_of(name.begin(), name.begin() + std::ptrdiff_t(dot), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

eFileKind getFileKind(const std::string& path)
{
    const std::string name = withoutCopySuffixes(getFileName(path));
    if (name == "settings.xml")
        return eFileKind::Settings;
    if (name == "profiles.xml" || isPropertyFileName(name))
        return eFileKind::Profile;
    const std::string extension = getExtension(name);
    if (extension == "save")
        return eFileKind::Save;
    if (extension == "xml")
        return eFileKind::XML;
    return eFileKind::Data;
}

uint64_t getFileSizeLimit(eFileKind kind)
{
    // Far above anything the game writes or ships (a settings file is a few
    // hundred bytes, a profile some kilobytes, the largest level a few
    // megabytes), far below what would hurt to hold in memory.
    switch (kind) {
    case eFileKind::Settings: return 1 * kMiB;
    case eFileKind::Profile: return 16 * kMiB;
    case eFileKind::Save: return 64 * kMiB;
    case eFileKind::XML: return 64 * kMiB;
    case eFileKind::Data: break;
    }
    return 512 * kMiB;
}

const char* getFileKindName(eFileKind kind)
{
    switch (kind) {
    case eFileKind::Settings: return "settings";
    case eFileKind::Profile: return "profile";
    case eFileKind::Save: return "saved game";
    case eFileKind::XML: return "XML";
    case eFileKind::Data: break;
    }
    return "data";
}

} // namespace Engine
