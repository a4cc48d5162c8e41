/*
 * Gives each resource test its own temporary data and user folders, a captured log and, on
 * request, a file manager and a resource manager. The test kinds create simple resources that
 * count their creation, deletion, unloading and reloading in one shared record, so the counts can
 * be read after the objects are gone. A test writes its files, calls start() or startFiles(), and
 * then works through m_manager. TearDown takes everything apart in reverse order of dependence.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cFileManager.h"
#include "cResource.h"
#include "cResourceManager.h"
#include "iFile.h"
#include "log.h"

namespace qmtest {

namespace fs = std::filesystem;

// Counters that the test kinds report into.
struct sKindStats {
    int created = 0;
    int deleted = 0;
    int unloaded = 0;
    int reloaded = 0;
    std::vector<std::string> names;
    std::vector<std::string> paths;
};

// One record shared by the whole test program. SetUp clears it, and a test may clear it again to
// count from a later point.
inline sKindStats& stats()
{
    static sKindStats s;
    return s;
}

// A resource of any kind number, standing in for the kinds whose classes live
// in other areas.
class TestResource : public Engine::cResource {
public:
    // The name is the key given by the manager and the path is what it wants opened; both are
    // recorded because they can differ in case for remote textures.
    TestResource(int kind, const std::string& name, const std::string& path)
        : cResource(name), m_kind(kind), m_path(path)
    {
        ++stats().created;
        stats().names.push_back(name);
        stats().paths.push_back(path);
    }
    ~TestResource() override { ++stats().deleted; }
    int getType() const override { return m_kind; }
    void unload() override { ++stats().unloaded; }
    void reload() override { ++stats().reloaded; }
    int useCount() const { return m_use_count; }
    const std::string& path() const { return m_path; }

    bool atlas = false;

private:
    int m_kind;
    std::string m_path;
};

inline Engine::sResourceKind testKind(int kind)
{
    // The number is captured by value, since the returned kind outlives this call.
    auto k = Engine::makeResourceKind<TestResource>(
        [kind](const std::string& name, const std::string& path) { return new TestResource(kind, name, path); });
    // Atlas and size hooks are set for texture kinds alone. The fixed size of 64 by 32 gives the
    // texture report a predictable 8 kb at four bytes per pixel.
    if (kind == Engine::RESOURCE_TEXTURE) {
        k.setAtlas = [](void* t) { static_cast<TestResource*>(t)->atlas = true; };
        k.isAtlas = [](void* t) { return static_cast<TestResource*>(t)->atlas; };
        k.textureSize = [](void*, uint32_t& w, uint32_t& h) { w = 64, h = 32; };
    }
    return k;
}

// The manager returns engine class pointers, but behind a test kind the object is really a
// TestResource. This turns the pointer back and is valid for such objects alone, not for documents
// or real engine kinds.
template <class T>
TestResource* as(T* typed)
{
    return reinterpret_cast<TestResource*>(typed);
}

// A data folder and a per-user folder in a temporary directory, the file
// manager over them and, once start() runs, the resource manager with test
// kinds for every class but XML.
class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stats() = sKindStats();
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array and
        // not a string literal.
        char pattern[] = "/tmp/qm-resources-XXXXXX";
        m_root = mkdtemp(pattern);
        fs::create_directories(m_root / "data" / "sys");
        fs::create_directories(m_root / "user");
        // Points the per-user data folder into the temporary directory, so tests do not touch the
        // real one.
        setenv("XDG_DATA_HOME", (m_root / "user").c_str(), 1);
        write("sys/constants.xml", "<root><game app_directory=\"QMTest\" /></root>");
        // The line arrives as a view and is copied into a string to outlast the call. The sink
        // refers to this fixture and so has to be removed before the fixture is destroyed.
        m_previousSink = Engine::setLogSink([this](std::string_view, std::string_view line) {
            m_log.emplace_back(line);
        });
    }

    void TearDown() override
    {
        // Resources go first, while the file manager still exists and the log is still captured.
        // The files are removed last.
        m_manager.reset();
        m_files.reset();
        Engine::setLogSink(m_previousSink);
        fs::remove_all(m_root);
    }

    // A file of the data folder; must be written before start().
    void write(const std::string& path, const std::string& text)
    {
        fs::create_directories((m_root / "data" / path).parent_path());
        // Binary mode keeps the bytes exact. The unnamed stream closes at the end of the
        // statement, so the file is complete on return.
        std::ofstream(m_root / "data" / path, std::ios::binary) << text;
    }

    void startFiles()
    {
        m_files = std::make_unique<Engine::cFileManager>(m_root.wstring() + L"/", "pack");
    }

    void start()
    {
        // A second start() keeps the file manager and replaces the resource manager alone. The
        // assignment below builds the new manager before it destroys the old one, so tests that
        // restart reset m_manager first.
        if (!m_files)
            startFiles();
        m_manager = std::make_unique<Engine::cResourceManager>();
        using C = Engine::eResourceClass;
        m_manager->setResourceKind(C::Texture, testKind(Engine::RESOURCE_TEXTURE));
        // Remote textures report the same kind number as local ones, so both answer to
        // getTexture().
        m_manager->setResourceKind(C::WebTexture, testKind(Engine::RESOURCE_TEXTURE));
        m_manager->setResourceKind(C::Font, testKind(Engine::RESOURCE_FONT));
        m_manager->setResourceKind(C::Shader, testKind(Engine::RESOURCE_SHADER));
        m_manager->setResourceKind(C::Sound, testKind(Engine::RESOURCE_SOUND));
        m_manager->setResourceKind(C::Mesh, testKind(Engine::RESOURCE_MESH));
        m_manager->setResourceKind(C::Animation, testKind(Engine::RESOURCE_ANIMATION));
    }

    // The descrambled bytes of a file as the file manager reads it.
    std::string readFile(const std::string& path)
    {
        std::unique_ptr<Engine::iFile> file(m_files->openFile(path, Engine::GENERIC_READ));
        // The marker keeps a missing file apart from an empty one.
        if (!file)
            return "<missing>";
        std::string bytes(size_t(file->getSize()), '\0');
        file->read(bytes.data(), uint32_t(bytes.size()));
        return bytes;
    }

    static std::string utf16(const std::wstring& text)
    {
        std::string bytes;
        // Writes each character as two bytes, low byte first, without a byte order mark: '<'
        // becomes 3C 00. This fits characters up to 0xFFFF.
        for (wchar_t c : text) {
            bytes += char(c & 0xFF);
            bytes += char((c >> 8) & 0xFF);
        }
        return bytes;
    }

    bool logged(const std::string& line) const
    {
        // Matches part of a line, so text placed before or after the message does not matter.
        for (const std::string& l : m_log)
            if (l.find(line) != std::string::npos)
                return true;
        return false;
    }

    fs::path m_root;
    std::unique_ptr<Engine::cFileManager> m_files;
    std::unique_ptr<Engine::cResourceManager> m_manager;
    std::vector<std::string> m_log;
    Engine::LogSink m_previousSink;
};

} // namespace qmtest
