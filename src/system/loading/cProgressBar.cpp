/*
 * Loads, draws and updates a loading screen made of widgets, tips and three sprites. Showing
 * builds everything from one layout document and hiding destroys it, so the other methods check
 * for parts that are absent. Progress is shown by resizing the fill sprite against the rectangle
 * it had when loaded.
 */
#include "cProgressBar.h"

#include "system/documents/layoutDocuments.h"
#include "system/render/gfxRenderer.h"
#include "system/widgets/guiImage.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "iXML.h"
#include "mathUtils.h"

#include <algorithm>
#include <cmath>

namespace {

cProgressBar* s_progressBar = nullptr;

// Links the text widget made in load to the lookup in setText.
constexpr int kTipId = 1;

// A sprite from a child that exists; null otherwise (nothing to draw).
std::unique_ptr<gfxSprite> childSprite(Engine::iXML* root, const char* name)
{
    Engine::iXML* child = nullptr;
    if (!root || !root->getChild(name, child) || !child)
        return nullptr;
    return std::make_unique<gfxSprite>(child);
}

} // namespace

cProgressBar* getProgressBar()
{
    return s_progressBar;
}

void setProgressBar(cProgressBar* bar)
{
    s_progressBar = bar;
}

cProgressBar::cProgressBar() = default;

cProgressBar::~cProgressBar()
{
    // Clears the global pointer only if it still names this bar, so destroying an old bar leaves a
    // newly installed one in place.
    if (s_progressBar == this)
        s_progressBar = nullptr;
}

void cProgressBar::show(bool visible)
{
    if (visible) {
        if (!m_loaded)
            load();
    } else {
        unload();
    }
    m_visible = visible;
    // Set on hiding as well: draw clears the screen before it tests visibility, so the old picture
    // goes even when nothing replaces it.
    m_clearOnce = true;
}

void cProgressBar::load()
{
    m_widgets = std::make_unique<guiManager>();
    m_tips.clear();
    Engine::iXML* document = acquireLayout("progressbar/progressbar.xml");
    if (document) {
        Engine::iXML* background = nullptr;
        if (document->getChild("background", background) && background) {
            const int count = background->getChildCount();
            for (int i = 0; i < count; ++i) {
                Engine::iXML* image = nullptr;
                if (background->getChildAt(i, image) && image)
                    m_widgets->add(new guiImage(0, image));
            }
        }
        Engine::iXML* tip = nullptr;
        if (document->getChild("tip", tip) && tip) {
            m_widgets->add(new guiText(kTipId, tip));
            const int count = tip->getChildCount();
            for (int i = 0; i < count; ++i) {
                Engine::iXML* line = nullptr;
                if (tip->getChildAt(i, line) && line && !line->getAttribute("text").empty())
                    m_tips.push_back(line->getAttribute("text"));
            }
        }
        m_logo = childSprite(document, "logo_text");
        m_fill = childSprite(document, "progress");
        m_frame = childSprite(document, "frame");
    }
    // The width that stands for 100 percent. setProgress scales from this copy, because scaling
    // the current rectangle would shrink the fill further with each call.
    m_fullRect = m_fill ? m_fill->getRect() : sGfxRect{};
    m_percent = 0;
    releaseLayout(&document);
    // Set even when no document was found, so show does not try again until unload has run.
    m_loaded = true;
}

void cProgressBar::unload()
{
    m_widgets.reset();
    m_tips.clear();
    m_fill.reset();
    m_frame.reset();
    m_logo.reset();
    m_loaded = false;
}

void cProgressBar::draw()
{
    if (m_clearOnce) {
        m_clearOnce = false;
        if (gfxRenderer::hasInstance())
            gfxRenderer::getInstance()->clear(0, 0, 0, 1);
    }
    // Both are needed: a new bar counts as visible before its layout is loaded.
    if (!m_visible || !m_loaded)
        return;
    if (m_widgets)
        m_widgets->draw();
    // Drawing order matters: the frame goes over the fill, the logo over both.
    for (gfxSprite* sprite : {m_fill.get(), m_frame.get(), m_logo.get()})
        if (sprite)
            sprite->draw();
}

void cProgressBar::setProgress(float fraction)
{
    if (!m_visible)
        return;
    // Outside input as far as the bar knows: the fill never leaves its frame.
    fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    // Rounded up, so 0.301 and 0.309 both give 31 and the second call changes nothing. At 100 the
    // call goes on, since 0.995 also rounds to 100 and the final 1.0 must still widen the fill.
    const int percent = int(std::ceil(fraction * 100.0f));
    if (percent == m_percent && percent < 100)
        return;
    m_percent = percent;
    if (m_fill && !m_fullRect.empty) {
        sGfxRect rect = m_fullRect;
        rect.width = m_fullRect.width * fraction;
        m_fill->setRect(rect);
    }
}

void cProgressBar::setText(const std::wstring& text)
{
    if (!m_visible || !m_widgets)
        return;
    if (auto* tip = dynamic_cast<guiText*>(m_widgets->findById(kTipId)))
        tip->setText(text);
}

void cProgressBar::showRandomTip()
{
    if (m_tips.empty())
        return;
    const int index = Engine::randomInt(0, int(m_tips.size()));
    // The clamp keeps the index valid even if the upper bound comes back: with 3 tips, 3 becomes
    // 2.
    setText(m_tips[size_t(std::clamp(index, 0, int(m_tips.size()) - 1))]);
}

void cProgressBar::reload()
{
    if (m_widgets)
        m_widgets->reload();
    for (gfxSprite* sprite : {m_fill.get(), m_frame.get(), m_logo.get()})
        if (sprite)
            sprite->reload();
}
