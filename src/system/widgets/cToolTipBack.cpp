/*
 * A bubble is laid out around a screen point and then drawn from one of four sets of sprites.
 * setAnchor and setSideAnchor turn the point into placement flags, which select the set; setWidth
 * then counts the middle pieces, and keepOnScreen moves the result and corrects the arrow.
 * getBounds and drawPieces must place the pieces alike, since the on-screen correction relies on
 * the first to describe the second. Text goes to the font of the selected set, so an anchor has to
 * be set before setText. With no flags set, draw paints nothing.
 */
#include "cToolTipBack.h"

#include "system/render/gfxFont.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"

#include "iXML.h"
#include "converters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A bubble wider than a few screens is a layout mistake, not a reason to
// draw thousands of pieces.
constexpr int kMaxMiddlePieces = 256;

// load uses one index for this table and m_variants, so the order has to match kVariantUp,
// kVariantDown, kVariantLeftSide, kVariantRightSide.
const char* const kVariantNames[] = {"background_up", "background_dn", "background_el", "background_ri"};

std::unique_ptr<gfxSprite> sprite(Engine::iXML* node, const char* name)
{
    Engine::iXML* child = nullptr;
    if (!node->getChild(name, child) || !child)
        return nullptr;
    return std::make_unique<gfxSprite>(child);
}

} // namespace

cToolTipBack::cToolTipBack(int id, Engine::iXML* node) : guiObject(id)
{
    load(node);
}

cToolTipBack::cToolTipBack(int id, Engine::iXML* node, const char* child) : guiObject(id)
{
    Engine::iXML* found = nullptr;
    if (node && child && node->getChild(child, found) && found)
        load(found);
}

// Defined here, where gfxSprite and gfxFont are complete types: the header only declares them, and
// unique_ptr needs the full type to delete.
cToolTipBack::~cToolTipBack() = default;

void cToolTipBack::load(Engine::iXML* node)
{
    if (!node)
        return;
    // A variant or piece the layout leaves out stays empty, and the drawing code skips it.
    for (size_t i = 0; i < kVariantCount; ++i) {
        Engine::iXML* child = nullptr;
        if (!node->getChild(kVariantNames[i], child) || !child)
            continue;
        sVariant& v = m_variants[i];
        const std::wstring& delta = child->getAttribute("arrow_delta");
        if (!delta.empty())
            Engine::stringToFloat(v.arrowDelta, delta);
        v.left = sprite(child, "left");
        v.middle = sprite(child, "middle");
        v.right = sprite(child, "right");
        v.arrow = sprite(child, "arrow");
        Engine::iXML* text = nullptr;
        if (child->getChild("text", text) && text)
            v.text = std::make_unique<gfxFont>(text);
    }
}

// setAnchor sets two flags, so up and down are tested before the halves. activeVariant has to keep
// the same order, or the bounds would be measured on another variant than the one sized.
const cToolTipBack::sVariant* cToolTipBack::variantOf(int flags) const
{
    if (flags & kUp)
        return &m_variants[kVariantUp];
    if (flags & kDown)
        return &m_variants[kVariantDown];
    if (flags & kRightHalf)
        return &m_variants[kVariantRightSide];
    if (flags & kLeftHalf)
        return &m_variants[kVariantLeftSide];
    return nullptr;
}

cToolTipBack::sBounds cToolTipBack::getBounds() const
{
    sBounds bounds;
    const sVariant* v = variantOf(m_flags);
    if (!v)
        return bounds;
    // The pieces hang from their hotspots at the points draw() gives them.
    const float x = (m_flags & (kUp | kDown)) || !(m_flags & kRightHalf) ? m_x : m_x - m_bubbleWidth;
    bool any = false;
    auto add = [&](const gfxSprite* piece, float px) {
        if (!piece)
            return;
        const Point hot = piece->getHotspot();
        const sBounds r{px - float(hot.x), m_y - float(hot.y), px - float(hot.x) + float(piece->getWidth()),
                        m_y - float(hot.y) + float(piece->getHeight())};
        if (!any) {
            bounds = r;
            any = true;
            return;
        }
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    };
    add(v->left.get(), x);
    // The first and last middle pieces span the whole row, so those between need no measuring. A
    // count above zero means the middle sprite exists, because setWidth sets zero without one.
    if (m_middleCount > 0) {
        add(v->middle.get(), x);
        add(v->middle.get(), x + m_bubbleWidth - float(v->middle->getWidth()));
    }
    add(v->right.get(), x + m_bubbleWidth);
    return bounds;
}

void cToolTipBack::keepOnScreen(Vector2 point)
{
    m_arrowShiftY = 0;
    const sBounds b = getBounds();
    // A bubble larger than the screen keeps its left or top edge on it.
    auto shift = [](float low, float high, float size) {
        // On a screen 800 wide, edges -30 and 170 give +30, 700 and 900 give -100, and 10 and 900,
        // too wide to fit, give -10.
        if (low < 0 || high - low > size)
            return -low;
        return high > size ? size - high : 0.0f;
    };
    const float dx = shift(b.left, b.right, float(gfxRenderer::s_screenWidth));
    const float dy = shift(b.top, b.bottom, float(gfxRenderer::s_screenHeight));
    m_x += dx;
    m_y += dy;
    // Say the screen is 800 wide, the spot is at x 795, the bubble is 200 wide with arrow delta
    // 20, and its right edge is drawn at 815. m_x goes from 615 to 600, along is 195 and the
    // offset becomes 5, so getArrowPoint still gives 600 + 200 - 5 = 795.
    if ((m_flags & (kUp | kDown)) && dx != 0.0f) {
        // The arrow slides along the bubble's straight edge to stay over
        // the spot, or as near to it as that edge reaches.
        const float along = std::clamp(std::trunc(point.x) - m_x, 0.0f, m_bubbleWidth);
        m_arrowOffset = (m_flags & kRightHalf) ? m_bubbleWidth - along : along;
    } else if (!(m_flags & (kUp | kDown))) {
        m_arrowShiftY = -dy;
    }
}

cToolTipBack::sVariant* cToolTipBack::activeVariant()
{
    if (m_flags & kUp)
        return &m_variants[kVariantUp];
    if (m_flags & kDown)
        return &m_variants[kVariantDown];
    if (m_flags & kRightHalf)
        return &m_variants[kVariantRightSide];
    if (m_flags & kLeftHalf)
        return &m_variants[kVariantLeftSide];
    return nullptr;
}

void cToolTipBack::setWidth(float width)
{
    sVariant* v = activeVariant();
    if (!v)
        return;
    const float middle = v->middle ? float(v->middle->getWidth()) : 0.0f;
    if (middle > 0.0f && std::isfinite(width)) {
        // A middle piece 16 wide and a width of 100 give 6.25, rounded up to 7 pieces and a bubble
        // of 112. The clamp comes before the cast, since converting a float beyond int's range is
        // undefined.
        m_middleCount = int(std::clamp(std::ceil(width / middle), 0.0f, float(kMaxMiddlePieces)));
        m_bubbleWidth = middle * float(m_middleCount);
    } else {
        m_middleCount = 0;
        m_bubbleWidth = 0;
    }
    // Starts again from the layout's value, dropping any slide keepOnScreen gave the previous
    // placement.
    m_arrowOffset = v->arrowDelta;
    if (v->text)
        v->text->setSize({m_bubbleWidth, v->text->getSize().y});
}

void cToolTipBack::setAnchor(Vector2 point, float width)
{
    m_x = std::trunc(point.x);
    m_y = std::trunc(point.y);
    // Must come before setWidth, which sizes the variant these flags select. A point exactly at
    // half height counts as the lower half.
    m_flags = point.y < float(gfxRenderer::s_screenHeight) * 0.5f ? kUp : kDown;
    setWidth(width);
    if (point.x < float(gfxRenderer::s_screenWidth) * 0.5f) {
        m_flags |= kLeftHalf;
        // The arrow lies m_arrowOffset from the bubble's left end: a spot at 100 with offset 20
        // puts the bubble at 80.
        m_x -= m_arrowOffset;
    } else {
        m_flags |= kRightHalf;
        m_x -= m_bubbleWidth - m_arrowOffset;
    }
    keepOnScreen(point);
}

void cToolTipBack::setSideAnchor(Vector2 point, float width)
{
    m_x = std::trunc(point.x);
    m_y = std::trunc(point.y);
    m_flags = point.x < float(gfxRenderer::s_screenWidth) * 0.5f ? kLeftHalf : kRightHalf;
    setWidth(width);
    keepOnScreen(point);
}

void cToolTipBack::setText(const std::wstring& text)
{
    if (sVariant* v = activeVariant(); v && v->text)
        v->text->setText(text);
}

void cToolTipBack::reload()
{
    for (sVariant& v : m_variants) {
        for (gfxSprite* s : {v.left.get(), v.middle.get(), v.right.get(), v.arrow.get()})
            if (s)
                s->reload();
        if (v.text)
            v.text->reload();
    }
}

void cToolTipBack::drawPieces(sVariant& v, float x, float y)
{
    if (v.left)
        v.left->drawAt(x, y);
    if (v.right)
        v.right->drawAt(x + m_bubbleWidth, y);
    // The middle pieces are drawn last and so cover the end pieces where they overlap.
    if (v.middle) {
        const float step = float(v.middle->getWidth());
        for (int i = 0; i < m_middleCount; ++i)
            v.middle->drawAt(x + step * float(i), y);
    }
}

Vector2 cToolTipBack::getArrowPoint() const
{
    const float w = m_bubbleWidth;
    // The offset is counted from the right end in the right half and from the left end otherwise.
    const float a = (m_flags & kRightHalf) ? w - m_arrowOffset : m_arrowOffset;
    if (m_flags & (kUp | kDown))
        return {m_x + a, m_y};
    const sVariant* v = variantOf(m_flags);
    const float textY = v && v->text ? v->text->getPosition()->y : 0.0f;
    const float x = (m_flags & kRightHalf) ? m_x + a - w : m_x + a;
    return {x, m_y + textY + m_arrowShiftY};
}

void cToolTipBack::draw()
{
    const float x = m_x + m_origin.x, y = m_y + m_origin.y;
    const float w = m_bubbleWidth;
    const Vector2 arrow = getArrowPoint() + m_origin;
    if (m_flags & (kUp | kDown)) {
        sVariant& v = m_variants[(m_flags & kUp) ? kVariantUp : kVariantDown];
        drawPieces(v, x, y);
        if (v.arrow)
            v.arrow->drawAt(arrow.x, arrow.y);
        if (v.text) {
            const Vector2 at{x + v.text->getPosition()->x, y + v.text->getPosition()->y};
            v.text->drawAt(&at);
        }
    } else if (m_flags & kLeftHalf) {
        sVariant& v = m_variants[kVariantLeftSide];
        const Vector2 text = v.text ? *v.text->getPosition() : Vector2{};
        drawPieces(v, x, y);
        if (v.arrow)
            v.arrow->drawTransformed(arrow.x, arrow.y, std::numbers::pi_v<float> / 2, 1, 0);
        if (v.text) {
            const Vector2 at{x + text.x, y + text.y};
            v.text->drawAt(&at);
        }
    } else if (m_flags & kRightHalf) {
        sVariant& v = m_variants[kVariantRightSide];
        const Vector2 text = v.text ? *v.text->getPosition() : Vector2{};
        // m_x is the bubble's right end here, so the pieces and the text start one bubble width to
        // its left.
        drawPieces(v, x - w, y);
        if (v.arrow)
            v.arrow->drawTransformed(arrow.x, arrow.y, -std::numbers::pi_v<float> / 2, 1, 0);
        if (v.text) {
            const Vector2 at{x + text.x - w, y + text.y};
            v.text->drawAt(&at);
        }
    }
}
