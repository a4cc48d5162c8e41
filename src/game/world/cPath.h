#pragma once

#include "Vector2.h"

#include <vector>

// One road of a level: the base points of the level file and the dense list
// of samples on a uniform cubic B-spline over them, about half a pixel apart.
// Units measure their progress as a fractional sample index; the samples left
// to the end are what towers target by.
//
// A path needs 3 or more base points to have samples. Shorter paths stay
// valid objects with no samples: every lookup answers false, so a unit put on
// one has nowhere to walk and finishes at once.
class cPath {
public:
    // `capacity`: base points to reserve room for.
    explicit cPath(int capacity = 0);
    virtual ~cPath();

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }

    void addPoint(const Vector2& point);
    // Inserts after the nearest base point (the first of equal distances) and
    // returns the new point's index; appends when there is none.
    int insertPoint(const Vector2& point);
    // Both ignore an index outside the base points.
    void removePoint(int index);
    void setPoint(int index, float x, float y);

    // Adds the mirrored end points to the base points (so the curve starts at
    // the first point and ends at the last) and appends the samples. Calling
    // it twice mirrors twice: editors use rebuild(). Always true.
    bool build();
    // Builds the samples afresh and leaves the base points as they were.
    bool rebuild();
    void clear();

    int getSampleCount() const { return int(m_samples.size()); }
    int getBasePointCount() const { return int(m_points.size()); }
    const std::vector<Vector2>& getBasePoints() const { return m_points; }
    const std::vector<Vector2>& getSamples() const { return m_samples; }

    // The point at fractional sample index `distance`, blended between the
    // two samples around it (the last sample has nothing to blend with).
    // False, with `out` untouched, for a negative index, one at or past the
    // sample count, or a path without samples.
    bool getPosition(float distance, Vector2& out) const;

    // The point of segment `segment` (base points segment .. segment + 3) at
    // t in [0, 1]; `out` is untouched when the segment does not exist.
    void splinePoint(int segment, float t, Vector2& out) const;

private:
    int m_id = -1;
    std::vector<Vector2> m_points;
    std::vector<Vector2> m_samples;
};
