/*
 * Runs the real, crypt and atomic file streams against actual files in a temporary folder,
 * comparing return values with the bytes left on disk. Streams are often scoped in their own
 * block, so that the destructor closes them before readFile or a second stream opens the path. The
 * crypt tests learn the key through keyBytes and work out expected bytes with XOR, so they hold
 * for whatever key the stream uses. The last two tests stack a crypt stream on an atomic one and
 * check that an unfinished save leaves the target alone.
 */
#include "cAtomicFile.h"
#include "cCryptFile.h"
#include "cRealFile.h"
#include "fileTestUtils.h"

#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Engine;
using namespace fileTest;

namespace {

const uint32_t RW = GENERIC_READ | GENERIC_WRITE;

// The key, learned from the file the scrambler makes of zero bytes.
std::string keyBytes(const TempDir& dir)
{
    const auto path = dir.path() / "zeros";
    {
        cCryptFile file(path.string(), RW, CREATE_ALWAYS);
        // Zero XOR a key byte is that key byte, so four zeros store the key itself.
        const char zeros[4] = {};
        file.write(zeros, 4);
    }
    // The file holds eight bytes, four of magic and four scrambled zeros. Dropping the magic
    // leaves key[0] for file offset 4, key[1] for offset 5 and so on.
    return readFile(path).substr(4);
}

} // namespace

TEST(RealFile, OpenModesAndMissingFiles)
{
    TempDir dir;
    const std::string path = (dir.path() / "a.bin").string();
    // The message is thrown as a string of the same character width as the path, so the narrow
    // path is caught as std::string and the wide one below as std::wstring.
    try {
        cRealFile missing(path, GENERIC_READ, OPEN_EXISTING);
        FAIL() << "opened a missing file";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "Can't open file \"" + path + "\".");
    }
    try {
        cRealFile missing(std::wstring(L"/nonexistent/\u00e9.bin"), GENERIC_READ, OPEN_EXISTING);
        FAIL() << "opened a missing file";
    } catch (const std::wstring& text) {
        EXPECT_EQ(text, L"Can't open file \"/nonexistent/\u00e9.bin\".");
    }
    {
        cRealFile created(path, RW, CREATE_ALWAYS);
        EXPECT_EQ(created.getSize(), 0);
        EXPECT_EQ(created.write("hello", 5), 5u);
    }
    cRealFile writeOnly(path, GENERIC_WRITE, OPEN_EXISTING);
    char buffer[8];
    // Reading without read access reports zero bytes instead of throwing.
    EXPECT_EQ(writeOnly.read(buffer, 5), 0u);
    EXPECT_EQ(writeOnly.getSize(), 5) << "OPEN_EXISTING never truncates";
}

TEST(RealFile, SeekSizeReadAndClose)
{
    TempDir dir;
    writeFile(dir.path() / "f", "0123456789");
    cRealFile file((dir.path() / "f").string(), GENERIC_READ, OPEN_EXISTING);
    char buffer[16] = {};
    EXPECT_EQ(file.read(buffer, 0), 0u);
    // The second argument is the origin: 0 is the start, 1 the current position and 2 the end.
    // With ten bytes, seek(-2, 2) lands on 10 - 2 = 8.
    EXPECT_EQ(file.seek(3, 0), 3);
    EXPECT_EQ(file.getSize(), 10);
    EXPECT_EQ(file.seek(0, 1), 3) << "getSize keeps the position";
    EXPECT_EQ(file.seek(-2, 2), 8);
    EXPECT_EQ(file.seek(4, 7), 4) << "an unknown origin seeks from the start";
    // The seek before left the position at 4, so 10 - 4 = 6 of the 16 requested bytes remain.
    EXPECT_EQ(file.read(buffer, 16), 6u) << "a read past the end returns what was there";
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(file.seek(0, 2), 10);
    file.close();
    EXPECT_EQ(file.getSize(), 0);
    EXPECT_EQ(file.seek(0, 0), 0);
    EXPECT_EQ(file.read(buffer, 4), 0u);
    EXPECT_EQ(file.write("x", 1), 0u);
    // A second close must be accepted, and the destructor then runs on a stream that is already
    // closed.
    file.close();
}

TEST(CryptFile, WrittenDataIsScrambledAndReadsBack)
{
    TempDir dir;
    const std::string key = keyBytes(dir);
    ASSERT_EQ(key.size(), 4u);
    const auto path = dir.path() / "s";
    {
        cCryptFile file(path.string(), RW, CREATE_ALWAYS);
        EXPECT_EQ(file.write("abc", 3), 3u) << "the magic is not counted";
        // The end is at 4 + 3 = 7 because seek counts the magic, while getSize leaves it out and
        // gives 3. Code that mixes the two must allow for the four bytes.
        EXPECT_EQ(file.seek(0, 2), 7) << "positions include the magic";
        EXPECT_EQ(file.getSize(), 3);
        EXPECT_TRUE(file.isEncrypted());
    }
    const std::string stored = readFile(path);
    ASSERT_EQ(stored.size(), 7u);
    EXPECT_EQ(stored.substr(0, 4), "SECF");
    // Data byte i sits at offset 4 + i and uses key[i]. XOR undoes itself, so applying the key
    // again gives the plain letter.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(char(stored[4 + i] ^ key[i]), "abc"[i]);

    cCryptFile file(path.string(), GENERIC_READ, OPEN_EXISTING);
    char buffer[8] = {};
    // The first read returns data and not the magic, so opening a scrambled file leaves the
    // position after its first four bytes.
    EXPECT_EQ(file.read(buffer, 8), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    file.close();
    EXPECT_FALSE(file.isEncrypted());
    EXPECT_EQ(file.getSize(), 0);
    EXPECT_EQ(file.read(buffer, 1), 0u);
    EXPECT_EQ(file.write("x", 1), 0u);
    EXPECT_EQ(file.seek(0, 0), 0);
}

TEST(CryptFile, EmptyWriteStoresTheMagicAlone)
{
    TempDir dir;
    const auto path = dir.path() / "e";
    {
        cCryptFile file(path.string(), RW, CREATE_ALWAYS);
        // The result counts data only, so zero here does not mean that the file on disk stays
        // empty.
        EXPECT_EQ(file.write("", 0), 0u);
        EXPECT_TRUE(file.isEncrypted());
        EXPECT_EQ(file.getSize(), 0);
    }
    EXPECT_EQ(readFile(path), "SECF");
}

TEST(CryptFile, PlainFilesPassThrough)
{
    TempDir dir;
    const std::string key = keyBytes(dir);
    // A file counts as scrambled only if it starts with the whole magic. Shorter files, even one
    // holding the prefix SEC, are read unchanged from offset 0.
    struct Case {
        const char* name;
        std::string content;
        bool scrambled;
    } cases[] = {
        {"two bytes", "hi", false},
        {"three bytes of magic", "SEC", false},
        {"other first bytes", "hello world", false},
        {"magic by chance", std::string("SECF") + char('x' ^ key[0]), true},
    };
    for (const Case& c : cases) {
        const auto path = dir.path() / "p";
        writeFile(path, c.content);
        cCryptFile file(path.string(), RW, OPEN_EXISTING);
        EXPECT_EQ(file.isEncrypted(), c.scrambled) << c.name;
        // The last case stores five bytes, so its size is 5 - 4 = 1, while "hi" keeps its full
        // size of 2.
        EXPECT_EQ(file.getSize(), int32_t(c.content.size()) - (c.scrambled ? 4 : 0)) << c.name;
        std::string buffer(32, '\0');
        // The read fills the buffer before resize cuts it to the returned count, so a wrong count
        // also fails the comparison.
        buffer.resize(file.read(buffer.data(), 32));
        EXPECT_EQ(buffer, c.scrambled ? "x" : c.content) << c.name;
    }
    // A non-empty plain file stays plain when written.
    const auto path = dir.path() / "plain";
    writeFile(path, "hello");
    {
        cCryptFile file(path.string(), RW, OPEN_EXISTING);
        // The write lands at offset 0 and replaces one byte. Adding the magic at this point would
        // overwrite existing content.
        EXPECT_EQ(file.write("J", 1), 1u);
    }
    EXPECT_EQ(readFile(path), "Jello");
}

TEST(CryptFile, WritesAndReadsAtOffsetsUseTheFilePositionsKey)
{
    TempDir dir;
    const std::string key = keyBytes(dir);
    const auto path = dir.path() / "o";
    {
        cCryptFile file(path.string(), RW, CREATE_ALWAYS);
        file.write("0123456789", 10);
        // Offset 9 is data byte 9 - 4 = 5 and the key repeats every four bytes, so 'A' uses key[5
        // % 4] = key[1] and 'B' uses key[2]. Counting on from the ten bytes already written would
        // wrongly give key[2] for 'A'.
        EXPECT_EQ(file.seek(9, 0), 9);
        EXPECT_EQ(file.write("AB", 2), 2u);
    }
    const std::string stored = readFile(path);
    ASSERT_EQ(stored.size(), 14u);
    EXPECT_EQ(char(stored[9] ^ key[1]), 'A');
    EXPECT_EQ(char(stored[10] ^ key[2]), 'B');

    cCryptFile file(path.string(), GENERIC_READ, OPEN_EXISTING);
    char buffer[16] = {};
    file.seek(8, 0);
    // Offset 8 holds data byte 4, so the read starts on an untouched byte and runs into the two
    // overwritten ones.
    EXPECT_EQ(file.read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "4AB");
    // Inside the magic the key starts again from its first byte.
    file.seek(2, 0);
    EXPECT_EQ(file.read(buffer, 2), 2u);
    // The magic is stored plain, but read applies the key to it as well, so the caller gets 'C'
    // and 'F' garbled.
    EXPECT_EQ(buffer[0], char('C' ^ key[0]));
    EXPECT_EQ(buffer[1], char('F' ^ key[1]));
}

TEST(AtomicFile, TargetIsReplacedOnlyOnClose)
{
    TempDir dir;
    const auto target = dir.path() / "settings.xml";
    writeFile(target, "old");
    {
        cAtomicFile file(target.string());
        EXPECT_EQ(file.write("new content", 11), 11u);
        // Until the close the new data sits in a temporary file, so a reader of the target still
        // sees the complete old content.
        EXPECT_EQ(readFile(target), "old");
        // A find result of 0 means that the path begins with this prefix. The temporary file is a
        // sibling of the target and so shares its folder.
        EXPECT_EQ(file.temporaryPath().find((dir.path() / ".settings.xml").string()), 0u);
    }
    EXPECT_EQ(readFile(target), "new content");
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        (void)entry, ++count;
    EXPECT_EQ(count, 1u) << "no temporary file is left";
}

TEST(AtomicFile, NewFileTakesTheOrdinaryModeNotTheOldFilesBits)
{
    TempDir dir;
    // The mask can only be read by setting it, so a value is set and the old one restored at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // A mask of 022 gives 0644, as it clears the write bits of group and others.
    const mode_t ordinary = 0666 & ~mask;
    // Modes 0000 and 0444 deny the owner writing, yet the save must succeed: replacing a file
    // needs write permission on its folder, not on the file.
    for (const mode_t old : {mode_t(0000), mode_t(0600), mode_t(0777), mode_t(0444)}) {
        const auto target = dir.path() / "profiles.xml";
        writeFile(target, "old");
        fs::permissions(target, fs::perms(old));
        {
            cAtomicFile file(target.string());
            EXPECT_EQ(file.write("new", 3), 3u);
        }
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, ordinary) << "old mode " << std::oct << old;
        EXPECT_EQ(readFile(target), "new");
        fs::remove(target);
    }
}

TEST(AtomicFile, AbandonedWriteLeavesThePreviousFile)
{
    TempDir dir;
    const auto target = dir.path() / "profile.xml";
    writeFile(target, "the whole old profile");
    // The crash is played in a child process, because destroying the stream normally would close
    // it and replace the target.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A crash in the middle of a save: the stream is never closed.
        auto* file = new cCryptFile(new cAtomicFile(target.string()));
        file->write("half", 4);
        // _exit runs no destructors or exit handlers and does not flush output buffers inherited
        // from the parent.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(readFile(target), "the whole old profile");
}

TEST(AtomicFile, FailedWriteLeavesThePreviousFile)
{
    TempDir dir;
    const auto target = dir.path() / "save.dat";
    writeFile(target, "previous save");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A full disk: writes beyond 8 bytes fail.
        std::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails instead of killing the process. The
        // limit covers the whole process, so it is set in the child and leaves later tests
        // unaffected.
        rlimit limit {8, 8};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool shortWrite = false;
        {
            cCryptFile file(new cAtomicFile(target.string()));
            // Sixteen bytes cannot fit under a limit of 8. The result is kept outside the block so
            // that the stream is destroyed, and closed, before _exit.
            shortWrite = file.write("0123456789abcdef", 16) < 16;
        }
        // The exit code carries the result to the parent, which cannot see the child's variables.
        _exit(shortWrite ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have been cut short";
    // Unlike in the crash test, the destructor did run here, so the failed write itself must keep
    // the close from replacing the target.
    EXPECT_EQ(readFile(target), "previous save");
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        (void)entry, ++count;
    EXPECT_EQ(count, 1u) << "the temporary file is removed";
}
