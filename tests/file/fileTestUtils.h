/*
 * Provides fixtures for the file tests: temporary folders, whole-file reads and writes, zip
 * archives, and scoped changes to the environment and the log sink. The classes undo in their
 * destructors what their constructors did, so a test that returns early still cleans up. Scoped
 * changes to the same variable or sink must end in reverse order, because each object restores the
 * state it found.
 */
#pragma once

#include "log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <minizip/zip.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fileTest {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "qm-files-XXXXXX").string();
        // mkdtemp replaces the X characters in place and creates the folder, so the final name is
        // known only after the call.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        m_path = pattern;
    }
    ~TempDir()
    {
        // The error_code overload reports failures without throwing, as an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }

private:
    fs::path m_path;
};

inline void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const fs::path& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A zip archive of the given entries, compressed or stored, in that order.
inline void makeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries,
    bool compress = true)
{
    fs::create_directories(path.parent_path());
    zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("zipOpen64");
    for (const auto& [name, content] : entries) {
        zip_fileinfo info {};
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
            compress ? Z_DEFLATED : 0, compress ? Z_BEST_COMPRESSION : 0, 0);
        if (!content.empty())
            zipWriteInFileInZip(zip, content.data(), unsigned(content.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, const std::string& value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            // An unset variable and one set to an empty string differ, so the flag is kept apart
            // from the old value.
            m_had = true;
            m_old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~EnvVar()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

// Collects log lines for the life of the object.
class LogCapture {
public:
    LogCapture()
    {
        // The sink captures this object's address, so the object must stay in place until the
        // destructor restores the previous sink.
        m_previous = Engine::setLogSink([this](std::string_view, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { Engine::setLogSink(std::move(m_previous)); }

    bool contains(const std::string& text) const
    {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    Engine::LogSink m_previous;
};

} // namespace fileTest
