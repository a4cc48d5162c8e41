// The hero slots of the towers bar on the recording device: how many slots
// show for the layout, the profile and the collection mode; buying a slot
// with stars through its dialog; the dialog's printf texts; and which slot
// presses start a hero drag.
#include "system/fontFixture.h"

#include "game/hud/cBuyHeroDlg.h"
#include "game/hud/cHeroSlots.h"
#include "game/hud/cTowerHeroSlot.h"
#include "game/hud/cTowerHeroSlotPublic.h"
#include "game/hud/cTowersBar.h"
#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "game/towers/cTowerBase.h"
#include "game/towers/cTowersHierarchy.h"
#include "system/app/cApp.h"
#include "system/render/gfxRenderer.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "cProfile.h"
#include "cXML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fonttest::cFontServices;
using shelltest::sLogCapture;

constexpr float kStep = 0.02f;
// Both the layout's price attribute and the star balances in the tests derive from this, so the
// two stay in step when it changes.
constexpr int kSlotPrice = 10;

// A 40x40 picture centred on its position (top-left anchor).
std::string picture(const char* tag, const std::string& position = std::string())
{
    // Without a position the attribute is left out altogether. The hotspot of 20 20 is half the
    // size, so a picture at (500, 500) covers x and y from 480 to 520, which the click and drop
    // points below rely on.
    return std::string("<") + tag + " texture='fonts/t.png' rect='0 0 40 40' hotspot='20 20'" +
           (position.empty() ? std::string() : " position='" + position + "'") + "/>";
}

std::string button(const char* tag, const std::string& position)
{
    return std::string("<") + tag + "><button>" + picture("out", position) + "</button></" + tag + ">";
}

std::string text(const char* tag, const char* content)
{
    return cFontServices::node(std::string("position='10 10' string='") + content + "'", tag);
}

// Tower slots at y 500; hero slots from (500, 500), 50 apart; the purchase
// dialog's buttons in a row at y 300.
std::string layout(int inUse, int total, const char* description = "Costs %d, you have %d",
                   const char* insufficient = "Costs %d")
{
    // The four tower buttons are named s0 to s3 and stand at x 100, 200, 300 and 400, clear of the
    // hero slots that begin at x 500.
    std::string slots;
    for (int kind = 0; kind < 4; ++kind) {
        const std::string tag = "s" + std::to_string(kind);
        slots += "<" + tag + "><button>" + picture("out", std::to_string(100 * (kind + 1)) + " 500") +
                 picture("disabled", std::to_string(100 * (kind + 1)) + " 500") + "</button></" + tag + ">";
    }
    // The slot pictures carry no position: the hero slots are placed by start_pos and icons_delta.
    // The purchase button follows the last slot in use, so with three slots it stands at 500 + 3 *
    // 50 = 650.
    return "<bar hide_delta='90'><btndone><button><out texture='fonts/t.png' rect='0 0 80 30' position='700 20'/>"
           "</button></btndone><tip width='200' hide_length='5'><text font='fonts/t.fnt' texture='fonts/t.png' "
           "localized='0'/></tip><slots>" +
           slots +
           "</slots><hero icons_delta='50 0' start_pos='500 500' anchor='0' slots_total='" + std::to_string(total) +
           "' slots_in_use='" + std::to_string(inUse) + "'>" + picture("slot") +
           "<slot_additional price='" + std::to_string(kSlotPrice) + "'><button>" + picture("out") +
           "</button></slot_additional><confirmation_dialog>" + text("description", description) +
           text("insufficient", insufficient) + button("btnleft", "100 300") + button("btnright", "200 300") +
           button("btnrightcenter", "300 300") + button("btnclose", "400 300") + button("btncenter", "500 300") +
           "</confirmation_dialog></hero></bar>";
}

// The kinds count from 0 in the order of the elements: gun 0, cannon 1, frost 2, flak 3. The first
// number of a price times the coefficient is the hero price, for the cannon 120 * 1.5 = 180.
const char kTree[] = R"(<root><towers hero_tower_price_coefficient="1.5">
    <a tower_name="gun" price="100 50 60"/><b tower_name="cannon" price="120 60 70"/>
    <c tower_name="frost" price="80 40 40"/><d tower_name="flak" price="90 40 40"/>
  </towers></root>)";

// Holds the game state, a small tower tree and one towers bar at a time. The bar is not built in
// SetUp, because a test first has to put its records and mode into the state; makeBar then builds
// it from a layout.
class HeroSlotsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_state = std::make_unique<cGameState>();
        // The hierarchy gets a plain pointer to the document, so the document is kept as a member
        // declared before it and is destroyed after it.
        m_treeDocument = shelltest::parseXML(kTree);
        m_tree = std::make_unique<cTowersHierarchy>(m_treeDocument.get());
        g_towersHierarchy = m_tree.get();
    }
    void TearDown() override
    {
        // The bar goes first, while the game state and the hierarchy it works with still exist.
        // The global is cleared before the hierarchy is freed, so that it never points to a dead
        // object.
        m_bar.reset();
        g_towersHierarchy = nullptr;
        m_tree.reset();
        m_state.reset();
        cGameState::deleteProfile();
        Engine::cProfile::clearProperties();
        cApp::shutdown();
    }
    cHeroSlots& makeBar(const std::string& text)
    {
        // The old bar is destroyed before the new layout is installed and read. The reference
        // returned belongs to the current bar, so a further call of makeBar leaves earlier
        // references and dialog pointers dangling.
        m_bar.reset();
        services.addFile("game/towers_bar.xml", text);
        m_bar = std::make_unique<cTowersBar>();
        return *m_bar->getHeroSlots();
    }
    // One whole frame: input, drawing, then the bar's update. Returns what the update gives, which
    // is the kind of the tower whose drag starts or -1, and passes the hero flag through.
    int frame(bool* hero = nullptr)
    {
        services.inputService->update();
        gfxRenderer::getInstance()->beginFrame();
        m_bar->draw();
        gfxRenderer::getInstance()->endFrame();
        return m_bar->update(kStep, hero);
    }
    int click(int x, int y, bool* hero = nullptr)
    {
        // A click needs a frame with the button down and another with it up. The answer to the
        // press is dropped and the answer to the release is returned.
        services.press(x, y);
        frame(hero);
        services.release();
        return frame(hero);
    }
    // The ids are the slot numbers, counted from 1, in the order the widgets are held. The
    // purchase button lives in the same list and is left out by its id.
    static std::vector<int> visibleSlots(cHeroSlots& slots)
    {
        std::vector<int> out;
        for (size_t i = 0; i < slots.getWidgets().size(); ++i) {
            guiObject* widget = slots.getWidgets().at(i);
            if (widget->isVisible() && widget->getId() != cHeroSlots::kAdditionalId)
                out.push_back(widget->getId());
        }
        return out;
    }
    // Looks at presence and not at visibility: the button is expected to be missing from the list
    // when it is not offered.
    static bool hasAdditionalButton(cHeroSlots& slots)
    {
        return slots.getWidgets().findById(cHeroSlots::kAdditionalId) != nullptr;
    }

    cFontServices services;
    std::unique_ptr<cGameState> m_state;
    std::unique_ptr<Engine::cXML> m_treeDocument;
    std::unique_ptr<cTowersHierarchy> m_tree;
    std::unique_ptr<cTowersBar> m_bar;
};

TEST_F(HeroSlotsTest, SlotsShownFollowTheLayoutTheBoughtSlotsAndTheCollection)
{
    // The layout's slots plus the profile's additional ones give the slots in use, held between 0
    // and the total: 2 + 1 = 3, 1 + 9 = 10 held to 3, and 1 - 4 = -3 held to 0. The purchase
    // button shows in collection mode while the count is below the total.
    struct Case {
        const char* name;
        int inUse, additional, total;
        bool collecting;
        std::vector<int> kinds; // hero towers 1, 2, ...; -1 empty
        int slots;
        std::vector<int> visible;
        bool button;
    };
    const Case cases[] = {
        {"bought slots add to the layout's", 2, 1, 5, true, {}, 3, {1, 2, 3}, true},
        {"empty slots hide outside the collection", 2, 1, 5, false, {}, 3, {}, false},
        {"a filled slot takes the place of the empty one before it", 3, 0, 5, false, {-1, 1, -1}, 3, {2}, false},
        {"all slots in use: no button", 3, 0, 3, true, {}, 3, {1, 2, 3}, false},
        {"a profile claiming more slots than exist is held to the total", 1, 9, 3, true, {}, 3, {1, 2, 3}, false},
        {"a negative count gives no slot", 1, -4, 3, true, {}, 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Count, mode and records go into the state before the bar is built, since the bar takes
        // them over on construction.
        m_state->setInt(getProfileKey(KEY_HERO_TOWERS_ADDITIONAL), c.additional);
        m_state->m_heroCollection = c.collecting;
        // The state is shared by the cases, so the six records are written anew each time; those
        // beyond the case's list become empty, kind -1.
        for (int i = 1; i <= 6; ++i)
            m_state->setHeroTower(i, cHeroTowerProperties(size_t(i - 1) < c.kinds.size() ? c.kinds[size_t(i - 1)] : -1));
        cHeroSlots& slots = makeBar(layout(c.inUse, c.total));
        EXPECT_EQ(slots.getSlotsInUse(), c.slots);
        EXPECT_EQ(visibleSlots(slots), c.visible);
        EXPECT_EQ(hasAdditionalButton(slots), c.button);
        // Where a single slot shows it must stand at the start position, even if it is slot 2:
        // hidden slots before it leave no gap.
        if (c.visible.size() == 1) {
            Vector2 at;
            slots.getSlot(c.visible[0])->getPosition(at);
            EXPECT_EQ(at, Vector2(500, 500));
        }
        // Committing and giving back stay within the list: slots total entries.
        m_state->setHeroTower(7, cHeroTowerProperties(3));
        // Record 7 lies beyond the largest total used here, 5, so a read or commit that ran past
        // the list would show up as a change of its kind 3.
        slots.readFromGameState();
        slots.writeToGameState(true);
        EXPECT_EQ(slots.getTowerList().size(), size_t(c.total));
        EXPECT_EQ(m_state->getHeroTower(7).m_kind, 3) << "no record past the slots is touched";
        EXPECT_NO_THROW(slots.getWidgets().reload());
    }
}

// The dialog's buttons: btnleft and btncenter share id 1; btnright, btnclose
// and btnrightcenter id 2 (in the order the dialog holds them).
std::vector<bool> visibleWithId(const cBuyHeroDlg& dialog, int id)
{
    // Several buttons share an id, so a lookup by id could not tell them apart. This gives one
    // entry for each button with the id, in the manager's order.
    std::vector<bool> out;
    for (size_t i = 0; i < dialog.getManager()->size(); ++i)
        if (dialog.getManager()->at(i)->getId() == id)
            out.push_back(dialog.getManager()->at(i)->isVisible());
    return out;
}

// A missing control, or one that is not a text, gives \"(none)\", so the comparison fails with a
// readable value and no null is dereferenced.
std::wstring textOf(const cBuyHeroDlg& dialog, int id)
{
    const auto* text = dynamic_cast<const guiText*>(dialog.getControl(id));
    return text ? text->getText() : std::wstring(L"(none)");
}

// A dialog's click takes the pointer for the rest of the shell's frame, which
// these tests never end: each test clicks a dialog button last.
TEST_F(HeroSlotsTest, ShortOfStarsTheDialogOnlySaysSoAndClosing)
{
    cHeroSlots& slots = makeBar(layout(3, 5));
    m_bar->setCollectionMode(true);
    cBuyHeroDlg* dialog = slots.getDialog();
    ASSERT_NE(dialog, nullptr);
    // One star short of the price, the nearest balance that must still be refused.
    m_state->setStars(kSlotPrice - 1);
    frame();
    click(650, 500); // the button after three slots
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(m_bar->isIdle()) << "the tutorials wait";
    EXPECT_FALSE(dialog->getControl(cBuyHeroDlg::ID_DESCRIPTION)->isVisible());
    EXPECT_TRUE(dialog->getControl(cBuyHeroDlg::ID_INSUFFICIENT)->isVisible());
    EXPECT_EQ(textOf(*dialog, cBuyHeroDlg::ID_INSUFFICIENT), L"Costs 10");
    EXPECT_EQ(visibleWithId(*dialog, 1), (std::vector<bool>{false, false}));
    // The closing button that shows is the third with id 2, btnrightcenter at x 300, which is the
    // one clicked further down.
    EXPECT_EQ(visibleWithId(*dialog, 2), (std::vector<bool>{false, false, true}));
    // Called directly, past the dialog's hidden buy button: the balance has to be checked at the
    // purchase as well. The call also closes the dialog, so the next click opens it again.
    slots.buyAdditionalSlot(); // the buy itself refuses too
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(slots.getSlotsInUse(), 3);
    click(650, 500);
    bool hero = true;
    EXPECT_EQ(click(300, 300, &hero), -1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(slots.getSlotsInUse(), 3);
    EXPECT_EQ(m_state->getStars(), kSlotPrice - 1);
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_HERO_TOWERS_ADDITIONAL), 0), 0);
    EXPECT_TRUE(hasAdditionalButton(slots));
}

TEST_F(HeroSlotsTest, WithEnoughStarsASlotIsBoughtUntilTheTotal)
{
    cHeroSlots& slots = makeBar(layout(3, 5));
    m_bar->setCollectionMode(true);
    cBuyHeroDlg* dialog = slots.getDialog();
    ASSERT_NE(dialog, nullptr);
    // Exactly enough for two purchases, which take the slots from 3 to the total of 5 and the
    // balance from 20 through 10 to 0.
    m_state->setStars(2 * kSlotPrice);
    frame();
    click(650, 500);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->getControl(cBuyHeroDlg::ID_DESCRIPTION)->isVisible());
    EXPECT_FALSE(dialog->getControl(cBuyHeroDlg::ID_INSUFFICIENT)->isVisible());
    EXPECT_EQ(textOf(*dialog, cBuyHeroDlg::ID_DESCRIPTION), L"Costs 10, you have 20");
    // With enough stars the pair btnleft and btnright shows; the click at x 100 below is therefore
    // the buying button.
    EXPECT_EQ(visibleWithId(*dialog, 1), (std::vector<bool>{true, false}));
    EXPECT_EQ(visibleWithId(*dialog, 2), (std::vector<bool>{true, false, false}));
    bool hero = true;
    EXPECT_EQ(click(100, 300, &hero), -1) << "no drag from a click on the dialog";
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(slots.getSlotsInUse(), 4);
    EXPECT_EQ(m_state->getStars(), kSlotPrice);
    // The profile holds the number of bought slots and not the slots in use: 1 here, with 4 in
    // use.
    EXPECT_EQ(m_state->getInt(getProfileKey(KEY_HERO_TOWERS_ADDITIONAL), 0), 1);
    EXPECT_EQ(visibleSlots(slots), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(hasAdditionalButton(slots));

    // The last slot: the button goes, and nothing more is sold.
    slots.buyAdditionalSlot();
    EXPECT_EQ(slots.getSlotsInUse(), 5);
    EXPECT_EQ(m_state->getStars(), 0);
    EXPECT_FALSE(hasAdditionalButton(slots));
    // Plenty of stars, so that the refusal which follows can come from the reached total alone.
    m_state->setStars(100);
    slots.buyAdditionalSlot();
    EXPECT_EQ(slots.getSlotsInUse(), 5);
    EXPECT_EQ(m_state->getStars(), 100);
    // Bought slots stay bought: the next bar reads them from the profile.
    cHeroSlots& again = makeBar(layout(3, 5));
    // The earlier reference and dialog pointer belong to the bar that makeBar has just destroyed;
    // from here on the new reference is the one to use.
    EXPECT_EQ(again.getSlotsInUse(), 5);
}

TEST_F(HeroSlotsTest, DialogTextsFormatOnlyTheIntegersTheyAreMeantFor)
{
    // A format is accepted if it has exactly as many %d or %i as there are values; flags, a small
    // width and %% are allowed. A refused format comes back unchanged in the output, so \"%d %d\"
    // with one value stays \"%d %d\".
    struct Case {
        const char* format;
        std::vector<int> values;
        bool accepted;
        const char* out;
    };
    const Case cases[] = {
        {"%d stars", {5}, true, "5 stars"},
        {"%d of %d", {1, 2}, true, "1 of 2"},
        {"%i, %03d", {4, 7}, true, "4, 007"},
        {"100%% sure: %-3d|", {9}, true, "100% sure: 9  |"},
        {"%s", {1}, false, "%s"},
        {"%n", {1}, false, "%n"},
        {"%ld", {1}, false, "%ld"},
        {"%d %d", {1}, false, "%d %d"},
        {"%d", {1, 2}, false, "%d"},
        {"no number", {1}, false, "no number"},
        {"%999999d", {1}, false, "%999999d"},
        {"ends in %", {1}, false, "ends in %"},
        {"%*d", {1}, false, "%*d"},
        {"%1$d", {1}, false, "%1$d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        std::string out;
        bool accepted = false;
        // The values are passed as a braced list whose length is written in the source, hence a
        // branch for one value and another for two. A case with a third value would need a branch
        // of its own.
        if (c.values.size() == 1)
            accepted = cBuyHeroDlg::formatInts(c.format, {c.values[0]}, out);
        else
            accepted = cBuyHeroDlg::formatInts(c.format, {c.values[0], c.values[1]}, out);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(out, c.out);
    }
}

TEST_F(HeroSlotsTest, DialogShowsAWrongFormatAsItIsAndSaysSo)
{
    sLogCapture log;
    // The mode is set in the state before the bar is built, in place of a call to
    // setCollectionMode afterwards.
    m_state->m_heroCollection = true;
    cHeroSlots& slots = makeBar(layout(1, 2, "%s and %d", "%d%n"));
    // The balance picks the text that show fills: 100 stars lead to the description and 0 to the
    // one for too few stars, so both wrong formats are met.
    m_state->setStars(100);
    slots.getDialog()->show(true);
    EXPECT_EQ(dynamic_cast<guiText*>(slots.getDialog()->getControl(cBuyHeroDlg::ID_DESCRIPTION))->getText(),
              L"%s and %d");
    EXPECT_TRUE(log.has("(EE)"));
    m_state->setStars(0);
    slots.getDialog()->show(true);
    EXPECT_EQ(dynamic_cast<guiText*>(slots.getDialog()->getControl(cBuyHeroDlg::ID_INSUFFICIENT))->getText(),
              L"%d%n");
}

TEST_F(HeroSlotsTest, AHeroSlotStartsADragOnlyWhenAffordableOutsideTheCollection)
{
    // Outside the collection the hero price of 180 must be covered: 179 starts no drag and 180
    // does. In collection mode money plays no part, so 0 is enough.
    struct Case {
        bool collecting;
        int money;
        bool drags;
    };
    // The cannon's hero price: 120 x 1.5.
    const Case cases[] = {{false, 179, false}, {false, 180, true}, {true, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "collecting " << c.collecting << ", money " << c.money);
        // The mode left by the previous case is undone before the new bar is built;
        // setCollectionMode then switches it for this case.
        m_state->m_heroCollection = false;
        m_state->setHeroTower(1, cHeroTowerProperties(1));
        makeBar(layout(1, 3));
        m_bar->setCollectionMode(c.collecting);
        m_state->setMoney(c.money);
        // An earlier drag leaves -1 here, which would make the check below pass or fail for the
        // wrong reason.
        m_state->m_heroSlot = 0;
        frame();
        services.press(500, 500);
        frame();
        // The slot's picture ends at x 520, so the pointer has left the slot with the button still
        // down. The press alone starts nothing; the frame after this move does.
        services.input->cursorX = 520; // away while held: the drag
        bool hero = false;
        const int kind = frame(&hero);
        EXPECT_EQ(kind, c.drags ? 1 : -1);
        EXPECT_EQ(hero, c.drags);
        EXPECT_EQ(m_state->m_heroSlot, c.drags ? -1 : 0) << "the slot is marked as the one being placed";
        // The press is ended before the next case, which would otherwise begin with the button
        // held down.
        services.release();
        frame();
    }
}

TEST_F(HeroSlotsTest, DroppingATowerKeepsItsRecordAndHandsBackTheSlotsPreviousTower)
{
    // Slot 1 covers 480 to 520 and slot 2 covers 530 to 570, so (505, 495) lies inside the first
    // and x 525 falls in the gap between them.
    struct Case {
        const char* name;
        bool collecting;
        Vector2 at;
        int previousKind; // slot 1's record before the drop
        bool taken;
    };
    const Case cases[] = {
        {"onto an empty slot", true, Vector2(505, 495), -1, true},
        {"onto an occupied slot: the previous tower goes back", true, Vector2(505, 495), 3, true},
        {"between the slots", true, Vector2(525, 500), 3, false},
        {"outside the collection", false, Vector2(505, 495), 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_state->m_heroCollection = false;
        m_state->setHeroTower(1, cHeroTowerProperties(c.previousKind));
        // The second record starts empty, so a drop that wrote to the wrong slot would be seen in
        // the last check of the loop.
        m_state->setHeroTower(2, cHeroTowerProperties(-1));
        cHeroSlots& slots = makeBar(layout(2, 3));
        m_bar->setCollectionMode(c.collecting);
        cTowerBase tower(nullptr, 1, g_towersHierarchy->getRoot(1), nullptr);
        // A value that no record holds beforehand: finding 77 in the state proves that the tower's
        // own properties were stored, and not just its kind.
        tower.getHeroProperties().m_experience = 77;
        std::vector<int> handedBack;
        // The callback receives the dropped tower and the record that stood in the slot. It is
        // called for an empty slot too, with kind -1, so whoever handles it has to check the kind
        // before building.
        slots.swapTower = [&](cTowerBase* dropped, const cHeroTowerProperties& previous) {
            EXPECT_EQ(dropped, &tower);
            handedBack.push_back(previous.m_kind);
        };
        EXPECT_EQ(slots.dropTower(&tower, c.at), c.taken);
        EXPECT_EQ(slots.wasTowerDropped(), c.taken);
        if (c.taken) {
            EXPECT_EQ(handedBack, std::vector<int>{c.previousKind}) << "kind -1: nothing to build";
            EXPECT_EQ(m_state->getHeroTower(1).m_kind, 1);
            EXPECT_EQ(m_state->getHeroTower(1).m_experience, 77u);
            EXPECT_EQ(slots.getSlot(1)->getKind(), 1) << "the slot shows it at once";
        } else {
            // A refused drop must neither call back nor touch the record, so the caller still has
            // the tower to deal with.
            EXPECT_TRUE(handedBack.empty());
            EXPECT_EQ(m_state->getHeroTower(1).m_kind, c.previousKind);
        }
        EXPECT_EQ(m_state->getHeroTower(2).m_kind, -1) << "only the slot under the point";
    }
}

} // namespace
