/*
 * Loads and saves documents through the file and resource managers, over a small game directory
 * written to a temporary folder. The fixture writes its data files first and then creates the file
 * manager. The tests then make a resource manager, ask it for documents by path and compare the
 * trees as compact strings.
 */
#include "cFileManager.h"
#include "cResourceManager.h"
#include "file/fileTestUtils.h"
#include "xmlTestUtils.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace fileTest;

namespace {

class XMLFilesTest : public ::testing::Test {
protected:
    // Declared first because the members below build their paths from it, and so destroyed after
    // them.
    TempDir dir;
    EnvVar xdg {"XDG_DATA_HOME", (dir.path() / "xdg").string()};
    fs::path base = dir.path() / "game";
    fs::path data = base / "data";
    std::unique_ptr<cFileManager> files;

    void SetUp() override
    {
        writeFile(data / "sys" / "constants.xml", "<constants><game app_directory=\"XmlTest\"/></constants>");
        writeFile(data / "lib" / "units.xml", "<units><tank hp='10'><gun/></tank></units>");
        writeFile(data / "a.xml", "<a><x copy='b.xml|y' ax='1'/></a>");
        writeFile(data / "b.xml", "<b><y copy='a.xml|x' by='1'/></b>");
        writeFile(data / "bad.xml", "<r><ok/><broken></r>");
        writeFile(data / "main.xml", "<r><light copy='Lib/Units.xml|tank' hp='5'/></r>");
        files = std::make_unique<cFileManager>(fromUtf8(base.string() + "/"), "pack");
    }
};

} // namespace

TEST_F(XMLFilesTest, DocumentsComeThroughTheManagers)
{
    cResourceManager resources;
    xmltest::cLogCapture capture;
    iXML* main = resources.getXML("main.xml");
    // The light inherits gun from tank, while its own hp=5 replaces the inherited 10.
    // Lib/Units.xml finds lib/units.xml despite the case.
    EXPECT_EQ(xmltest::describe(*main), "[light{hp=5}[gun]]");
    EXPECT_EQ(static_cast<cXML*>(main)->getName(), "main.xml");

    // A cycle of files ends; both documents are cached once.
    iXML* a = resources.getXML("a.xml");
    EXPECT_EQ(xmltest::describe(*a), "[x{ax=1,by=1}]");
    EXPECT_TRUE(capture.contains("cycle")) << capture.all();

    cXML bad("bad.xml");
    // Elements read before the mismatched tag stay in the tree.
    EXPECT_EQ(xmltest::describe(bad), "[broken,ok]");
    EXPECT_EQ(getLastError(), "mismatched tag line 1 char 18, filename: bad.xml");
}

TEST_F(XMLFilesTest, SaveWritesTheUserFileAndDropsTheCachedCopy)
{
    cResourceManager resources;
    iXML* before = resources.getXML("levels/l1.xml");
    EXPECT_EQ(before->getChildCount(), 0);

    cXML level;
    level.setAttribute("name", L"\"first\" & best");
    level.addChild("tower")->setAttribute("x", L"1");
    level.addChild("tower")->setAttribute("x", L"2");
    ASSERT_TRUE(level.save("levels/l1.xml"));
    iXML* after = resources.getXML("levels/l1.xml");
    EXPECT_NE(after, &level);
    EXPECT_EQ(xmltest::describe(*after), xmltest::describe(level));
    // Saving took this document out of the cache without deleting it, so the test frees it.
    delete static_cast<cXML*>(before);

    level.setText(L"kept in binary");
    ASSERT_TRUE(level.saveBinary("levels/l1.bin.xml"));
    cXML binary("levels/l1.bin.xml");
    EXPECT_EQ(xmltest::describe(binary, true), xmltest::describe(level, true));
}
