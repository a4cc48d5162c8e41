/*
 * Checks strings stored as a four-byte little-endian count followed by bytes, or by two-byte units
 * for wide text, both in memory and on a file stream. The readers return the bytes used, or 0 with
 * the output untouched when the count asks for more than is there. The last test sends text files
 * through the file manager and reads back the form they take on disk.
 */
#include "binaryStrings.h"
#include "cCryptFile.h"
#include "cFileManager.h"
#include "cRealFile.h"
#include "fileTestUtils.h"
#include "textUtils.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace fileTest;

TEST(BinaryStrings, UnpackChecksTheCountAgainstTheBytesLeft)
{
    std::string out = "unchanged";
    const char zero[4] = {};
    // An empty string still uses its four count bytes, but the output keeps its old text, so a
    // caller that reuses a variable must clear it first.
    EXPECT_EQ(unpackString(zero, 4, out), 4u);
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(unpackString("\x03\0\0\0abc", 7, out), 7u);
    EXPECT_EQ(out, "abc");

    // A count one above the bytes left, the largest count, where adding the 4 of the prefix in 32
    // bits would wrap round to 3, a prefix cut short, and no bytes at all.
    struct Case {
        std::string bytes;
    } refused[] = {
        {std::string("\x04\0\0\0abc", 7)},
        {std::string("\xff\xff\xff\xff", 4)},
        {std::string("\x03\0\0", 3)},
        {std::string()},
    };
    for (const Case& c : refused) {
        std::string narrow = "keep";
        std::wstring wide = L"keep";
        EXPECT_EQ(unpackString(c.bytes.data(), c.bytes.size(), narrow), 0u);
        EXPECT_EQ(unpackString(c.bytes.data(), c.bytes.size(), wide), 0u);
        EXPECT_EQ(narrow, "keep");
        EXPECT_EQ(wide, L"keep");
    }

    std::wstring wide;
    // The count is in units, not bytes: 2 units take 4 + 2 * 2 = 8 bytes. The second unit, 3b 04,
    // is U+043B with its low byte first.
    const std::string units("\x02\0\0\0\x61\0\x3b\x04", 8);
    EXPECT_EQ(unpackString(units.data(), units.size(), wide), 8u);
    EXPECT_EQ(wide, L"a\u043b");
    EXPECT_EQ(unpackString(units.data(), 7, wide), 0u) << "a half unit is not enough";
    // Longer than any fixed buffer.
    std::string big(4 + 2 * 70000, 'x');
    // 70000 is 0x11170, written from the low byte up.
    big[0] = char(0x70), big[1] = char(0x11), big[2] = char(0x01), big[3] = 0; // 70000
    EXPECT_EQ(unpackString(big.data(), big.size(), wide), big.size());
    EXPECT_EQ(wide.size(), 70000u);
}

TEST(BinaryStrings, StreamRoundTripAndTruncation)
{
    TempDir dir;
    const std::string path = (dir.path() / "s.bin").string();
    {
        cRealFile file(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
        EXPECT_EQ(writeString(&file, std::string("hello")), 9u);
        EXPECT_EQ(writeString(&file, std::wstring(L"h\u00e9")), 8u);
        EXPECT_EQ(writeString(&file, std::string()), 4u);
        EXPECT_EQ(writeString(&file, std::wstring(L"ab\0cd", 5)), 14u);
        const char lying[] = "\x10\0\0\0abc"; // claims 16 bytes, has 3
        file.write(lying, 7);
    }
    // Skips the nine bytes of "hello" to look at the wide record alone.
    EXPECT_EQ(readFile(path).substr(9, 8), std::string("\x02\0\0\0h\0\xe9\0", 8));

    cRealFile file(path, GENERIC_READ, OPEN_EXISTING);
    std::string narrow = "keep";
    std::wstring wide;
    EXPECT_EQ(readString(&file, narrow), 9u);
    EXPECT_EQ(narrow, "hello");
    EXPECT_EQ(readString(&file, wide), 8u);
    EXPECT_EQ(wide, L"h\u00e9");
    EXPECT_EQ(readString(&file, narrow), 4u);
    EXPECT_EQ(narrow, "hello") << "an empty narrow string leaves the output";
    // The text stops at "ab", but the whole record of 4 + 2 * 5 bytes is used up, so the next read
    // starts at the right place.
    EXPECT_EQ(readString(&file, wide), 14u);
    EXPECT_EQ(wide, L"ab") << "a U+0000 unit ends the text";
    EXPECT_EQ(readString(&file, narrow), 0u);
    EXPECT_EQ(narrow, "hello");
    EXPECT_EQ(readString(&file, narrow), 0u) << "at the end";

    // A wide count near 2^32 on a short stream is refused without a huge buffer.
    const std::string hugePath = (dir.path() / "huge.bin").string();
    // A count of 2^31 - 1 units stands for 2^32 - 2 bytes, while two bytes follow.
    writeFile(hugePath, std::string("\xff\xff\xff\x7f", 4) + "ab");
    cRealFile huge(hugePath, GENERIC_READ, OPEN_EXISTING);
    EXPECT_EQ(readString(&huge, wide), 0u);
    EXPECT_EQ(wide, L"ab");
}

TEST(BinaryStrings, WideCharsAreLittleEndianUnits)
{
    TempDir dir;
    const std::string path = (dir.path() / "w.bin").string();
    cRealFile file(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    const wchar_t text[] = L"A\u20ac";
    EXPECT_EQ(writeWideChars(&file, text, 2), 4u);
    EXPECT_EQ(writeBytes(&file, "!", 1), 1u);
    file.seek(0, 0);
    wchar_t back[2] = {};
    EXPECT_EQ(readWideChars(&file, back, 2), 4u);
    EXPECT_EQ(back[0], L'A');
    EXPECT_EQ(back[1], L'\u20ac');
    char bang = 0;
    EXPECT_EQ(readBytes(&file, &bang, 1), 1u);
    EXPECT_EQ(bang, '!');
    EXPECT_EQ(readFile(path), std::string("A\0\xac\x20!", 5));
}

TEST(BinaryStrings, TextFilesGoThroughTheFileManager)
{
    TempDir dir;
    EnvVar xdg("XDG_DATA_HOME", (dir.path() / "xdg").string());
    writeFile(dir.path() / "data" / "sys" / "constants.xml", "<c><game app_directory=\"Q\"/></c>");
    // Without a manager there is nowhere to save, and the result is 0, not an exception.
    EXPECT_EQ(saveTextFile("x.txt", "no manager"), 0u);

    cFileManager files(fromUtf8(dir.str()), "pack");
    // Two bytes of byte order mark and two for each letter make 6.
    EXPECT_EQ(saveUnicodeTextFile("sys/settings.xml", L"ab"), 6u);
    EXPECT_EQ(saveTextFile("profiles/p.xml", "<root/>"), 7u);

    cCryptFile settings((dir.path() / "xdg" / "Q" / "sys" / "settings.xml").string(), GENERIC_READ, OPEN_EXISTING);
    EXPECT_TRUE(settings.isEncrypted());
    std::string bytes(16, '\0');
    // Cut to the bytes really read, so the comparison also checks the length.
    bytes.resize(settings.read(bytes.data(), 16));
    EXPECT_EQ(bytes, std::string("\xff\xfe\x61\0\x62\0", 6));

    std::unique_ptr<iFile> profile(files.openFile("profiles/p.xml", GENERIC_READ));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->getSize(), 7);
}
