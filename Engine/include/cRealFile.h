#pragma once

#include "iFile.h"

#include <string>

namespace Engine {

// A file on disk. The constructors throw the path's own string type with the
// text "Can't open file \"<path>\"." when the file cannot be opened.
// Wide paths are UTF-16 and reach the system as UTF-8.
class cRealFile : public iFile {
public:
    cRealFile(const std::string& path, uint32_t access, int creation);
    cRealFile(const std::wstring& path, uint32_t access, int creation);
    ~cRealFile() override;

    cRealFile(const cRealFile&) = delete;
    cRealFile& operator=(const cRealFile&) = delete;

    // A closed stream answers 0 to every query and changes nothing.
    int32_t getSize() override;
    int32_t seek(int32_t offset, int origin) override;
    uint32_t read(void* buffer, uint32_t count) override;
    uint32_t write(const void* buffer, uint32_t count) override;
    void close() override;

protected:
    // Takes over an open descriptor.
    explicit cRealFile(int fd);

    int m_fd = -1;
};

} // namespace Engine
