#pragma once

#include "Vector2.h"

// Turns horizontal drags of pointer 0 into page changes: while held the page
// follows the finger; on release a drag beyond the threshold slides on to
// the neighbouring page, a shorter one springs back, and a release without
// movement is a tap. The owner draws page i at
// (i - m_currentPage) * m_pageWidth + m_offset and sets the page count, the
// current page and the page width itself.
class cSlidePage {
public:
    cSlidePage() = default;
    virtual ~cSlidePage() = default;

    // True while the pointer is held and a slide started by an earlier
    // release is still under way.
    bool update(float dt);
    // The tap flag of the last update; writes the last pointer position.
    bool getTap(Vector2* out) const;
    // A width that is not positive is refused (logged): the old one stays.
    bool setPageWidth(int width);

    float m_speed = 100.0f;     // offset change per second when springing or sliding
    float m_threshold = 20.0f;  // drag distance that turns a release into a page change
    Vector2 m_lastPointer;
    bool m_pressed = false;
    bool m_wasPressed = false;
    bool m_tap = false;
    float m_grab = 0;           // pointer x minus offset at the press
    float m_offset = 0;
    int m_direction = 0;        // 0 none, 1 towards the next page, 2 towards the previous one
    int m_pageCount = 0;
    int m_currentPage = 0;
    int m_pageWidth = 100;
};
