#pragma once

#include "gfxSprite.h"

#include <vector>

// Play modes of the frame animations (bits); without 1 and 4 they loop.
enum eGfxAnimationMode : int {
    GFX_ANIM_ONCE = 1,      // stop on the last frame
    GFX_ANIM_BACKWARDS = 2,
    GFX_ANIM_BOUNCE = 4,    // ping-pong
};

// The frame stepping both animations share: whole frames at a fixed frame
// time, several in one update when the time step is long.
class gfxFrameStepper {
public:
    bool playing = false;
    int mode = 0;
    int frameCount = 1;
    int current = 0;
    int direction = 1;
    float frameTime = 1.0f / 30.0f;
    float accumulated = 0;
    static constexpr int kMaxSteps = 10000;

    void setMode(int m);
    // 1 / fps; a rate that is not positive keeps the default (logged).
    void setFps(float fps);
    // Advances by dt and calls setFrame for every frame stepped onto.
    template <class SetFrame>
    void update(float dt, SetFrame setFrame);
};

// An animation whose frames are complete sprite states, one child node each
// (keys "fps", "mode", "position", "hotspot"; the children carry the sprite
// keys).
class gfxAnimation : public gfxSprite {
public:
    // Sprite keys from the node, frames from the node.
    explicit gfxAnimation(Engine::iXML* node);
    // Sprite keys from the node, frames from its named child; a missing child
    // logs "Can't load '<child>' animation" and leaves no frames.
    gfxAnimation(Engine::iXML* node, const char* child);

    void load(Engine::iXML* node) override;
    virtual void update(float dt);
    virtual void setPlaying(bool playing) { m_step.playing = playing; }
    virtual bool isPlaying() const { return m_step.playing; }
    virtual int getMode() const { return m_step.mode; }
    virtual void setMode(int mode) { m_step.setMode(mode); }
    virtual int getFrameCount() const { return m_step.frameCount; }
    virtual int getFrame() const { return m_step.current; }
    // Below 0 or beyond the last frame shows the last frame.
    virtual void setFrame(int frame);
    void setFilter(bool filter) override;
    bool getFilter() const override { return m_frameFilter; }

    float getAccumulatedTime() const { return m_step.accumulated; }

private:
    gfxFrameStepper m_step;
    bool m_frameFilter = false;
    Vector2 m_animationPosition;
    Point m_hotspotOffset;
    std::vector<sGfxSpriteData> m_frames;
};

// A strip animation over one texture: frame i is the first rectangle moved i
// widths to the right, continuing on the following rows at the texture's
// right edge (keys "fps", "mode", "frames" and the sprite keys).
class gfxAnimation2 : public gfxSprite {
public:
    explicit gfxAnimation2(Engine::iXML* node);
    gfxAnimation2(Engine::iXML* node, const char* child);

    void load(Engine::iXML* node) override;
    virtual void update(float dt);
    // Accepted only with more than one frame.
    virtual void setPlaying(bool playing);
    virtual bool isPlaying() const { return m_step.playing; }
    virtual int getMode() const { return m_step.mode; }
    virtual void setMode(int mode) { m_step.setMode(mode); }
    virtual int getFrameCount() const { return m_step.frameCount; }
    virtual int getFrame() const { return m_step.current; }
    // The index is taken modulo the frame count.
    virtual void setFrame(int frame);

    float getAccumulatedTime() const { return m_step.accumulated; }

private:
    gfxFrameStepper m_step;
    sGfxRect m_firstRect;
};

template <class SetFrame>
void gfxFrameStepper::update(float dt, SetFrame setFrame)
{
    if (!playing || frameCount <= 1)
        return;
    accumulated += dt;
    // However long the step and however high the rate, one update moves at
    // most kMaxSteps frames; the time beyond is dropped.
    int steps = 0;
    while (accumulated >= frameTime) {
        if (++steps > kMaxSteps) {
            accumulated = 0;
            break;
        }
        accumulated -= frameTime;
        const int next = current + direction;
        if (next == frameCount || next < 0) {
            if (mode & GFX_ANIM_ONCE) {
                // A replay starts from its first frame, not from the time
                // left over here.
                playing = false;
                accumulated = 0;
                break;
            }
            if (mode & GFX_ANIM_BOUNCE)
                direction = -direction;
            else
                current = (mode & GFX_ANIM_BACKWARDS) ? frameCount : -1;
        }
        setFrame(current + direction);
    }
}
