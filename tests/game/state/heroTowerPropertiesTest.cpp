// The hero-tower record: branch digits, text form and saved form.
#include "game/state/cHeroTowerProperties.h"

#include "iFile.h"
#include "log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A stream over a growable block: what is written can be read back.
class cBlockFile : public Engine::iFile {
public:
    std::vector<uint8_t> bytes;
    size_t position = 0;

    int32_t getSize() override { return int32_t(bytes.size()); }
    int32_t seek(int32_t offset, int origin) override
    {
        // Origin 1 counts from the current position, 2 from the end, and every other value from
        // the start. The sum is made in 64 bits so that a large offset cannot overflow: with 15
        // bytes, origin 2 and offset -4 give 11.
        const int64_t base = origin == 1 ? int64_t(position) : origin == 2 ? int64_t(bytes.size()) : 0;
        const int64_t target = base + offset;
        // The end itself is a legal target. A refused seek returns -1 and leaves the position
        // where it was, so position never passes bytes.size(), which read and write rely on.
        if (target < 0 || target > int64_t(bytes.size()))
            return -1;
        position = size_t(target);
        return int32_t(position);
    }
    uint32_t read(void* buffer, uint32_t count) override
    {
        // A read past the end is cut short, not refused: asking for 4 bytes of a 2-byte block
        // returns 2, which is how the truncated file below shows itself.
        const size_t n = std::min<size_t>(count, bytes.size() - position);
        std::memcpy(buffer, bytes.data() + position, n);
        position += n;
        return uint32_t(n);
    }
    uint32_t write(const void* buffer, uint32_t count) override
    {
        const auto* p = static_cast<const uint8_t*>(buffer);
        // Bytes are inserted at the position, so a write before the end pushes the later bytes
        // back and does not replace them.
        bytes.insert(bytes.begin() + long(position), p, p + count);
        position += count;
        return count;
    }
    void close() override {}

    void appendInt(int32_t value) { write(&value, sizeof(value)); }
};

class QuietLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        m_previous = Engine::setLogSink([this](std::string_view, std::string_view line) { m_log.emplace_back(line); });
    }
    void TearDown() override { Engine::setLogSink(m_previous); }
    std::vector<std::string> m_log;
    Engine::LogSink m_previous;
};

using HeroTowerProperties = QuietLog;

TEST_F(HeroTowerProperties, DigitsReadSlashesAsNoChoice)
{
    cHeroTowerProperties record;
    // '/' is the character just before '0' in ASCII, so as a digit it counts as -1. That is also
    // the answer for positions outside the text, here 3 and -1.
    record.m_digits = "1/0";
    EXPECT_EQ(record.getDigit(0), 1);
    EXPECT_EQ(record.getDigit(1), -1);
    EXPECT_EQ(record.getDigit(2), 0);
    EXPECT_EQ(record.getDigit(3), -1);
    EXPECT_EQ(record.getDigit(-1), -1);

    cHeroTowerProperties built(2);
    // Setting position 2 of an empty text first fills positions 0 and 1 with '/', so later digits
    // keep their place.
    built.setDigit(2, 1);
    EXPECT_EQ(built.m_digits, "//1");
    built.setDigit(0, 0);
    EXPECT_EQ(built.m_digits, "0/1");
    // Each of these three calls breaks one limit: a position below 0, a value of two digits, and
    // the first position past the depth limit.
    built.setDigit(-1, 1);
    built.setDigit(1, 10);
    built.setDigit(cHeroTowerProperties::kMaxDepth, 1);
    EXPECT_EQ(built.m_digits, "0/1") << "refused positions and values change nothing";
}

TEST_F(HeroTowerProperties, TextFormRoundTrips)
{
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so the second number must
    // be written and read as unsigned.
    cHeroTowerProperties record(3, 4000000000u, 2, 1);
    record.m_digits = "1/";
    EXPECT_EQ(record.toString(), "3 4000000000 2 1 1/");
    cHeroTowerProperties back;
    back.fromString(record.toString().c_str());
    EXPECT_EQ(back, record);

    cHeroTowerProperties empty;
    EXPECT_EQ(empty.toString(), "-1 0 0 0 ");
    // The target starts with other numbers, so equality shows that reading replaced them.
    cHeroTowerProperties readEmpty(1, 5, 1, 1);
    readEmpty.fromString(empty.toString().c_str());
    EXPECT_EQ(readEmpty, empty);
}

TEST_F(HeroTowerProperties, BadTextsAreClampedOrIgnored)
{
    const cHeroTowerProperties before(1, 7, 1, 2);
    struct Case {
        const char* text;
        cHeroTowerProperties expected;
    };
    cHeroTowerProperties clampedLevel(1, 7, 1, 2);
    cHeroTowerProperties lowLevel(1, 7, 0, 0);
    cHeroTowerProperties badKind(-1, 7, 1, 1);
    cHeroTowerProperties badDigits(1, 7, 1, 1);
    badDigits.m_digits = "01";
    // Fewer than four numbers leave the record as it was. With four, each is brought into range: a
    // last number of 9 becomes 2, negative third and fourth numbers become 0, and a first number
    // of -9 becomes -1. The digits end at the first character that is not one, so "01x9" gives
    // "01".
    const Case cases[] = {
        {nullptr, before},
        {"", before},
        {"abc", before},
        {"1 7", before},
        {"1 7 1 9", clampedLevel},
        {"1 7 -4 -1", lowLevel},
        {"-9 7 1 1", badKind},
        {"1 7 1 1 01x9", badDigits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        cHeroTowerProperties record = before;
        record.fromString(c.text);
        EXPECT_EQ(record, c.expected);
    }
}

TEST_F(HeroTowerProperties, SavedFormRoundTripsAndRefusesBadLengths)
{
    cHeroTowerProperties record(0, 120, 1, 2);
    record.setDigit(0, 1);
    cBlockFile file;
    ASSERT_TRUE(record.save(&file));
    const std::string text = "0 120 1 2 1";
    // The text has 11 characters, so the file is 15 bytes: a 4-byte length, then the text.
    ASSERT_EQ(file.bytes.size(), 4 + text.size());
    int32_t length = 0;
    std::memcpy(&length, file.bytes.data(), 4);
    EXPECT_EQ(length, int32_t(text.size()));
    EXPECT_EQ(std::string(file.bytes.begin() + 4, file.bytes.end()), text) << "no terminator";

    file.position = 0;
    cHeroTowerProperties back;
    ASSERT_TRUE(back.load(&file));
    EXPECT_EQ(back, record);

    const cHeroTowerProperties untouched(2, 3, 0, 1);
    // One length is negative, one is about a billion, and 20 is plausible but more than the 8
    // bytes that follow it.
    for (int32_t bad : {-1, 1 << 30, 20}) {
        SCOPED_TRACE(bad);
        cBlockFile damaged;
        damaged.appendInt(bad);
        // This text has all four numbers, so it is the length that must cause the refusal.
        damaged.write("1 2 0 0 ", 8);
        damaged.position = 0;
        cHeroTowerProperties loaded = untouched;
        EXPECT_FALSE(loaded.load(&damaged));
        EXPECT_EQ(loaded, untouched);
    }
    cBlockFile truncated;
    // Only half of the 4-byte length is there. The count is given explicitly because the data
    // contains a zero byte.
    truncated.write("\x01\x00", 2);
    truncated.position = 0;
    cHeroTowerProperties loaded = untouched;
    EXPECT_FALSE(loaded.load(&truncated));
    EXPECT_EQ(loaded, untouched);
}

} // namespace
