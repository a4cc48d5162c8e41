// Price buttons and tower slots on the recording device, driven through the
// shell's pointer model: prices and their labels, money checks, and when each
// kind of button reports its click.
#include "system/fontFixture.h"

#include "game/hud/cPriceButton.h"
#include "game/hud/cTowerSlot.h"
#include "game/state/cGameState.h"
#include "system/app/cApp.h"
#include "system/render/gfxRenderer.h"
#include "system/widgets/guiManager.h"

#include "cProfile.h"

#include <gtest/gtest.h>

namespace {

using fonttest::cFontServices;

// A 40x20 button at (100, 100) with a price label and, for slots, a second
// label shown while the player cannot pay.
std::string buttonNode(const char* tag)
{
    // The disabled picture is cut from x 40 of the texture instead of x 0, so a test can tell by
    // the sprite whether the button is enabled. The tag is the document's root when the node is
    // parsed alone, and a named child when a test wraps it in another element.
    return std::string("<") + tag + ">" + R"(
      <button>
        <out texture='fonts/t.png' rect='0 0 40 20' position='100 100'/>
        <pressed texture='fonts/t.png' rect='0 20 40 20' position='100 100'/>
        <disabled texture='fonts/t.png' rect='40 0 40 20' position='100 100'/>
      </button>
      <price font='fonts/t.fnt' texture='fonts/t.png' localized='0' position='5 30' string_before='$' string_after='!'/>
      <price_disabled font='fonts/t.fnt' texture='fonts/t.png' localized='0' position='5 30'/>)" + "</" + tag + ">";
}

class PriceButtonTest : public testing::Test {
protected:
    // The buttons are built from an id and a node only, so the money they check reaches them
    // through this state and not through an argument.
    void SetUp() override { m_state = std::make_unique<cGameState>(); }
    void TearDown() override
    {
        m_state.reset();
        // The profile and the properties are static and would outlive the fixture, so they are
        // cleared here to keep one test's values out of the next.
        cGameState::deleteProfile();
        Engine::cProfile::clearProperties();
        cApp::shutdown();
    }
    int frame(guiManager& manager)
    {
        // Input is polled first, so a press or release made just before the call is seen by this
        // same update. The result is the id of the button that fired, or 0 for none.
        services.inputService->update();
        return manager.update(0.02f);
    }
    void drawOnce(guiObject& widget)
    {
        // Drawing is also the moment a money-checking button compares its price with the money, so
        // tests draw before they read the enabled state or press.
        gfxRenderer::getInstance()->beginFrame();
        widget.draw();
        gfxRenderer::getInstance()->endFrame();
    }

    cFontServices services;
    std::unique_ptr<cGameState> m_state;
};

TEST_F(PriceButtonTest, APriceIsNeverNegativeAndItsLabelHasItsTextsAround)
{
    auto xml = shelltest::parseXML("<root>" + buttonNode("b") + "</root>");
    cPriceButton button(1, xml.get(), "b");
    ASSERT_NE(button.getPriceFont(), nullptr);
    struct Case {
        int value, price;
        const wchar_t* label;
    };
    // A price of -5 is stored as 0 and labelled "$0!"; the "$" and "!" come from string_before and
    // string_after of the price node.
    for (const Case& c : {Case{-5, 0, L"$0!"}, Case{0, 0, L"$0!"}, Case{120, 120, L"$120!"}}) {
        button.setPrice(c.value);
        EXPECT_EQ(button.getPrice(), c.price);
        EXPECT_EQ(button.getPriceFont()->getText(), c.label);
    }

    // Without a "price" child the price is only stored.
    auto bare = shelltest::parseXML("<b><button><out texture='fonts/t.png' rect='0 0 40 20'/></button></b>");
    cPriceButton plain(2, bare.get());
    plain.setPrice(30);
    EXPECT_EQ(plain.getPrice(), 30);
    EXPECT_EQ(plain.getPriceFont(), nullptr);
    drawOnce(plain);
}

TEST_F(PriceButtonTest, AMoneyCheckingButtonIsEnabledFromTheExactPrice)
{
    auto xml = shelltest::parseXML(buttonNode("b"));
    for (bool slot : {false, true}) {
        SCOPED_TRACE(slot ? "tower slot" : "price button");
        std::unique_ptr<cPriceButton> button =
            slot ? std::make_unique<cTowerSlot>(1, xml.get()) : std::make_unique<cPriceButton>(1, xml.get());
        // A plain price button has to be told to check; for the slot this changes nothing, since
        // it checks from the start.
        button->setCheckMoney(true);
        button->setPrice(150);
        struct Case {
            int money;
            bool enabled;
        };
        // The last case drops from 151 to 0, which shows that an enabled button is disabled again
        // and not only enabled once.
        for (const Case& c : {Case{149, false}, Case{150, true}, Case{151, true}, Case{0, false}}) {
            m_state->setMoney(c.money);
            drawOnce(*button);
            EXPECT_EQ(button->isEnabled(), c.enabled) << c.money;
            EXPECT_EQ(button->getCurrentSprite(),
                      c.enabled ? button->getOutSprite() : button->getDisabledSprite());
        }
    }
    // A slot checks the money from the start and writes the same label in its
    // second font, shown while the player cannot pay.
    cTowerSlot slot(1, xml.get());
    EXPECT_TRUE(slot.isCheckingMoney());
    slot.setPrice(70);
    // The price_disabled node has no string_before or string_after, so the "$" and "!" seen here
    // are carried over from the price node.
    EXPECT_EQ(slot.getDisabledFont()->getText(), L"$70!");
}

TEST_F(PriceButtonTest, ATowerSlotFiresOnThePressAPriceButtonOnTheRelease)
{
    auto xml = shelltest::parseXML(buttonNode("b"));
    m_state->setMoney(500);
    struct Case {
        bool slot;
        int money;
        int onPress, onRelease;
    };
    const Case cases[] = {
        {true, 500, 1, 0},
        {false, 500, 0, 1},
        {true, 20, 0, 0}, // a slot the player cannot afford does not react
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slot ? "slot" : "button") + " with " + std::to_string(c.money));
        m_state->setMoney(c.money);
        guiManager manager;
        cPriceButton* button = c.slot ? new cTowerSlot(1, xml.get()) : new cPriceButton(1, xml.get());
        button->setPrice(100);
        manager.add(button);
        // This draw settles the enabled state before the pointer arrives: with 20 against a price
        // of 100 the slot is already disabled when pressed.
        drawOnce(*button);
        // The point lies inside the button, which covers x 100 to 140 and y 100 to 120.
        services.press(110, 105);
        EXPECT_EQ(frame(manager), c.onPress);
        services.release();
        EXPECT_EQ(frame(manager), c.onRelease);
    }
}

TEST_F(PriceButtonTest, AnchorsForTipsAndTopCentresFollowTheSpriteAndTheOrigin)
{
    auto xml = shelltest::parseXML(buttonNode("b"));
    cTowerSlot slot(1, xml.get());
    const Vector2 origin(10, 0);
    slot.setOrigin(&origin);
    Vector2 tip(-1, -1);
    slot.getTipAnchor(&tip);
    // Position 100 plus half the width of 40 plus the origin's 10 gives x 130; y stays at the top
    // edge, 100. The outputs start at -1 so that an untouched one would fail.
    EXPECT_EQ(tip, Vector2(130, 100));
    Vector2 top(-1, -1);
    slot.getTopCenter(top);
    EXPECT_EQ(top, Vector2(130, 100));
    slot.getTipAnchor(nullptr); // no output: nothing happens
}

} // namespace
