/*
 * Draws a simple page for a screen mode and turns clicks, a timer or the back request into that
 * mode's result code. prepare() resets the clock and the press flag and loads the fonts, and in
 * splash mode the picture, when they are not there yet. update() adds up the time, asks clicked()
 * for a finished click and maps it by mode. draw() prefers the picture and falls back to a page of
 * text lines.
 */
#include "cPlaceholderScreen.h"

#include "iXML.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/render/gfxFont.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/render/shellDrawing.h"
#include "textUtils.h"

namespace {

constexpr uint32_t kParchment = 0xFFE9DDBFu;
constexpr uint32_t kInk = 0xFF3B2A1Au;


const char* hint(int mode)
{
    switch (mode) {
    case APP_MODE_SPLASH:
    case APP_MODE_COMICS: return "Click to go on";
    case APP_MODE_MAIN_MENU: return "Click to play - Esc to quit";
    case APP_MODE_SELECTION: return "Click to start a mission - Esc for the main menu";
    case APP_MODE_MISSION: return "Click for the mission list";
    default: return "Click or Esc to close";
    }
}

} // namespace

cPlaceholderScreen::cPlaceholderScreen(int mode, float autoFinish) : m_mode(mode), m_autoFinish(autoFinish) {}

cPlaceholderScreen::~cPlaceholderScreen() = default;

void cPlaceholderScreen::prepare()
{
    m_time = 0;
    m_pressed = false;
    // A load that found no picture leaves the pointer null, so the next prepare() tries again.
    if (m_mode == APP_MODE_SPLASH && !m_picture)
        loadPicture();
    // The title font stands for both: loadFonts() makes the two together.
    if (!m_titleFont)
        loadFonts();
}

void cPlaceholderScreen::loadFonts()
{
    Engine::iXML* layout = acquireLayout("common/placeholder.xml");
    // Both font objects are made whatever acquireLayout() gave, so a pointer that is set does not
    // prove a usable font; drawLine() tests for that.
    m_titleFont = std::make_unique<gfxFont>(layout, "title");
    m_textFont = std::make_unique<gfxFont>(layout, "text");
    releaseLayout(&layout);
}

void cPlaceholderScreen::drawLine(float x, float y, const std::string& text, bool title)
{
    gfxFont* font = title ? m_titleFont.get() : m_textFont.get();
    if (!font || font->getLineHeight() <= 0 || !font->getTexture()) {
        drawCentredText(x, y, text);
        return;
    }
    // Lines hang from the pen: the pen goes to the line's bottom edge.
    const Vector2 pen(x, y + font->getLineStep());
    font->drawText(&pen, Engine::fromUtf8(text));
}

void cPlaceholderScreen::loadPicture()
{
    Engine::iXML* layout = acquireLayout("splash/splash.xml");
    Engine::XMLNodeList images;
    // The last "image" child is the one shown; the count check keeps back() off an empty list.
    if (layout && layout->getChildren("image", images) > 0)
        m_picture = std::make_unique<gfxSprite>(images.back());
    releaseLayout(&layout);
}

bool cPlaceholderScreen::drawPicture()
{
    // Returning false sends draw() on to the text page.
    if (!m_picture || !m_picture->hasTexture() || m_picture->getWidth() == 0)
        return false;
    const float w = float(gfxRenderer::s_screenWidth), h = float(gfxRenderer::s_screenHeight);
    drawFilledRect(0, 0, w, h, kParchment);
    // Centred, then raised by 20 to leave room for the hint: an 800x600 picture on a 1024x768
    // screen goes to x 112, y 84 - 20 = 64.
    m_picture->drawAt((w - float(m_picture->getWidth())) * 0.5f, (h - float(m_picture->getHeight())) * 0.5f - 20.0f);
    drawLine(w * 0.5f, h - 40.0f, hint(m_mode), false);
    return true;
}

bool cPlaceholderScreen::clicked()
{
    if (!cApp::isPointerChanged(0))
        return false;
    // Only a release of a press this screen saw: the release of a press on the
    // exit question, or on the screen before, is not a click here.
    if (cApp::isPointerDown(0, nullptr)) {
        m_pressed = true;
        return false;
    }
    // The flag is cleared with the release, so one press gives at most one click.
    const bool click = m_pressed;
    m_pressed = false;
    return click;
}

int cPlaceholderScreen::update(float dt)
{
    m_time += dt;
    // Asked once per update and before the switch, because reading a click uses it up.
    const bool click = clicked();
    switch (m_mode) {
    case APP_MODE_SPLASH:
    // An m_autoFinish of 0 or less switches the timer off, and then only a click ends the screen.
    case APP_MODE_COMICS: return (click || (m_autoFinish > 0 && m_time >= m_autoFinish)) ? 1 : 0;
    case APP_MODE_MAIN_MENU: return click ? 2 : 0;
    case APP_MODE_SELECTION: return click ? 3 : 0;
    case APP_MODE_MISSION: return (click || cApp::isBackRequested()) ? 3 : 0;
    case APP_MODE_SHOP:
    case APP_MODE_OPTIONS: return (click || cApp::isBackRequested()) ? 1 : 0;
    default: return 0;
    }
}

void cPlaceholderScreen::draw()
{
    if (drawPicture())
        return;
    const float w = float(gfxRenderer::s_screenWidth), h = float(gfxRenderer::s_screenHeight);
    const bool overlay = m_mode == APP_MODE_SHOP || m_mode == APP_MODE_OPTIONS;
    float x = 0, y = 0, bw = w, bh = h;
    // Shop and options become a centred panel over a full-screen fill, which must be drawn first:
    // on 1000x800 the panel is 600x400 at (200, 200).
    if (overlay) {
        bw = w * 0.6f;
        bh = h * 0.5f;
        x = (w - bw) * 0.5f;
        y = (h - bh) * 0.5f;
        drawFilledRect(0, 0, w, h, 0x80000000u);
    }
    drawFilledRect(x, y, bw, bh, kParchment);
    // The frame sits 12 inside the page on each side, hence 24 less in width and height.
    drawOutline(x + 12, y + 12, bw - 24, bh - 24, 3, kInk);
    const float cx = w * 0.5f, cy = h * 0.5f;
    drawLine(cx, cy - 56, "Quill March", true);
    drawLine(cx, cy - 8, std::string("The ") + getAppModeName(m_mode) + " screen is not built yet.", false);
    drawLine(cx, cy + 24, hint(m_mode), false);
}
