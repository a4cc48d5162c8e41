/*
 * Plays sprite animations in two ways: one swaps in whole sprite states captured at load, the
 * other slides a rectangle over a texture strip. Both hand elapsed time to a shared stepper, which
 * calls back into setFrame for each frame it reaches, and setFrame writes the picture into the
 * inherited sprite fields. load has to come first, since it sets the timing and the frame count
 * the stepper works with.
 */
#include "gfxAnimation.h"

#include "cTexture.h"
#include "converters.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>
#include <type_traits>

namespace {

// An absent key leaves out untouched, so callers preset it with their default; the result tells
// presence, not whether the text parsed.
template <class T>
bool readAttribute(Engine::iXML* node, const char* key, T& out)
{
    if (!node->getAttributes().count(key))
        return false;
    const std::wstring& text = node->getAttribute(key);
    if constexpr (std::is_same_v<T, float>)
        Engine::stringToFloat(out, text);
    else if constexpr (std::is_same_v<T, uint32_t>)
        Engine::stringToUInt(out, text);
    else if constexpr (std::is_same_v<T, int32_t>)
        Engine::stringToInt(out, text);
    else if constexpr (std::is_same_v<T, Vector2>)
        Engine::stringToVector2(out, text);
    else
        Engine::stringToPoint(out, text);
    return true;
}

void readTiming(Engine::iXML* node, gfxFrameStepper& step)
{
    float fps = 30.0f;
    readAttribute(node, "fps", fps);
    step.setFps(fps);
    uint32_t mode = 0;
    if (readAttribute(node, "mode", mode))
        step.setMode(int(mode));
}

Engine::iXML* namedChild(Engine::iXML* node, const char* child)
{
    Engine::iXML* found = nullptr;
    if (node && child && node->getChild(child, found) && found)
        return found;
    Engine::log("Can't load '%s' animation", child ? child : "");
    return nullptr;
}

} // namespace

void gfxFrameStepper::setMode(int m)
{
    mode = m;
    direction = (m & GFX_ANIM_BACKWARDS) ? -1 : 1;
}

void gfxFrameStepper::setFps(float fps)
{
    // The negated test also rejects NaN, and the second one rejects infinity, whose frame time of
    // 0 would never use up the stepper's accumulated time.
    if (!(fps > 0.0f) || !(1.0f / fps > 0.0f)) {
        Engine::log("(WW) Animation frame rate %g is not usable; using 30.", double(fps));
        fps = 30.0f;
    }
    frameTime = 1.0f / fps;
}

gfxAnimation::gfxAnimation(Engine::iXML* node) : gfxSprite(node)
{
    if (node)
        load(node);
}

gfxAnimation::gfxAnimation(Engine::iXML* node, const char* child) : gfxSprite(node)
{
    if (Engine::iXML* found = namedChild(node, child))
        load(found);
}

void gfxAnimation::load(Engine::iXML* node)
{
    if (!node)
        return;
    readTiming(node, m_step);
    readAttribute(node, "position", m_animationPosition);
    readAttribute(node, "hotspot", m_hotspotOffset);
    m_frames.clear();
    const int count = node->getChildCount();
    for (int i = 0; i < count; ++i) {
        Engine::iXML* child = nullptr;
        if (!node->getChildAt(i, child) || !child)
            continue;
        // The sprite itself serves as scratch space: the base class reads the child into it and
        // getData takes the state out. An unqualified load would recurse into this override.
        gfxSprite::load(child);
        m_frames.push_back(getData());
    }
    m_step.frameCount = int(m_frames.size());
    // The sprite still holds the last child's state here, so the first frame has to be put back.
    setFrame(0);
}

void gfxAnimation::update(float dt)
{
    m_step.update(dt, [this](int frame) { setFrame(frame); });
}

void gfxAnimation::setFrame(int frame)
{
    if (m_frames.empty())
        return;
    const int last = int(m_frames.size()) - 1;
    if (frame < 0 || frame > last)
        frame = last;
    m_step.current = frame;
    // setData replaces the sprite's state, so offset, position and filter are applied again after
    // it; a frame hotspot of 10 with an offset of 3 gives 13 however often it is shown.
    setData(m_frames[size_t(frame)]);
    hotspot.x += m_hotspotOffset.x;
    hotspot.y += m_hotspotOffset.y;
    position = m_animationPosition;
    quad.filter = m_frameFilter;
}

void gfxAnimation::setFilter(bool filter)
{
    m_frameFilter = filter;
    quad.filter = filter;
}

gfxAnimation2::gfxAnimation2(Engine::iXML* node) : gfxSprite(node)
{
    if (node)
        load(node);
}

gfxAnimation2::gfxAnimation2(Engine::iXML* node, const char* child) : gfxSprite(node, child)
{
    if (Engine::iXML* found = namedChild(node, child))
        load(found);
}

void gfxAnimation2::load(Engine::iXML* node)
{
    if (!node)
        return;
    readTiming(node, m_step);
    int32_t frames = m_step.frameCount;
    readAttribute(node, "frames", frames);
    m_step.frameCount = frames;
    m_firstRect = rect;
}

void gfxAnimation2::update(float dt)
{
    m_step.update(dt, [this](int frame) { setFrame(frame); });
}

void gfxAnimation2::setPlaying(bool playing)
{
    if (m_step.frameCount > 1)
        m_step.playing = playing;
}

void gfxAnimation2::setFrame(int frame)
{
    const int count = m_step.frameCount;
    if (count <= 0)
        return;
    frame %= count;
    // The remainder keeps the sign of the index: with 8 frames, -1 stays -1 and becomes 7 here.
    if (frame < 0)
        frame += count;
    m_step.current = frame;
    const int w = getWidth(), h = getHeight();
    if (w == 0 || h == 0)
        return;
    sGfxRect r = rect;
    r.x = m_firstRect.x + float(frame) * float(w);
    r.y = m_firstRect.y;
    unsigned tw = 0, th = 0;
    gfxTextureSize(texture.get(), tw, th);
    const int textureWidth = int(tw);
    // In a texture 128 wide with 32-wide frames from x 64, frame 3 would start at 160. Two frames
    // fit on the first row, so j is 1 and the frame lands at x 32, one row down; later rows start
    // at x 0.
    if (w > 0 && textureWidth >= w && r.x > float(textureWidth - w)) {
        const int j = std::max(0, frame - gfxTruncate((float(textureWidth) - m_firstRect.x) / float(w)));
        const int perRow = textureWidth / w;
        r.x = float(w) * float(j % perRow);
        r.y = m_firstRect.y + float(j / perRow + 1) * float(h);
    }
    setRect(r);
}
