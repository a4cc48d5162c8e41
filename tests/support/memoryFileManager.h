/*
 * Lets code that reads through the engine's file interface run without a disk: tests fill a map,
 * and opening or asking for existence looks the path up there. The remaining calls do nothing or
 * answer false, null or an empty directory.
 */
#pragma once

// A file manager over files held in memory: each opened as a stream over a
// copy of its bytes; nothing is ever written.

#include "cMemoryFile.h"
#include "iFileManager.h"

#include <list>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

class cMemoryFileManager : public Engine::iFileManager {
public:
    // Paths are compared exactly, including case and separators, so the key must be spelled as the
    // code under test asks for it.
    std::map<std::string, std::vector<uint8_t>> files;
    // Counts successful opens only; a request for an unknown path leaves it unchanged.
    int opened = 0;

    // The stream is newly allocated for the caller to delete; an unknown path gives null.
    Engine::iFile* openFile(const std::string& path, uint32_t) override
    {
        auto it = files.find(path);
        if (it == files.end())
            return nullptr;
        ++opened;
        return new Engine::cMemoryFile(it->second.data(), uint32_t(it->second.size()));
    }
    const std::wstring& getDataDirectory() const override { return m_dir; }
    const std::wstring& getUserDirectory() const override { return m_dir; }
    // False even for paths in the map, for which isExist answers true.
    bool isOnDisk(const std::wstring&) override { return false; }
    void findFiles(const std::wstring&, std::list<std::wstring>&, bool) override {}
    void moveFile(const std::wstring&, const std::wstring&) override {}
    void copyFile(const std::wstring&, const std::wstring&) override {}
    Engine::iFile* createFile(const std::string&, bool) override { return nullptr; }
    bool deleteFile(const std::string&) override { return false; }
    bool isExist(const std::string& path) override { return files.count(path) != 0; }
    bool isOnDisk(const std::string&) override { return false; }
    bool isUserFile(const std::string&) override { return false; }
    void listFiles(const std::string&, std::list<std::string>&, bool) override {}
    void listUserFiles(const std::string&, std::list<std::string>&) override {}
    void moveFile(const std::string&, const std::string&) override {}
    void copyFile(const std::string&, const std::string&) override {}

private:
    std::wstring m_dir;
};

} // namespace testsupport
