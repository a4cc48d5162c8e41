#pragma once

#include "iFile.h"

#include <memory>
#include <string>

namespace Engine {

// Reads and writes the scrambled form: the magic "SECF", then the data XORed
// with a repeating 4-byte key. A stream without the magic passes through
// unchanged, so shipped plain files and files the engine wrote are read the
// same way. An empty stream written at position 0 becomes scrambled; a
// non-empty plain stream stays plain.
//
// Positions (seek) are positions in the stored form, magic included; getSize
// is the size of the data without the magic.
class cCryptFile : public iFile {
public:
    explicit cCryptFile(iFile* inner); // takes ownership
    cCryptFile(const std::string& path, uint32_t access, int creation);
    cCryptFile(const std::wstring& path, uint32_t access, int creation);
    ~cCryptFile() override;

    cCryptFile(const cCryptFile&) = delete;
    cCryptFile& operator=(const cCryptFile&) = delete;

    int32_t getSize() override;
    int32_t seek(int32_t offset, int origin) override;
    uint32_t read(void* buffer, uint32_t count) override;
    uint32_t write(const void* buffer, uint32_t count) override;
    void close() override;
    bool isEncrypted() override;

private:
    std::unique_ptr<iFile> m_file;
};

} // namespace Engine
