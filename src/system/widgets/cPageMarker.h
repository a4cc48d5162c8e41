#pragma once

#include "Vector2.h"

#include <memory>

namespace Engine {
class iXML;
}
class gfxAnimation2;

// The row of page dots under a paged view: frame 0 of the dot animation for
// the current page, frame 1 for the others, centred on the row centre.
// Layout: child "page_marker" with "position_y", "delta" (the distance
// between dots) and the dot animation in its child "marker". The owner sets
// the page count and the current page.
class cPageMarker {
public:
    explicit cPageMarker(Engine::iXML* node);
    virtual ~cPageMarker();
    cPageMarker(const cPageMarker&) = delete;
    cPageMarker& operator=(const cPageMarker&) = delete;

    // Nothing for fewer than two pages.
    void draw();
    void reload();

    int m_pageCount = 0;
    int m_currentPage = 0;
    float m_positionY = 0;
    float m_delta = 0;
    std::unique_ptr<gfxAnimation2> m_marker;
    Vector2 m_center;
};
