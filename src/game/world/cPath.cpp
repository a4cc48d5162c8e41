/*
 * Turns a road's base points into a dense list of samples along a cubic B-spline, and finds
 * positions by fractional sample index. Points are collected first, then build mirrors the ends
 * and walks every run of four neighbouring points. Lookups by getPosition read the samples alone,
 * so an edited base point has no effect on them until the samples are built again.
 */
#include "cPath.h"

#include "log.h"

#include <cmath>

namespace {

// Successive samples differ by at least this much on one axis.
constexpr float kSampleSpacing = 0.5f;
// The curve parameter's step within one segment, accumulated in single
// precision (about 2,000 evaluations per segment).
constexpr float kParameterStep = 0.0005f;
// Only sizes the reservation; a longer path may hold more samples than this.
constexpr size_t kSamplesPerPoint = 150;

} // namespace

cPath::cPath(int capacity)
{
    if (capacity > 0)
        m_points.reserve(size_t(capacity));
}

cPath::~cPath() = default;

void cPath::addPoint(const Vector2& point) { m_points.push_back(point); }

int cPath::insertPoint(const Vector2& point)
{
    if (m_points.empty()) {
        m_points.push_back(point);
        return 0;
    }
    double best = 1e12;
    size_t nearest = 0;
    for (size_t i = 0; i < m_points.size(); ++i) {
        const double dx = double(m_points[i].x) - point.x;
        const double dy = double(m_points[i].y) - point.y;
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    m_points.insert(m_points.begin() + std::ptrdiff_t(nearest + 1), point);
    return int(nearest + 1);
}

void cPath::removePoint(int index)
{
    if (index >= 0 && size_t(index) < m_points.size())
        m_points.erase(m_points.begin() + index);
}

void cPath::setPoint(int index, float x, float y)
{
    if (index >= 0 && size_t(index) < m_points.size())
        m_points[size_t(index)] = Vector2(x, y);
}

bool cPath::build()
{
    if (m_points.size() >= 3) {
        // At t = 0 the curve lies at (first + 4 * p0 + p1) / 6, which the mirrored point makes
        // equal to p0: for 10 and 30 it is -10, and (-10 + 40 + 30) / 6 = 10. Both ends are
        // computed before the insertion shifts the indexes.
        const Vector2 first = m_points[0] * 2.0f - m_points[1];
        const Vector2 last = m_points.back() * 2.0f - m_points[m_points.size() - 2];
        m_points.insert(m_points.begin(), first);
        m_points.push_back(last);
    }
    m_samples.reserve(m_points.size() * kSamplesPerPoint);
    if (m_points.size() < 4) {
        Engine::log("** Path should contain 4 or more base points!");
        return true;
    }
    Vector2 point;
    for (size_t segment = 0; segment + 3 < m_points.size(); ++segment) {
        for (float t = 0.0f; t <= 1.0f; t += kParameterStep) {
            splinePoint(int(segment), t, point);
            // Compares with the last sample kept, not the last point evaluated, so tiny steps add
            // up until one axis has moved far enough. This also drops the repeated point where two
            // segments join.
            if (m_samples.empty() || std::fabs(point.x - m_samples.back().x) >= kSampleSpacing ||
                std::fabs(point.y - m_samples.back().y) >= kSampleSpacing)
                m_samples.push_back(point);
        }
    }
    return true;
}

bool cPath::rebuild()
{
    // Saved because build adds the mirrored ends to m_points; the samples are cleared because
    // build appends to them.
    const std::vector<Vector2> points = m_points;
    m_samples.clear();
    const bool built = build();
    m_points = points;
    return built;
}

void cPath::clear()
{
    m_points.clear();
    m_samples.clear();
}

bool cPath::getPosition(float distance, Vector2& out) const
{
    // Also refuses NaN, and indexes too large to convert.
    if (!(distance >= 0.0f) || !(double(distance) < double(m_samples.size())))
        return false;
    // Index 2.25 gives sample 2 plus a quarter of the way to sample 3.
    const size_t i = size_t(distance);
    const size_t j = i + 1 < m_samples.size() ? i + 1 : i;
    const float fraction = distance - std::floor(distance);
    out = m_samples[i] + (m_samples[j] - m_samples[i]) * fraction;
    return true;
}

void cPath::splinePoint(int segment, float t, Vector2& out) const
{
    if (segment < 0 || size_t(segment) + 3 >= m_points.size())
        return;
    const Vector2* p = &m_points[size_t(segment)];
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float u = 1.0f - t;
    // The four weights sum to 6 for any t, hence the division: 1, 4, 1, 0 at t = 0 and 0, 1, 4, 1
    // at t = 1, so neighbouring segments meet.
    out = (p[0] * (u * u * u) + p[1] * (3.0f * t3 - 6.0f * t2 + 4.0f) + p[2] * (-3.0f * t3 + 3.0f * t2 + 3.0f * t + 1.0f) +
           p[3] * t3) /
        6.0f;
}
