#pragma once

#include "cRealFile.h"

#include <string>

namespace Engine {

// A file written anew: the bytes go to a hidden temporary file beside the
// target, which replaces the target only when the stream closes after every
// write succeeded (synced before the rename). A crash, a full disk or a failed
// write leaves the previous target whole. The temporary name begins with '.',
// so the file manager's scans never see a leftover one.
class cAtomicFile : public cRealFile {
public:
    // Throws std::string "Can't open file \"<target>\"." when no temporary
    // file can be made beside the target.
    explicit cAtomicFile(const std::string& target);
    ~cAtomicFile() override;

    uint32_t write(const void* buffer, uint32_t count) override;
    void close() override;

    // Replaces the target; false (logged, the target as it was) when a write,
    // the sync or the rename failed. close() does the same.
    bool commit();
    // Drops what was written; the target stays as it was.
    void discard();

    const std::string& temporaryPath() const { return m_temporary; }

    // Whether a file name (without folder) is one of ours left behind by a
    // write that never finished.
    static bool isTemporaryName(const std::string& name);

private:
    std::string m_target;
    std::string m_temporary;
    bool m_failed = false;
};

} // namespace Engine
