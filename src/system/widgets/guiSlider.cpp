// The value's place on the track divides by the range and the track length;
// an empty range or track puts the thumb at the start instead of dividing by
// zero, and a drag over content that does not overflow scrolls nothing.
#include "guiSlider.h"

#include "system/render/gfxSprite.h"

#include "converters.h"
#include "iXML.h"

#include <cmath>

guiSlider::guiSlider(int id, Engine::iXML* node, const char* child) : guiButton(id, node, child)
{
    Engine::iXML* own = nullptr;
    Engine::iXML* button = nullptr;
    if (node && child && node->getChild(child, own) && own && own->getChild("button", button) && button) {
        Engine::stringToBool(m_vertical, button->getAttribute("vertical"));
        Engine::stringToVector2(m_track, button->getAttribute("position"));
        Engine::stringToInt(m_length, button->getAttribute("length"));
        Engine::stringToFloat(m_min, button->getAttribute("min"));
        Engine::stringToFloat(m_max, button->getAttribute("max"));
    }
    // A negative length would give the track zone a negative side.
    if (m_length < 0)
        m_length = 0;
    const int x = gfxTruncate(m_track.x), y = gfxTruncate(m_track.y);
    // The zone reaches 20 pixels to either side of the track line: a horizontal track at (100, 50)
    // of length 200 gives a zone from (100, 30), 200 wide and 40 high.
    m_trackZone = m_vertical ? Engine::Rect(Point(x - 20, y), 40, m_length) : Engine::Rect(Point(x, y - 20), m_length, 40);
    m_value = m_min;
}

guiSlider::~guiSlider() = default;

void guiSlider::setContentZone(const Engine::Rect& zone)
{
    m_contentZone = std::make_unique<Engine::Rect>(zone);
}

float guiSlider::thumbOffset() const
{
    const float range = m_max - m_min;
    // The finite test also catches a NaN range. With range 0 to 10, length 200 and value 2.5 the
    // offset is 50.
    if (!(range != 0.0f) || !std::isfinite(range))
        return 0.0f;
    return (m_value - m_min) * float(m_length) / range;
}

void guiSlider::draw()
{
    if (m_current) {
        const float d = thumbOffset();
        Vector2 at = m_track;
        if (m_vertical)
            at.y += d;
        else
            at.x += d;
        m_current->setPosition(at);
    }
    guiButton::draw();
}

bool guiSlider::isInside(const Vector2* point)
{
    if (!point)
        return false;
    if (guiButton::isInside(point))
        return true;
    // Both zones are stored without the origin, so it is taken off the point first.
    const Vector2 local(point->x - m_origin.x, point->y - m_origin.y);
    return m_trackZone.contains(local) || (m_contentZone && m_contentZone->contains(local));
}

void guiSlider::onMouseMove(const Vector2* point)
{
    if (!point)
        return;
    const Vector2 local(point->x - m_origin.x, point->y - m_origin.y);
    if (m_vertical && m_contentZone && m_contentZone->contains(local)) {
        // Dragging up raises the value: 20 pixels up with an extent of 400 and a range of 0 to 1
        // adds 0.05.
        if (m_pressed && m_contentExtent > 0.0f)
            setValue(m_value + (m_lastDrag.y - local.y) / m_contentExtent * (m_max - m_min));
        // Recorded even when not pressed, so that a drag starts from the latest pointer position
        // instead of jumping from an old one.
        m_lastDrag = local;
        return;
    }
    if (m_length <= 0)
        return;
    const float along = m_vertical ? local.y - m_track.y : local.x - m_track.x;
    // Points beyond either end of the track give values outside the range, which setValue clamps.
    setValue(m_min + along * (m_max - m_min) / float(m_length));
}

void guiSlider::setRange(float min, float max)
{
    m_min = min;
    m_max = max;
    setValue(m_value);
}

void guiSlider::setValue(float value)
{
    if (std::isnan(value))
        value = m_min;
    // Sorting the ends lets a reversed range work: min 10 and max 0 still clamp to 0 through 10,
    // with the thumb starting at 10.
    const float low = std::fmin(m_min, m_max), high = std::fmax(m_min, m_max);
    m_value = std::fmin(std::fmax(value, low), high);
}
