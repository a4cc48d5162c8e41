#pragma once

#include "cZipFile.h"
#include "iFileManager.h"

#include <map>
#include <set>

namespace Engine {

// One path of the file table.
struct sFileEntry {
    // Empty: loose file of the data folder; "#common#": loose file of the user
    // folder; otherwise the relative file name of the pack holding it.
    std::string location;
    // 1 when the location lies in the data folder.
    int32_t inDataFolder = 1;
    // The relative path with its case as found on disk or in the pack; the
    // table's key is its lower-cased form.
    std::string name;
    sPackPosition position; // pack entries only
};

class cFileManager : public iFileManager {
public:
    // Answers whether a pack (its name relative to its folder, case as on
    // disk) takes part; used during construction only.
    using PackFilter = bool (*)(const std::string& packName);

    // baseFolder: the executable's folder followed by the data sub-folder; the
    // data folder is baseFolder + "data/". The user folder is the app-data
    // folder followed by the folder that "sys/constants.xml" names. Throws
    // "app_directory not defined." (a C string) when the constants name no
    // folder, and a std::runtime_error naming the file when the constants
    // file is missing or unreadable, or when the folder it names is absolute
    // or climbs out with ".."; a pack that cannot be read is logged and
    // skipped.
    cFileManager(const std::wstring& baseFolder, const std::string& packExtension, PackFilter packFilter = nullptr);
    ~cFileManager() override;

    const std::wstring& getDataDirectory() const override { return m_data_directory; }
    const std::wstring& getUserDirectory() const override { return m_user_directory; }
    iFile* openDiskFile(const std::wstring& path, bool create) override;
    bool isOnDisk(const std::wstring& path) override;
    void findFiles(const std::wstring& folder, std::list<std::wstring>& out, bool recursive) override;
    void moveFile(const std::wstring& source, const std::wstring& target) override;
    void copyFile(const std::wstring& source, const std::wstring& target) override;
    iFile* openDiskFile(const std::string& path, bool create) override;
    // Null (logged) for an unknown path, a file that cannot be opened and a
    // file above the size limit of its kind (fileSizeLimits.h).
    iFile* openFile(const std::string& path, uint32_t access) override;
    iFile* createFile(const std::string& path, bool create) override;
    bool deleteFile(const std::string& path) override;
    bool isExist(const std::string& path) override;
    bool isOnDisk(const std::string& path) override;
    bool isUserFile(const std::string& path) override;
    void listFiles(const std::string& prefix, std::list<std::string>& out, bool prefixMatch) override;
    void listUserFiles(const std::string& folder, std::list<std::string>& out) override;
    eUserFileKind getUserFileKind(const std::string& path) override;
    void moveFile(const std::string& source, const std::string& target) override;
    void copyFile(const std::string& source, const std::string& target) override;

    // Creates every folder named before a '/' of the path (mode 0700);
    // failures are ignored.
    static void createDirectories(const std::string& path);
    static void createDirectories(const std::wstring& path);

private:
    void scanDirectory(const std::wstring& folder, std::list<std::string>& out, bool recursive);
    void addFiles(const std::list<std::string>& names, const std::string& location);
    void addPacks(const std::wstring& folder, int32_t inDataFolder, std::map<std::string, sFileEntry>& table,
        PackFilter packFilter);
    std::string readUserFolderName();
    // False (logged) when a file of the path's kind may not be that large.
    bool isWithinSizeLimit(const std::string& key, uint64_t size) const;
    std::string userPath(const std::string& name) const;
    std::string folderOf(const sFileEntry& entry) const;
    iFile* copyToUserFolder(const std::string& key, const sFileEntry& entry, uint32_t access);

    std::wstring m_data_directory;
    std::wstring m_user_directory;
    std::map<std::string, sFileEntry> m_files;
    std::map<std::string, sFileEntry> m_base_files;
    std::set<std::string> m_reportedMissing;
    std::set<std::string> m_packs;
    std::string m_pack_extension;
};

} // namespace Engine
