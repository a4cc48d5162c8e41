/*
 * Turns pointer movement into page turns. While the pointer is held, the offset follows it; after
 * the release, the offset runs on to a neighbouring page or eases back to zero by m_speed * dt per
 * update. Direction 1 leads to the next page, 2 to the previous one and 0 back to rest.
 */
#include "cSlidePage.h"

#include "system/app/cApp.h"

#include "log.h"

#include <cmath>

bool cSlidePage::setPageWidth(int width)
{
    if (width <= 0) {
        Engine::log("(EE) Slide page: a page width of %d is refused; %d stays.", width, m_pageWidth);
        return false;
    }
    m_pageWidth = width;
    return true;
}

bool cSlidePage::getTap(Vector2* out) const
{
    // The point is written with or without a tap, so the return value decides whether it means
    // one.
    if (out)
        *out = m_lastPointer;
    return m_tap;
}

bool cSlidePage::update(float dt)
{
    const float step = m_speed * dt;
    m_tap = false;
    // A width the owner set to 0 or less would divide by zero below: such a
    // view shows one page that never turns.
    const float width = m_pageWidth > 0 ? float(m_pageWidth) : 0.0f;
    const int pages = m_pageWidth > 0 ? m_pageCount : 1;

    Vector2 pointer;
    const bool down = cApp::isPointerDown(0, &pointer);
    if (down) {
        m_lastPointer = pointer;
        if (!m_pressed) {
            m_pressed = true;
            // With the pointer at 300 and an offset of -40 the grab is 340, so a view caught in
            // motion does not jump.
            m_grab = pointer.x - m_offset;
        }
        m_offset = pointer.x - m_grab;
    } else {
        m_pressed = false;
        if (m_wasPressed && std::fabs(m_offset) > m_threshold) {
            if (m_offset <= 0.0f) {
                if (m_currentPage + 1 < pages)
                    m_direction = 1;
            } else if (m_currentPage > 0 && pages > 1) {
                m_direction = 2;
            }
        }
    }

    if (m_pressed) {
        if (m_currentPage <= 0 && m_offset > width)
            m_offset = width;
        if (m_currentPage >= pages - 1 && m_offset < -width)
            m_offset = -width;
        if (m_pageWidth > 0 && std::fabs(m_offset) > width) {
            // Changes the page while still held. With a width of 300 and an offset of -310, n is
            // -1: the page goes up by one, the offset becomes -10, and the grab drops by 300 so
            // the next update continues from there.
            const int n = int(m_offset) / m_pageWidth;
            m_direction = 0;
            m_currentPage -= n;
            m_offset -= float(n * m_pageWidth);
            m_grab += float(n * m_pageWidth);
        }
    } else {
        switch (m_direction) {
        case 0:
            if (m_offset > 0.0f)
                m_offset = m_offset - step > 0.0f ? m_offset - step : 0.0f;
            else if (m_offset < 0.0f)
                m_offset = m_offset + step < 0.0f ? m_offset + step : 0.0f;
            // Tested only in the first update after a release, once the easing step has been
            // taken.
            if (m_wasPressed && std::fabs(m_offset) < 2.0f)
                m_tap = true;
            break;
        case 1:
            m_offset -= step;
            if (m_offset <= -width) {
                m_direction = 0;
                // With no next page the offset is kept, and direction 0 eases it back.
                if (m_currentPage + 1 < pages) {
                    m_offset = 0;
                    ++m_currentPage;
                }
            }
            break;
        case 2:
            m_offset += step;
            if (m_offset >= width) {
                m_direction = 0;
                if (m_currentPage > 0) {
                    m_offset = 0;
                    --m_currentPage;
                }
            }
            break;
        default: m_direction = 0; break;
        }
    }
    // Stored last, because the release tests above need the state of the previous update.
    m_wasPressed = down;
    return m_pressed && m_direction != 0;
}
