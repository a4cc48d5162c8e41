/*
 * Checks the file manager on a game folder and a user folder made afresh in a temporary directory
 * for each test. When it is built, the manager takes the name of the user folder from the
 * constants and lists the loose files and packs of both folders in a table, which later reads go
 * by. Files created through it go to the user folder and hide shipped ones of the same name. Just
 * one manager may exist at a time, so a test that changes the folders itself has to drop the old
 * manager before making another.
 */
#include "cFileManager.h"
#include "fileNames.h"
#include "fileSizeLimits.h"
#include "fileTestUtils.h"
#include "textUtils.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Engine;
using namespace fileTest;

namespace {

const char kConstants[] = "<constants><game app_directory=\"QuillTest\" window_title=\"Quill March\"/></constants>";

// The paths are built from the temporary directory, so it has to stay the first member. Members
// are destroyed in reverse order, which lets the environment variable go before the directory
// does.
class FileManagerTest : public ::testing::Test {
protected:
    TempDir dir;
    // The user folder is this variable's folder plus the app_directory of the constants, which
    // keeps the tests away from the real data of whoever runs them.
    EnvVar xdg {"XDG_DATA_HOME", (dir.path() / "xdg").string()};
    fs::path base = dir.path() / "Game Folder";
    fs::path data = base / "data";
    fs::path user = dir.path() / "xdg" / "QuillTest";

    // No manager can be built without the constants, so they are written before each test.
    void SetUp() override { writeFile(data / "sys" / "constants.xml", kConstants); }

    // The caller owns the manager and must let go of it before calling again, as a second one
    // beside it throws.
    std::unique_ptr<cFileManager> make(cFileManager::PackFilter filter = nullptr)
    {
        return std::make_unique<cFileManager>(fromUtf8(base.string()), "pack", filter);
    }

    // Gives "<null>" when the manager returns no file, to tell that from an empty file. The text
    // is cut to what read() delivered, so a short read shows as a difference.
    static std::string read(iFileManager& files, const std::string& path)
    {
        std::unique_ptr<iFile> file(files.openFile(path, GENERIC_READ));
        if (!file)
            return "<null>";
        std::string bytes(size_t(std::max(file->getSize(), 0)), '\0');
        bytes.resize(file->read(bytes.data(), uint32_t(bytes.size())));
        return bytes;
    }

    // The file is closed when the helper returns, and that is when the new content takes its
    // place; a read before then would find the earlier file.
    static void write(iFileManager& files, const std::string& path, const std::string& bytes)
    {
        std::unique_ptr<iFile> file(files.createFile(path, true));
        ASSERT_EQ(file->write(bytes.data(), uint32_t(bytes.size())), bytes.size());
    }
};

} // namespace

TEST_F(FileManagerTest, FoldersComeFromTheBaseFolderAndTheConstants)
{
    auto files = make();
    EXPECT_EQ(files->getDataDirectory(), fromUtf8(base.string()) + L"/data/") << "never lower-cased";
    EXPECT_EQ(files->getUserDirectory(), fromUtf8(user.string()) + L"/");
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_EQ(iFileManager::getInstance(), files.get());
    // Caught by hand because the constructor throws a plain C string, whose text is compared. The
    // failed second manager must not disturb the registered first one.
    try {
        cFileManager second(fromUtf8(base.string()), "pack");
        FAIL();
    } catch (const char* text) {
        EXPECT_STREQ(text, "Object already exist.");
    }
    EXPECT_EQ(iFileManager::getInstance(), files.get());
}

// An empty app_directory gives way to the window title, and a backslash becomes a folder
// separator. With neither name usable, the construction throws.
TEST_F(FileManagerTest, UserFolderNameFallsBackToTheWindowTitle)
{
    struct Case {
        const char* constants;
        const char* folder; // null: the construction throws
    } cases[] = {
        {"<c><game app_directory=\"\" window_title=\"Quill March\"/></c>", "Quill March"},
        {"<c><game app_directory=\"Korvend\\Quill\"/></c>", "Korvend/Quill"},
        {"<c><game window_title=\"\"/></c>", nullptr},
        {"<c><other app_directory=\"x\"/></c>", nullptr},
    };
    for (const Case& c : cases) {
        writeFile(data / "sys" / "constants.xml", c.constants);
        if (!c.folder) {
            try {
                make();
                ADD_FAILURE() << c.constants;
            } catch (const char* text) {
                EXPECT_STREQ(text, "app_directory not defined.");
            }
            // A constructor that throws must leave no instance registered, or the next round would
            // be refused as a second manager.
            EXPECT_EQ(iFileManager::getInstance(), nullptr);
            continue;
        }
        auto files = make();
        EXPECT_EQ(files->getUserDirectory(), fromUtf8((dir.path() / "xdg" / c.folder).string()) + L"/") << c.constants;
    }
    // The constants may ship inside a pack.
    fs::remove(data / "sys" / "constants.xml");
    // With the loose file gone, the name has to come from the pack, so the shipped packs must be
    // readable before the user folder is known.
    makeZip(data / "base.pack", {{"sys/constants.xml", kConstants}});
    EXPECT_EQ(make()->getUserDirectory(), fromUtf8(user.string()) + L"/");
}

// Folder names from the environment and the executable's place are bytes: a
// name that is not UTF-8 is used as it is, never a look-alike folder made
// beside it, and files already there are found.
TEST_F(FileManagerTest, FoldersThatAreNotUtf8AreUsedByteForByte)
{
    // In UTF-8 the byte E9 opens a three-byte sequence, which the letter after it breaks, so this
    // name cannot be decoded as UTF-8.
    const std::string latin1 = "d\xE9j\xE0";
    const fs::path xdgHome = dir.path() / (latin1 + "-xdg");
    const fs::path gameFolder = dir.path() / (latin1 + "-game");
    writeFile(gameFolder / "data" / "sys" / "constants.xml", kConstants);
    writeFile(gameFolder / "data" / "shipped.txt", "shipped");
    // Replaces the fixture's setting for the rest of this test.
    EnvVar home {"XDG_DATA_HOME", xdgHome.string()};
    {
        cFileManager files(fromPathBytes(gameFolder.string()), "pack");
        EXPECT_EQ(read(files, "shipped.txt"), "shipped");
        write(files, "profiles/kept.xml", "progress");
        // The wide form of the folder has to turn back into exactly the bytes it came from.
        EXPECT_EQ(toPathBytes(files.getUserDirectory()), (xdgHome / "QuillTest").string() + "/");
    }
    EXPECT_TRUE(fs::is_regular_file(xdgHome / "QuillTest" / "profiles" / "kept.xml"));
    // These three bytes are U+FFFD, the character put in place of bytes that cannot be decoded.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("\xEF\xBF\xBD"), std::string::npos)
            << "no folder under a replaced name: " << entry.path();
    cFileManager again(fromPathBytes(gameFolder.string()), "pack");
    EXPECT_EQ(read(again, "profiles/kept.xml"), "progress") << "found again on the next start";
}

// A listed file replaced by a pipe or a folder while the program runs is
// refused, never opened: a pipe would hold the read for ever. The kind query
// tells such paths apart from missing ones without opening them.
TEST_F(FileManagerTest, ListedFileThatIsNoLongerRegularIsNotRead)
{
    auto files = make();
    // Both files are created through the manager, so its table lists them as ordinary files when
    // they are swapped on disk below.
    write(*files, "profiles/a.xml", "a");
    write(*files, "profiles/b.xml", "b");
    const fs::path a = user / "profiles" / "a.xml";
    const fs::path b = user / "profiles" / "b.xml";
    fs::remove(a);
    // Opening a pipe for reading waits until someone opens it for writing, and here nobody does: a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo(a.c_str(), 0600), 0);
    fs::remove(b);
    fs::create_directories(b);
    EXPECT_EQ(read(*files, "profiles/a.xml"), "<null>");
    EXPECT_EQ(read(*files, "profiles/b.xml"), "<null>");
    EXPECT_TRUE(files->isOnDisk(a.string())) << "answered without blocking";
    using eKind = iFileManager::eUserFileKind;
    // The link points to itself, so following it fails, yet something is there under that name and
    // the answer must not be none.
    fs::create_symlink("loop.xml", user / "profiles" / "loop.xml");
    fs::create_symlink("/dev/zero", user / "profiles" / "zero.xml");
    write(*files, "profiles/c.xml", "c");
    // A link to a device counts as other, since what it leads to is no regular file. A path below
    // the regular file c.xml cannot exist and gives none.
    const std::pair<const char*, eKind> kinds[] = {
        {"profiles/a.xml", eKind::other},
        {"profiles/b.xml", eKind::other},
        {"profiles/loop.xml", eKind::other},
        {"profiles/zero.xml", eKind::other},
        {"profiles/c.xml", eKind::regular},
        {"profiles/none.xml", eKind::none},
        {"profiles/c.xml/under", eKind::none},
    };
    for (const auto& [path, kind] : kinds)
        EXPECT_EQ(files->getUserFileKind(path), kind) << path;
}

// The message of a start-up that cannot go on, or "" when it goes on.
template <class F>
std::string startUpFailure(F&& make)
{
    try {
        // The manager made here is dropped at once, which leaves room for the next one.
        make();
    } catch (const std::exception& e) {
        // Start-up failures come as standard exceptions or as plain C strings, and both end up as
        // text for the caller.
        return e.what();
    } catch (const char* text) {
        return text;
    }
    return "";
}

TEST_F(FileManagerTest, ConstantsFileThatIsMissingOrUnreadableIsNamed)
{
    const std::string shown = (data / "sys" / "constants.xml").string();
    // The last field is the text expected right after the quoted path in the message.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* says;
    } cases[] = {
        {"missing", [&] { fs::remove(data / "sys" / "constants.xml"); }, "is missing."},
        {"empty", [&] { writeFile(data / "sys" / "constants.xml", ""); }, "is unreadable: it is empty."},
        {"not XML", [&] { writeFile(data / "sys" / "constants.xml", "not xml at all"); }, "is unreadable: "},
        {"too large", [&] { ::truncate((data / "sys" / "constants.xml").c_str(), 65 << 20); }, "is unreadable."},
        {"a damaged pack entry",
            [&] {
                // The loose file has to go first, so that the copy in the pack is the one that is
                // read.
                fs::remove(data / "sys" / "constants.xml");
                makeZip(data / "base.pack", {{"sys/constants.xml", kConstants}}, false);
                std::string pack = readFile(data / "base.pack");
                // The text can be found in the archive because the entry is stored uncompressed.
                // Changed bytes no longer match its checksum, and the next line also breaks the
                // signature of its local header.
                pack.replace(pack.find("<constants>"), 4, "\xFF\xFF\xFF\xFF");
                pack.replace(pack.find("PK\x03\x04"), 4, "XXXX");
                writeFile(data / "base.pack", pack);
            },
            "is unreadable."},
    };
    for (const Case& c : cases) {
        // Each case starts from a good file and no pack, so the damage of one does not reach the
        // next.
        writeFile(data / "sys" / "constants.xml", kConstants);
        fs::remove(data / "base.pack");
        c.prepare();
        LogCapture log;
        const std::string message = startUpFailure([&] { make(); });
        // The message names the loose path even when the constants come from a pack.
        EXPECT_NE(message.find("\"" + shown + "\" " + c.says), std::string::npos) << c.what << ": " << message;
        EXPECT_TRUE(log.contains("(EE) The constants file")) << c.what;
        EXPECT_EQ(iFileManager::getInstance(), nullptr);
    }
    // Root may read a file whatever its permissions say, so the check would fail for that user.
    if (::geteuid() != 0) {
        writeFile(data / "sys" / "constants.xml", kConstants);
        fs::permissions(data / "sys" / "constants.xml", fs::perms::none);
        EXPECT_NE(startUpFailure([&] { make(); }).find("is unreadable."), std::string::npos);
    }
}

TEST_F(FileManagerTest, UserFolderNameMayNotLeaveTheAppDataFolder)
{
    // Whole path parts are judged, after backslashes are taken as separators. One folder down and
    // two up ends outside and is refused, as are absolute paths and names for the data folder
    // itself. Dots inside a longer name, or a single dot between two folders, do no harm.
    struct Case {
        const char* appDirectory;
        bool accepted;
    } cases[] = {
        {"../../escaped", false},
        {"..", false},
        {"Korvend/../../escaped", false},
        {"Korvend\\..\\..\\escaped", false},
        {"/tmp/escaped", false},
        {"\\tmp\\escaped", false},
        {".", false},
        {"./", false},
        {"Korvend/./Quill", true},
        {"Quill..March", true},
        {"..Quill", true},
    };
    for (const Case& c : cases) {
        writeFile(data / "sys" / "constants.xml",
            std::string("<c><game app_directory=\"") + c.appDirectory + "\" window_title=\"Quill March\"/></c>");
        LogCapture log;
        const std::string message = startUpFailure([&] { make(); });
        if (c.accepted) {
            EXPECT_EQ(message, "") << c.appDirectory;
            continue;
        }
        EXPECT_NE(message.find("must name a folder inside the user data folder"), std::string::npos)
            << c.appDirectory << ": " << message;
        EXPECT_TRUE(log.contains("(EE) app_directory")) << c.appDirectory;
        EXPECT_EQ(iFileManager::getInstance(), nullptr);
    }
    // The refusal has to come before any folder is made, so nothing may have appeared at the
    // places these names lead to.
    EXPECT_FALSE(fs::exists(dir.path() / "escaped"));
    EXPECT_FALSE(fs::exists("/tmp/escaped"));
    // The window title stands in for a missing app_directory, under the same rule.
    writeFile(data / "sys" / "constants.xml", "<c><game window_title=\"../escaped\"/></c>");
    EXPECT_NE(startUpFailure([&] { make(); }).find("must name a folder inside"), std::string::npos);
}

TEST_F(FileManagerTest, FilesAboveTheLimitOfTheirKindAreRefusedUnread)
{
    // Sparse files: their size costs no disk and, refused, no memory.
    struct Case {
        // The path alone decides the kind: names with a suffix after .xml in the profiles folder
        // still count as profiles.
        std::string path;
        eFileKind kind;
    } cases[] = {
        {"sys/settings.xml", eFileKind::Settings},
        {"profiles/profiles.xml", eFileKind::Profile},
        {"profiles/00000001.xml", eFileKind::Profile},
        {"profiles/00000001.xml.backup", eFileKind::Profile},
        {"profiles/00000001.xml1.7", eFileKind::Profile},
        {"profiles/00000001.save", eFileKind::Save},
        {"game/level_1.xml", eFileKind::XML},
        {"sounds/music.ogg", eFileKind::Data},
    };
    // Creates an empty file and stretches it to the size. The assertion inside ends just the
    // lambda, not the test.
    auto sparse = [](const fs::path& path, uint64_t size) {
        fs::create_directories(path.parent_path());
        std::ofstream(path).close();
        ASSERT_EQ(::truncate(path.c_str(), off_t(size)), 0) << path;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getFileKind(c.path), c.kind) << c.path;
        const uint64_t limit = getFileSizeLimit(c.kind);
        // One byte over the limit in the user folder, exactly the limit in the data folder, and 3
        // GiB, which does not fit a signed 32-bit size.
        sparse(user / c.path, limit + 1);
        sparse(data / ("at_limit_" + getFileName(c.path)), limit);
        sparse(data / "huge" / getFileName(c.path), uint64_t(3) << 30);
    }
    // Made after the files, because the table is filled when the manager is built.
    auto files = make();
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(files->openFile(c.path, GENERIC_READ), nullptr) << c.path;
        EXPECT_TRUE(log.contains("(EE) File '" + c.path + "' is refused")) << c.path;
        EXPECT_EQ(files->openFile("huge/" + getFileName(c.path), GENERIC_READ), nullptr) << c.path;
        // A shipped file asked for with write access is refused before it is copied.
        EXPECT_EQ(files->openFile("huge/" + getFileName(c.path), GENERIC_READ | GENERIC_WRITE), nullptr);
        // The refused file must not have left a copy in the user folder.
        EXPECT_FALSE(fs::exists(user / "huge" / getFileName(c.path)));
        std::unique_ptr<iFile> atLimit(files->openFile("at_limit_" + getFileName(c.path), GENERIC_READ));
        EXPECT_NE(atLimit, nullptr) << c.path;
    }
    // A pack entry is judged by its stated size before anything is inflated.
    files.reset();
    makeZip(data / "big.pack", {{"sys/strings.xml", std::string(1024, 'x')}});
    std::string pack = readFile(data / "big.pack");
    // Both copies of the uncompressed size (local header and directory) say 100 MiB.
    const std::string stated("\x00\x04\x00\x00", 4), huge("\x00\x00\x40\x06", 4);
    // The search goes on behind the place just changed until no copy is left.
    for (size_t at = pack.find(stated); at != std::string::npos; at = pack.find(stated, at + 4))
        pack.replace(at, 4, huge);
    writeFile(data / "big.pack", pack);
    files = make();
    LogCapture log;
    EXPECT_EQ(files->openFile("sys/strings.xml", GENERIC_READ), nullptr);
    EXPECT_TRUE(log.contains("(EE) File 'sys/strings.xml' is refused"));
}

// For the same name a loose user file wins, then a user pack, then a data pack, then a loose data
// file. The name d.txt is in all four places and gives "user loose"; without the first, as for
// c.txt, the user pack answers.
TEST_F(FileManagerTest, PrecedenceOverFoldersAndPacks)
{
    writeFile(data / "a.txt", "data loose");
    writeFile(data / "b.txt", "data loose");
    writeFile(data / "d.txt", "data loose");
    makeZip(data / "main.pack", {{"b.txt", "data pack"}, {"c.txt", "data pack"}, {"d.txt", "data pack"}, {"maps/", ""}});
    makeZip(data / "Zeta.pack", {{"e.txt", "Zeta"}});
    // Two packs of one folder hold e.txt and alpha.pack wins, although a capital Z comes before a
    // small a in byte order.
    makeZip(data / "alpha.pack", {{"e.txt", "alpha"}});
    makeZip(data / "sub" / "a.pack", {{"f.txt", "from sub/a.pack"}});
    makeZip(data / "Data.PACK", {{"h.txt", "upper-case extension"}});
    // A folder whose name ends in .pack is walked like any other folder.
    writeFile(data / "old.pack" / "readme.txt", "not a pack");
    writeFile(data / ".svn" / "g.txt", "hidden");
    writeFile(data / "sub" / ".keep", "hidden");
    makeZip(data / ".hidden.pack", {{"i.txt", "hidden pack"}});
    makeZip(user / "user.pack", {{"c.txt", "user pack"}, {"d.txt", "user pack"}});
    writeFile(user / "d.txt", "user loose");
    writeFile(data / "Maps" / "Level1.XML", "mixed case");

    auto files = make();
    struct Case {
        const char* path;
        const char* content;
    } cases[] = {
        {"a.txt", "data loose"},
        {"b.txt", "data pack"},
        {"c.txt", "user pack"},
        {"d.txt", "user loose"},
        {"e.txt", "alpha"},
        {"f.txt", "from sub/a.pack"},
        {"h.txt", "upper-case extension"},
        {"old.pack/readme.txt", "not a pack"},
        {"maps/level1.xml", "mixed case"},
        {"MAPS/Level1.xml", "mixed case"},
        {".svn/g.txt", "<null>"},
        {"sub/.keep", "<null>"},
        {"i.txt", "<null>"},
        {"maps/", "<null>"},
        {"alpha.pack", "<null>"},
        {"sub/a.pack", "<null>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(*files, c.path), c.content) << c.path;
        // The existence query and the open must agree on every name, including packs, hidden files
        // and the folder entry of a pack, none of which can be opened.
        EXPECT_EQ(files->isExist(c.path), std::string(c.content) != "<null>") << c.path;
    }
    EXPECT_TRUE(files->isUserFile("d.txt"));
    EXPECT_FALSE(files->isUserFile("c.txt")) << "a user pack entry is not a user file";
    // This query takes the name as given, while opening a file finds it whatever its case.
    EXPECT_FALSE(files->isUserFile("D.txt"));
}

TEST_F(FileManagerTest, DamagedPackIsSkippedAndEverythingElseIsFound)
{
    writeFile(data / "a.txt", "a");
    makeZip(data / "main.pack", {{"b.txt", "b"}});
    // Starts with the signature of a zip's end record, so it looks like an archive until the rest
    // is read.
    writeFile(user / "broken.pack", std::string("PK\x05\x06", 4) + "garbage that is no archive");
    makeZip(user / "good.pack", {{"c.txt", "c"}});
    writeFile(user / "d.txt", "d");
    LogCapture log;
    auto files = make();
    // The damage is logged and the listing goes on: good.pack and d.txt in the same folder are
    // still found.
    EXPECT_TRUE(log.contains("(EE) "));
    EXPECT_EQ(read(*files, "a.txt"), "a");
    EXPECT_EQ(read(*files, "b.txt"), "b");
    EXPECT_EQ(read(*files, "c.txt"), "c");
    EXPECT_EQ(read(*files, "d.txt"), "d");
}

TEST_F(FileManagerTest, PackFilterSeesNamesAsOnDisk)
{
    makeZip(data / "sub" / "Extra.pack", {{"x.txt", "x"}});
    makeZip(data / "main.pack", {{"y.txt", "y"}});
    // The filter captures nothing, so the list has to be static for it to reach it. It is emptied
    // because a repeated run in the same process would find the old names.
    static std::vector<std::string> seen;
    seen.clear();
    auto files = make([](const std::string& name) {
        seen.push_back(name);
        return name != "sub/Extra.pack";
    });
    // The filter gets paths relative to the data folder with their capitals kept, and a false
    // answer leaves the whole pack out.
    EXPECT_EQ(seen, (std::vector<std::string> {"main.pack", "sub/Extra.pack"}));
    EXPECT_FALSE(files->isExist("x.txt"));
    EXPECT_TRUE(files->isExist("y.txt"));
}

TEST_F(FileManagerTest, CreatedFilesAreScrambledInTheUserFolder)
{
    auto files = make();
    // Creating a file turns backslashes into slashes and lower-cases the path, which is why the
    // file on disk is saves/slot1.dat.
    write(*files, "Saves\\Slot1.dat", "abc");
    const std::string stored = readFile(user / "saves" / "slot1.dat");
    // Four bytes of mark and three of content; the content is scrambled without changing its
    // length.
    ASSERT_EQ(stored.size(), 7u);
    EXPECT_EQ(stored.substr(0, 4), "SECF");
    EXPECT_NE(stored.substr(4), "abc");
    EXPECT_EQ(read(*files, "saves/slot1.dat"), "abc");
    EXPECT_EQ(read(*files, "saves\\slot1.dat"), "<null>") << "openFile does not turn '\\' into '/'";
    EXPECT_TRUE(files->isUserFile("saves/slot1.dat"));

    // Opening an existing user file keeps its form and writes in place.
    {
        std::unique_ptr<iFile> file(files->createFile("saves/slot1.dat", false));
        // Positions count from the start of the stored file, mark included: 5 is 4 + 1, the second
        // letter, so "abc" becomes "aXc".
        file->seek(5, 0);
        EXPECT_EQ(file->write("X", 1), 1u);
    }
    EXPECT_EQ(read(*files, "saves/slot1.dat"), "aXc");
    // With false the file must already exist. A missing one is reported by an exception, not by
    // null as openFile() does.
    EXPECT_THROW(files->createFile("never/written.dat", false), std::string);
    EXPECT_FALSE(files->isExist("never/written.dat")) << "a failed open leaves the table alone";
    EXPECT_THROW(files->createFile("../outside.dat", true), std::string);
    // The path goes down one folder and up two, so a check of its first part alone would not catch
    // it.
    EXPECT_THROW(files->createFile("a/../../outside.dat", true), std::string);
    EXPECT_FALSE(fs::exists(user.parent_path() / "outside.dat"));
}

TEST_F(FileManagerTest, UserCopyShadowsShippedFileUntilDeleted)
{
    writeFile(data / "sys" / "settings.xml", "shipped");
    makeZip(data / "main.pack", {{"packed.xml", "packed"}});
    auto files = make();
    write(*files, "sys/settings.xml", "mine");
    write(*files, "packed.xml", "mine too");
    write(*files, "new.xml", "new");
    EXPECT_EQ(read(*files, "sys/settings.xml"), "mine");
    EXPECT_EQ(read(*files, "packed.xml"), "mine too");

    // Deleting the user's copy has to bring the shipped file back into the table at once, without
    // a new manager.
    EXPECT_TRUE(files->deleteFile("SYS\\Settings.xml")) << "normalised as createFile does";
    EXPECT_EQ(read(*files, "sys/settings.xml"), "shipped");
    EXPECT_FALSE(files->isUserFile("sys/settings.xml"));
    EXPECT_TRUE(files->deleteFile("packed.xml"));
    EXPECT_EQ(read(*files, "packed.xml"), "packed");
    EXPECT_TRUE(files->deleteFile("new.xml"));
    EXPECT_FALSE(files->isExist("new.xml"));

    // The user's copy is gone by now, so the name stands for the shipped file again and the call
    // has to fail.
    EXPECT_FALSE(files->deleteFile("sys/settings.xml")) << "shipped files cannot be deleted";
    EXPECT_FALSE(files->deleteFile("packed.xml"));
    EXPECT_TRUE(fs::exists(data / "sys" / "settings.xml"));
    // This path would come back into the user folder, but any step upwards is refused.
    EXPECT_FALSE(files->deleteFile("../QuillTest/x"));
}

TEST_F(FileManagerTest, ShippedFilesAreNeverWritten)
{
    writeFile(data / "Maps" / "Mask.bin", "0000");
    makeZip(data / "main.pack", {{"packed.bin", "1111"}});
    auto files = make();
    {
        // Asking for write access to a loose shipped file first copies it to the user folder and
        // opens the copy. The result "1200" shows that the old content was copied before two bytes
        // were changed.
        std::unique_ptr<iFile> file(files->openFile("maps/mask.bin", GENERIC_READ | GENERIC_WRITE));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->write("12", 2), 2u);
    }
    EXPECT_EQ(readFile(data / "Maps" / "Mask.bin"), "0000");
    EXPECT_EQ(read(*files, "maps/mask.bin"), "1200");
    EXPECT_TRUE(files->isUserFile("maps/mask.bin"));
    EXPECT_TRUE(files->deleteFile("maps/mask.bin"));
    EXPECT_EQ(read(*files, "maps/mask.bin"), "0000");

    std::unique_ptr<iFile> packed(files->openFile("packed.bin", GENERIC_READ | GENERIC_WRITE));
    ASSERT_TRUE(packed);
    // A pack entry gets no such copy: it opens, but writing takes 0 bytes and reading still works.
    EXPECT_EQ(packed->write("x", 1), 0u);
    char buffer[4];
    EXPECT_EQ(packed->read(buffer, 4), 4u);
}

TEST_F(FileManagerTest, AbandonedSaveLeavesTheEarlierFile)
{
    auto files = make();
    write(*files, "profiles/player.xml", "the earlier profile");
    // The child stands for a game that dies during a save. It must leave through _exit(), which
    // runs no destructors, so the file is never closed and the save never completed; returning
    // would also run the remaining tests twice.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        iFile* file = files->createFile("profiles/player.xml", true);
        file->write("half a pro", 10);
        _exit(0); // a crash: the stream is never closed
    }
    int status = 0;
    // Waits for the child to end, so that its unfinished file is on disk before the parent looks.
    waitpid(child, &status, 0);
    // New content is written to a temporary file beside the old one, so the old profile is whole
    // until the save completes.
    EXPECT_EQ(read(*files, "profiles/player.xml"), "the earlier profile");
    std::list<std::string> names;
    files->listUserFiles("profiles/", names);
    EXPECT_EQ(names, (std::list<std::string> {"player.xml"})) << "no temporary file shows";

    // The next start clears what the crash left behind, and nothing else.
    size_t before = 0;
    // A find() result of 0 means the name starts with this prefix; whatever follows it is left
    // open.
    for (const auto& entry : fs::directory_iterator(user / "profiles"))
        before += entry.path().filename().string().find(".player.xml.tmp") == 0;
    EXPECT_EQ(before, 1u) << "the crash left its temporary file";
    // A hidden file like the temporary one, but without its name pattern, so the clean-up has to
    // leave it.
    writeFile(user / "profiles" / ".keep", "mine");
    files.reset();
    auto again = make();
    std::vector<std::string> onDisk;
    for (const auto& entry : fs::directory_iterator(user / "profiles"))
        onDisk.push_back(entry.path().filename().string());
    // A directory is read in no fixed order.
    std::sort(onDisk.begin(), onDisk.end());
    EXPECT_EQ(onDisk, (std::vector<std::string> {".keep", "player.xml"}));
    EXPECT_EQ(read(*again, "profiles/player.xml"), "the earlier profile");
}

TEST_F(FileManagerTest, TableChangesOnlyThroughTheManager)
{
    writeFile(data / "gone.txt", "x");
    auto files = make();
    // Written and removed behind the manager's back, so its table knows nothing of the new file
    // and still lists the old one.
    writeFile(user / "late.txt", "late");
    fs::remove(data / "gone.txt");
    LogCapture log;
    EXPECT_EQ(read(*files, "late.txt"), "<null>");
    EXPECT_TRUE(log.contains("(WW) File 'late.txt' not found."));
    const size_t lines = log.lines.size();
    EXPECT_EQ(read(*files, "late.txt"), "<null>");
    EXPECT_EQ(log.lines.size(), lines) << "a missing file is reported once";
    // The existence query asks the table and not the disk, so a true answer does not promise that
    // the file will open.
    EXPECT_TRUE(files->isExist("gone.txt"));
    EXPECT_EQ(read(*files, "gone.txt"), "<null>") << "a vanished file gives null, not an exception";
    EXPECT_TRUE(log.contains("(EE) Can't open file"));
}

TEST_F(FileManagerTest, ListingFiles)
{
    writeFile(data / "sys" / "b.xml", "");
    writeFile(data / "sys" / "A.xml", "");
    writeFile(data / "sysx.xml", "");
    writeFile(user / "profiles" / "one.xml", "");
    writeFile(user / "profiles" / "two.xml", "");
    makeZip(user / "profiles" / "p.pack", {{"z.xml", ""}});
    auto files = make();
    std::list<std::string> out;
    // The last argument chooses the match: false wants the exact name, so a folder finds nothing,
    // and true takes the text as the start of a path in any case. The slash keeps sysx.xml out.
    files->listFiles("sys/", out, false);
    EXPECT_TRUE(out.empty());
    files->listFiles("SYS/", out, true);
    EXPECT_EQ(out, (std::list<std::string> {"sys/a.xml", "sys/b.xml", "sys/constants.xml"}));
    out.clear();
    files->listFiles("sys/a.xml", out, false);
    EXPECT_EQ(out, (std::list<std::string> {"sys/a.xml"}));

    // The results are added to what the list holds, but names ending in .pack are taken out of the
    // whole list, even one that was there before.
    std::list<std::string> names {"kept.txt", "dropped.pack"};
    files->listUserFiles("profiles/", names);
    EXPECT_EQ(names, (std::list<std::string> {"kept.txt", "one.xml", "two.xml"}));
    names.clear();
    files->listUserFiles("profiles", names);
    // The given text is simply cut from the front of each path, so without its final slash the
    // names keep theirs.
    EXPECT_EQ(names, (std::list<std::string> {"/one.xml", "/two.xml"}));
}

TEST_F(FileManagerTest, MoveAndCopy)
{
    makeZip(data / "main.pack", {{"packed.xml", "from the pack"}});
    auto files = make();

    const std::string source = (dir.path() / "incoming.xml").string();
    const std::string target = (user / "Downloads" / "New.xml").string();
    writeFile(dir.path() / "incoming.xml", "first");
    // The target is a path on disk and keeps its capitals there, while the table takes the file in
    // under its lower-case name.
    files->moveFile(source, target);
    EXPECT_EQ(readFile(target), "first");
    EXPECT_TRUE(files->isUserFile("downloads/new.xml"));
    EXPECT_EQ(read(*files, "downloads/new.xml"), "first");

    writeFile(dir.path() / "incoming.xml", "second");
    files->moveFile(fromUtf8(source), fromUtf8(target));
    EXPECT_EQ(readFile(target), "second") << "an existing target is replaced";
    EXPECT_FALSE(fs::exists(source));

    // The moves above used up the source. The narrow call throws a narrow string and the wide call
    // a wide one, so a handler must match the overload it calls.
    EXPECT_THROW(files->moveFile(source, target), std::string) << "missing source";
    EXPECT_THROW(files->moveFile(fromUtf8(source), fromUtf8(target)), std::wstring);
    EXPECT_EQ(readFile(target), "second") << "a failed move never loses the old target";

    // Copying goes by names in the table, unlike moving, so it can read from a pack. The copy is
    // created as a user file, scrambled and lower-case.
    files->copyFile("packed.xml", "Copies/packed.xml");
    EXPECT_EQ(readFile(user / "copies" / "packed.xml").substr(0, 4), "SECF");
    EXPECT_EQ(read(*files, "copies/packed.xml"), "from the pack");
    // A missing source is passed over without an exception and creates nothing.
    files->copyFile(L"nothing.xml", L"copies/nothing.xml");
    EXPECT_FALSE(files->isExist("copies/nothing.xml"));
}

TEST_F(FileManagerTest, DiskFilesBypassTheTable)
{
    auto files = make();
    const std::string path = (dir.path() / "Disk" / "Plain.bin").string();
    EXPECT_FALSE(files->isOnDisk(path));
    {
        // The true argument creates the file, together with the folder above it, which does not
        // exist yet.
        std::unique_ptr<iFile> file(files->openDiskFile(path, true));
        EXPECT_EQ(file->write("abc", 3), 3u);
    }
    EXPECT_EQ(readFile(path), "abc") << "plain, case kept";
    EXPECT_TRUE(files->isOnDisk(fromUtf8(path)));
    EXPECT_THROW(files->openDiskFile(fromUtf8(path + ".missing"), false), std::wstring);

    std::list<std::wstring> found;
    writeFile(dir.path() / "Disk" / "deeper" / "x", "");
    writeFile(dir.path() / "Disk" / ".hidden", "");
    // The search goes into subfolders but lists neither hidden files nor anything that is not a
    // regular file, such as this pipe.
    ASSERT_EQ(mkfifo((dir.path() / "Disk" / "pipe").c_str(), 0600), 0);
    files->findFiles(fromUtf8((dir.path() / "Disk").string()), found, true);
    const std::wstring folder = fromUtf8((dir.path() / "Disk").string()) + L"/";
    EXPECT_EQ(found, (std::list<std::wstring> {folder + L"Plain.bin", folder + L"deeper/x"}));
}
