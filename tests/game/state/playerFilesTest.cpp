// A player's progress over damaged player files, through the program's own
// start (cGameState::startUp, as the application runs it): whatever the
// players' list, the profile and their backups hold, a start keeps the
// player's progress wherever one whole copy of it is left on disk.
#include "game/gameFixture.h"

#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"

#include "textUtils.h"

#include <gmock/gmock.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Engine::cProfile;
using gametest::GameFixture;
namespace fs = std::filesystem;

const char kConfigs[] = "<game_configs><worlds><world world_number=\"0\"/><world world_number=\"1\"/></worlds></game_configs>";
const char kList[] = "profiles/profiles.xml";
const char kProfile[] = "profiles/00000001.xml";
const int kStars = 3;

class PlayerFilesTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        writeData("game/game_configs.xml", kConfigs);
    }

    void TearDown() override
    {
        m_state.reset();
        GameFixture::TearDown();
    }

    fs::path folder() const { return m_root / "user" / "QMGameTest" / "profiles"; }

    // Alice, the one player: three stars, the first mission won, a shop rank
    // bought; two starts so that every file has its backup.
    void seedAlice()
    {
        fs::remove_all(m_root / "user");
        startEngine();
        new cProfile("Alice");
        m_state = std::make_unique<cGameState>();
        m_state->startUp();
        m_state->setStars(kStars);
        m_state->setInt(formatProfileKey2(KEY_MISSION_STATE, 0, 0), 4);
        m_state->setInt(formatProfileKey(KEY_WORLD_STARS, 0), 3);
        m_state->setInt(formatProfileKey2(KEY_TOWER_MAX_SUBLEVEL, 0, 0), 2);
        m_state->save();
        stop();
        startUp();
        stop();
        ASSERT_TRUE(fs::is_regular_file(folder() / "profiles.xml.backup"));
        ASSERT_TRUE(fs::is_regular_file(folder() / "00000001.xml.backup"));
    }

    void startUp()
    {
        m_log.clear();
        startEngine();
        m_state = std::make_unique<cGameState>();
        m_state->startUp();
    }

    void stop()
    {
        m_state.reset();
        stopEngine();
        cProfile::clearProperties();
    }

    // Replaces a file's content as the player would find it (written through
    // the file manager, so scrambled like every player's file).
    void writePlain(const std::string& path, const std::string& text)
    {
        startEngine();
        {
            std::unique_ptr<Engine::iFile> file(m_files->createFile(path, true));
            file->write(text.data(), uint32_t(text.size()));
        }
        stopEngine();
    }

    std::string readPlain(const std::string& path)
    {
        startEngine();
        std::string bytes;
        if (std::unique_ptr<Engine::iFile> file {m_files->openFile(path, Engine::GENERIC_READ)}) {
            bytes.resize(size_t(file->getSize()));
            file->read(bytes.data(), uint32_t(bytes.size()));
        }
        stopEngine();
        return bytes;
    }

    // The list's text with one edit made to it.
    void editList(const std::string& from, const std::string& to)
    {
        std::string text = readPlain(kList);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " in " << text;
        text.replace(at, from.size(), to);
        writePlain(kList, text);
    }

    bool keptProgress(const std::string& player)
    {
        const cProfile* profile = cProfile::getInstance();
        std::list<std::string> names;
        profile->getProfileNames(names);
        EXPECT_THAT(names, ::testing::Contains(player));
        EXPECT_EQ(profile->m_currentUser, player);
        EXPECT_EQ(m_state->getInt(formatProfileKey2(KEY_MISSION_STATE, 0, 0), 0), 4);
        EXPECT_EQ(m_state->getInt(formatProfileKey2(KEY_TOWER_MAX_SUBLEVEL, 0, 0), 0), 2);
        return m_state->getStars() == kStars && profile->m_currentUser == player;
    }

    std::unique_ptr<cGameState> m_state;
};

void removeFile(const fs::path& path) { fs::remove(path); }
void emptyFile(const fs::path& path) { fs::resize_file(path, 0); }
void truncateFile(const fs::path& path) { fs::resize_file(path, fs::file_size(path) / 2); }
void makeFolder(const fs::path& path)
{
    fs::remove(path);
    fs::create_directories(path / "inside");
}
void makeFifo(const fs::path& path)
{
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}
void makeLinkLoop(const fs::path& path)
{
    fs::remove(path);
    fs::create_symlink(path.filename(), path);
}
void linkToZero(const fs::path& path)
{
    fs::remove(path);
    fs::create_symlink("/dev/zero", path);
}

struct sDamage {
    const char* name;
    std::function<void(const fs::path&)> apply;
};

const sDamage kFileDamage[] = {
    {"missing", removeFile},
    {"zero-length", emptyFile},
    {"truncated", truncateFile},
    {"a directory", makeFolder},
    {"a FIFO", makeFifo},
    {"a link to itself", makeLinkLoop},
    {"a link to /dev/zero", linkToZero},
};

} // namespace

// The players' list alone is damaged (its backup gone too unless said): the
// list is read from its backup, else rebuilt from Alice's own file, and Alice
// is the one playing with all she had.
TEST_F(PlayerFilesTest, DamagedPlayersListKeepsThePlayerAndHerProgress)
{
    for (const sDamage& damage : kFileDamage) {
        for (const bool backupWhole : {true, false}) {
            SCOPED_TRACE(std::string("list ") + damage.name + (backupWhole ? ", backup whole" : ", backup gone"));
            seedAlice();
            const fs::path list = folder() / "profiles.xml";
            damage.apply(list);
            if (!backupWhole)
                fs::remove(folder() / "profiles.xml.backup");
            const fs::file_type before = fs::symlink_status(list).type();
            startUp();
            EXPECT_TRUE(keptProgress("Alice"));
            EXPECT_FALSE(logged(" --- Using profile user"));
            m_state->save();
            stop();
            if (before != fs::file_type::regular && before != fs::file_type::not_found) {
                EXPECT_EQ(fs::symlink_status(list).type(), before) << "never deleted or replaced";
            }
            startUp();
            EXPECT_TRUE(keptProgress("Alice")) << "and on the start after";
            stop();
        }
    }
}

// The list reads cleanly but says something wrong about Alice.
TEST_F(PlayerFilesTest, WrongEntriesOfTheListKeepThePlayer)
{
    struct Case {
        const char* name;
        const char* from;
        const char* to;
    } cases[] = {
        {"an id that is not a number", "ID=\"1\"", "ID=\"1x\""},
        {"a negative id", "ID=\"1\"", "ID=\"-1\""},
        {"the id 4294967295", "ID=\"1\"", "ID=\"4294967295\""},
        {"an id of another number", "ID=\"1\"", "ID=\"7\""},
        {"a current player that does not exist", "CurrentUser=\"Alice\"", "CurrentUser=\"Nobody\""},
        {"Alice's entry lost", "<Profile Name=\"Alice\" ID=\"1\" />", "<Profile Name=\"Bob\" ID=\"2\" />"},
        {"a bit flipped in the root", "<Profiles", "=Profiles"},
    };
    for (const Case& c : cases) {
        for (const bool backupWhole : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (backupWhole ? ", backup whole" : ", backup gone"));
            seedAlice();
            if (!backupWhole)
                fs::remove(folder() / "profiles.xml.backup");
            editList(c.from, c.to);
            startUp();
            EXPECT_TRUE(keptProgress("Alice"));
            EXPECT_TRUE(logged("(WW)") || logged("(EE)"));
            stop();
        }
    }
}

// Alice's own file and its backup: every case with one whole copy keeps her
// stars; the whole copy is never written over by an empty profile.
TEST_F(PlayerFilesTest, DamagedProfileIsRestoredFromWhicheverCopyIsWhole)
{
    struct sBackup {
        const char* name;
        std::function<void(const fs::path&)> apply; // null: left whole
    };
    const sBackup backups[] = {
        {"backup whole", nullptr},
        {"backup truncated", truncateFile},
        {"backup zero-length", emptyFile},
        {"backup missing", removeFile},
        {"backup a FIFO", makeFifo},
    };
    std::vector<sDamage> mains(std::begin(kFileDamage), std::end(kFileDamage));
    mains.push_back({"whole", nullptr});
    for (const sDamage& damage : mains) {
        for (const sBackup& backup : backups) {
            const bool whole = !damage.apply || !backup.apply;
            SCOPED_TRACE(std::string("profile ") + damage.name + ", " + backup.name);
            seedAlice();
            if (damage.apply)
                damage.apply(folder() / "00000001.xml");
            if (backup.apply)
                backup.apply(folder() / "00000001.xml.backup");
            startUp();
            if (whole) {
                EXPECT_TRUE(keptProgress("Alice"));
            } else {
                EXPECT_EQ(cProfile::getInstance()->m_currentUser, "Alice") << "the player stays listed";
            }
            m_state->save();
            stop();
            startUp();
            if (whole) {
                EXPECT_TRUE(keptProgress("Alice")) << "and after a save and a restart";
            }
            stop();
        }
    }
}

// The list restored from its backup is used as it was: no first-launch
// player "user" is made over it.
TEST_F(PlayerFilesTest, RestoredListKeepsItsCurrentPlayer)
{
    seedAlice();
    writePlain(kList, "<Profiles NextID=\"");
    startUp();
    EXPECT_TRUE(logged("its backup restored"));
    EXPECT_TRUE(keptProgress("Alice"));
    std::list<std::string> names;
    cProfile::getInstance()->getProfileNames(names);
    EXPECT_EQ(names, std::list<std::string> {"Alice"}) << "no player \"user\" beside her";
    stop();
}

// A user folder whose name is not UTF-8 is used under exactly its name.
TEST_F(PlayerFilesTest, UserFolderThatIsNotUtf8KeepsTheProgress)
{
    const fs::path home = m_root / "d\xE9j\xE0";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    startEngine();
    new cProfile("Alice");
    m_state = std::make_unique<cGameState>();
    m_state->startUp();
    m_state->setStars(kStars);
    m_state->setInt(formatProfileKey2(KEY_MISSION_STATE, 0, 0), 4);
    m_state->setInt(formatProfileKey2(KEY_TOWER_MAX_SUBLEVEL, 0, 0), 2);
    m_state->save();
    stop();
    EXPECT_TRUE(fs::is_regular_file(home / "QMGameTest" / "profiles" / "00000001.xml"));
    startUp();
    EXPECT_TRUE(keptProgress("Alice"));
    stop();
    for (const auto& entry : fs::directory_iterator(m_root))
        EXPECT_EQ(entry.path().filename().string().find("\xEF\xBF\xBD"), std::string::npos) << entry.path();
}
