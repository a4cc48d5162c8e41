// The game's data set, as the build leaves it in <build>/data, read through
// the engine's own readers. Every XML file is walked and every attribute is
// checked by its name (the table below), so the files later screens add are
// checked without a new test: a texture, font, text key or sound they name
// must exist and load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cFileManager.h"
#include "cFont.h"
#include "cGraphics.h"
#include "cResourceManager.h"
#include "cStringManager.h"
#include "cTexture.h"
#include "graphics/graphicsFakes.h"
#include "iXML.h"
#include "log.h"
#include "platform/recordingDevice.h"
#include "resourceKinds.h"
#include "sSoundData.h"
#include "textUtils.h"

namespace {

namespace fs = std::filesystem;

// Files the code opens by name. Add a row when code starts reading a file.
const char* const kNamedFiles[] = {
    "common/placeholder.xml",
    "missionselector/selectionmanager.xml", "game/christmas_action_greeting_view.xml",
    "game/resume_saved_game_confirmation.xml",
    "options/options.xml", "options/confirmation.xml", "options/credits.xml",
    "options/fullscreen.xml", "options/fullscreen_change.xml", "comics/comics.xml", "facebook_users.xml",
    "sys/constants.xml",        "sys/settings.xml",          "sys/strings.xml",
    "atlases.xml",              "textures.xml",              "common/messagebox.xml",
    "common/notifications.xml", "common/tooltip.xml",        "common/fadeeffect.xml",
    "common/messages.xml",      "splash/splash.xml",         "progressbar/progressbar.xml",
    "mainmenu/confirmation_exit.xml", "game/soundmanager.xml",
    "game/towers.xml",          "game/bullets.xml",         "game/worlds.xml",
    "game/survival_mode_params.xml", "game/levels/world_0.xml", "game/levels/world_1.xml",
    "game/levels/world_2.xml",  "game/levels/world_3.xml",  "game/levels/world_300.xml",
    "game/units.xml", "game/dissolvings.xml", "game/entrypointmarkers.xml",
    "game/statistic.xml", "game/in_game_menu.xml", "game/game_over.xml", "game/next_mission.xml",
    "game/next_attack.xml", "game/digits.xml", "game/hard_complexity_sign.xml",
    "mainmenu/mainmenu.xml", "mainmenu/credits.xml", "mainmenu/awards.xml", "mainmenu/achievements.xml",
    "mainmenu/profiles.xml", "mainmenu/profile_create.xml", "promocomics/promocomics.xml",
    "mainmenu/moregames.xml", "shop/shop.xml",
    "game/towerinfo.xml", "game/healthbar.xml", "game/towers_bar.xml",
    "game/game.xml", "game/confirmation_sell.xml", "game/confirmation_restart.xml", "game/confirmation_exit.xml",
    "game/confirmation_nomoney.xml", "game/confirmation_nostars.xml", "game/all_missions_completed.xml",
    "game/confirmation_bonus.xml", "game/rateme.xml", "game/new_packs.xml",
    "game/infostring.xml",
    "help/tutorial.xml", "help/help.xml",
    "common/bonusaction.xml", "actions/christmas_action.xml", "game/new_year_rescue_view.xml",
    "effects/santa_claus_effect.xml", "game/levels/world_200.xml",
    "shop/buystars.xml", "game/payment_method.xml", "common/transactions_dlg.xml", "shop/freestars.xml",
    "shop/promocode.xml", "shop/promocodes.xml", "game/beginers_pack_dialog.xml",
    "game/collect_hero_towers.xml", "game/confirmation_hero.xml",
    "common/addstarsdialog.xml", "common/perks.xml", "common/price.xml", "common/purchases.xml",
    "common/reminder.xml", "common/suppliescontrol.xml", "game/game_configs.xml",
    "game/halloween_2013_complexity_selector_view.xml", "game/levels/world_100.xml", "game/survival_cfg.xml",
    "game/survival_over.xml", "game/tournament_notification.xml", "game/tournamenteventmanager.xml",
    "game/towers_hierarchy.xml", "game/towers_hierarchy_survival.xml", "missionselector/map_schemes.xml",
    "particles/particles.xml",
};

// The check methods share one convention: an empty string means the name is good, and other text
// is the reason it is not, which the caller puts into its failure message. gtest builds a new
// fixture for each test, so the engine objects, the collected log lines and the counter start
// fresh every time.
class DataCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/qm-datacheck-XXXXXX";
        m_user = mkdtemp(pattern);
        // Set before the engine objects are made, so whatever looks up the user's data directory
        // through this variable gets the temporary one. The variable belongs to the whole process
        // and stays set after the test; the next SetUp overwrites it.
        setenv("XDG_DATA_HOME", m_user.c_str(), 1);
        // Only lines that start with "(EE)" or "(WW)" are kept. The sink captures this fixture, so
        // it must be taken out again before the fixture dies.
        m_previousSink = Engine::setLogSink([this](std::string_view, std::string_view line) {
            if (line.rfind("(EE)", 0) == 0 || line.rfind("(WW)", 0) == 0)
                m_problems.emplace_back(line);
        });
        // A fake 800x600 display and a recording device stand in for a window and a graphics card,
        // so textures can be created on a machine without either. The factory resets the device
        // with the requested parameters before handing it over.
        m_graphics = std::make_unique<Engine::cGraphics>(std::make_unique<gfxtest::cFakeDisplay>(800, 600),
            [](void*, const platform::PresentParams& p, std::string*) {
                auto device = std::make_unique<platform::cRecordingDevice>();
                device->reset(p);
                return device;
            });
        m_files = std::make_unique<Engine::cFileManager>(std::wstring(QM_BUILD_DIR L"/"), "pack");
        m_manager = std::make_unique<Engine::cResourceManager>();
        // The kinds are registered before the first resource is asked for, which is the string
        // table on the next line.
        Engine::registerEngineResourceKinds(*m_manager);
        Engine::cStringManager::readTable(m_manager->getXML("sys/strings.xml"), m_strings);
    }
    void TearDown() override
    {
        // Torn down in the reverse of the order in SetUp. The log sink goes back only after the
        // engine objects are gone, so lines they write while being destroyed still reach a living
        // m_problems, and the temporary directory is removed last.
        m_manager.reset();
        m_files.reset();
        m_graphics.reset();
        Engine::setLogSink(m_previousSink);
        fs::remove_all(m_user);
    }

    // Every data file of a kind, as relative paths.
    static std::vector<std::string> dataFiles(const std::string& extension)
    {
        std::vector<std::string> out;
        const fs::path root = QM_BUILD_DIR "/data";
        // Symbolic links to directories are followed, so data that the build links in instead of
        // copying is walked too.
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink);
             it != fs::recursive_directory_iterator(); ++it) {
            const std::string name = it->path().filename().string();
            if (name[0] == '.') {
                // Skipping the entry alone would not keep the iterator out of a hidden directory;
                // its pending descent has to be cancelled as well.
                if (it->is_directory())
                    it.disable_recursion_pending();
                continue;
            }
            // Paths are made relative to the data root with forward slashes, the form the tests
            // compare with, as in "sys/strings.xml".
            if (it->is_regular_file() && it->path().extension() == extension)
                out.push_back(it->path().lexically_relative(root).generic_string());
        }
        // Directory iteration has no defined order; sorting makes failures come out in the same
        // order on every run.
        std::sort(out.begin(), out.end());
        return out;
    }

    // An atlas frame is looked for first and a file of its own second, both under the lowercased
    // name. For a frame, getTexture gives the whole atlas page, so the frame's rectangle is
    // checked against the size of that page.
    std::string checkTexture(const std::string& name)
    {
        const std::string key = Engine::toLowerAscii(name);
        if (m_manager->isSubTexture(key)) {
            Engine::cTexture* atlas = m_manager->getTexture(key);
            if (!atlas || !atlas->getDeviceTexture())
                return "its atlas page does not load";
            const Engine::sSubTextureInfo& info = m_manager->getSubTextureInfo(key);
            const auto size = atlas->getTextureSize();
            // Touching the page's edge is allowed: on a page 256 wide, a frame at x 192 with width
            // 64 ends at exactly 256 and passes, while width 65 fails. A frame with no width or
            // height fails too.
            if (info.pos.x < 0 || info.pos.y < 0 || info.size.x <= 0 || info.size.y <= 0 ||
                info.pos.x + info.size.x > float(size[0]) || info.pos.y + info.size.y > float(size[1]))
                return "its rectangle lies outside its atlas page";
            return "";
        }
        // Asked before loading, so that a missing file and a picture that does not decode give
        // different messages.
        if (!m_files->isExist(key))
            return "no such texture file or atlas frame";
        Engine::cTexture* texture = m_manager->getTexture(key);
        return texture && texture->getDeviceTexture() ? "" : "the image does not decode";
    }

    std::string checkFont(const std::string& path)
    {
        if (!m_files->isExist(path))
            return "no such glyph file";
        // A std::string thrown while the font loads becomes the reason returned. Exceptions of
        // other types pass through and fail the whole test.
        try {
            Engine::cFont* font = m_manager->getFont(path);
            if (!font || font->getRects().empty())
                return "the glyph file holds no glyphs";
        } catch (const std::string& message) {
            return message;
        }
        return "";
    }

    std::string checkString(const std::string& key)
    {
        // The table is keyed by wide strings, so the UTF-8 key is converted first. Only the key's
        // presence counts: a key with an empty text passes.
        return m_strings.count(Engine::fromUtf8(key)) ? "" : "no such key in sys/strings.xml";
    }

    std::string checkSound(const std::string& path)
    {
        // The sound is loaded directly, not through the resource manager. Its size is read before
        // free(), and free() is called after a failed load as well.
        Engine::sSoundData data;
        const bool loaded = data.load(path);
        const bool empty = data.getPcmSize() == 0;
        data.free();
        if (!loaded)
            return "no such sound, or it does not decode";
        return empty ? "the sound holds no samples" : "";
    }

    // Attribute name -> what it names.
    std::map<std::string, std::function<std::string(const std::string&)>> rules()
    {
        // These lambdas hold a pointer to the fixture, so the table must not outlive the test that
        // asked for it.
        auto texture = [this](const std::string& v) { return checkTexture(v); };
        auto font = [this](const std::string& v) { return checkFont(v); };
        auto text = [this](const std::string& v) { return checkString(v); };
        auto sound = [this](const std::string& v) { return checkSound(v); };
        // A player's picture is fetched from the web only: a local path
        // would never be shown.
        auto avatar = [](const std::string& v) {
            // rfind with position 0 can match only at the very start, which makes it a "starts
            // with" test. It is case-sensitive.
            return v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0
                       ? ""
                       : "not a web address: the game shows only pictures it downloads";
        };
        // Attribute names are matched exactly. One that is not listed here is not checked, so a
        // new kind of reference needs its own row.
        return {{"texture", texture}, {"texture1", texture}, {"texture2", texture}, {"avatar", avatar}, {"font", font},
                {"font1", font}, {"font2", font}, {"string", text}, {"string_before", text},
                {"string_after", text}, {"text", text}, {"click", sound}, {"sound", sound}, {"music", sound}};
    }

    // A sprite of a whole texture (not an atlas frame) takes its size from
    // its "rect" alone: without one it draws nothing. Glyph pages (beside a
    // "font") and the mouse cursor are read whole by their own readers.
    void checkWholeTextureRect(const std::string& file, Engine::iXML* node, const std::string& where)
    {
        const std::string name = Engine::toUtf8(node->getAttribute("texture"));
        // The cursor is excused by its exact place: walk starts the root at an empty path, so a
        // "cursor" child of the root is "/cursor".
        if (name.empty() || !node->getAttribute("rect").empty() || !node->getAttribute("font").empty() ||
            (file == "sys/constants.xml" && where == "/cursor"))
            return;
        if (!m_manager->isSubTexture(Engine::toLowerAscii(name)))
            ADD_FAILURE() << file << ": " << where << " texture=\"" << name
                          << "\" is a whole texture without a rect: it draws nothing";
    }

    // Checks the node's own attributes, then goes down into its children, extending `where` by one
    // tag per level so that a failure tells where in the file it lies.
    void walk(const std::string& file, Engine::iXML* node, const std::string& where,
              const std::map<std::string, std::function<std::string(const std::string&)>>& table)
    {
        for (const auto& [name, check] : table) {
            const std::string value = Engine::toUtf8(node->getAttribute(name.c_str()));
            if (value.empty())
                continue;
            // Only the first word is the name: "a.png 0 0" is checked as "a.png". Without a blank,
            // find_first_of gives npos and substr keeps the whole value.
            const std::string word = value.substr(0, value.find_first_of(" \t"));
            const std::string problem = check(word);
            if (!problem.empty())
                ADD_FAILURE() << file << ": " << where << " " << name << "=\"" << word << "\": " << problem;
            // Good and bad names both count; the total shows that the walk really found names to
            // check.
            ++m_checked;
        }
        checkWholeTextureRect(file, node, where);
        for (int i = 0; i < node->getChildCount(); ++i) {
            Engine::iXML* child = nullptr;
            std::string tag;
            if (node->getChildAt(i, child, &tag) && child)
                walk(file, child, where + "/" + tag, table);
        }
    }

    // Calls `visit` on `node` and on every node below it, each with its path
    // of tags.
    static void forEachNode(Engine::iXML* node, const std::string& where,
                            const std::function<void(Engine::iXML*, const std::string&)>& visit)
    {
        // The parent is visited before its children. A return inside `visit`, including the one a
        // failed ASSERT makes, ends only that one call, and the walk goes on with the next node.
        visit(node, where);
        for (int i = 0; i < node->getChildCount(); ++i) {
            Engine::iXML* child = nullptr;
            std::string tag;
            if (node->getChildAt(i, child, &tag) && child)
                forEachNode(child, where + "/" + tag, visit);
        }
    }

    fs::path m_user;
    Engine::LogSink m_previousSink;
    // Errors and warnings logged since SetUp or since the last clear(), filled by the log sink.
    std::vector<std::string> m_problems;
    // Made by its initializer, so it exists before SetUp creates the graphics, and it is destroyed
    // only after TearDown has released them.
    std::unique_ptr<gfxtest::cFakeSettings> m_settings = std::make_unique<gfxtest::cFakeSettings>();
    std::unique_ptr<Engine::cGraphics> m_graphics;
    std::unique_ptr<Engine::cFileManager> m_files;
    std::unique_ptr<Engine::cResourceManager> m_manager;
    // The text table from sys/strings.xml, read once per test in SetUp.
    std::map<std::wstring, std::wstring> m_strings;
    unsigned m_checked = 0;
};

TEST_F(DataCheck, FilesTheCodeNamesExist)
{
    // EXPECT and not ASSERT, so one run lists every missing file.
    for (const char* path : kNamedFiles)
        EXPECT_TRUE(m_files->isExist(path)) << path;
}

TEST_F(DataCheck, EveryXmlFileParsesAndEveryNameItUsesResolves)
{
    const auto table = rules();
    const std::vector<std::string> files = dataFiles(".xml");
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        // Cleared before each file, so the lines reported below come from reading this one and not
        // from SetUp or the file before it.
        m_problems.clear();
        Engine::iXML* root = m_manager->getXML(file);
        ASSERT_NE(root, nullptr) << file;
        for (const std::string& line : m_problems)
            ADD_FAILURE() << file << ": " << line;
        // A root with either children or attributes is enough; only one with neither counts as
        // empty.
        EXPECT_FALSE(root->getChildCount() == 0 && root->getAttributeCount() == 0) << file << ": empty or malformed";
        // This file is the table that text keys are looked up in, so its own attributes are not
        // taken as references.
        if (file != "sys/strings.xml")
            walk(file, root, "", table);
    }
    // A floor against passing for nothing: if the walk stopped finding attributes, no name would
    // fail, but the count would drop to 50 or below.
    EXPECT_GT(m_checked, 50u);
}

TEST_F(DataCheck, EveryTextHasGlyphsInEveryFont)
{
    ASSERT_FALSE(m_strings.empty());
    const std::vector<std::string> fonts = dataFiles(".fnt");
    ASSERT_GE(fonts.size(), 4u);
    for (const std::string& path : fonts) {
        Engine::cFont* font = m_manager->getFont(path);
        ASSERT_NE(font, nullptr) << path;
        // The font's picture lies beside it under the same name: the four characters of ".fnt" are
        // cut off and ".png" is added.
        EXPECT_TRUE(m_files->isExist(path.substr(0, path.size() - 4) + ".png")) << path << " has no texture";
        // Latin and Latin-1: the game ships English, with room for names like "Café".
        for (uint32_t code : {uint32_t('A'), uint32_t('z'), uint32_t('0'), 0xE9u})
            EXPECT_TRUE(font->hasGlyph(code)) << path << " " << code;
        // Each character of each text is looked up in each font, whichever font a screen really
        // uses. Only the space and the newline need no glyph.
        for (const auto& [key, text] : m_strings)
            for (wchar_t c : text)
                if (c != L' ' && c != L'\n' && !font->hasGlyph(uint32_t(c)))
                    ADD_FAILURE() << path << " has no glyph " << unsigned(c) << " for " << Engine::toUtf8(key);
    }
}

TEST_F(DataCheck, EverySoundDecodes)
{
    const std::vector<std::string> sounds = dataFiles(".ogg");
    ASSERT_GE(sounds.size(), 14u);
    std::vector<std::pair<double, std::string>> levels;
    for (const std::string& path : sounds) {
        EXPECT_EQ(checkSound(path), "") << path;
        Engine::sSoundData data;
        // checkSound has already reported a sound that fails to load. Here such a sound is left
        // out of the loudness comparison, as is one that is not 16-bit, because the samples are
        // read as int16_t below, or one without a single whole sample.
        if (!data.load(path) || data.getBits() != 16 || data.getPcmSize() < 2) {
            data.free();
            continue;
        }
        const auto* pcm = reinterpret_cast<const int16_t*>(data.getPcm());
        // Two bytes per sample. The channels are not told apart: the mean runs over all samples
        // together.
        const size_t count = data.getPcmSize() / 2;
        double sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum += double(pcm[i]) * pcm[i];
        data.free();
        // Mean power in decibels relative to full scale: samples that all stand at 16384 give a
        // ratio of 0.25, about -6 dB. The 1e-12 keeps log10 away from zero, so pure silence comes
        // out as -120 dB and not minus infinity. The level comes first in the pair, so sorting
        // orders by loudness.
        levels.emplace_back(10 * std::log10(sum / double(count) / (32768.0 * 32768.0) + 1e-12), path);
    }
    // No sound stands out: none is more than 3 dB louder than the middle one.
    ASSERT_FALSE(levels.empty());
    std::sort(levels.begin(), levels.end());
    // With an even count this is the upper of the two middle levels: index 7 of 14.
    const double middle = levels[levels.size() / 2].first;
    // After sorting, the last entry is the loudest, so if it stays within the limit the others do
    // too.
    EXPECT_LE(levels.back().first, middle + 3.0) << levels.back().second << " is too loud";
}

TEST_F(DataCheck, AtlasFramesStayOnTheirPagesWithoutOverlapping)
{
    Engine::iXML* atlases = m_manager->getXML("atlases.xml");
    ASSERT_GT(atlases->getChildCount(), 0);
    for (int i = 0; i < atlases->getChildCount(); ++i) {
        Engine::iXML* atlas = nullptr;
        ASSERT_TRUE(atlases->getChildAt(i, atlas));
        std::string mapPath;
        ASSERT_TRUE(atlas->getChildText("Map", mapPath));
        Engine::iXML* map = m_manager->getXML(mapPath);
        ASSERT_GT(map->getChildCount(), 0) << mapPath;
        // Gathered anew for each atlas: frames on different pages may well have the same
        // coordinates, so only frames of one map are compared.
        std::vector<std::pair<std::string, Engine::sSubTextureInfo>> frames;
        for (int k = 0; k < map->getChildCount(); ++k) {
            Engine::iXML* entry = nullptr;
            ASSERT_TRUE(map->getChildAt(k, entry));
            std::string name;
            ASSERT_TRUE(entry->getChildText("Name", name));
            ASSERT_TRUE(m_manager->isSubTexture(name)) << name;
            EXPECT_EQ(checkTexture(name), "") << name;
            frames.emplace_back(name, m_manager->getSubTextureInfo(name));
        }
        // Starting b after a compares each pair once and no frame with itself.
        for (size_t a = 0; a < frames.size(); ++a)
            for (size_t b = a + 1; b < frames.size(); ++b) {
                const auto& p = frames[a].second;
                const auto& q = frames[b].second;
                // Two rectangles are apart if one ends before the other begins on at least one
                // axis. A shared edge is fine: a frame covering x 0 to 64 and one starting at x 64
                // do not overlap.
                const bool apart = p.pos.x + p.size.x <= q.pos.x || q.pos.x + q.size.x <= p.pos.x ||
                                   p.pos.y + p.size.y <= q.pos.y || q.pos.y + q.size.y <= p.pos.y;
                EXPECT_TRUE(apart) << frames[a].first << " overlaps " << frames[b].first;
            }
    }
}

TEST_F(DataCheck, NotificationItemsMatchTheAchievementList)
{
    Engine::iXML* root = m_manager->getXML("common/notifications.xml");
    Engine::iXML* items = nullptr;
    Engine::iXML* list = nullptr;
    ASSERT_TRUE(root->getChild("items", items));
    ASSERT_TRUE(root->getChild("achievements", list));
    // Kinds 0-19 and 27-30, each with one announcement at its position.
    ASSERT_EQ(items->getChildCount(), 24);
    ASSERT_EQ(list->getChildCount(), 24);
    std::set<int> ids;
    std::set<std::string> names;
    for (int i = 0; i < list->getChildCount(); ++i) {
        Engine::iXML* a = nullptr;
        Engine::iXML* item = nullptr;
        ASSERT_TRUE(list->getChildAt(i, a));
        // std::stoi throws when the id is missing or not a number, which gtest reports as a
        // failure of this test.
        const int id = std::stoi(Engine::toUtf8(a->getAttribute("id")));
        const std::string name = Engine::toUtf8(a->getAttribute("name"));
        EXPECT_TRUE(ids.insert(id).second) << "id " << id << " twice";
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        // The ids jump from 19 to 27 while the positions run on without a gap, so the later ids
        // move down by 7: id 27 is at position 20 and id 30 at 23, the last of the 24.
        const int position = id < 20 ? id : id - 7;
        ASSERT_TRUE(items->getChildAt(position, item)) << id;
        EXPECT_EQ(Engine::toUtf8(item->getAttribute("name")), name) << "item " << position;
    }
}

// A sprite shows the part of a whole texture its "rect" names, and nothing
// without one (an atlas frame brings its own). Only the splash and the cursor
// read whole textures their own way.
TEST_F(DataCheck, WholeTexturesShownAsSpritesNameTheirRectangle)
{
    for (const std::string& file : dataFiles(".xml")) {
        // Both files are skipped whole here, not just the nodes that show a picture.
        if (file == "splash/splash.xml" || file == "sys/constants.xml")
            continue;
        // A node with a "font" is left alone, since its texture is a glyph page. The name is
        // lowercased before the atlas lookup, as in checkTexture.
        forEachNode(m_manager->getXML(file), "", [&](Engine::iXML* node, const std::string& where) {
            const std::string texture = Engine::toUtf8(node->getAttribute("texture"));
            if (!texture.empty() && node->getAttribute("font").empty() && node->getAttribute("rect").empty() &&
                !m_manager->isSubTexture(Engine::toLowerAscii(texture)))
                ADD_FAILURE() << file << ": " << where << " shows the whole texture \"" << texture
                              << "\" without a rect: nothing would be drawn";
        });
    }
}

// A nine-part frame draws whole tiles only: its extents must be the corners
// plus whole edge tiles, or the frame comes out smaller than the layout
// around it and leaves its buttons hanging over the edge.
TEST_F(DataCheck, TiledFramesAreDrawnAtTheirExtents)
{
    for (const std::string& file : dataFiles(".xml"))
        forEachNode(m_manager->getXML(file), "", [&](Engine::iXML* node, const std::string& where) {
            const std::string tile = Engine::toUtf8(node->getAttribute("tile_size"));
            const std::string extents = Engine::toUtf8(node->getAttribute("extents"));
            const std::string texture = Engine::toLowerAscii(Engine::toUtf8(node->getAttribute("texture")));
            // Only nodes with both sizes and an atlas frame are measured, because the corner sizes
            // are worked out from the frame's size in the atlas.
            if (tile.empty() || extents.empty() || !m_manager->isSubTexture(texture))
                return;
            const Engine::Vector2 sheet = m_manager->getSubTextureInfo(texture).size;
            float tw = 0, th = 0, ex = 0, ey = 0;
            // A failed ASSERT leaves only the lambda, so this node is given up and the remaining
            // nodes and files are still checked.
            ASSERT_EQ(std::sscanf(tile.c_str(), "%f %f", &tw, &th), 2) << file << ": " << where;
            ASSERT_EQ(std::sscanf(extents.c_str(), "%f %f", &ex, &ey), 2) << file << ": " << where;
            // The tile sizes are divisors below, so zero has to be ruled out first.
            ASSERT_GT(tw, 0.0f) << file << ": " << where;
            ASSERT_GT(th, 0.0f) << file << ": " << where;
            const float side = sheet.x - tw, cap = sheet.y - th; // both corners together
            // The sheet holds the corners and one tile. With a sheet 96 wide and tiles of 32, the
            // corners take 64. Extents of 200 leave room for 4.25 tiles, so 4 are drawn and the
            // frame is 192 wide, which fails; extents of 192 pass.
            const float drawnX = side + tw * std::floor((ex - side) / tw);
            const float drawnY = cap + th * std::floor((ey - cap) / th);
            // The comparison is exact, which suits sizes in whole pixels: floats hold these
            // without rounding.
            EXPECT_TRUE(drawnX == ex && drawnY == ey)
                << file << ": " << where << " asks for " << extents << " but whole tiles of \"" << texture
                << "\" make it " << drawnX << " " << drawnY;
        });
}

// The first thing the game shows: the splash pictures, made from our SVG,
// load through the resource manager as whole textures.
TEST_F(DataCheck, SplashPicturesLoadAsTextures)
{
    Engine::iXML* splash = m_manager->getXML("splash/splash.xml");
    // Without this, a splash file with no pictures would pass, as the loop would have nothing to
    // check.
    ASSERT_GE(splash->getChildCount(), 1);
    for (int i = 0; i < splash->getChildCount(); ++i) {
        Engine::iXML* image = nullptr;
        ASSERT_TRUE(splash->getChildAt(i, image));
        const std::string path = Engine::toUtf8(image->getAttribute("texture"));
        // Tested before loading, because for an atlas frame getTexture gives the atlas page, and
        // the sizes checked below would be those of the page and not of the picture.
        ASSERT_FALSE(m_manager->isSubTexture(path)) << path << ": the splash centres whole textures";
        Engine::cTexture* texture = m_manager->getTexture(path);
        ASSERT_NE(texture, nullptr) << path;
        ASSERT_NE(texture->getDeviceTexture(), nullptr) << path;
        // At least 256 each way, and at most 800 by 600, the size of the fake display set up
        // above.
        EXPECT_GE(texture->getImageSize()[0], 256u) << path;
        EXPECT_GE(texture->getImageSize()[1], 256u) << path;
        EXPECT_LE(texture->getImageSize()[0], 800u) << path;
        EXPECT_LE(texture->getImageSize()[1], 600u) << path;
    }
    // The list is not cleared in this test, so warnings from SetUp count as well. gtest evaluates
    // the streamed message only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(m_problems.empty()) << m_problems.front();
}

} // namespace
