// The settings reader over arbitrary files, and the writer over arbitrary
// names and values. Whatever the reader took in, the writer must write a file
// that reads back cleanly into the same store; a value written and read back
// is the same or has U+FFFD in place of units XML cannot hold, and nothing
// else is lost.
//
// The numbers that size or count something are read from whatever the reader
// took in: each comes back within its bounds or as the caller's default.
//
// Input: the first byte picks the mode. Reader: the rest is the settings
// file. Writer: the rest is a section name, a key name and a value (UTF-16
// little-endian units), separated by zero bytes.
#include "cSettings.h"
#include "log.h"
#include "settingNumbers.h"
#include "support/memoryFileManager.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Keeps what is written to it in the file table when it goes.
class cCapture : public Engine::iFile {
public:
    cCapture(Bytes& target) : m_target(target) {}
    ~cCapture() override { m_target = m_bytes; }
    int32_t getSize() override { return int32_t(m_bytes.size()); }
    int32_t seek(int32_t, int) override { return -1; }
    uint32_t read(void*, uint32_t) override { return 0; }
    uint32_t write(const void* buffer, uint32_t count) override
    {
        const auto* in = static_cast<const uint8_t*>(buffer);
        m_bytes.insert(m_bytes.end(), in, in + count);
        return count;
    }
    void close() override {}

private:
    Bytes& m_target;
    Bytes m_bytes;
};

class cFuzzFiles : public testsupport::cMemoryFileManager {
public:
    Engine::iFile* createFile(const std::string& path, bool) override { return new cCapture(files[path]); }
};

const char kPath[] = "sys/settings.xml";
bool g_damaged = false;

bool setUp()
{
    Engine::setLogSink([](std::string_view, std::string_view line) {
        if (line.find("(EE)") != std::string_view::npos)
            g_damaged = true;
    });
    return true;
}

// Saves the store, reads the file back and checks that it reads cleanly into
// the same store.
void roundTrip(cFuzzFiles& files, std::unique_ptr<Engine::cSettings>& settings)
{
    const std::wstring text = settings->toText();
    settings->save();
    settings.reset();
    check(!files.files[kPath].empty());
    g_damaged = false;
    settings = std::make_unique<Engine::cSettings>(kPath);
    check(!g_damaged);
    check(settings->toText() == text);
}

void readNumbers(Engine::cSettings& settings)
{
    namespace n = Engine::settingNumbers;
    for (const Engine::sIntSetting& setting : {n::kWidth, n::kHeight, n::kSpriteReserve, n::kPerformance}) {
        const int value = Engine::readSetting(settings, setting, -7);
        check(value == -7 || (value >= setting.lowest && value <= setting.highest));
    }
    for (const Engine::sFloatSetting& setting : {n::kSoundVolume, n::kMusicVolume}) {
        const float value = Engine::readSetting(settings, setting, -7.0f);
        check(value == -7.0f || (value >= setting.lowest && value <= setting.highest));
    }
}

void fuzzReader(const uint8_t* data, size_t size)
{
    cFuzzFiles files;
    files.files[kPath] = Bytes(data, data + size);
    auto settings = std::make_unique<Engine::cSettings>(kPath);
    readNumbers(*settings);
    roundTrip(files, settings);
    settings.reset();
}

std::string part(const uint8_t*& data, const uint8_t* end)
{
    const uint8_t* start = data;
    while (data < end && *data != 0)
        ++data;
    std::string out(start, data);
    if (data < end)
        ++data;
    return out;
}

void fuzzWriter(const uint8_t* data, size_t size)
{
    const uint8_t* end = data + size;
    const std::string section = part(data, end);
    const std::string key = part(data, end);
    std::wstring value;
    for (; data + 1 < end; data += 2)
        value += wchar_t(data[0] | (data[1] << 8));

    cFuzzFiles files;
    auto settings = std::make_unique<Engine::cSettings>(kPath);
    settings->setInt("graphics", "width", 1024);
    settings->setWString(section, key, value);
    roundTrip(files, settings);

    std::wstring back;
    check(settings->getWString(section, key, back));
    check(back.size() == value.size());
    for (size_t i = 0; i < value.size(); ++i)
        check(back[i] == value[i] || back[i] == 0xFFFD);
    if (section != "graphics" || key != "width") {
        int width = 0;
        check(settings->getInt("graphics", "width", width) && width == 1024);
    }
    settings.reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    if (size == 0 || size > 65536)
        return 0;
    if (data[0] & 1)
        fuzzWriter(data + 1, size - 1);
    else
        fuzzReader(data + 1, size - 1);
    return 0;
}
