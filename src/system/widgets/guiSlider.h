#pragma once

#include "guiButton.h"

#include "Rect.h"

#include <memory>

// A slider whose thumb is a button, moved along a track of "length" pixels
// from the track "position", horizontal or "vertical", over the value range
// "min".."max" (all read from the child "button" of its node). It also
// serves as a list's scroll bar: the list gives it a content zone, and a
// vertical drag over the content scrolls by the content's overflow.
class guiSlider : public guiButton {
public:
    guiSlider(int id, Engine::iXML* node, const char* child);
    ~guiSlider() override;

    void draw() override;
    bool isInside(const Vector2* point) override;
    void onMouseMove(const Vector2* point) override;

    // Stores the range and clamps the value into it.
    virtual void setRange(float min, float max);
    virtual float getValue() const { return m_value; }
    // Clamped to the range.
    virtual void setValue(float value);

    // The list's rows: what a drag over the content scrolls, and by how many
    // pixels the content overflows the visible part.
    void setContentZone(const Engine::Rect& zone);
    void setContentExtent(float pixels) { m_contentExtent = pixels; }
    float getContentExtent() const { return m_contentExtent; }
    float getMin() const { return m_min; }
    float getMax() const { return m_max; }
    bool isVertical() const { return m_vertical; }
    const Vector2& getTrackPosition() const { return m_track; }
    int getLength() const { return m_length; }
    const Engine::Rect& getTrackZone() const { return m_trackZone; }

private:
    // The thumb's offset along the track for the current value (0 when the
    // range is empty).
    float thumbOffset() const;

    float m_value = 0;
    float m_min = 0;
    float m_max = 0;
    float m_contentExtent = 0;
    bool m_vertical = false;
    int m_length = 0;
    Vector2 m_track;
    Vector2 m_lastDrag;
    Engine::Rect m_trackZone;
    std::unique_ptr<Engine::Rect> m_contentZone;
};
