// The game state over arbitrary profile values and hero-tower records: no
// crash, no read beyond a record, and nothing out of range left in a member
// that other code uses as an index.
//
// Input: lines of "<type> <key index> <a> <b> <value>", type i (int) or s
// (text), setting the profile value of key index (formatted with a and b) or,
// for index 100..103, of "shop_money", "last_world", "last_mission",
// "complexity". After the first zero byte the rest is a saved hero record.
#include "cConstants.h"
#include "cFileManager.h"
#include "cProfile.h"
#include "cResourceManager.h"
#include "log.h"

#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Engine::cProfile;

// A read-only file over the caller's bytes, which it does not copy, so they must outlive it.
// Seeking and writing report failure.
class cBlock : public Engine::iFile {
public:
    cBlock(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    int32_t getSize() override { return int32_t(m_size); }
    int32_t seek(int32_t, int) override { return -1; }
    uint32_t read(void* buffer, uint32_t count) override
    {
        // m_position never passes m_size, so the subtraction cannot wrap. With 10 bytes, 8 of them
        // read, a request for 4 copies 2 and returns 2; at the end it returns 0.
        const size_t n = std::min<size_t>(count, m_size - m_position);
        std::memcpy(buffer, m_data + m_position, n);
        m_position += n;
        return uint32_t(n);
    }
    uint32_t write(const void*, uint32_t) override { return 0; }
    void close() override {}

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

// The services a game state needs, over a scratch directory. Files and environment are prepared
// before the engine objects are made, and the destructor takes these down in reverse order before
// removing the directory.
struct sWorld {
    sWorld()
    {
        Engine::setLogSink([](std::string_view, std::string_view) {});
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "qm-fuzz-game-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so pattern holds the real
        // path afterwards.
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        fs::create_directories(root / "data" / "sys");
        fs::create_directories(root / "data" / "game");
        fs::create_directories(root / "user");
        setenv("XDG_DATA_HOME", (root / "user").c_str(), 1);
        std::ofstream(root / "data" / "sys" / "constants.xml")
            << "<root><game app_directory=\"QMFuzz\" profiles=\"profiles\" /></root>";
        // World numbers 0 and 200 leave a gap, so a world's number and its place in the list
        // differ.
        std::ofstream(root / "data" / "game" / "game_configs.xml")
            << "<game_configs><worlds><world world_number=\"0\"/><world world_number=\"200\"/></worlds>"
               "</game_configs>";
        files = std::make_unique<Engine::cFileManager>(root.wstring() + L"/", "pack");
        resources = std::make_unique<Engine::cResourceManager>();
        constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
        state = std::make_unique<cGameState>();
        state->load();
    }
    ~sWorld()
    {
        // The state goes first, while the profile and the managers still exist. The profile is
        // fetched through getInstance and may be null, which delete accepts.
        state.reset();
        cProfile* profile = cProfile::getInstance();
        if (profile)
            profile->setSaveLocked(true);
        delete profile;
        constants.reset();
        resources.reset();
        files.reset();
        // With an error code, remove_all reports a failed removal without throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;
    std::unique_ptr<Engine::cFileManager> files;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<Engine::cConstants> constants;
    std::unique_ptr<cGameState> state;
};

sWorld& world()
{
    // Built on the first call and kept until exit, so inputs share it; that is why the entry point
    // clears the profile properties before each run.
    static sWorld w;
    return w;
}

// Index 102, for example, gives mirrored[2], "last_mission". Other indices go to the key
// formatter, and a null from it makes the caller skip the line.
const char* keyName(int index, int a, int b)
{
    static const char* const mirrored[] = {"shop_money", "last_world", "last_mission", "complexity"};
    if (index >= 100 && index < 104)
        return mirrored[index - 100];
    return formatProfileKey2(index, a, b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sWorld& w = world();
    cGameState& state = *w.state;
    cProfile::clearProperties();

    // Without a zero byte the whole input is text and there is no hero record to load.
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t textSize = split ? size_t(split - data) : size;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), textSize));
    std::string line;
    int records = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        char type = 0;
        int index = 0, a = 0, b = 0;
        in >> type >> index >> a >> b;
        const char* name = keyName(index, a, b);
        // The numbers start at 0, so keyName gets defined values even when the line did not parse;
        // such a line is dropped here.
        if (!name || in.fail())
            continue;
        // Drops the one separator after b, so "s 3 1 2 abc" gives the value "abc". Further spaces
        // stay part of the value.
        in.get();
        std::string value;
        std::getline(in, value);
        if (type == 's') {
            state.setString(name, value.c_str());
            // Counts lines and not distinct slots. Several lines may set the same slot, so this is
            // an upper limit for the number of towers, checked after loading.
            if (index == KEY_HERO_TOWER_SLOT)
                ++records;
        } else {
            int number = 0;
            // Text that is no number stores 0, and a number too large for int stores the nearest
            // limit, so extreme values do reach the state.
            std::istringstream(value) >> number;
            state.setInt(name, number);
        }
    }

    // Reads the members again from the values just set; the checks below are about what loading
    // leaves behind.
    state.load();
    // World and mission must be valid indices: with 2 worlds m_world may be 0 or 1. The complexity
    // is 0 or 1, and stars are never negative.
    if (state.getStars() < 0 || state.m_world < 0 || state.m_world >= state.getWorldCount() || state.m_mission < 0 ||
        state.m_mission >= cGameState::kMaxMissions || (state.m_complexity != 0 && state.m_complexity != 1) ||
        state.getWorldScores().size() > size_t(cGameState::kMaxWorldScores) ||
        state.getHeroTowers().size() > size_t(records))
        std::abort();
    for (const auto& [key, record] : state.getHeroTowers()) {
        // Writing a record as text and reading it back must give an equal record, or a save would
        // change the tower.
        cHeroTowerProperties back;
        back.fromString(record.toString().c_str());
        if (!(back == record) || record.m_level < 0 || record.m_level > 2 || record.m_branchDepth < 0)
            std::abort();
    }

    if (split) {
        // The extra 1 is the zero byte itself: 20 bytes with 12 of text leave a record of 7. A
        // zero at the very end gives an empty block.
        cBlock block(split + 1, size - textSize - 1);
        cHeroTowerProperties record;
        // A record that load refuses is not checked further; one it accepts must survive the same
        // text round trip.
        if (record.load(&block)) {
            cHeroTowerProperties back;
            back.fromString(record.toString().c_str());
            if (!(back == record))
                std::abort();
        }
    }
    return 0;
}
