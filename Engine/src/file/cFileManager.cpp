// The file table.
//
// Two folders meet in one table of relative paths: the data folder beside the
// executable (what ships, loose or in packs) and the per-user folder (what the
// engine wrote). For one path, lowest first: a loose data file, a data pack's
// entry, a user pack's entry, a loose user file. The user folder wins because
// it holds the player's own copies (settings, profiles, saves) of shipped
// defaults; deleting the copy brings the default back. Among packs of one
// folder the later in byte order of its name wins, so a patch pack only needs
// a later name. A pack's entries join the table at the pack's root wherever
// the pack lies.
//
// Case: the table's key is the path with ASCII letters lower-cased, as the
// data was written for a file system that ignores case; each entry keeps the
// name as found on disk, and disk files are opened by that name. Folder paths
// themselves are never lower-cased.
//
// Names beginning with '.' are never scanned: version-control folders, hidden
// files and the temporary files of unfinished writes stay out of the table.
//
// Size: every kind of file has a size limit (fileSizeLimits.h); a larger file
// is refused when it is opened, before a byte of it is read, because every
// reader takes its file whole into memory.
//
// Writing: every relative path is written into the user folder, never into the
// data folder. A file created anew is written beside its target under a
// temporary name and renamed over it when complete, so a crash or a full disk
// never leaves a player's file truncated.
#include "cFileManager.h"

#include "cAtomicFile.h"
#include "cCryptFile.h"
#include "cRealFile.h"
#include "constantsReader.h"
#include "fileSizeLimits.h"
#include "log.h"
#include "packFinder.h"
#include "fileServices.h"
#include "iResourceManager.h"
#include "textUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Engine {
namespace {

const char kUserLocation[] = "#common#";

template <class S>
void appendSlash(S& folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += typename S::value_type('/');
}

// Relative paths that would leave their folder are refused.
bool isContained(const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        if (path.compare(start, slash == std::string::npos ? std::string::npos : slash - start, "..") == 0)
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

// The per-user folder's name comes from the data: it must stay inside the
// app-data folder, whatever the constants say.
bool isFolderNameInside(const std::string& name)
{
    if (name.empty() || name.front() == '/')
        return false;
    bool named = false;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            named = true;
        if (slash == std::string::npos)
            return named;
        start = slash + 1;
    }
}

// Logged and thrown: the start-up cannot go on, and the message must say why.
[[noreturn]] void failStartUp(const std::string& message)
{
    log("(EE) %s", message.c_str());
    throw std::runtime_error(message);
}

std::string tableKey(std::string path)
{
    replaceChar(path, '\\', '/');
    return toLowerAscii(std::move(path));
}

void findFilesUtf8(const std::string& folder, std::list<std::string>& out, bool recursive,
    std::set<std::pair<dev_t, ino_t>>& visited)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const struct dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    // The system's order is arbitrary; byte order keeps runs alike.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = folder + name;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            continue;
        // Only regular files: opening a pipe or a device would block or worse.
        if (S_ISREG(st.st_mode)) {
            out.push_back(path);
        } else if (S_ISDIR(st.st_mode) && recursive && visited.insert({st.st_dev, st.st_ino}).second) {
            findFilesUtf8(path + "/", out, recursive, visited);
        }
    }
}

// Writes cut short by a crash leave their hidden temporary files behind; only
// one copy of the program runs, so none of them is still being written.
void removeStaleTemporaries(const std::string& folder, int depth)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> folders;
    while (const struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (cAtomicFile::isTemporaryName(name)) {
            ::unlink((folder + name).c_str());
        } else if (name[0] != '.' && depth < 16) {
            struct stat st {};
            if (::lstat((folder + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                folders.push_back(folder + name + "/");
        }
    }
    ::closedir(dir);
    for (const std::string& sub : folders)
        removeStaleTemporaries(sub, depth + 1);
}

bool isOnDiskUtf8(const std::string& path)
{
    for (;;) {
        // Non-blocking: a pipe under the name must not hold the program.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        if (errno != EAGAIN && errno != EINTR)
            return false;
    }
}

// Replaces the target with a copy of the source; the old target stays whole
// when anything fails. Throws the caller's error text.
void copyReplacing(const std::string& source, const std::string& target, const std::string& failure)
{
    cRealFile in(source, GENERIC_READ, OPEN_EXISTING);
    cAtomicFile out(target);
    std::vector<char> block(131072);
    for (;;) {
        const uint32_t n = in.read(block.data(), uint32_t(block.size()));
        if (n == 0)
            break;
        if (out.write(block.data(), n) != n) {
            const std::string reason = fileServices::lastSystemErrorText();
            out.discard();
            throw failure + reason;
        }
    }
    if (!out.commit())
        throw failure + fileServices::lastSystemErrorText();
}

} // namespace

cFileManager::cFileManager(const std::wstring& baseFolder, const std::string& packExtension, PackFilter packFilter)
    : m_pack_extension(toLowerAscii(packExtension))
{
    fileServices::resetCounters();
    const uint32_t started = fileServices::clock();

    m_data_directory = baseFolder;
    replaceChar(m_data_directory, L'\\', L'/');
    appendSlash(m_data_directory);
    m_data_directory += L"data/";

    std::list<std::string> names;
    scanDirectory(m_data_directory, names, true);
    addFiles(names, "");
    addPacks(m_data_directory, 1, m_files, packFilter);

    const std::string folderName = readUserFolderName();
    m_user_directory = fileServices::appDataFolder();
    replaceChar(m_user_directory, L'\\', L'/');
    appendSlash(m_user_directory);
    m_user_directory += fromUtf8(folderName) + L"/";
    createDirectories(m_user_directory);
    removeStaleTemporaries(toPathBytes(m_user_directory), 0);

    m_packs.clear();
    m_base_files = std::move(m_files);
    m_files.clear();
    names.clear();
    scanDirectory(m_user_directory, names, true);
    addFiles(names, kUserLocation);
    addPacks(m_user_directory, 0, m_base_files, packFilter);
    for (const auto& [key, entry] : m_base_files)
        m_files.emplace(key, entry); // a loose user file keeps its place

    fileServices::countFileManager(started);
}

cFileManager::~cFileManager() = default;

void cFileManager::scanDirectory(const std::wstring& folder, std::list<std::string>& out, bool recursive)
{
    std::wstring base = folder;
    appendSlash(base);
    std::list<std::wstring> found;
    findFiles(base, found, recursive);
    for (const std::wstring& path : found)
        out.push_back(toPathBytes(path.substr(base.size())));
}

void cFileManager::addFiles(const std::list<std::string>& names, const std::string& location)
{
    for (const std::string& name : names) {
        if (getExtension(name) == m_pack_extension) {
            m_packs.insert(name);
            continue;
        }
        sFileEntry& entry = m_files[toLowerAscii(name)];
        entry.location = location;
        entry.inDataFolder = location == kUserLocation ? 0 : 1;
        entry.name = name;
        entry.position = {};
    }
}

void cFileManager::addPacks(const std::wstring& folder, int32_t inDataFolder,
    std::map<std::string, sFileEntry>& table, PackFilter packFilter)
{
    for (const std::string& packName : m_packs) {
        if (packFilter && !packFilter(packName))
            continue;
        tPack pack = openPack(folder + fromPathBytes(packName));
        if (!pack)
            continue;
        std::string name;
        for (bool more = packFindFirst(pack, name); more; more = packFindNext(pack, name)) {
            const std::string key = toLowerAscii(name);
            if (getFileName(key).empty())
                continue; // a folder entry
            sFileEntry entry;
            entry.location = packName;
            entry.inDataFolder = inDataFolder;
            entry.name = name;
            if (!getPackPosition(pack, entry.position))
                continue;
            table[key] = std::move(entry);
        }
        closePack(pack);
    }
}

std::string cFileManager::readUserFolderName()
{
    const char kConstants[] = "sys/constants.xml";
    const std::string shown = toUtf8(m_data_directory) + kConstants;
    if (!isExist(kConstants))
        failStartUp("The constants file \"" + shown + "\" is missing.");
    std::string document;
    bool complete = false;
    if (iFile* file = openFile(kConstants, GENERIC_READ)) {
        const int32_t size = file->getSize();
        document.resize(size > 0 ? size_t(size) : 0);
        complete = size >= 0 && file->read(document.data(), uint32_t(document.size())) == document.size();
        delete file;
    }
    if (!complete)
        failStartUp("The constants file \"" + shown + "\" is unreadable.");
    if (document.empty())
        failStartUp("The constants file \"" + shown + "\" is unreadable: it is empty.");
    std::string appDirectory, windowTitle, error;
    readGameFolderNames(document, appDirectory, windowTitle, error);
    if (!error.empty())
        failStartUp("The constants file \"" + shown + "\" is unreadable: " + error + ".");
    replaceChar(appDirectory, '\\', '/');
    const std::string& folder = !appDirectory.empty() ? appDirectory : windowTitle;
    if (folder.empty())
        throw "app_directory not defined.";
    if (!isFolderNameInside(folder))
        failStartUp("app_directory \"" + folder + "\" in \"" + shown +
                    "\" must name a folder inside the user data folder (no absolute path, no \"..\").");
    return folder;
}

bool cFileManager::isWithinSizeLimit(const std::string& key, uint64_t size) const
{
    const eFileKind kind = getFileKind(key);
    const uint64_t limit = getFileSizeLimit(kind);
    if (size <= limit)
        return true;
    log("(EE) File '%s' is refused: %llu bytes, more than the %llu allowed for a %s file.", key.c_str(),
        static_cast<unsigned long long>(size), static_cast<unsigned long long>(limit), getFileKindName(kind));
    return false;
}

std::string cFileManager::userPath(const std::string& name) const
{
    return toPathBytes(m_user_directory) + name;
}

std::string cFileManager::folderOf(const sFileEntry& entry) const
{
    return toPathBytes(entry.inDataFolder ? m_data_directory : m_user_directory);
}

void cFileManager::createDirectories(const std::string& path)
{
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (slash > 0)
            ::mkdir(path.substr(0, slash).c_str(), 0700);
}

void cFileManager::createDirectories(const std::wstring& path)
{
    createDirectories(toPathBytes(path));
}

void cFileManager::findFiles(const std::wstring& folder, std::list<std::wstring>& out, bool recursive)
{
    std::wstring base = folder;
    appendSlash(base);
    std::list<std::string> found;
    std::set<std::pair<dev_t, ino_t>> visited;
    struct stat st {};
    const std::string disk = toPathBytes(base);
    if (::stat(base.empty() ? "." : disk.c_str(), &st) == 0)
        visited.insert({st.st_dev, st.st_ino});
    findFilesUtf8(disk, found, recursive, visited);
    for (const std::string& path : found)
        out.push_back(base + fromPathBytes(path.substr(disk.size())));
}

iFile* cFileManager::openFile(const std::string& path, uint32_t access)
{
    const std::string key = toLowerAscii(path);
    const auto it = m_files.find(key);
    if (it == m_files.end()) {
        // Once a file: some are asked for at every screen change.
        if (m_reportedMissing.insert(key).second)
            log("(WW) File '%s' not found.", key.c_str());
        return nullptr;
    }
    const uint32_t started = fileServices::clock();
    const sFileEntry& entry = it->second;
    if (entry.location.empty() || entry.location == kUserLocation) {
        // A loose file's true size, before anything is opened or copied.
        struct stat st {};
        const std::string disk = entry.location.empty() ? folderOf(entry) + entry.name : userPath(entry.name);
        if (::stat(disk.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            // Listed as a file, now something else: reading a pipe would
            // block, a device would never end.
            log("(EE) File '%s' is not a regular file any more; it is not read.", key.c_str());
            return nullptr;
        }
        if (::stat(disk.c_str(), &st) == 0 && !isWithinSizeLimit(key, uint64_t(st.st_size)))
            return nullptr;
    }
    iFile* file = nullptr;
    try {
        if (entry.location == kUserLocation)
            file = new cCryptFile(new cRealFile(userPath(entry.name), access, OPEN_EXISTING));
        else if (!entry.location.empty())
            file = new cZipFile(folderOf(entry) + entry.location, entry.name, entry.position);
        else if (access & GENERIC_WRITE)
            file = copyToUserFolder(key, entry, access);
        else
            file = new cCryptFile(new cRealFile(folderOf(entry) + entry.name, access, OPEN_EXISTING));
    } catch (const std::string& message) {
        log("(EE) %s", message.c_str());
        return nullptr;
    }
    // A pack entry's size is known once it is open; nothing is inflated yet.
    if (!entry.location.empty() && entry.location != kUserLocation &&
        !isWithinSizeLimit(key, uint64_t(std::max(file->getSize(), 0)))) {
        delete file;
        return nullptr;
    }
    fileServices::countOpen(started);
    return file;
}

// A shipped file asked for with write access: the edit lands in a user copy,
// which from now on shadows the shipped file.
iFile* cFileManager::copyToUserFolder(const std::string& key, const sFileEntry& entry, uint32_t access)
{
    const std::string target = userPath(key);
    createDirectories(target);
    copyReplacing(folderOf(entry) + entry.name, target, "Can't copy \"" + entry.name + "\" into the user folder. ");
    sFileEntry& user = m_files[key];
    user.location = kUserLocation;
    user.inDataFolder = 0;
    user.name = key;
    user.position = {};
    return new cCryptFile(new cRealFile(target, access, OPEN_EXISTING));
}

iFile* cFileManager::createFile(const std::string& path, bool create)
{
    const std::string key = tableKey(path);
    const auto it = m_files.find(key);
    const std::string name = it != m_files.end() && it->second.location == kUserLocation ? it->second.name : key;
    const std::string disk = userPath(name);
    if (!isContained(key))
        throw std::string("Can't open file \"") + disk + "\".";
    createDirectories(disk);
    iFile* stream = create ? static_cast<iFile*>(new cAtomicFile(disk))
                           : new cRealFile(disk, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    sFileEntry& entry = m_files[key];
    entry.location = kUserLocation;
    entry.inDataFolder = 0;
    entry.name = name;
    entry.position = {};
    return new cCryptFile(stream);
}

bool cFileManager::deleteFile(const std::string& path)
{
    const std::string key = tableKey(path);
    const auto it = m_files.find(key);
    const bool known = it != m_files.end() && it->second.location == kUserLocation;
    if (!isContained(key) || ::unlink(userPath(known ? it->second.name : key).c_str()) != 0)
        return false;
    if (known) {
        const auto base = m_base_files.find(key);
        if (base != m_base_files.end())
            it->second = base->second;
        else
            m_files.erase(it);
    }
    return true;
}

bool cFileManager::isExist(const std::string& path)
{
    return m_files.count(toLowerAscii(path)) != 0;
}

bool cFileManager::isUserFile(const std::string& path)
{
    const auto it = m_files.find(path);
    return it != m_files.end() && it->second.location == kUserLocation;
}

void cFileManager::listFiles(const std::string& prefix, std::list<std::string>& out, bool prefixMatch)
{
    const std::string key = toLowerAscii(prefix);
    for (auto it = m_files.lower_bound(key); it != m_files.end(); ++it) {
        if (it->first.compare(0, key.size(), key) != 0)
            break;
        if (prefixMatch || it->first == key)
            out.push_back(it->first);
    }
}

void cFileManager::listUserFiles(const std::string& folder, std::list<std::string>& out)
{
    const std::wstring base = m_user_directory + fromPathBytes(folder);
    std::list<std::wstring> found;
    findFiles(base, found, false);
    for (const std::wstring& path : found)
        out.push_back(toPathBytes(path.substr(std::min(path.size(), base.size()))));
    out.remove_if([this](const std::string& name) { return getExtension(name) == m_pack_extension; });
}

iFileManager::eUserFileKind cFileManager::getUserFileKind(const std::string& path)
{
    const std::string key = tableKey(path);
    if (!isContained(key))
        return eUserFileKind::none;
    const auto it = m_files.find(key);
    const bool known = it != m_files.end() && it->second.location == kUserLocation;
    const std::string disk = userPath(known ? it->second.name : key);
    struct stat st {};
    if (::lstat(disk.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? eUserFileKind::none : eUserFileKind::other;
    if (S_ISLNK(st.st_mode) && ::stat(disk.c_str(), &st) != 0)
        return eUserFileKind::other;
    return S_ISREG(st.st_mode) ? eUserFileKind::regular : eUserFileKind::other;
}

iFile* cFileManager::openDiskFile(const std::string& path, bool create)
{
    std::string disk = path;
    replaceChar(disk, '\\', '/');
    createDirectories(disk);
    return new cRealFile(disk, GENERIC_READ | GENERIC_WRITE, create ? CREATE_ALWAYS : OPEN_EXISTING);
}

iFile* cFileManager::openDiskFile(const std::wstring& path, bool create)
{
    std::wstring disk = path;
    replaceChar(disk, L'\\', L'/');
    createDirectories(disk);
    return new cRealFile(disk, GENERIC_READ | GENERIC_WRITE, create ? CREATE_ALWAYS : OPEN_EXISTING);
}

bool cFileManager::isOnDisk(const std::string& path)
{
    return isOnDiskUtf8(path);
}

bool cFileManager::isOnDisk(const std::wstring& path)
{
    return isOnDiskUtf8(toPathBytes(path));
}

void cFileManager::moveFile(const std::string& source, const std::string& target)
{
    std::string disk = target;
    replaceChar(disk, '\\', '/');
    createDirectories(disk);
    // rename replaces the old target in one step; only when it cannot (another
    // file system) is the source copied, and then the old target stays until
    // the copy is complete.
    if (::rename(source.c_str(), disk.c_str()) != 0)
        copyReplacing(source, disk, "File \"" + source + "\" can't be moved into \"" + target + "\".\n");

    const std::string user = toPathBytes(m_user_directory);
    // A user file moved away leaves the table as a deletion does: the shipped
    // file of that path, if any, shows again.
    if (source.compare(0, user.size(), user) == 0 && source.size() > user.size() && !isOnDiskUtf8(source)) {
        const std::string key = toLowerAscii(source.substr(user.size()));
        const auto it = m_files.find(key);
        if (it != m_files.end() && it->second.location == kUserLocation) {
            const auto base = m_base_files.find(key);
            if (base != m_base_files.end())
                it->second = base->second;
            else
                m_files.erase(it);
        }
    }
    if (disk.compare(0, user.size(), user) == 0 && disk.size() > user.size()) {
        const std::string name = disk.substr(user.size());
        sFileEntry& entry = m_files[toLowerAscii(name)];
        entry.location = kUserLocation;
        entry.inDataFolder = 0;
        entry.name = name;
        entry.position = {};
        // The next load of the path reads the new file.
        if (iResourceManager* resources = iResourceManager::getInstance())
            resources->forget(toLowerAscii(name));
    }
}

void cFileManager::moveFile(const std::wstring& source, const std::wstring& target)
{
    try {
        moveFile(toPathBytes(source), toPathBytes(target));
    } catch (const std::string& message) {
        throw fromUtf8(message);
    }
}

void cFileManager::copyFile(const std::string& source, const std::string& target)
{
    if (!isExist(source))
        return;
    iFile* in = openFile(source, GENERIC_READ);
    if (!in)
        return;
    const int32_t size = in->getSize();
    std::vector<char> bytes(size > 0 ? size_t(size) : 0);
    const uint32_t n = in->read(bytes.data(), uint32_t(bytes.size()));
    delete in;
    if (n != bytes.size()) {
        log("(EE) Can't read \"%s\"; \"%s\" is left as it was.", source.c_str(), target.c_str());
        return;
    }
    iFile* out = createFile(target, true);
    out->write(bytes.data(), uint32_t(bytes.size()));
    delete out;
}

void cFileManager::copyFile(const std::wstring& source, const std::wstring& target)
{
    copyFile(toPathBytes(source), toPathBytes(target));
}

} // namespace Engine
