// The Christmas greeting: one prize box lit per box collected, at most the
// eight pictures its layout gives.
#include "mapFixture.h"

#include "map/cChristmasActionGreetingView.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"

#include <string>

using maptest::MapFixture;

namespace {

// Both buttons are there whatever the count; only the number of boxes varies. Boxes stand 50
// apart, so ten still begin within the 480 wide bounding box.
std::string greetingLayout(int pictures)
{
    std::string text = "<g autocenter='1' bounding_box='480 320'><btnleft><button>"
                       "<out texture='map/prize_box_slot.png' position='20 20'/></button></btnleft>"
                       "<btnright><button><out texture='map/prize_box_slot.png' position='200 20'/></button></btnright>"
                       "<prize_box_add_control>";
    for (int i = 0; i < pictures; ++i)
        text += "<box texture='map/prize_box_lit.png' position='" + std::to_string(i * 50) + " 100'/>";
    return text + "</prize_box_add_control></g>";
}

class Greeting : public MapFixture {};

TEST_F(Greeting, LightsOneBoxPerBoxCollected)
{
    start();
    cChristmasActionGreetingView view;
    view.load(); // the shipped layout
    EXPECT_EQ(view.getPictureCount(), 8);
    // Only the low eight bits count, wherever they stand: 0x49 has bits 0, 3 and 6 and lights 3,
    // while 0x1FF00 has nine bits set, all higher, and lights none.
    const struct Case {
        int mask, lit;
    } cases[] = {{0, 0}, {0x07, 3}, {0x49, 3}, {0xFF, 8}, {0x1FF00, 0}, {0x7FFF03, 2}, {-1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        m_state->m_prizeBoxMask = c.mask;
        // One view serves all masks, so the count must be taken anew: after 0xFF it falls from 8
        // to 0 for 0x1FF00.
        view.show(true);
        EXPECT_EQ(view.getLitCount(), c.lit);
        // Lit boxes fill up from index 0 without gaps: 0x49 lights 0, 1 and 2, not 0, 3 and 6.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(view.isLit(i), i < c.lit);
        gfxRenderer::getInstance()->beginFrame();
        view.draw();
        gfxRenderer::getInstance()->endFrame();
        view.show(false);
    }
}

TEST_F(Greeting, PicturesComeFromTheLayoutAndEitherButtonCloses)
{
    start();
    // All eight bits are set, so the layout alone limits the lit count: three boxes give 3, ten
    // give 8.
    m_state->m_prizeBoxMask = 0xFF;
    cChristmasActionGreetingView view;
    const struct Case {
        int children, pictures;
    } cases[] = {{10, 8}, {3, 3}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        // Built again over an earlier layout: the old pictures go.
        auto xml = shelltest::parseXML(greetingLayout(c.children));
        view.build(xml.get());
        view.show(true);
        EXPECT_EQ(view.getPictureCount(), c.pictures);
        EXPECT_EQ(view.getLitCount(), c.pictures);
    }
    // The last case left a view without pictures; the shipped layout replaces it before the
    // buttons are tried.
    view.load();
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        view.show(true);
        ASSERT_TRUE(view.isVisible());
        guiObject* widget = view.getManager()->findById(button);
        ASSERT_NE(widget, nullptr);
        const Vector2 at = static_cast<guiButton*>(widget)->getPosition() + widget->getOrigin();
        services.input->cursorX = int(at.x) + 1;
        services.input->cursorY = int(at.y) + 1;
        // A click takes two frames, one with the press and one with the release; the view is
        // checked after the second.
        services.press(int(at.x) + 1, int(at.y) + 1);
        input();
        view.update(0.02f);
        services.release();
        input();
        view.update(0.02f);
        EXPECT_FALSE(view.isVisible());
    }
}

} // namespace
