// Counting texts and floating texts over the test font.
#include "system/fontFixture.h"

#include "system/effects/cAnimatedText.h"
#include "system/effects/cFloatingText.h"

#include <gtest/gtest.h>

using namespace fonttest;

namespace {

// The services member is declared before the document, so the renderer and font files exist before
// a counter is built and outlast the parsed nodes.
class CountingTexts : public testing::Test {
protected:
    // Each call replaces the stored document and frees the previous one, so only the counter made
    // last still has its nodes behind it.
    std::unique_ptr<cAnimatedText> counter(const std::string& speed)
    {
        m_xml = shelltest::parseXML("<panel>" + cFontServices::node(speed, "money") + "</panel>");
        return std::make_unique<cAnimatedText>(1, m_xml.get(), "money");
    }
    // Steps of a fixed time until `seconds` have passed.
    static void run(cAnimatedText& text, float seconds, float step = 0.125f)
    {
        // The small tolerance keeps a rounding error in the sum from adding a step. With 0.125,
        // which a float holds exactly, 2 seconds make 16 updates and 1.75 seconds make 14.
        for (float t = 0; t < seconds - 1e-4f; t += step)
            text.update(step);
    }
    std::wstring shown(cAnimatedText& text) { return text.getText(); }

    cFontServices services;
    std::unique_ptr<Engine::cXML> m_xml;
};

} // namespace

// Counts end exactly on their target with a fixed step, whatever the target.
TEST_F(CountingTexts, ReachTheirTargetsExactly)
{
    struct Case {
        int from, to;
    };
    // The cases cover counting up, down, not at all, across zero and over huge spans. Near
    // 2000000000 neighbouring floats lie 128 apart, so a sum of float steps alone could miss the
    // target.
    const Case cases[] = {{0, 100}, {10, 3}, {0, 0}, {5, -250}, {-7, 2000000000}, {0, -2000000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        auto text = counter("speed='2'");
        text->setValue(c.from, true);
        EXPECT_EQ(shown(*text), std::to_wstring(c.from));
        text->setValue(c.to, false);
        EXPECT_EQ(shown(*text), std::to_wstring(c.from)); // a counted value shows from the next update
        run(*text, 2.0f);
        EXPECT_EQ(shown(*text), std::to_wstring(c.to));
        // The comparison can be exact because float holds both 2000000000 and its negative without
        // rounding.
        EXPECT_EQ(text->getValue(), float(c.to));
        EXPECT_TRUE(text->isFinished());
    }
}

TEST_F(CountingTexts, HalfwayRoundedUpAndFinishedBeforeTheLastUnit)
{
    auto text = counter("speed='2'");
    text->setValue(100, false);
    run(*text, 1.0f);
    EXPECT_EQ(shown(*text), L"50");
    EXPECT_FALSE(text->isFinished());

    // Counting down from 10 to 3: between 3 and 4 it shows 4, finished already.
    text->setValue(10, true);
    text->setValue(3, false);
    // After 1.75 of 2 seconds the value is 10 - 7 * 0.875 = 3.875, shown as 4. That is less than
    // one unit from the target, which already counts as finished.
    run(*text, 1.75f);
    EXPECT_EQ(shown(*text), L"4");
    EXPECT_TRUE(text->isFinished());

    // The same target again changes nothing, also while counting.
    text->setValue(0, true);
    text->setValue(8, false);
    text->update(0.5f);
    const float value = text->getValue();
    text->setValue(8, false);
    EXPECT_EQ(text->getValue(), value);
}

TEST_F(CountingTexts, SpeedZeroJumpsAndAMissingChildHasNoGlow)
{
    auto text = counter("speed='0'");
    text->setValue(42, false);
    text->update(0.016f);
    EXPECT_EQ(shown(*text), L"42");
    EXPECT_TRUE(text->isFinished());

    // The panel has no money node, so glow, update and draw must cope without one; only the stored
    // target is checked.
    auto xml = shelltest::parseXML("<panel/>");
    cAnimatedText bare(2, xml.get(), "money");
    bare.setGlow(true);
    bare.setValue(5, false);
    bare.update(1.0f);
    bare.draw();
    EXPECT_EQ(bare.getTarget(), 5);
}

TEST_F(CountingTexts, FloatingTextsRiseFadeAndGo)
{
    auto xml = shelltest::parseXML("<floating speed='10' speed_alpha='1' string_before='+' string_after=''>" +
                                   cFontServices::node("", "font") + "</floating>");
    cFloatingText floating(xml.get());
    floating.add(25, {100, 200});
    floating.add(-3, {10, 20});
    floating.add("x", {0, 0});
    // This stops the test on a wrong count, since front and back need a filled list.
    ASSERT_EQ(floating.getItems().size(), 3u);
    EXPECT_EQ(floating.getItems().front().text, L"+25");
    // The prefix goes in front of the number's own sign, hence both characters.
    EXPECT_EQ(std::next(floating.getItems().begin())->text, L"+-3");
    EXPECT_EQ(floating.getItems().back().text, L"+x");

    floating.update(0.5f);
    // Half a second at speed 10 lifts the text from 200 to 195, as y grows downwards, and at
    // speed_alpha 1 takes alpha from 1 to 0.5.
    EXPECT_FLOAT_EQ(floating.getItems().front().position.y, 195.0f);
    EXPECT_FLOAT_EQ(floating.getItems().front().alpha, 0.5f);
    floating.draw();
    floating.update(0.45f);
    // From 0.05 to below 0 in one step: removed in that step.
    floating.update(0.07f);
    EXPECT_TRUE(floating.getItems().empty());
}
