/*
 * Builds paths from a few base points and checks the evenly spaced samples the game looks
 * positions up in. Building mirrors the end points, runs a smoothing spline through each group of
 * four neighbours and keeps points about half a pixel apart; a lookup then blends two neighbouring
 * samples. Points must be added before building, and building changes the base points themselves,
 * while rebuilding leaves them as they were. The editing calls are tested on base points alone,
 * without samples.
 */
#include <gtest/gtest.h>

#include "game/world/cPath.h"
#include "log.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The count given to the constructor adds no points; those come from the addPoint calls, in order.
cPath makePath(std::initializer_list<Vector2> points)
{
    cPath path(int(points.size()));
    for (const Vector2& p : points)
        path.addPoint(p);
    return path;
}

// The larger of the two axis distances, the measure in which the samples are half a pixel apart. A
// diagonal gap can be longer in a straight line.
float chebyshev(const Vector2& a, const Vector2& b) { return std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)); }

// Consecutive samples are at least half a pixel apart on one axis and no more
// than `most` apart on either.
void expectEvenlySpaced(const std::vector<Vector2>& samples, float most)
{
    // With fewer than two samples there is no gap and nothing is checked, so callers assert the
    // sample count first.
    for (size_t i = 1; i < samples.size(); ++i) {
        const float gap = chebyshev(samples[i - 1], samples[i]);
        ASSERT_GE(gap, 0.5f) << "sample " << i;
        ASSERT_LE(gap, most) << "sample " << i;
    }
}

// Collects log lines while it lives and puts the former sink back when it ends, so captures have
// to end in the reverse order of their start.
class LogCapture {
public:
    LogCapture()
    {
        // The sink holds a pointer to this object, which must therefore stay where it is until the
        // destructor has run. Each line is copied, as the view is only lent for the call.
        m_previous = Engine::setLogSink([this](std::string_view, std::string_view line) {
            lines.emplace_back(line);
        });
    }
    ~LogCapture() { Engine::setLogSink(m_previous); }
    bool contains(const std::string& text) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    std::vector<std::string> lines;

private:
    Engine::LogSink m_previous;
};

TEST(PathTest, StraightThreePointPath)
{
    cPath path = makePath({{0, 0}, {100, 0}, {200, 0}});
    EXPECT_EQ(path.getId(), -1);
    EXPECT_TRUE(path.build());
    // Each spline piece runs between the middle two of four points, so the ends need a neighbour
    // outside: 2 x 0 - 100 = -100 before the start and 2 x 200 - 100 = 300 after the end.
    EXPECT_EQ(path.getBasePointCount(), 5) << "mirrored end points added";
    EXPECT_EQ(path.getBasePoints().front(), Vector2(-100, 0));
    EXPECT_EQ(path.getBasePoints().back(), Vector2(300, 0));

    const std::vector<Vector2>& samples = path.getSamples();
    // 200 pixels in gaps of 0.5 to about 0.55 give between roughly 363 and 400 gaps, plus one for
    // the first sample.
    ASSERT_GE(samples.size(), 360u);
    ASSERT_LE(samples.size(), 401u);
    EXPECT_EQ(samples.front(), Vector2(0, 0));
    EXPECT_GE(samples.back().x, 199.5f);
    EXPECT_LE(samples.back().x, 200.0f);
    for (size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i].y, 0.0f) << "sample " << i;
        if (i > 0) {
            ASSERT_GT(samples[i].x, samples[i - 1].x) << "sample " << i;
        }
    }
    // One parameter step moves 100 x 0.0005 pixels along these segments.
    expectEvenlySpaced(samples, 0.5f + 0.05f + 1e-3f);
}

TEST(PathTest, CollinearPointsStayOnTheLine)
{
    // The spacing is uneven on purpose, 30, 160 and 30 per axis. It may change the pace along the
    // line but must not bend it.
    cPath path = makePath({{10, 10}, {40, 40}, {200, 200}, {230, 230}});
    path.build();
    ASSERT_FALSE(path.getSamples().empty());
    for (const Vector2& s : path.getSamples())
        ASSERT_NEAR(s.x, s.y, 1e-3f);
    EXPECT_NEAR(path.getSamples().front().x, 10.0f, 1e-4f);
    EXPECT_GE(path.getSamples().back().x, 229.5f);
}

TEST(PathTest, CurvePassesThroughItsEndPointsOnly)
{
    cPath path = makePath({{0, 0}, {100, 0}, {100, 100}, {200, 100}});
    path.build();
    const std::vector<Vector2>& samples = path.getSamples();
    ASSERT_GT(samples.size(), 100u);
    // The mirrored neighbour makes the curve hit its ends: (2a - b + 4a + b) / 6 = a for an end a
    // with next point b.
    EXPECT_LT(chebyshev(samples.front(), {0, 0}), 1e-4f);
    EXPECT_LT(chebyshev(samples.back(), {200, 100}), 0.5f);
    // The corners are smoothed: the curve never reaches the inner points.
    float nearest = 1e9f;
    for (const Vector2& s : samples)
        nearest = std::min(nearest, chebyshev(s, {100, 0}));
    // Near the corner (100, 0) the curve passes x = (0 + 4 x 100 + 100) / 6 = 83.3 and y = (0 + 0
    // + 100) / 6 = 16.7, well over 5 pixels away.
    EXPECT_GT(nearest, 5.0f);
    expectEvenlySpaced(samples, 0.6f);
}

TEST(PathTest, SplinePointFormula)
{
    // The path is not built, so the four points are used as given and form a single segment,
    // number 0.
    cPath path = makePath({{0, 0}, {6, 0}, {12, 6}, {18, 0}});
    Vector2 p(-1, -1);
    // At parameter 0 the weights are 1, 4, 1 and 0 sixths: x = (0 + 24 + 12) / 6 = 6 and y = (0 +
    // 0 + 6) / 6 = 1. At 1 they move on by one point, giving y = 4 x 6 / 6 = 4.
    path.splinePoint(0, 0.0f, p);
    EXPECT_FLOAT_EQ(p.x, 6.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    path.splinePoint(0, 1.0f, p);
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.y, 4.0f);
    path.splinePoint(0, 0.5f, p);
    EXPECT_FLOAT_EQ(p.x, 9.0f);
    EXPECT_FLOAT_EQ(p.y, (0.125f * 0 + 2.875f * 0 + 2.875f * 6 + 0.125f * 0) / 6.0f);

    Vector2 kept(-1, -1);
    path.splinePoint(1, 0.5f, kept);
    path.splinePoint(-1, 0.5f, kept);
    EXPECT_EQ(kept, Vector2(-1, -1)) << "no such segment";
}

TEST(PathTest, LookupAtFractionalIndexes)
{
    cPath path = makePath({{0, 0}, {100, 50}, {200, 0}, {300, 80}});
    path.build();
    const std::vector<Vector2>& samples = path.getSamples();
    const float count = float(samples.size());
    ASSERT_GT(samples.size(), 10u);

    Vector2 p;
    ASSERT_TRUE(path.getPosition(0.0f, p));
    EXPECT_EQ(p, samples[0]);
    ASSERT_TRUE(path.getPosition(1.5f, p));
    EXPECT_FLOAT_EQ(p.x, (samples[1].x + samples[2].x) / 2);
    EXPECT_FLOAT_EQ(p.y, (samples[1].y + samples[2].y) / 2);
    ASSERT_TRUE(path.getPosition(2.25f, p));
    EXPECT_FLOAT_EQ(p.x, samples[2].x + (samples[3].x - samples[2].x) * 0.25f);
    ASSERT_TRUE(path.getPosition(count - 1.0f, p));
    EXPECT_EQ(p, samples.back());
    // Indexes are valid from 0 up to but not including the count, so the last half step is
    // accepted and holds the last sample.
    ASSERT_TRUE(path.getPosition(count - 0.5f, p));
    EXPECT_EQ(p, samples.back()) << "nothing after the last sample to blend with";

    // The range has to be checked on the float. Cut to an integer, -0.5 would pass as 0, and 1e30
    // or a NaN has no integer value at all.
    for (float beyond : {count, count + 0.25f, 1e30f, -0.5f, -1.0f, -1e30f, std::nanf("")}) {
        Vector2 kept(-7, -7);
        EXPECT_FALSE(path.getPosition(beyond, kept)) << beyond;
        EXPECT_EQ(kept, Vector2(-7, -7)) << beyond;
    }
}

TEST(PathTest, ShortPathsKeepNoSamplesAndAnswerNothing)
{
    for (int points = 0; points <= 2; ++points) {
        LogCapture log;
        cPath path;
        for (int i = 0; i < points; ++i)
            path.addPoint({float(i) * 50, 0});
        // Building reports true even with too few points, so its result does not tell whether
        // there are samples. A caller learns that from the count or from getPosition.
        EXPECT_TRUE(path.build());
        EXPECT_TRUE(log.contains("** Path should contain 4 or more base points!")) << points;
        EXPECT_EQ(path.getSampleCount(), 0) << points;
        EXPECT_EQ(path.getBasePointCount(), points) << "no mirroring below three points";
        Vector2 kept(-7, -7);
        EXPECT_FALSE(path.getPosition(0.0f, kept)) << points;
        EXPECT_EQ(kept, Vector2(-7, -7));
    }
}

TEST(PathTest, RebuildKeepsTheBasePointsAndBuildTwiceMirrorsTwice)
{
    cPath path = makePath({{0, 0}, {100, 0}, {200, 0}});
    EXPECT_TRUE(path.rebuild());
    EXPECT_EQ(path.getBasePointCount(), 3);
    const int samples = path.getSampleCount();
    EXPECT_GT(samples, 0);
    // The same number as before shows that the old samples are cleared, not added to.
    EXPECT_TRUE(path.rebuild());
    EXPECT_EQ(path.getSampleCount(), samples) << "samples are made afresh";

    path.build();
    path.build();
    // Each build adds two mirrored points to whatever is there: 3 + 2 + 2 = 7. Code that needs
    // fresh samples of an unbuilt path without this growth calls rebuild.
    EXPECT_EQ(path.getBasePointCount(), 7);

    path.clear();
    EXPECT_EQ(path.getBasePointCount(), 0);
    EXPECT_EQ(path.getSampleCount(), 0);
}

TEST(PathTest, EditingBasePoints)
{
    cPath path;
    // The returned value is the index of the new point, which goes in right after its nearest
    // neighbour.
    EXPECT_EQ(path.insertPoint({5, 5}), 0) << "an empty path appends";
    path.addPoint({100, 0});
    path.addPoint({200, 0});
    // (150, 0) is as near to (100, 0) as to (200, 0): the first one wins.
    EXPECT_EQ(path.insertPoint({150, 0}), 2);
    // The nearest is (100, 0) at index 1, so the new point lands at 2 and (200, 0) moves up to 3.
    EXPECT_EQ(path.getBasePoints()[2], Vector2(150, 0));
    EXPECT_EQ(path.insertPoint({0, 0}), 1) << "after the nearest, (5, 5)";

    // The path now holds five points, so 5 is the first index past the end and -1 the last before
    // the start. Neither may change anything.
    const std::vector<Vector2> before = path.getBasePoints();
    path.removePoint(5);
    path.removePoint(-1);
    path.setPoint(5, 1, 1);
    path.setPoint(-1, 1, 1);
    EXPECT_EQ(path.getBasePoints(), before);

    path.setPoint(0, 7, 8);
    EXPECT_EQ(path.getBasePoints()[0], Vector2(7, 8));
    path.removePoint(0);
    EXPECT_EQ(path.getBasePointCount(), 4);
    // The later points close the gap, and (0, 0) moves from index 1 to the front.
    EXPECT_EQ(path.getBasePoints()[0], Vector2(0, 0));
}

} // namespace
