// Pack reader, scrambled-file reader and length-prefixed strings over
// arbitrary bytes. The first byte picks the reader.
#include "binaryStrings.h"
#include "cCryptFile.h"
#include "cRealFile.h"
#include "cZipFile.h"
#include "log.h"
#include "packFinder.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace Engine;

namespace {

// The bytes as a file, without touching the disk.
class MemoryPath {
public:
    // The path leads through /proc to the anonymous memory file. Opening it gives the reader its
    // own offset at 0, so the write here needs no rewind. The path works only while m_fd is open,
    // so this object must outlive its readers.
    MemoryPath(const uint8_t* data, size_t size)
        : m_fd(memfd_create("fuzz", MFD_CLOEXEC))
    {
        if (m_fd >= 0 && size)
            (void)!::write(m_fd, data, size);
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    ~MemoryPath()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    const std::string& path() const { return m_path; }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd;
    std::string m_path;
};

// The limit is tested before a read, not within it, so the total can pass it: a limit of 16 still
// asks for a full 4096 bytes once. A read of 0 ends the loop early.
void drain(iFile& file, uint32_t limit)
{
    char buffer[4096];
    uint32_t total = 0;
    while (total < limit) {
        const uint32_t n = file.read(buffer, sizeof(buffer));
        if (n == 0)
            break;
        total += n;
    }
}

void fuzzPack(const uint8_t* data, size_t size)
{
    MemoryPath memory(data, size);
    if (!memory.ok())
        return;
    tPack pack = openPack(memory.path());
    if (!pack)
        return;
    std::vector<std::pair<std::string, sPackPosition>> entries;
    std::string name;
    // The cap of 32 entries bounds the work when the input holds a long directory.
    for (bool more = packFindFirst(pack, name); more && entries.size() < 32; more = packFindNext(pack, name)) {
        sPackPosition position;
        if (getPackPosition(pack, position))
            entries.emplace_back(name, position);
    }
    // Names and positions are kept by value, so the pack can be closed first; each entry below is
    // then opened from the path and its position alone.
    closePack(pack);
    for (const auto& [entryName, position] : entries) {
        // A damaged entry throws a string, which ends only that entry; the loop goes on with the
        // next one.
        try {
            cZipFile entry(memory.path(), entryName, position);
            entry.getSize();
            drain(entry, 1 << 16);
            entry.seek(3, 0);
            drain(entry, 1 << 12);
            entry.seek(1, 2);
            drain(entry, 16);
        } catch (const std::string&) {
        }
    }
}

void fuzzScrambled(const uint8_t* data, size_t size)
{
    MemoryPath memory(data, size);
    if (!memory.ok())
        return;
    cCryptFile file(memory.path(), GENERIC_READ, OPEN_EXISTING);
    file.getSize();
    drain(file, 1 << 20);
    // Reads of 7 bytes from close, mostly odd offsets overlap each other, so unscrambling must
    // depend on the position and not on the previous read.
    for (int32_t position : {1, 2, 3, 5, 9}) {
        file.seek(position, 0);
        char buffer[7];
        file.read(buffer, sizeof(buffer));
    }
}

void fuzzStrings(const uint8_t* data, size_t size)
{
    for (size_t at = 0; at < size;) {
        std::string narrow;
        std::wstring wide;
        const size_t n = unpackString(data + at, size - at, narrow);
        unpackString(data + at, size - at, wide);
        // Only the narrow length moves the offset. Zero must stop the loop, or it would stay at
        // the same byte forever.
        if (n == 0)
            break;
        at += n;
    }
    MemoryPath memory(data, size);
    if (!memory.ok())
        return;
    cRealFile file(memory.path(), GENERIC_READ, OPEN_EXISTING);
    for (int i = 0; i < 64; ++i) {
        std::string narrow;
        std::wstring wide;
        // Even rounds read a narrow string and odd rounds a wide one from the same file position
        // onwards.
        if ((i & 1 ? readString(&file, wide) : readString(&file, narrow)) == 0)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        setLogSink([](std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    // The picking byte is not passed on: a first byte of 4 gives 4 % 3 = 1, the scrambled reader,
    // over the bytes after it.
    switch (data[0] % 3) {
    case 0: fuzzPack(data + 1, size - 1); break;
    case 1: fuzzScrambled(data + 1, size - 1); break;
    default: fuzzStrings(data + 1, size - 1); break;
    }
    return 0;
}
