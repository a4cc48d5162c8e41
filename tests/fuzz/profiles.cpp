// The profile readers over arbitrary players' and property files: loading,
// recovery, removal and saving must never crash, and whatever was loaded must
// be written back as files that parse cleanly.
//
// Input: one flag byte, then up to three parts separated by zero bytes: the
// players' file, the player's property file and its backup (a missing part
// means no file).
#include "cConstants.h"
#include "cFileManager.h"
#include "cProfile.h"
#include "cResourceManager.h"
#include "iXML.h"
#include "log.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Engine::cProfile;

struct sWorld {
    sWorld()
    {
        Engine::setLogSink([](std::string_view, std::string_view) {});
        // Memory-backed when possible: every save is synced to disk.
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "qm-fuzz-profiles-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        fs::create_directories(root / "data" / "sys");
        fs::create_directories(root / "user");
        setenv("XDG_DATA_HOME", (root / "user").c_str(), 1);
        std::ofstream(root / "data" / "sys" / "constants.xml")
            << "<root><game app_directory=\"QMFuzz\" profiles=\"profiles\" /></root>";
        files = std::make_unique<Engine::cFileManager>(root.wstring() + L"/", "pack");
        resources = std::make_unique<Engine::cResourceManager>();
        constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
    }
    ~sWorld()
    {
        constants.reset();
        resources.reset();
        files.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    void write(const std::string& path, const std::string& bytes)
    {
        std::unique_ptr<Engine::iFile> file(files->createFile(path, true));
        if (!bytes.empty())
            file->write(bytes.data(), uint32_t(bytes.size()));
    }

    void clear()
    {
        std::list<std::string> names;
        files->listUserFiles("profiles/", names);
        for (const std::string& name : names) {
            resources->forget("profiles/" + name);
            files->deleteFile("profiles/" + name);
        }
    }

    fs::path root;
    std::unique_ptr<Engine::cFileManager> files;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<Engine::cConstants> constants;
};

sWorld& world()
{
    static sWorld w;
    return w;
}

// Whatever the profile wrote must read back without a parse error.
void expectReadable(const std::string& path)
{
    if (!world().files->isExist(path))
        return;
    Engine::iXML* doc = cProfile::openPropertiesXML(path);
    if (!doc)
        std::abort();
    world().resources->forget(path);
    delete doc;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sWorld& w = world();
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    std::vector<std::string> parts(1);
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0 && parts.size() < 3)
            parts.emplace_back();
        else
            parts.back() += char(data[i]);
    }
    const char* targets[] = {"profiles/profiles.xml", "profiles/00000001.xml", "profiles/00000001.xml.backup"};
    for (size_t i = 0; i < parts.size(); ++i)
        w.write(targets[i], parts[i]);
    if (flags & 1)
        w.write("profiles/profiles.xml.backup", parts[0]);

    bool clean = false, exists = false;
    cProfile::readCurrentUser(&clean, &exists, (flags & 2) != 0);
    std::string written;
    {
        // The current user named by the file, or a fixed one.
        const std::string current = (flags & 32) ? cProfile::readStartUpUser() : cProfile::readCurrentUser(nullptr, nullptr, false);
        cProfile::hasStoredPlayers();
        cProfile profile((flags & 4) && !current.empty() ? current.c_str() : "player");
        if (flags & 8) {
            std::list<std::string> names;
            profile.getProfileNames(names);
            if (!names.empty())
                profile.removeProfile(names.back().c_str());
        }
        if (flags & 16)
            profile.save();
        if (!profile.m_removed)
            written = cProfile::getProfilesFolder() + profile.getCurrentProfileId() + ".xml";
    }
    expectReadable("profiles/profiles.xml");
    if (!written.empty())
        expectReadable(written);
    w.clear();
    cProfile::clearProperties();
    return 0;
}
