/*
 * Gives a test a throwaway directory with a data tree and a user folder, and runs the engine's
 * services over it. SetUp lays down two small XML files and starts collecting log lines. A test
 * may add files with writeData, then calls startEngine, which builds the file manager first and
 * the services that read through it afterwards. Log lines pass through the sink into m_log, where
 * logged searches them. TearDown stops the engine before the directory is removed.
 */
#pragma once

// Data and per-user folders in a temporary directory with the engine's real
// file manager, resource manager, constants and settings over them, so that
// profiles are written to and read from real files.

#include "cConstants.h"
#include "cFileManager.h"
#include "cProfile.h"
#include "cResourceManager.h"
#include "cSettings.h"
#include "log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace gametest {

namespace fs = std::filesystem;

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/qm-game-XXXXXX";
        m_root = mkdtemp(pattern);
        fs::create_directories(m_root / "data" / "sys");
        fs::create_directories(m_root / "user");
        setenv("XDG_DATA_HOME", (m_root / "user").c_str(), 1);
        writeData("sys/constants.xml", "<root><game app_directory=\"QMGameTest\" profiles=\"profiles\" /></root>");
        writeData("sys/settings.xml", "<main><Sound Sound=\"0.75\" Music=\"0.25\"/></main>");
        // The sink captures this, so TearDown has to put the previous sink back before the fixture
        // is destroyed.
        m_previousSink = Engine::setLogSink([this](std::string_view, std::string_view line) {
            m_log.emplace_back(line);
        });
    }

    void TearDown() override
    {
        stopEngine();
        Engine::cProfile::setDefaultsCallback(nullptr);
        Engine::cProfile::clearProperties();
        Engine::setLogSink(m_previousSink);
        fs::remove_all(m_root);
    }

    // Data files are written before startEngine: the file manager lists the
    // folders when it is created.
    void writeData(const std::string& path, const std::string& text)
    {
        fs::create_directories((m_root / "data" / path).parent_path());
        std::ofstream(m_root / "data" / path) << text;
    }

    void startEngine()
    {
        m_files = std::make_unique<Engine::cFileManager>(m_root.wstring() + L"/", "pack");
        m_resources = std::make_unique<Engine::cResourceManager>();
        m_constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
        m_settings = std::make_unique<Engine::cSettings>("sys/settings.xml");
    }

    void stopEngine()
    {
        // The profile instance goes first, then the members in the reverse of startEngine's order.
        // Resetting an empty pointer does nothing, so the resets also hold for a test that never
        // started the engine.
        delete Engine::cProfile::getInstance();
        m_settings.reset();
        m_constants.reset();
        m_resources.reset();
        m_files.reset();
    }

    bool logged(const std::string& text) const
    {
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    fs::path m_root;
    std::unique_ptr<Engine::cFileManager> m_files;
    std::unique_ptr<Engine::cResourceManager> m_resources;
    std::unique_ptr<Engine::cConstants> m_constants;
    std::unique_ptr<Engine::cSettings> m_settings;
    std::vector<std::string> m_log;
    Engine::LogSink m_previousSink;
};

} // namespace gametest
