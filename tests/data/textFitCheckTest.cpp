// Every text the game's layouts show fits its box, measured by the font code
// the renderer draws with (gfxFont's own layout walk, so wrapping, scale,
// alignment and spacing are the ones a player sees), for every string the
// game ships. A text's box is:
// - its own "size" when it has one (wrapped lines, and the height they take);
// - for a button's caption, the button's picture less its frame: the plank's
//   rivets end 17 texels in from each side, and a caption keeps a rivet's
//   width clear of them, 22 from each side;
// - for any other text of a dialog, the dialog's box less its frame (the
//   frame's inner line is 15 texels in, so 16 clear); for a text placed
//   straight on a screen, the screen.
// Texts that code fills at run time are measured with the widest value a
// player meets (the table below); texts whose place code decides (the map's
// world titles, list rows, the shop's dynamic pages) are not seen here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cFileManager.h"
#include "cGraphics.h"
#include "cResourceManager.h"
#include "cStringManager.h"
#include "converters.h"
#include "graphics/graphicsFakes.h"
#include "iXML.h"
#include "log.h"
#include "platform/recordingDevice.h"
#include "resourceKinds.h"
#include "textUtils.h"

#include "system/render/gfxFont.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/widgets/cToolTipBack.h"

namespace {

namespace fs = std::filesystem;

constexpr float kScreenWidth = 800, kScreenHeight = 600;
// The plank button's rivets reach 17 texels in from its sides; a caption
// that comes nearer reads as touching them.
constexpr float kCaptionMargin = 22;
// Everything drawn inside a dialog keeps clear of its frame's inner line.
constexpr float kDialogMargin = 16;
// A text that shrinks itself to fit may not shrink below this share of its size.
constexpr float kSmallestAutoScale = 0.8f;

// Texts that code fills, by file and tag, with the widest value a player
// meets: five- and six-digit scores and money, three-digit counts, and
// "@WORLD_" for every world's title in turn.
struct sRunTimeText {
    const char* file;
    const char* tag;
    const char* sample;
};
const sRunTimeText kRunTimeTexts[] = {
    {"game/next_mission.xml", "mission_number", "15"},
    {"game/next_mission.xml", "score_mission", "99999"},
    {"game/next_mission.xml", "score_world", "999999"},
    {"game/next_mission.xml", "stars_mission", "3"},
    {"game/next_mission.xml", "killed_count", "999"},
    {"game/next_mission.xml", "builded_count", "99"},
    {"game/next_mission.xml", "spended_count", "99999"},
    {"game/next_mission.xml", "saved_count", "20"},
    {"game/game_over.xml", "mission_number", "15"},
    {"game/in_game_menu.xml", "info_mission_nr", "15"},
    {"game/in_game_menu.xml", "info_world_name", "@WORLD_"},
    {"options/options.xml", "gameversion", "1.0.0"},
    {"game/statistic.xml", "lives_count", "999"},
    {"game/statistic.xml", "money_count", "99999"},
    {"game/statistic.xml", "stars_count", "99999"},
    {"game/statistic.xml", "caption", "100"},
    {"game/statistic.xml", "to", "+9999"},
    {"game/survival_over.xml", "score", "999999"},
    {"game/survival_over.xml", "stars", "99"},
    {"game/survival_over.xml", "life", "99"},
    {"game/survival_over.xml", "security_strike", "9"},
    {"game/new_packs.xml", "count", "+99"},
    // The level editor's buttons, the longest of their captions.
    {"game/in_game_menu.xml", "caption", "delete selected path"},
};

struct sExtent {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool empty = true;
};

class TextFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qm-textfit-XXXXXX";
        m_user = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", m_user.c_str(), 1);
        m_graphics = std::make_unique<Engine::cGraphics>(std::make_unique<gfxtest::cFakeDisplay>(800, 600),
            [](void*, const platform::PresentParams& p, std::string*) {
                auto device = std::make_unique<platform::cRecordingDevice>();
                device->reset(p);
                return device;
            });
        m_files = std::make_unique<Engine::cFileManager>(std::wstring(QM_BUILD_DIR L"/"), "pack");
        m_manager = std::make_unique<Engine::cResourceManager>();
        Engine::registerEngineResourceKinds(*m_manager);
        Engine::cStringManager::readTable(m_manager->getXML("sys/strings.xml"), m_strings);
    }
    void TearDown() override
    {
        m_manager.reset();
        m_files.reset();
        m_graphics.reset();
        fs::remove_all(m_user);
    }

    static std::vector<std::string> layoutFiles()
    {
        std::vector<std::string> out;
        const fs::path root = QM_BUILD_DIR "/data";
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink);
             it != fs::recursive_directory_iterator(); ++it) {
            const std::string name = it->path().filename().string();
            if (name[0] == '.') {
                if (it->is_directory())
                    it.disable_recursion_pending();
                continue;
            }
            const std::string relative = it->path().lexically_relative(root).generic_string();
            if (it->is_regular_file() && it->path().extension() == ".xml" && relative.rfind("sys/", 0) != 0 &&
                relative.rfind("game/levels/", 0) != 0 && relative.find('/') != std::string::npos)
                out.push_back(relative);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Every string a text can show: a key's translation, or for "@PREFIX"
    // every translation whose key starts with it.
    std::vector<std::wstring> texts(const std::wstring& value) const
    {
        std::vector<std::wstring> out;
        if (!value.empty() && value[0] == L'@') {
            for (const auto& [key, text] : m_strings)
                if (key.rfind(value.substr(1), 0) == 0)
                    out.push_back(text);
            return out;
        }
        const auto it = m_strings.find(value);
        out.push_back(it != m_strings.end() ? it->second : value);
        return out;
    }

    // Where the font puts the text drawn from `at`: glyph cells, each line
    // hanging up from its pen.
    static sExtent extentOf(gfxFont& font, const std::wstring& text, Vector2 at)
    {
        font.setLocalized(false);
        font.setText(text);
        std::vector<sGfxGlyphPlace> places;
        font.layoutString(&at, font.getText(), places);
        sExtent e;
        const float cell = font.getLineHeight() * font.getMultiplier();
        for (const sGfxGlyphPlace& p : places) {
            const float right = p.x + font.advanceOf(p.code);
            if (e.empty) {
                e = {p.x, right, p.y - cell, p.y, false};
                continue;
            }
            e.left = std::min(e.left, p.x);
            e.right = std::max(e.right, right);
            e.top = std::min(e.top, p.y - cell);
            e.bottom = std::max(e.bottom, p.y);
        }
        return e;
    }

    static std::string describe(const sExtent& e)
    {
        std::ostringstream s;
        s << "x " << e.left << ".." << e.right << ", y " << e.top << ".." << e.bottom;
        return s.str();
    }

    // The sample value code fills a text with, or empty.
    static std::wstring runTimeSample(const std::string& file, const std::string& tag)
    {
        for (const sRunTimeText& t : kRunTimeTexts)
            if (file == t.file && tag == t.tag)
                return Engine::fromUtf8(t.sample);
        return L"";
    }

    // Checks one text node against the box it belongs to, for every string
    // it can show.
    void checkText(const std::string& file, Engine::iXML* node, const std::string& where, const std::string& tag,
                   Engine::iXML* parent, Engine::iXML* root, bool atRoot, const Vector2* labelOf = nullptr)
    {
        std::wstring value = node->getAttribute("string");
        const bool codeFilled = value.empty() || !node->getAttribute("string_before").empty() ||
                                !node->getAttribute("string_after").empty();
        std::vector<std::wstring> shown;
        if (codeFilled) {
            const std::wstring sample = runTimeSample(file, tag);
            if (sample.empty())
                return;
            for (const std::wstring& middle : texts(sample)) {
                const auto before = node->getAttribute("string_before");
                const auto after = node->getAttribute("string_after");
                shown.push_back((before.empty() ? L"" : texts(before).front()) + middle +
                                (after.empty() ? L"" : texts(after).front()));
            }
        } else {
            shown = texts(value);
        }
        gfxFont font(node);
        const float layoutScale = font.getMultiplier();
        const Vector2 size = font.getSize();
        const Vector2 at = *font.getPosition();
        ++m_checked;

        for (const std::wstring& text : shown) {
            font.setMultiplier(layoutScale);
            const sExtent e = extentOf(font, text, at);
            const std::string what = file + ": " + where + " \"" + Engine::toUtf8(text) + "\" (" + describe(e) + ")";
            if (e.empty)
                continue;
            if (font.getMultiplier() < layoutScale * kSmallestAutoScale - 1e-4f)
                ADD_FAILURE() << what << " shrinks to " << font.getMultiplier() / layoutScale
                              << " of its size to fit its box: too small to read";
            if (size.x > 0 || size.y > 0) {
                if (size.x > 0 && (e.left < at.x - 0.5f || e.right > at.x + size.x + 0.5f))
                    ADD_FAILURE() << what << " runs out of its box, " << size.x << " wide from x " << at.x;
                if (size.y > 0 && font.measureHeight(font.getText()) > size.y + 0.5f)
                    ADD_FAILURE() << what << " takes " << font.measureHeight(font.getText())
                                  << " in height; its box has " << size.y;
            }
            if (tag == "caption" && parent) {
                checkCaption(what, parent, e);
                continue;
            }
            // A box of its own must lie in the dialog too.
            sExtent outer = e;
            if (labelOf) {
                // A caption's further label is placed from its button's point.
                outer.left += labelOf->x;
                outer.right += labelOf->x;
                outer.top += labelOf->y;
                outer.bottom += labelOf->y;
            }
            if (size.x > 0) {
                outer.left = std::min(outer.left, at.x);
                outer.right = std::max(outer.right, at.x + size.x);
            }
            checkInContainer(what, root, atRoot, outer);
        }
    }

    void checkCaption(const std::string& what, Engine::iXML* button, const sExtent& e)
    {
        Engine::iXML* sprites = nullptr;
        Engine::iXML* out = nullptr;
        if (!button->getChild("button", sprites) || !sprites || !sprites->getChild("out", out) || !out)
            return;
        gfxSprite picture(out);
        const float width = float(picture.getWidth()), height = float(picture.getHeight());
        if (width <= 0 || height <= 0)
            return;
        const Point hot = picture.getHotspot();
        const bool riveted = Engine::toUtf8(out->getAttribute("texture")).rfind("common/button_", 0) == 0;
        const float margin = riveted ? kCaptionMargin : 2.0f;
        const float left = -float(hot.x) + margin, right = -float(hot.x) + width - margin;
        if (e.left < left - 0.5f || e.right > right + 0.5f)
            ADD_FAILURE() << what << " does not fit between its button's borders, x " << left << ".." << right;
        if (e.top < -float(hot.y) - 0.5f || e.bottom > -float(hot.y) + height + 0.5f)
            ADD_FAILURE() << what << " sticks out of its button's picture, y " << -float(hot.y) << ".."
                          << -float(hot.y) + height;
    }

    void checkInContainer(const std::string& what, Engine::iXML* root, bool atRoot, const sExtent& e)
    {
        Vector2 box;
        Engine::stringToVector2(box, root->getAttribute("bounding_box"));
        if (box.x > 0 && box.y > 0) {
            if (e.left < kDialogMargin - 0.5f || e.right > box.x - kDialogMargin + 0.5f || e.top < kDialogMargin - 0.5f ||
                e.bottom > box.y - kDialogMargin + 0.5f)
                ADD_FAILURE() << what << " leaves its dialog's frame, " << box.x << "x" << box.y;
        } else if (atRoot) {
            if (e.left < -0.5f || e.right > kScreenWidth + 0.5f || e.top < -0.5f || e.bottom > kScreenHeight + 0.5f)
                ADD_FAILURE() << what << " runs off the screen";
        }
    }

    // The layout point of a button's picture: where its captions are placed from.
    static bool buttonPoint(Engine::iXML* button, Vector2& point)
    {
        Engine::iXML* sprites = nullptr;
        Engine::iXML* out = nullptr;
        if (!button || !button->getChild("button", sprites) || !sprites || !sprites->getChild("out", out) || !out)
            return false;
        Engine::stringToVector2(point, out->getAttribute("position"));
        return true;
    }

    void walk(const std::string& file, Engine::iXML* root, Engine::iXML* parent, Engine::iXML* node,
              const std::string& where, const std::string& tag, int depth, const Vector2* labelOf = nullptr)
    {
        // A text straight under the layout's root, or in its "static" list,
        // is placed on the screen or in the dialog; deeper ones sit in a
        // widget that code places.
        if (!node->getAttribute("font").empty() && !node->getAttribute("texture").empty()) {
            const bool atRoot = depth == 1 || (depth == 2 && where.rfind("/static/", 0) == 0) ||
                                (depth == 2 && where.rfind("/statistic/", 0) == 0);
            checkText(file, node, where, tag, parent, root, atRoot, labelOf);
        }
        Vector2 button;
        const bool labels = tag == "caption" && buttonPoint(parent, button);
        for (int i = 0; i < node->getChildCount(); ++i) {
            Engine::iXML* child = nullptr;
            std::string childTag;
            // A dialog inside a layout (the money and lives panel's stars
            // offer) is a box of its own: its texts keep within its frame.
            if (node->getChildAt(i, child, &childTag) && child && child->getAttribute("font").empty() &&
                !child->getAttribute("bounding_box").empty())
                walk(file, child, nullptr, child, "", "", 0);
            else if (child)
                walk(file, root, node, child, where + "/" + childTag, childTag, depth + 1, labels ? &button : nullptr);
        }
    }

    fs::path m_user;
    std::unique_ptr<Engine::cGraphics> m_graphics;
    std::unique_ptr<Engine::cFileManager> m_files;
    std::unique_ptr<Engine::cResourceManager> m_manager;
    std::map<std::wstring, std::wstring> m_strings;
    unsigned m_checked = 0;
};

TEST_F(TextFit, EveryLayoutTextFitsItsBox)
{
    ASSERT_FALSE(m_strings.empty());
    const std::vector<std::string> files = layoutFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        Engine::iXML* root = m_manager->getXML(file);
        ASSERT_NE(root, nullptr) << file;
        walk(file, root, nullptr, root, "", "", 0);
    }
    EXPECT_GT(m_checked, 100u) << "the walk found too few texts: the layouts' text nodes changed shape";
}

// A hint's words wrap in the bubble's text box, as wide as the whole middle
// pieces that cover the hint's width: every hint keeps within its height in
// every variant of the bubble.
TEST_F(TextFit, EveryHintFitsItsBubble)
{
    struct sBubbles {
        const char* file;
        const char* variants;  // the node holding background_up and the rest
        const char* tips;      // the list of hints
        const char* widthNode; // where the hint's width is, when the list has none
    } const bubbles[] = {
        {"common/tooltip.xml", "background", "tips", nullptr},
        {"game/towers_bar.xml", "tip", "tips", "tip"},
    };
    for (const sBubbles& b : bubbles) {
        Engine::iXML* root = m_manager->getXML(b.file);
        Engine::iXML* variants = nullptr;
        Engine::iXML* tips = nullptr;
        ASSERT_TRUE(root->getChild(b.variants, variants) && variants) << b.file;
        ASSERT_TRUE(root->getChild(b.tips, tips) && tips) << b.file;
        ASSERT_GT(tips->getChildCount(), 0) << b.file;
        float sharedWidth = 0;
        if (b.widthNode) {
            Engine::iXML* node = nullptr;
            ASSERT_TRUE(root->getChild(b.widthNode, node) && node);
            Engine::stringToFloat(sharedWidth, node->getAttribute("width"));
        }
        for (const char* variantName : {"background_up", "background_dn", "background_el", "background_ri"}) {
            Engine::iXML* variant = nullptr;
            ASSERT_TRUE(variants->getChild(variantName, variant) && variant) << b.file << " " << variantName;
            Engine::iXML* textNode = nullptr;
            ASSERT_TRUE(variant->getChild("text", textNode) && textNode) << b.file << " " << variantName;
            gfxSprite middle(variant, "middle");
            ASSERT_GT(middle.getWidth(), 0) << b.file << " " << variantName;
            for (int i = 0; i < tips->getChildCount(); ++i) {
                Engine::iXML* tip = nullptr;
                ASSERT_TRUE(tips->getChildAt(i, tip) && tip);
                float width = sharedWidth;
                if (!tip->getAttribute("width").empty())
                    Engine::stringToFloat(width, tip->getAttribute("width"));
                const float bubble = std::ceil(width / float(middle.getWidth())) * float(middle.getWidth());
                gfxFont font(textNode);
                const float boxHeight = font.getSize().y;
                font.setSize({bubble, boxHeight});
                for (const std::wstring& text : texts(tip->getAttribute("text"))) {
                    const sExtent e = extentOf(font, text, {0, 0});
                    const std::string what = std::string(b.file) + " " + variantName + " hint \"" +
                                             Engine::toUtf8(text) + "\" (" + describe(e) + ")";
                    EXPECT_LE(font.measureHeight(font.getText()), boxHeight + 0.5f) << what << " is too tall";
                    EXPECT_LE(e.right, bubble + 0.5f) << what << " is too wide";
                }
            }
        }
    }
}

// The end-of-mission dialogs open over the mission with its counters in
// sight: the money and lives panel and the wave counter with its enemy icons
// (their lowest edge, from their layouts), and the dialog's top edge below
// them, on the 800x600 screen.
TEST_F(TextFit, EndOfMissionDialogsLeaveTheCountersInSight)
{
    float countersBottom = 0;
    std::function<void(Engine::iXML*, Vector2)> lowest = [&](Engine::iXML* node, Vector2 origin) {
        Vector2 at;
        Engine::stringToVector2(at, node->getAttribute("position"));
        if (!node->getAttribute("font").empty()) {
            countersBottom = std::max(countersBottom, origin.y + at.y); // a line hangs up from its pen
        } else if (!node->getAttribute("texture").empty()) {
            gfxSprite picture(node);
            countersBottom = std::max(countersBottom, origin.y + at.y - float(picture.getHotspot().y) +
                                                          float(picture.getHeight()));
        }
        for (int i = 0; i < node->getChildCount(); ++i) {
            Engine::iXML* child = nullptr;
            // A dialog of the panel's own opens over the battle, not beside it.
            if (node->getChildAt(i, child) && child && child->getAttribute("bounding_box").empty())
                lowest(child, origin);
        }
    };
    lowest(m_manager->getXML("game/statistic.xml"), {0, 0});
    ASSERT_GT(countersBottom, 0) << "the money and lives panel has no parts";
    // The wave counter's icons sit in a row at the layout's own position.
    Engine::iXML* attack = m_manager->getXML("game/next_attack.xml");
    Vector2 row;
    Engine::stringToVector2(row, attack->getAttribute("position"));
    for (int i = 0; i < attack->getChildCount(); ++i) {
        Engine::iXML* child = nullptr;
        if (attack->getChildAt(i, child) && child && child->getAttribute("font").empty())
            lowest(child, row);
        else if (child)
            lowest(child, {0, 0});
    }
    for (const char* file : {"game/next_mission.xml", "game/game_over.xml"}) {
        Engine::iXML* dialog = m_manager->getXML(file);
        Vector2 box, offset;
        Engine::stringToVector2(box, dialog->getAttribute("bounding_box"));
        Engine::stringToVector2(offset, dialog->getAttribute("offset"));
        ASSERT_GT(box.y, 0) << file;
        // Centred as the dialog centres itself, whole pixels.
        const float top = float(int(kScreenHeight - box.y) / 2) + offset.y;
        EXPECT_GE(top, countersBottom) << file << " covers the counters, which reach down to y " << countersBottom;
        EXPECT_LE(top + box.y, kScreenHeight) << file << " runs off the bottom of the screen";
    }
}

// The pulsing "Paused" title shows while the player still builds and
// upgrades: it keeps to the band of counters at the top of the screen (no
// lower than their lowest edge, where the map's places begin) and covers
// none of them: the money and lives panel, the wave counter with a row of
// three enemy icons, the mission's buttons.
TEST_F(TextFit, ThePauseTitleKeepsToTheTopBandClearOfTheCounters)
{
    std::vector<std::pair<std::string, sExtent>> taken;
    auto spriteBox = [](Engine::iXML* node, Vector2 at) {
        gfxSprite picture(node);
        const Point hot = picture.getHotspot();
        const float left = at.x - float(hot.x), top = at.y - float(hot.y);
        return sExtent{left, left + float(picture.getWidth()), top, top + float(picture.getHeight()), false};
    };
    std::function<void(const std::string&, Engine::iXML*)> parts = [&](const std::string& where, Engine::iXML* node) {
        Vector2 at;
        Engine::stringToVector2(at, node->getAttribute("position"));
        if (node->getAttribute("font").empty() && !node->getAttribute("texture").empty())
            taken.emplace_back(where, spriteBox(node, at));
        for (int i = 0; i < node->getChildCount(); ++i) {
            Engine::iXML* child = nullptr;
            std::string tag;
            if (node->getChildAt(i, child, &tag) && child)
                parts(where + "/" + tag, child);
        }
    };
    Engine::iXML* statistic = m_manager->getXML("game/statistic.xml");
    parts("game/statistic.xml", statistic);
    for (const auto& [tag, sample] : {std::pair{"money", L"99999"}, std::pair{"lives", L"20"}}) {
        gfxFont counter(statistic, tag);
        taken.emplace_back(tag, extentOf(counter, sample, *counter.getPosition()));
    }
    Engine::iXML* game = m_manager->getXML("game/game.xml");
    for (const char* button : {"btnback", "btnpause", "btnspeedup"}) {
        Engine::iXML* node = nullptr;
        ASSERT_TRUE(game->getChild(button, node) && node) << button;
        parts(std::string("game/game.xml/") + button, node);
    }
    // The wave counter hangs from the top centre of the screen.
    Engine::iXML* attack = m_manager->getXML("game/next_attack.xml");
    Vector2 row;
    Engine::stringToVector2(row, attack->getAttribute("position"));
    row.x += kScreenWidth / 2;
    float spacing = 0;
    Engine::stringToFloat(spacing, attack->getAttribute("icon_delta"));
    Engine::iXML* icon = nullptr;
    ASSERT_TRUE(attack->getChild("icon_tank", icon) && icon);
    for (int k = -1; k <= 1; ++k)
        taken.emplace_back("enemy icon", spriteBox(icon, {row.x + float(k) * spacing, row.y}));
    gfxFont wave(attack, "wave");
    wave.setAnchor(0);
    const Vector2 waveAt = *wave.getPosition() + Vector2{kScreenWidth / 2, 0};
    taken.emplace_back("wave counter", extentOf(wave, L"10/10", waveAt));
    float band = 0;
    for (const auto& [where, box] : taken)
        band = std::max(band, box.bottom);

    gfxFont title(game, "btnpausetitle");
    ASSERT_FALSE(title.getText().empty());
    const sExtent e = extentOf(title, texts(L"PAUSE_TITLE").front(), *title.getPosition());
    ASSERT_FALSE(e.empty);
    EXPECT_GE(e.left, 0);
    EXPECT_GE(e.top, 0);
    EXPECT_LE(e.right, kScreenWidth);
    EXPECT_LE(e.bottom, band) << "the title reaches down among the map's places: " << describe(e);
    for (const auto& [where, box] : taken) {
        const bool apart = e.right <= box.left || box.right <= e.left || e.bottom <= box.top || box.bottom <= e.top;
        EXPECT_TRUE(apart) << "the title (" << describe(e) << ") covers " << where << " (" << describe(box) << ")";
    }
}

// Each shipped hint opens at its own spot with the shipped bubble wholly on
// the 800x600 screen, its arrow at the spot or as near as the bubble's
// straight edge reaches.
TEST_F(TextFit, EveryShippedHintOpensWhollyOnScreen)
{
    // The bubble picks its side by the screen's halves; the screen's size
    // goes back as it was however the test ends.
    struct sScreen {
        int width = gfxRenderer::s_screenWidth, height = gfxRenderer::s_screenHeight;
        sScreen()
        {
            gfxRenderer::s_screenWidth = int(kScreenWidth);
            gfxRenderer::s_screenHeight = int(kScreenHeight);
        }
        ~sScreen()
        {
            gfxRenderer::s_screenWidth = width;
            gfxRenderer::s_screenHeight = height;
        }
    } const screen;
    Engine::iXML* root = m_manager->getXML("common/tooltip.xml");
    cToolTipBack bubble(1, root, "background");
    Engine::iXML* tips = nullptr;
    ASSERT_TRUE(root->getChild("tips", tips) && tips);
    for (int i = 0; i < tips->getChildCount(); ++i) {
        Engine::iXML* tip = nullptr;
        ASSERT_TRUE(tips->getChildAt(i, tip) && tip);
        Vector2 spot;
        float tipWidth = 0;
        Engine::stringToVector2(spot, tip->getAttribute("position"));
        Engine::stringToFloat(tipWidth, tip->getAttribute("width"));
        bubble.setAnchor(spot, tipWidth);
        const cToolTipBack::sBounds b = bubble.getBounds();
        const std::string what = "hint " + std::to_string(i) + " " + Engine::toUtf8(tip->getAttribute("text"));
        EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= kScreenWidth && b.bottom <= kScreenHeight)
            << what << ": x " << b.left << ".." << b.right << ", y " << b.top << ".." << b.bottom;
        EXPECT_GT(b.right - b.left, 0) << what << ": the bubble has no pieces";
        EXPECT_LE(std::abs(bubble.getArrowPoint().x - spot.x), 16.0f) << what << ": the arrow is far from its spot";
    }
}

} // namespace
