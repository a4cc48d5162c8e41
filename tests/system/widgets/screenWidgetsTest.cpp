// The glow and the widgets built on it, the mail button and the social
// button, through the shell's pointer model on the recording device.
#include "system/fontFixture.h"

#include "system/app/cApp.h"
#include "system/render/cGlow.h"
#include "system/render/gfxSprite.h"
#include "system/widgets/cFacebookButton.h"
#include "system/widgets/cGlowButton.h"
#include "system/widgets/cGlowCheckBox.h"
#include "system/widgets/cMailButton.h"
#include "system/widgets/guiManager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fonttest;
using shelltest::parseXML;

namespace {

constexpr float kQuarterPulse = 3.14159265f / 2.0f / 3.0f; // a quarter period at speed 3

class ScreenWidgets : public testing::Test {
protected:
    void TearDown() override { cApp::shutdown(); }

    uint32_t deviceFactor() const { return services.device->getRenderState(platform::RenderState::ConstantColor); }
    int frame(guiManager& manager)
    {
        services.inputService->update();
        return manager.update(0.02f);
    }

    cFontServices services;
};

} // namespace

// A glow shows its own colour from the moment it is enabled, even when
// another glow set the device's factor last and this one was not updated yet.
TEST_F(ScreenWidgets, GlowDrawnBeforeItsFirstUpdateShowsItsOwnColour)
{
    gfxRenderer* renderer = gfxRenderer::getInstance();
    renderer->beginFrame();
    cGlow bright(1.0f, 1.0f, 1.0f);
    bright.setEnabled(true);
    bright.update(kQuarterPulse);
    bright.begin();
    bright.end();
    EXPECT_EQ(deviceFactor(), 0xFFFFFFFFu);

    cGlow green(0.5f, 0.9f, 0.5f);
    green.setEnabled(true);
    green.begin();
    EXPECT_EQ(deviceFactor(), 0xFF3F723Fu); // half of its colour at phase 0
    green.end();

    // The pulse ran on before it was switched off: enabling again starts
    // from the middle at once.
    green.update(kQuarterPulse);
    green.setEnabled(false);
    green.setEnabled(true);
    EXPECT_EQ(green.getFactor(), 0xFF3F723Fu);
    renderer->endFrame();
}

TEST_F(ScreenWidgets, GlowButtonsPulseGreenAndFindTheirCentre)
{
    auto xml = parseXML(R"(<l>
      <play><button><out texture='fonts/t.png' rect='0 0 40 20' position='10 -20' anchor='2'/></button></play>
      <sound><button><out texture='fonts/t.png' rect='0 0 40 20' position='30 40'/></button></sound>
    </l>)");
    cGlowButton button(7, xml.get(), "play");
    cGlowCheckBox box(8, xml.get(), "sound");
    const Vector2 origin(5, 6);
    button.setOrigin(&origin);
    box.setOrigin(&origin);

    Vector2 centre;
    button.getCenter(&centre);
    EXPECT_EQ(centre, Vector2(800 - 10 + 5, 600 + 20 + 6)); // measured inward from the bottom-right
    box.getCenter(&centre);
    EXPECT_EQ(centre, Vector2(35, 46));

    // No picture: the point stays as it was.
    cGlowButton empty(9, xml.get(), "nothing");
    Vector2 untouched(-1, -2);
    empty.getCenter(&untouched);
    EXPECT_EQ(untouched, Vector2(-1, -2));

    button.setGlow(true);
    box.setGlow(true);
    button.update(kQuarterPulse);
    box.update(kQuarterPulse);
    EXPECT_EQ(button.getGlow()->getFactor(), 0xFF7FE57Fu);
    EXPECT_EQ(box.getGlow()->getFactor(), 0xFF7FE57Fu);

    gfxRenderer* renderer = gfxRenderer::getInstance();
    renderer->beginFrame();
    services.device->clearCalls();
    button.draw();
    EXPECT_TRUE(services.device->called("stage 1 ColorOp 4"));
    EXPECT_TRUE(services.device->called("stage 1 ColorOp 0"));
    renderer->endFrame();

    // Switched off, it touches no device state.
    button.setGlow(false);
    renderer->beginFrame();
    services.device->clearCalls();
    button.draw();
    EXPECT_FALSE(services.device->called("stage 1 ColorOp 4"));
    renderer->endFrame();
}

TEST_F(ScreenWidgets, MailButtonKeepsItsMessageFile)
{
    struct Case {
        const char* layout;
        const char* child; // null: the button from the node itself
        const char* file;
    };
    const Case cases[] = {
        {"<l><mail><message message_file='mail/tell.txt'/></mail></l>", "mail", "mail/tell.txt"},
        {"<mail><message message_file='mail/tell.txt'/></mail>", nullptr, "mail/tell.txt"},
        {"<l><mail/></l>", "mail", ""},
        {"<l><other><message message_file='x'/></other></l>", "mail", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        auto xml = parseXML(c.layout);
        std::unique_ptr<cMailButton> button =
            c.child ? std::make_unique<cMailButton>(107, xml.get(), c.child) : std::make_unique<cMailButton>(107, xml.get());
        EXPECT_EQ(button->getMessageFile(), c.file);
    }
}

// The three sprite sets: none shown until chosen, a set lacking a pressed
// picture keeps the one before, and every sprite is deleted once (the
// sanitizer would catch a second delete or a leak).
TEST_F(ScreenWidgets, SocialButtonSwitchesSpriteSets)
{
    auto xml = parseXML(R"(<l><btnfacebook>
      <button>
        <out texture='fonts/t.png' rect='0 0 40 20' position='100 100'/>
        <pressed texture='fonts/t.png' rect='0 20 40 20' position='100 100'/>
        <out2 texture='fonts/t.png' rect='40 0 40 20' position='100 100'/>
        <pressed2 texture='fonts/t.png' rect='40 20 40 20' position='100 100'/>
        <out3 texture='fonts/t.png' rect='80 0 40 20' position='100 100'/>
        <disabled texture='fonts/t.png' rect='120 0 40 20' position='100 100'/>
      </button>
      <message url='https://example.org/quillmarch' body='BTN_OK'/>
    </btnfacebook></l>)");
    {
        cFacebookButton button(105, xml.get(), "btnfacebook");
        EXPECT_EQ(button.getVariant(), 3);
        EXPECT_EQ(button.getOutSprite(), nullptr);
        EXPECT_EQ(button.getCurrentSprite(), nullptr);
        EXPECT_EQ(button.getUrl(), "https://example.org/quillmarch");
        EXPECT_EQ(button.getBody(), "BTN_OK"); // no string table here: the key itself
        button.setShareText(button.getBody().c_str());
        EXPECT_EQ(button.getShareText(), "BTN_OK");

        button.setVariant(1);
        ASSERT_NE(button.getOutSprite(), nullptr);
        EXPECT_EQ(button.getOutSprite()->getRect().x, 40.0f);
        EXPECT_EQ(button.getPressedSprite()->getRect().x, 40.0f);
        EXPECT_EQ(button.getCurrentSprite(), button.getOutSprite());
        // Set 2 has no pressed picture: set 1's stays.
        button.setVariant(2);
        EXPECT_EQ(button.getOutSprite()->getRect().x, 80.0f);
        EXPECT_EQ(button.getPressedSprite()->getRect().x, 40.0f);
        button.setVariant(0);
        button.setVariant(0);
        EXPECT_EQ(button.getOutSprite()->getRect().x, 0.0f);
        EXPECT_EQ(button.getPressedSprite()->getRect().x, 0.0f);
        button.setEnabled(false);
        button.setVariant(0);
        EXPECT_EQ(button.getCurrentSprite(), button.getDisabledSprite());
        EXPECT_EQ(button.getDisabledSprite()->getRect().x, 120.0f);
    }

    // Pressed and released on it: the manager hears its id both times.
    guiManager manager;
    auto* button = new cFacebookButton(105, xml.get(), "btnfacebook");
    manager.add(button);
    button->setVariant(1);
    services.press(110, 110);
    EXPECT_EQ(frame(manager), 105);
    services.release();
    EXPECT_EQ(frame(manager), 105);
    EXPECT_EQ(frame(manager), 0);
}
