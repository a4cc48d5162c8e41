#include "gfxSprite.h"

#include "gfxRenderer.h"

#include "DXColor.h"
#include "cTexture.h"
#include "converters.h"
#include "iResourceManager.h"
#include "iXML.h"
#include "log.h"
#include "fileNames.h"
#include "textureAtlas.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

uint32_t alphaByte(float alpha)
{
    return uint32_t(gfxUnit(alpha) * 255.0f);
}

// The texture of a path from the resource manager, with the use the request
// took; null (and a log line) when there is none.
Engine::cTexture* requestTexture(const std::string& path)
{
    Engine::iResourceManager* manager = Engine::iResourceManager::getInstance();
    if (!manager) {
        Engine::log("(EE) No resource manager for texture '%s'.", path.c_str());
        return nullptr;
    }
    try {
        return manager->getTexture(path);
    } catch (const char* error) {
        Engine::log("(EE) Texture '%s': %s", path.c_str(), error);
    } catch (const std::exception& error) {
        Engine::log("(EE) Texture '%s': %s", path.c_str(), error.what());
    }
    return nullptr;
}

// A texture name that is an atlas frame hands out the whole atlas page: the
// frame's rectangle on the page is the sprite's, and a layout's own
// rectangle is taken inside the frame (strips, parts of a frame).
void placeInAtlasFrame(const std::string& name, sGfxRect& r)
{
    Engine::iResourceManager* manager = Engine::iResourceManager::getInstance();
    const std::string key = Engine::toLowerAscii(name);
    if (!manager || !manager->isSubTexture(key))
        return;
    const Engine::sSubTextureInfo& frame = manager->getSubTextureInfo(key);
    if (r.empty) {
        r.width = frame.size.x;
        r.height = frame.size.y;
        r.empty = false;
    }
    r.x += frame.pos.x;
    r.y += frame.pos.y;
}

} // namespace

void gfxTextureSize(const Engine::cTexture* texture, unsigned& width, unsigned& height)
{
    width = height = 0;
    if (!texture)
        return;
    width = texture->getTextureSize()[0];
    height = texture->getTextureSize()[1];
    // A texture made around a device texture in code knows its size only there.
    if ((width == 0 || height == 0) && texture->getDeviceTexture()) {
        width = texture->getDeviceTexture()->getWidth();
        height = texture->getDeviceTexture()->getHeight();
    }
}

gfxSprite::gfxSprite(Engine::iXML* node)
{
    if (node)
        load(node);
}

gfxSprite::gfxSprite(Engine::iXML* node, const char* child)
{
    Engine::iXML* found = nullptr;
    if (node && child && node->getChild(child, found) && found)
        load(found);
    else
        Engine::log("Can't load '%s' sprite", child ? child : "");
}

bool gfxSprite::hasTexture() const
{
    return texture && texture.get()->getDeviceTexture() != nullptr;
}

void gfxSprite::setAlpha(float alpha)
{
    m_alpha = alpha;
    const uint32_t color = (quad.v[0].color & 0x00FFFFFFu) | alphaByte(alpha) << 24;
    for (sGfxVertex& v : quad.v)
        v.color = color;
}

void gfxSprite::setColor(uint32_t argb)
{
    for (sGfxVertex& v : quad.v)
        v.color = argb;
    m_alpha = float(argb >> 24) / 255.0f;
}

void gfxSprite::setFlip(bool vertical, bool horizontal)
{
    const bool changed = vertical != m_flipV || horizontal != m_flipH;
    gfxObject::setFlip(vertical, horizontal);
    if (changed)
        setRect(rect);
}

void gfxSprite::reload()
{
    m_shownBoxes.clear();
    if (texture)
        texture.get()->reload();
}

void gfxSprite::drawAt(float x, float y)
{
    drawTransformed(x, y, 0.0f, 1.0f, 0.0f);
}

void gfxSprite::draw()
{
    drawAt(position.x, position.y);
}

void gfxSprite::drawTransformed(float x, float y, float angle, float scaleX, float scaleY)
{
    if (getWidth() == 0 || getHeight() == 0)
        return;
    // A picture without pixels (missing, or not downloaded yet) is left out,
    // not drawn as a plain rectangle.
    if (texture && !texture.get()->getDeviceTexture())
        return;
    if (m_anchor != GFX_ANCHOR_TOP_LEFT)
        anchorPoint(m_anchor, x, y);
    if (scaleY == 0.0f)
        scaleY = scaleX;
    const float hx = float(hotspot.x), hy = float(hotspot.y);
    const float left = -hx * scaleX;
    const float right = (rect.width - hx) * scaleX;
    const float top = -hy * scaleY;
    const float bottom = (rect.height - hy) * scaleY;
    const float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    if (angle == 0.0f) {
        for (int i = 0; i < 4; ++i) {
            quad.v[i].x = corners[i][0] + x;
            quad.v[i].y = corners[i][1] + y;
        }
    } else {
        const double c = std::cos(double(angle));
        const double s = std::sin(double(angle));
        for (int i = 0; i < 4; ++i) {
            const double a = corners[i][0], b = corners[i][1];
            quad.v[i].x = float(c * a - s * b + x);
            quad.v[i].y = float(s * a + c * b + y);
        }
    }
    for (sGfxVertex& v : quad.v)
        v.z = 0.0f;
    if (angle == 0.0f && drawPieces())
        return;
    if (m_trimmed && drawTrimmed())
        return;
    gfxRenderer* renderer = gfxRenderer::getInstance();
    quad.opaque = m_coverage.isOpaque() && (quad.v[0].color >> 24) == 0xFF && !renderer->isPlainDrawing();
    renderer->drawQuad(&quad);
    quad.opaque = false;
}

bool gfxSprite::drawPieces()
{
    const std::vector<sGfxRect>& pieces = m_coverage.getPieces();
    if (pieces.empty() || m_flipH || m_flipV || rect.width <= 0 || rect.height <= 0)
        return false;
    // Transparent texels leave the target as it was only when the source is
    // weighted by its alpha.
    if (quad.srcBlend != GFX_BLEND_SRCALPHA)
        return false;
    const uint32_t colour = quad.v[0].color;
    for (const sGfxVertex& v : quad.v)
        if (v.color != colour)
            return false;
    gfxRenderer* renderer = gfxRenderer::getInstance();
    if (renderer->isPlainDrawing())
        return false;
    // Positions and texture coordinates are linear in the texel position,
    // so a piece shows exactly what the whole quad shows there.
    const sGfxVertex& tl = quad.v[0];
    const sGfxVertex& br = quad.v[3];
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    sGfxQuad piece = quad;
    for (const sGfxRect& p : pieces) {
        const float fx0 = (p.x - rect.x) / rect.width, fx1 = (p.x + p.width - rect.x) / rect.width;
        const float fy0 = (p.y - rect.y) / rect.height, fy1 = (p.y + p.height - rect.y) / rect.height;
        const float x0 = lerp(tl.x, br.x, fx0), x1 = lerp(tl.x, br.x, fx1);
        const float y0 = lerp(tl.y, br.y, fy0), y1 = lerp(tl.y, br.y, fy1);
        const float u0 = lerp(tl.u, br.u, fx0), u1 = lerp(tl.u, br.u, fx1);
        const float v0 = lerp(tl.v, br.v, fy0), v1 = lerp(tl.v, br.v, fy1);
        piece.v[0] = {x0, y0, 0, colour, u0, v0};
        piece.v[1] = {x1, y0, 0, colour, u1, v0};
        piece.v[2] = {x0, y1, 0, colour, u0, v1};
        piece.v[3] = {x1, y1, 0, colour, u1, v1};
        renderer->drawQuad(&piece);
    }
    return true;
}

bool gfxSprite::drawTrimmed()
{
    const Engine::cTexture* t = quad.texture;
    if (rect.empty || rect.width <= 0 || rect.height <= 0 || !t || !t->getDeviceTexture())
        return false;
    // Transparent texels leave the target as it was only when the source is
    // weighted by its alpha and the target kept whole.
    if (quad.srcBlend != GFX_BLEND_SRCALPHA ||
        (quad.dstBlend != GFX_BLEND_INVSRCALPHA && quad.dstBlend != GFX_BLEND_ONE))
        return false;
    gfxRenderer* renderer = gfxRenderer::getInstance();
    if (renderer->isPlainDrawing())
        return false;
    // A texture loaded again gets other device pixels: its boxes are read again.
    const platform::iTexture* pixels = t->getDeviceTexture();
    auto found = std::find_if(m_shownBoxes.begin(), m_shownBoxes.end(), [&](const sShownBox& b) {
        return b.texture == t && b.pixels == pixels && b.rect.x == rect.x && b.rect.y == rect.y && b.rect.width == rect.width &&
               b.rect.height == rect.height;
    });
    if (found == m_shownBoxes.end()) {
        sShownBox entry;
        entry.texture = t;
        entry.pixels = pixels;
        entry.rect = rect;
        entry.known = gfxPixelCoverage::findShownBox(t, rect, entry.box);
        m_shownBoxes.push_back(entry);
        found = m_shownBoxes.end() - 1;
    }
    if (!found->known)
        return false;
    const sGfxRect& box = found->box;
    if (box.width <= 0 || box.height <= 0)
        return true; // nothing shows
    if (box.width * box.height >= 0.9f * rect.width * rect.height)
        return false;
    // The quad is a parallelogram (placed, turned and scaled as a whole):
    // positions and texture coordinates are both affine in the fraction
    // across and down it, so a box cut at the same fractions shows exactly
    // what the whole quad shows there. Flips run the texels the other way.
    float ax0 = (box.x - rect.x) / rect.width, ax1 = (box.x + box.width - rect.x) / rect.width;
    float ay0 = (box.y - rect.y) / rect.height, ay1 = (box.y + box.height - rect.y) / rect.height;
    if (m_flipH) {
        const float a = 1.0f - ax1, b = 1.0f - ax0;
        ax0 = a;
        ax1 = b;
    }
    if (m_flipV) {
        const float a = 1.0f - ay1, b = 1.0f - ay0;
        ay0 = a;
        ay1 = b;
    }
    const sGfxVertex& o = quad.v[0];
    const sGfxVertex& across = quad.v[1];
    const sGfxVertex& down = quad.v[2];
    auto at = [&](float fx, float fy, sGfxVertex& out) {
        out.x = o.x + (across.x - o.x) * fx + (down.x - o.x) * fy;
        out.y = o.y + (across.y - o.y) * fx + (down.y - o.y) * fy;
        out.u = o.u + (across.u - o.u) * fx + (down.u - o.u) * fy;
        out.v = o.v + (across.v - o.v) * fx + (down.v - o.v) * fy;
        out.z = 0.0f;
    };
    sGfxQuad piece = quad;
    at(ax0, ay0, piece.v[0]);
    at(ax1, ay0, piece.v[1]);
    at(ax0, ay1, piece.v[2]);
    at(ax1, ay1, piece.v[3]);
    // Colours follow their corners only when all four are the same.
    const uint32_t colour = quad.v[0].color;
    for (const sGfxVertex& v : quad.v)
        if (v.color != colour)
            return false;
    for (sGfxVertex& v : piece.v)
        v.color = colour;
    piece.opaque = false;
    renderer->drawQuad(&piece);
    return true;
}

void gfxSprite::analyseCoverage()
{
    m_coverage = gfxPixelCoverage();
    if (texture && !rect.empty)
        m_coverage.analyse(texture.get(), rect);
}

void gfxSprite::setRect(const sGfxRect& r, bool smallInset)
{
    // What was read of the old rectangle says nothing of the new one.
    m_coverage = gfxPixelCoverage();
    rect = r;
    Engine::cTexture* t = texture.get();
    if (!t)
        return;
    unsigned w = 0, h = 0;
    gfxTextureSize(t, w, h);
    const float tw = float(w), th = float(h);
    if (tw <= 0.0f || th <= 0.0f)
        return;
    float du = 0.49f / tw, dv = 0.49f / th;
    if (smallInset) {
        du /= 5.0f;
        dv /= 5.0f;
    }
    float lu = r.x / tw + du, ru = (r.x + r.width) / tw - du;
    float tv = r.y / th + dv, bv = (r.y + r.height) / th - dv;
    if (m_flipH)
        std::swap(lu, ru);
    if (m_flipV)
        std::swap(tv, bv);
    quad.v[0].u = lu;
    quad.v[0].v = tv;
    quad.v[1].u = ru;
    quad.v[1].v = tv;
    quad.v[2].u = lu;
    quad.v[2].v = bv;
    quad.v[3].u = ru;
    quad.v[3].v = bv;
}

void gfxSprite::getBounds(Vector2 at, Engine::Rect* box) const
{
    if (!box)
        return;
    box->reset();
    const float l = at.x - float(hotspot.x), t = at.y - float(hotspot.y);
    const float r = l + rect.width, b = t + rect.height;
    box->add(l, t);
    box->add(r, t);
    box->add(l, b);
    box->add(r, b);
}

Point gfxSprite::hitOrigin() const
{
    float x = position.x, y = position.y;
    if (m_anchor != GFX_ANCHOR_TOP_LEFT)
        anchorPoint(m_anchor, x, y);
    return Point(gfxTruncate(x - float(hotspot.x)), gfxTruncate(y - float(hotspot.y)));
}

bool gfxSprite::hitTest(Vector2 point, float scaleX, float scaleY) const
{
    const Point o = hitOrigin();
    if (scaleY == 0.0f)
        scaleY = scaleX;
    const float left = float(o.x), top = float(o.y);
    const float right = left + float(getWidth()) * scaleX;
    const float bottom = top + float(getHeight()) * scaleY;
    return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
}

bool gfxSprite::hitTestAt(Vector2 point, Vector2 offset) const
{
    float x = position.x, y = position.y;
    if (m_anchor != GFX_ANCHOR_TOP_LEFT)
        anchorPoint(m_anchor, x, y);
    const float left = float(gfxTruncate(x - float(hotspot.x) + offset.x));
    const float top = float(gfxTruncate(y - float(hotspot.y) + offset.y));
    return left <= point.x && point.x < left + float(getWidth()) && top <= point.y &&
           point.y < top + float(getHeight());
}

void gfxSprite::setBlendMode(int source, int destination)
{
    quad.srcBlend = source;
    quad.dstBlend = destination;
}

void gfxSprite::setTexture(Engine::cTexture* t)
{
    if (!t)
        return;
    t->addRef();
    texture = gfxTextureRef::adopt(t);
    m_coverage = gfxPixelCoverage();
    m_shownBoxes.clear();
    quad.texture = t;
    if (gfxRenderer::hasInstance())
        gfxRenderer::getInstance()->setTexture(t, 0);
    quad.v[0].u = 0;
    quad.v[0].v = 0;
    quad.v[1].u = 1;
    quad.v[1].v = 0;
    quad.v[2].u = 0;
    quad.v[2].v = 1;
    quad.v[3].u = 1;
    quad.v[3].v = 1;
}

void gfxSprite::load(Engine::iXML* node)
{
    if (!node)
        return;
    const std::wstring* value = nullptr;
    auto has = [&](const char* key) {
        value = &node->getAttribute(key);
        return node->getAttributes().count(key) != 0;
    };
    if (has("position"))
        Engine::stringToVector2(position, *value);
    if (has("hotspot"))
        Engine::stringToPoint(hotspot, *value);
    if (has("anchor")) {
        uint32_t anchor = uint32_t(m_anchor);
        Engine::stringToUInt(anchor, *value);
        m_anchor = int(anchor);
    }
    float alpha = 1.0f;
    if (has("alpha"))
        Engine::stringToFloat(alpha, *value);
    Engine::DXColor color(1.0f, 1.0f, 1.0f, alpha);
    if (has("color")) {
        // Digits are counted without the "0x": six keep the alpha, eight set it.
        std::wstring digits = *value;
        if (digits.size() >= 2 && digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X'))
            digits.erase(0, 2);
        Engine::stringToColor(color, digits);
    }
    setColor(color.toARGB());

    std::string atlasFrame;
    if (has("texture")) {
        std::string path;
        Engine::stringToNarrow(path, *value);
        atlasFrame = path;
        if (!path.empty()) {
            texture = gfxTextureRef::adopt(requestTexture(path));
            m_shownBoxes.clear();
            quad.texture = texture.get();
            // Pictures from the web arrive later; any other that has no
            // pixels now is missing or broken.
            if (quad.texture && !quad.texture->getDeviceTexture() && path.rfind("http", 0) != 0)
                Engine::log("(EE) Picture '%s' not found or not readable; it is left out.", path.c_str());
            if (quad.texture && gfxRenderer::hasInstance())
                gfxRenderer::getInstance()->setTexture(quad.texture, 0);
        } else {
            quad.texture = nullptr;
        }
    }
    if (has("flip_v"))
        Engine::stringToBool(m_flipV, *value);
    if (has("flip_h"))
        Engine::stringToBool(m_flipH, *value);
    sGfxRect r;
    if (has("rect")) {
        Engine::Rect parts;
        Engine::stringToRect(parts, *value);
        r.x = parts.left;
        r.y = parts.top;
        r.width = parts.right;
        r.height = parts.bottom;
        r.empty = false;
    }
    if (!atlasFrame.empty())
        placeInAtlasFrame(atlasFrame, r);
    if (!r.empty)
        setRect(r);
    bool filter = false;
    if (has("use_filter"))
        Engine::stringToBool(filter, *value);
    setFilter(filter);
    // Pictures of a quarter of a small screen and more: their empty and
    // opaque parts are worth knowing; reading a small one costs more than
    // it saves.
    if (!rect.empty && rect.width * rect.height >= 256.0f * 256.0f)
        analyseCoverage();
}
