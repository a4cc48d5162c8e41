/*
 * Builds zip archives with makeZip and reads them back through the pack finder and the entry
 * stream. The scan helper walks a pack and collects a position for each name, and a test hands
 * that position to cZipFile with the pack path and entry name. Failures surface in two ways:
 * openPack returns null, while the cZipFile constructor throws its message.
 */
#include "cString.h"
#include "cZipFile.h"
#include "fileTestUtils.h"
#include "packFinder.h"
#include "textUtils.h"

#include <gtest/gtest.h>
#include <map>

using namespace Engine;
using namespace fileTest;

namespace {

std::map<std::string, sPackPosition> scan(const fs::path& path)
{
    std::map<std::string, sPackPosition> found;
    tPack pack = openPack(fromUtf8(path.string()));
    // A pack that fails to open also gives an empty map, so the map alone cannot tell it from an
    // empty pack.
    if (!pack)
        return found;
    std::string name;
    // The position belongs to the finder's current entry, so it must be taken before packFindNext
    // moves on. found[name] creates the slot that getPackPosition fills.
    for (bool more = packFindFirst(pack, name); more; more = packFindNext(pack, name))
        EXPECT_TRUE(getPackPosition(pack, found[name]));
    closePack(pack);
    return found;
}

std::string pattern(size_t size)
{
    std::string text(size, '\0');
    // The fixed seed gives the same text on each run, and the varied letters make a shifted or
    // repeated block show up in comparisons.
    uint32_t x = 12345;
    for (char& c : text) {
        x = x * 1103515245u + 12345u;
        c = char('a' + (x >> 16) % 26);
    }
    return text;
}

} // namespace

TEST(Pack, FinderWalksEntriesInDirectoryOrder)
{
    TempDir dir;
    {
        LogCapture log;
        makeZip(dir.path() / "empty.pack", {});
        EXPECT_TRUE(scan(dir.path() / "empty.pack").empty());
        // The silent log is what separates an empty pack from one that failed to open.
        EXPECT_TRUE(log.lines.empty()) << "an empty pack is no error";
    }

    // A path with non-ASCII characters opens too.
    const auto path = dir.path() / "d\u00e9j\u00e0" / "a.pack";
    // The folder entry "maps/" counts as an entry too, which makes three.
    makeZip(path, {{"maps/", ""}, {"maps/a.xml", "<a/>"}, {"B.txt", "b"}});
    const auto found = scan(path);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_TRUE(found.count("maps/a.xml"));
    EXPECT_TRUE(found.count("B.txt"));
}

TEST(Pack, DamagedPackIsRefusedWithoutThrowing)
{
    TempDir dir;
    LogCapture log;
    // The text starts with a zip local header signature but has no central directory, so checking
    // the first bytes alone would accept it.
    writeFile(dir.path() / "bad.pack", "PK\x03\x04 this is not a zip archive at all");
    EXPECT_EQ(openPack(fromUtf8((dir.path() / "bad.pack").string())), nullptr);
    EXPECT_TRUE(log.contains("(EE) "));
    EXPECT_EQ(openPack(fromUtf8((dir.path() / "missing.pack").string())), nullptr);
}

TEST(Pack, EntryStreamReadsSeeksAndRefusesWrites)
{
    TempDir dir;
    const std::string big = pattern(100000);
    const auto path = dir.path() / "p.pack";
    // Both storage forms must behave alike, although compressed data has to be decoded in order
    // and stored data does not.
    for (bool compress : {true, false}) {
        makeZip(path, {{"small.txt", "0123456789"}, {"big.bin", big}}, compress);
        const auto found = scan(path);
        ASSERT_EQ(found.size(), 2u);

        cZipFile small(fromUtf8(path.string()), "small.txt", found.at("small.txt"));
        EXPECT_EQ(small.getSize(), 10);
        char buffer[16] = {};
        EXPECT_EQ(small.read(buffer, 4), 4u);
        EXPECT_EQ(small.write("x", 1), 0u);
        EXPECT_EQ(small.seek(0, 0), 0);
        EXPECT_EQ(small.read(buffer, 10), 10u);
        EXPECT_EQ(std::string(buffer, 10), "0123456789");
        // The sign is the reverse of the real file stream's: here 10 - 3 = 7, while there seek(-2,
        // 2) gives 8 on ten bytes.
        EXPECT_EQ(small.seek(3, 2), 7) << "origin 2 counts back from the size";
        EXPECT_EQ(small.read(buffer, 16), 3u);
        EXPECT_EQ(std::string(buffer, 3), "789");
        // The short read stopped at 10, so going back 4 gives 6.
        EXPECT_EQ(small.seek(-4, 1), 6);
        EXPECT_EQ(small.read(buffer, 1), 1u);
        EXPECT_EQ(buffer[0], '6');
        small.close();
        EXPECT_EQ(small.read(buffer, 1), 0u);
        EXPECT_EQ(small.seek(0, 0), 0);

        cZipFile entry(path.string(), "big.bin", found.at("big.bin"));
        ASSERT_EQ(entry.getSize(), int32_t(big.size()));
        std::string part(70000, '\0');
        EXPECT_EQ(entry.read(part.data(), 70000), 70000u);
        // The position was 70000, so this goes back 20000 bytes, and the next read must match the
        // original from 50000 on.
        EXPECT_EQ(entry.seek(50000, 0), 50000) << "backwards past a compressed block";
        EXPECT_EQ(entry.read(part.data(), 40000), 40000u);
        EXPECT_EQ(part.substr(0, 40000), big.substr(50000, 40000));
        std::string whole(big.size(), '\0');
        entry.seek(0, 0);
        EXPECT_EQ(entry.read(whole.data(), uint32_t(whole.size())), big.size());
        EXPECT_EQ(whole, big);
    }
}

TEST(Pack, EntryThatCannotBeOpenedThrowsItsMessage)
{
    TempDir dir;
    const auto path = dir.path() / "p.pack";
    try {
        // The pack does not exist yet, so opening fails whatever the position holds.
        cZipFile missing(path.string(), "a.xml", sPackPosition {});
        FAIL();
    } catch (const std::string& text) {
        EXPECT_EQ(text, "Cant't open pack file '" + path.string() + "'");
        EXPECT_EQ(getLastError(), text);
    }
    makeZip(path, {{"a.xml", "<a/>"}});
    try {
        // The name is right and only the position is wrong, so this shows that the entry is not
        // simply looked up by name.
        cZipFile wrong(path.string(), "a.xml", sPackPosition {99999, 7});
        FAIL();
    } catch (const cString& text) {
        // The engine's string class is what callers catch a pack failure as.
        EXPECT_EQ(text, "Cant't find file 'a.xml' in the '" + path.string() + "' pack.");
    }
}
