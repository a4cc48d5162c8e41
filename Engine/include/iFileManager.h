#pragma once

#include "cSingleton.h"
#include "fileNames.h"
#include "iFile.h"

#include <list>
#include <string>

namespace Engine {

// The engine's virtual file system. Table paths are relative, '/'-separated,
// UTF-8 and compared in lower case; disk paths are used as written. Streams
// handed out belong to the caller, who deletes them (deleting closes).
// Output lists are appended to, never cleared.
class iFileManager : public cSingleton<iFileManager> {
public:
    ~iFileManager() override = default;

    virtual const std::wstring& getDataDirectory() const = 0;
    virtual const std::wstring& getUserDirectory() const = 0;
    // A plain read-write stream on a disk path (creation as `create`), not
    // entered in the table. Throws std::wstring when it cannot be opened.
    virtual iFile* openDiskFile(const std::wstring& path, bool create) { (void)path, (void)create; return nullptr; }
    virtual bool isOnDisk(const std::wstring& path) = 0;
    // Files of the folder (and its sub-folders when recursive), as folder +
    // name; names beginning with '.' are skipped.
    virtual void findFiles(const std::wstring& folder, std::list<std::wstring>& out, bool recursive) = 0;
    // Throws std::wstring when neither a rename nor a copy succeeds; the old
    // target is then left as it was.
    virtual void moveFile(const std::wstring& source, const std::wstring& target) = 0;
    virtual void copyFile(const std::wstring& source, const std::wstring& target) = 0;
    // Throws std::string when it cannot be opened.
    virtual iFile* openDiskFile(const std::string& path, bool create) { (void)path, (void)create; return nullptr; }
    // Null (logged) when the path is unknown or its file cannot be opened.
    // Shipped files are never written: asking for GENERIC_WRITE on one first
    // copies it into the user folder, and pack entries stay read-only.
    virtual iFile* openFile(const std::string& path, uint32_t access) = 0;
    // Creates (create true) or opens an existing (false) file in the user
    // folder. A file created anew is scrambled and replaces the previous one
    // only when the stream is closed or deleted after every write succeeded.
    // Throws std::string when it cannot be opened.
    virtual iFile* createFile(const std::string& path, bool create) = 0;
    // Removes the user folder's copy; a shadowed shipped file is visible again.
    virtual bool deleteFile(const std::string& path) = 0;
    virtual bool isExist(const std::string& path) = 0;
    virtual bool isOnDisk(const std::string& path) = 0;
    // The path as given (not lower-cased) names a file of the user folder.
    virtual bool isUserFile(const std::string& path) = 0;
    // Table paths, in byte order, that begin with the prefix (prefixMatch) or
    // equal it.
    virtual void listFiles(const std::string& prefix, std::list<std::string>& out, bool prefixMatch) = 0;
    // What lies in the user folder under a path, found without opening it
    // (links followed): nothing, a regular file, or something else that must
    // never be read, replaced or deleted (a folder, a pipe, a device, a link
    // that leads nowhere or to itself).
    enum class eUserFileKind { none, regular, other };
    virtual eUserFileKind getUserFileKind(const std::string& path)
    {
        return isUserFile(path) ? eUserFileKind::regular : eUserFileKind::none;
    }
    // Names of the files directly in the user folder's sub-folder, packs left out.
    virtual void listUserFiles(const std::string& folder, std::list<std::string>& out) = 0;
    // Throws std::string when neither a rename nor a copy succeeds.
    virtual void moveFile(const std::string& source, const std::string& target) = 0;
    // Copies a table file into the user folder (scrambled) under the target
    // path; nothing happens when the source is unknown.
    virtual void copyFile(const std::string& source, const std::string& target) = 0;
};

} // namespace Engine
