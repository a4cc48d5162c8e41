// Where the player builds and where the enemy walks stay in sight on the
// 800x600 screen and clear of the mission's HUD, in every mission of every
// shipped world, each mission built by the real mission screen (its camera,
// its tower places, its paths, its tower panel):
// - every tower place lies wholly on screen and under no HUD widget;
// - the panel a tower there opens (its upgrade, repair and sell buttons and
//   their prices) lies under no HUD widget;
// - every road, as wide as the maps draw it, runs under no HUD widget where
//   it is on screen, and once on screen it stays there to its end (roads may
//   begin off screen: the enemy enters from the edge).
// The HUD's rectangles come from its own layouts (the money and lives panel,
// the mission's buttons and paused title, the wave counter, the towers bar
// with its slots, prices and done button), texts measured with the widest
// value a player meets. The first lesson's hand points at a place of its
// world's first mission.
#include "game/missionServices.h"

#include "game/hud/cTowerInfo.h"
#include "game/world/cPanZoom.h"
#include "game/world/cPath.h"

#include "cStringManager.h"
#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

#include "system/render/gfxFont.h"
#include "system/render/gfxObject.h"
#include "system/render/gfxSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kScreenWidth = 800, kScreenHeight = 600;
// Half the width of a road as tools/art/levelmaps.py draws it (its ink
// edge), about half the largest unit's size.
constexpr float kRoadHalfWidth = 29;
// Every so many samples of a path (about half a pixel apart) are tried.
constexpr int kSampleStride = 4;

struct sBox {
    float left = 0, top = 0, right = 0, bottom = 0;
    std::string what;
    // Shown while units walk: the towers bar's done button shows only in the
    // hero-tower collection after a won mission, over places, not over units.
    bool overUnits = true;
};

bool overlaps(const sBox& a, const sBox& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool onScreen(const sBox& b)
{
    return b.left >= -0.5f && b.top >= -0.5f && b.right <= kScreenWidth + 0.5f && b.bottom <= kScreenHeight + 0.5f;
}

std::string describe(const sBox& b)
{
    std::ostringstream s;
    s << "x " << b.left << ".." << b.right << ", y " << b.top << ".." << b.bottom;
    return s.str();
}

std::string underWhat(const sBox& b, const std::vector<sBox>& hud, bool unitsOnly = false)
{
    std::string out;
    for (const sBox& widget : hud)
        if ((widget.overUnits || !unitsOnly) && overlaps(b, widget))
            out += (out.empty() ? "" : ", ") + widget.what + " (" + describe(widget) + ")";
    return out;
}

// Texts code fills, by tag, with the widest value a player meets.
const std::map<std::string, std::wstring> kSamples = {
    {"money", L"99999"}, {"lives", L"99"}, {"wave", L"10/10"}, {"price", L"999"}, {"price_disabled", L"999"},
};

class MissionLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousSink = Engine::setLogSink([](std::string_view, std::string_view) {});
        m_services = std::make_unique<missiontest::cMissionServices>();
    }
    void TearDown() override
    {
        m_services.reset();
        Engine::setLogSink(m_previousSink);
    }

    Engine::iXML* layout(const char* file)
    {
        Engine::iXML* root = m_services->resources->getXML(file);
        EXPECT_NE(root, nullptr) << file;
        return root;
    }

    // A sprite node's box on screen, `origin` added to its anchored position.
    static sBox spriteBox(Engine::iXML* node, Vector2 origin, const std::string& what)
    {
        gfxSprite sprite(node);
        Vector2 at = *sprite.getPosition();
        gfxObject::anchorPoint(sprite.getAnchor(), at.x, at.y);
        at = at + origin;
        Engine::Rect r;
        sprite.getBounds(at, &r);
        return {r.left, r.top, r.right, r.bottom, what};
    }

    // A text node's glyph cells on screen, each line hanging up from its pen.
    sBox textBox(Engine::iXML* node, Vector2 origin, const std::wstring& text, const std::string& what)
    {
        gfxFont font(node);
        Vector2 at = *font.getPosition();
        uint32_t anchor = 0;
        Engine::stringToUInt(anchor, node->getAttribute("anchor"));
        gfxObject::anchorPoint(int(anchor), at.x, at.y);
        font.setAnchor(0);
        at = at + origin;
        font.setLocalized(false);
        font.setText(text);
        std::vector<sGfxGlyphPlace> places;
        font.layoutString(&at, font.getText(), places);
        const float cell = font.getLineHeight() * font.getMultiplier();
        sBox b{at.x, at.y - cell, at.x, at.y, what};
        for (const sGfxGlyphPlace& p : places) {
            b.left = std::min(b.left, p.x);
            b.right = std::max(b.right, p.x + font.advanceOf(p.code));
            b.top = std::min(b.top, p.y - cell);
            b.bottom = std::max(b.bottom, p.y);
        }
        return b;
    }

    std::wstring sampleFor(Engine::iXML* node, const std::string& tag)
    {
        const auto sample = kSamples.find(tag);
        if (sample != kSamples.end())
            return sample->second;
        if (m_strings.empty())
            Engine::cStringManager::readTable(m_services->resources->getXML("sys/strings.xml"), m_strings);
        const std::wstring key = node->getAttribute("string");
        const auto it = m_strings.find(key);
        return it != m_strings.end() ? it->second : key;
    }

    // Every picture and text of a widget's layout node: a button's caption
    // and price stand at the button's place.
    void collect(Engine::iXML* node, const std::string& where, const std::string& tag, Vector2 origin,
                 std::vector<sBox>& out)
    {
        if (!node->getAttribute("font").empty()) {
            out.push_back(textBox(node, origin, sampleFor(node, tag), where));
            return;
        }
        if (!node->getAttribute("texture").empty())
            out.push_back(spriteBox(node, origin, where));
        Vector2 buttonAt = origin;
        Engine::iXML* button = nullptr;
        Engine::iXML* face = nullptr;
        if (node->getChild("button", button) && button && button->getChild("out", face) && face) {
            gfxSprite sprite(face);
            Vector2 at = *sprite.getPosition();
            gfxObject::anchorPoint(sprite.getAnchor(), at.x, at.y);
            buttonAt = origin + at;
        }
        for (int i = 0; i < node->getChildCount(); ++i) {
            Engine::iXML* child = nullptr;
            std::string childTag;
            if (!node->getChildAt(i, child, &childTag) || !child)
                continue;
            // A dialog of its own (the panel's stars offer) opens over the
            // battle, which waits: it is no part of the battle's HUD.
            if (!child->getAttribute("bounding_box").empty())
                continue;
            const bool atButton = childTag == "caption" || childTag == "price" || childTag == "price_disabled";
            // A button's other faces take the place of its "out" face.
            if (childTag == "pressed" || childTag == "disabled" || childTag == "out2" || childTag == "pressed2")
                continue;
            collect(child, where + "/" + childTag, childTag, atButton ? buttonAt : origin, out);
        }
    }

    std::vector<sBox> hud()
    {
        std::vector<sBox> out;
        struct sWidget {
            const char* file;
            const char* node; // null: the whole layout
        } const widgets[] = {
            {"game/statistic.xml", nullptr},
            {"game/game.xml", "btnback"},
            {"game/game.xml", "btnpause"},
            {"game/game.xml", "btnpausetitle"},
            {"game/game.xml", "btnspeedup"},
            {"game/next_attack.xml", "wave"},
            {"game/towers_bar.xml", "background"},
            {"game/towers_bar.xml", "btndone"},
            {"game/towers_bar.xml", "slots"},
        };
        for (const sWidget& w : widgets) {
            const size_t first = out.size();
            Engine::iXML* node = layout(w.file);
            if (node && w.node && !node->getChild(w.node, node))
                node = nullptr;
            EXPECT_NE(node, nullptr) << w.file << " " << (w.node ? w.node : "");
            if (node)
                collect(node, std::string(w.file) + (w.node ? std::string("/") + w.node : ""), w.node ? w.node : "",
                        {0, 0}, out);
            if (std::string(w.node ? w.node : "") == "btndone")
                for (size_t i = first; i < out.size(); ++i)
                    out[i].overUnits = false;
        }
        return out;
    }

    // The tower panel's buttons and prices around its origin.
    std::vector<sBox> panelParts()
    {
        std::vector<sBox> out;
        Engine::iXML* root = layout("game/towerinfo.xml");
        Engine::iXML* gui = nullptr;
        if (root && root->getChild("gui", gui) && gui)
            collect(gui, "tower panel", "gui", {0, 0}, out);
        EXPECT_FALSE(out.empty()) << "the tower panel has no buttons";
        return out;
    }

    Engine::LogSink m_previousSink;
    std::unique_ptr<missiontest::cMissionServices> m_services;
    std::map<std::wstring, std::wstring> m_strings;
};

TEST_F(MissionLayout, PlacesPanelsAndRoadsStayOnScreenClearOfTheHud)
{
    ASSERT_EQ(gfxRenderer::s_screenWidth, int(kScreenWidth));
    ASSERT_EQ(gfxRenderer::s_screenHeight, int(kScreenHeight));
    const std::vector<sBox> widgets = hud();
    ASSERT_GE(widgets.size(), 10u) << "the HUD's layouts lost their widgets";
    const std::vector<sBox> panel = panelParts();
    int missions = 0;
    for (int w = 0; w < cWorld::getWorldCount(); ++w) {
        for (int m = 0; m < cWorld::getWorldMissionCount(w); ++m) {
            if (!cWorld::isMissionPlayable(w, m))
                continue;
            cGame& game = m_services->build(w, m);
            ASSERT_TRUE(game.isBuilt()) << "world index " << w << " mission " << m + 1;
            ++missions;
            const cWorld& world = *game.getWorld();
            const cPanZoom& camera = *game.getCamera();
            const std::string mission =
                "world " + std::to_string(world.getWorldNumberValue()) + " mission " + std::to_string(m + 1);
            cTowerInfo info(&world, &camera, nullptr);

            std::vector<Vector2> places = world.getTowerPlaces();
            const float cell = float(world.getCellSize());
            for (int r = 0; r < world.getRows(); ++r)
                for (int c = 0; c < world.getColumns(); ++c)
                    if (world.getMaskBit(c, r))
                        places.push_back(world.getGridOrigin() + Vector2((float(c) + 0.5f) * cell, (float(r) + 0.5f) * cell));
            const float half = cell * 0.5f * camera.getZoom();
            for (const Vector2& place : places) {
                const Vector2 at = camera.worldToScreen(place);
                std::ostringstream name;
                name << mission << ": the tower place at " << place.x << " " << place.y;
                const sBox box{at.x - half, at.y - half, at.x + half, at.y + half, "place"};
                std::string problems;
                if (!onScreen(box))
                    problems += "\n  is not wholly on screen (" + describe(box) + ")";
                if (const std::string under = underWhat(box, widgets); !under.empty())
                    problems += "\n  lies under " + under;
                const Vector2 origin = info.originFor(place);
                for (sBox part : panel) {
                    part.left += origin.x, part.right += origin.x, part.top += origin.y, part.bottom += origin.y;
                    if (!onScreen(part))
                        problems += "\n  its panel's " + part.what + " leaves the screen (" + describe(part) + ")";
                    if (const std::string under = underWhat(part, widgets); !under.empty())
                        problems += "\n  its panel's " + part.what + " (" + describe(part) + ") lies under " + under;
                }
                EXPECT_TRUE(problems.empty()) << name.str() << problems;
            }

            const float road = kRoadHalfWidth * camera.getZoom();
            for (const auto& path : world.getPaths()) {
                const std::vector<Vector2>& samples = path->getSamples();
                bool entered = false, left = false;
                std::string under;
                for (size_t i = 0; i < samples.size(); i += kSampleStride) {
                    const Vector2 at = camera.worldToScreen(samples[i]);
                    const bool in = at.x >= 0 && at.y >= 0 && at.x <= kScreenWidth && at.y <= kScreenHeight;
                    left = left || (entered && !in);
                    entered = entered || in;
                    if (in && under.empty())
                        under = underWhat({at.x - road, at.y - road, at.x + road, at.y + road, "road"}, widgets, true);
                }
                EXPECT_TRUE(entered) << mission << ": path " << path->getId() << " never comes on screen";
                EXPECT_FALSE(left) << mission << ": path " << path->getId() << " leaves the screen before its end";
                EXPECT_TRUE(under.empty()) << mission << ": path " << path->getId() << " runs under " << under;
            }
        }
    }
    EXPECT_GT(missions, 0);
}

// The first lesson's hand drags a tower to a free place of the world's
// first mission: the target of each world (or the default) is a place there.
TEST_F(MissionLayout, TheFirstLessonsHandPointsAtAPlace)
{
    Engine::iXML* root = layout("help/tutorial.xml");
    Engine::iXML* lesson = nullptr;
    ASSERT_TRUE(root && root->getChild("tower_deployment", lesson) && lesson);
    Vector2 fallback;
    ASSERT_FALSE(lesson->getAttribute("default_target").empty());
    Engine::stringToVector2(fallback, lesson->getAttribute("default_target"));
    std::map<int, Vector2> targets;
    Engine::iXML* list = nullptr;
    if (lesson->getChild("targets", list) && list)
        for (int i = 0; i < list->getChildCount(); ++i) {
            Engine::iXML* target = nullptr;
            uint32_t number = 0;
            Vector2 point;
            if (!list->getChildAt(i, target) || !target)
                continue;
            Engine::stringToUInt(number, target->getAttribute("number_of_world"));
            Engine::stringToVector2(point, target->getAttribute("target"));
            targets[int(number)] = point;
        }
    for (int w = 0; w < cWorld::getWorldCount(); ++w) {
        if (cWorld::getWorldMissionCount(w) == 0 || !cWorld::isMissionPlayable(w, 0))
            continue;
        cGame& game = m_services->build(w, 0);
        ASSERT_TRUE(game.isBuilt());
        const int number = cWorld::getWorldNumber(w);
        const auto it = targets.find(number);
        const Vector2 target = it != targets.end() ? it->second : fallback;
        EXPECT_TRUE(game.getWorld()->isPlaceable(target))
            << "world " << number << ": the hand points at " << target.x << " " << target.y
            << ", which is no tower place of the first mission";
    }
}

} // namespace
