// The configuration files shipped in data/ define every key the engine reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "cConstants.h"
#include "cFileManager.h"
#include "cResourceManager.h"
#include "cSettings.h"
#include "cStringManager.h"
#include "iXML.h"

namespace {

namespace fs = std::filesystem;

// Runs the engine's own readers over the source tree's data, with a temporary directory standing
// in for the user's.
class ShippedDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/qm-shipped-XXXXXX";
        m_user = mkdtemp(pattern);
        // Set before the file manager is built, so that the user directory falls under the
        // temporary one and not in the developer's home.
        setenv("XDG_DATA_HOME", m_user.c_str(), 1);
        m_files = std::make_unique<Engine::cFileManager>(std::wstring(QM_SOURCE_DIR L"/"), "pack");
        m_manager = std::make_unique<Engine::cResourceManager>();
    }
    void TearDown() override
    {
        // Managers go in reverse order of creation, and the directory is removed once neither can
        // write to it.
        m_manager.reset();
        m_files.reset();
        fs::remove_all(m_user);
    }
    fs::path m_user;
    std::unique_ptr<Engine::cFileManager> m_files;
    std::unique_ptr<Engine::cResourceManager> m_manager;
};

TEST_F(ShippedDataTest, ConstantsDefineTheEngineKeys)
{
    Engine::cConstants constants("sys/constants.xml");
    std::wstring title;
    EXPECT_TRUE(constants.getWString("game", "window_title", title));
    EXPECT_EQ(title, L"Quill March");
    std::string text;
    EXPECT_TRUE(constants.getString("game", "app_directory", text));
    EXPECT_EQ(text, "QuillMarch");
    EXPECT_TRUE(constants.getString("game", "profiles", text));
    EXPECT_FALSE(text.empty());
    bool flag = true;
    // true is both the starting value and the default, so the false below must come from the file.
    EXPECT_TRUE(constants.getBool("game", "DumpStrings", flag, true));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(constants.getBool("graphics", "only_windowed", flag, true));
    EXPECT_FALSE(flag);
    float minFps = 0, maxFps = 0;
    EXPECT_TRUE(constants.getFloat("Time", "MinFps", minFps, 15));
    EXPECT_TRUE(constants.getFloat("Time", "MaxFps", maxFps, 200));
    EXPECT_GT(minFps, 0);
    EXPECT_GT(maxFps, minFps);
    // The last part is the app_directory value checked above.
    EXPECT_EQ(m_files->getUserDirectory(), m_user.wstring() + L"/QuillMarch/");
}

TEST_F(ShippedDataTest, SettingsAndListsParse)
{
    Engine::iXML* settings = m_manager->getXML("sys/settings.xml");
    Engine::iXML* graphics = nullptr;
    // An ASSERT, because the lines below dereference graphics, which stays null when the section
    // is missing.
    ASSERT_TRUE(settings->getChild("graphics", graphics));
    EXPECT_EQ(graphics->getAttribute("width"), L"800");
    EXPECT_EQ(graphics->getAttribute("height"), L"600");
    // atlases.xml and textures.xml are made by the build; tests/data checks them.
    EXPECT_TRUE(m_files->isExist("sys/strings.xml"));
}

} // namespace
