// Skeletal animations: reading, time wrapping, key interpolation and the
// composition of tracks with their parents and the bind pose.
#include "mediaTestSupport.h"

#include <cmath>

using namespace qmtest;
using qmtools::Bytes;
using qmtools::Matrix;

namespace {

// Puts the offset in elements 12 to 14, the fourth row, as row vectors need it.
Matrix translation(float x, float y, float z)
{
    Matrix m = qmtools::identity();
    m[12] = x, m[13] = y, m[14] = z;
    return m;
}

// Converts the file tool's flat row-major array into the engine's matrix: element 12 becomes (12 /
// 4, 12 % 4), that is row 3, column 0.
Matrix4 toMatrix4(const Matrix& m)
{
    Matrix4 r;
    for (int i = 0; i < 16; ++i)
        r(i / 4, i % 4) = m[size_t(i)];
    return r;
}

void expectNear(const Matrix4& a, const Matrix4& b, const char* what)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), 1e-5) << what << " at " << r << "," << c;
}

// Lets exceptions from the constructor pass through, which the corrupt file cases rely on to read
// the error text.
std::unique_ptr<Engine::cAnimation> load(const Bytes& file)
{
    return std::make_unique<Engine::cAnimation>("a.anim", file.data(), file.size());
}

// An empty bind pose still lets setTime evaluate the tracks, whereas a null pointer makes it
// return without doing anything.
const std::vector<Matrix4> kNoBindPose;

TEST(MediaAnimation, TimeWrapsIntoTheLengthAndAnUnchangedTimeEvaluatesOnce)
{
    auto anim = load(qmtools::writeAnimation(1.0f, {{-1, {{translation(1, 0, 0), 0.0f}}}}));
    EXPECT_EQ(anim->getType(), Engine::RESOURCE_ANIMATION);
    // The start value -1 lies outside the wrapped range from 0 up to the length, so no first call
    // can be mistaken for a repeated time.
    EXPECT_EQ(anim->m_time, -1.0f);
    anim->setTime(0.5f, nullptr);
    EXPECT_EQ(anim->m_time, -1.0f) << "no bind pose, no evaluation";

    // Wrapping adds or removes whole lengths: -0.25 becomes 0.75, and the length itself becomes 0.
    // The list must end with 0.5, because the check after the loop repeats that time.
    for (auto [t, wrapped] : {std::pair{2.25f, 0.25f}, {-0.25f, 0.75f}, {1.0f, 0.0f}, {0.5f, 0.5f}}) {
        anim->setTime(t, &kNoBindPose);
        EXPECT_FLOAT_EQ(anim->m_time, wrapped) << t;
    }
    // Plants a matrix no evaluation would produce, so a later change proves that the tracks were
    // computed again.
    anim->m_current_frame[0] = Matrix4(5.0f);
    anim->setTime(0.5f, &kNoBindPose);
    EXPECT_EQ(anim->m_current_frame[0], Matrix4(5.0f)) << "same wrapped time: not evaluated again";
    // 1.5 also wraps to the stored 0.5, yet a time given outside the range is evaluated anyway and
    // overwrites the planted matrix.
    anim->setTime(1.5f, &kNoBindPose);
    EXPECT_EQ(anim->m_current_frame[0], toMatrix4(translation(1, 0, 0))) << "outside the range: evaluated";
}

TEST(MediaAnimation, KeysBlendWithTheirRowLengthsRescaled)
{
    Matrix a = translation(4, 0, 0);
    a[0] = a[5] = a[10] = 2; // scale 2
    Matrix b = translation(0, 8, 0);
    b[0] = 0, b[1] = 1, b[4] = -1, b[5] = 0; // quarter turn, scale 1
    // The keys lie one second apart, so the time 0.25 used below gives weights of 0.75 and 0.25.
    auto anim = load(qmtools::writeAnimation(2.0f, {{-1, {{a, 0.0f}, {b, 1.0f}}}}));
    anim->setTime(0.25f, &kNoBindPose);
    const Matrix4& m = anim->getCurrentFrame(0);
    // Blend 0.75 A + 0.25 B, axis rows rescaled to 0.75 * 2 + 0.25 * 1.
    const float len = 1.75f;
    // The blended first row is 0.75 * (2, 0, 0) + 0.25 * (0, 1, 0) = (1.5, 0.25, 0), about 1.52
    // long. Dividing by this length and multiplying by 1.75 restores the scale that plain blending
    // loses when rows turn.
    const float n0 = std::sqrt(1.5f * 1.5f + 0.25f * 0.25f);
    EXPECT_NEAR(m(0, 0), 1.5f / n0 * len, 1e-5);
    EXPECT_NEAR(m(0, 1), 0.25f / n0 * len, 1e-5);
    EXPECT_NEAR(m(1, 0), -0.25f / n0 * len, 1e-5);
    EXPECT_NEAR(m(2, 2), len, 1e-5);
    // The fourth row is blended without rescaling: 0.75 * 4 = 3 in x and 0.25 * 8 = 2 in y.
    EXPECT_NEAR(m(3, 0), 3.0f, 1e-5) << "the translation keeps its blended value";
    EXPECT_NEAR(m(3, 1), 2.0f, 1e-5);
    EXPECT_EQ(m(3, 3), 1.0f);

    // A time equal to a key's time takes that key (blended with weight 1).
    anim->setTime(1.0f, &kNoBindPose);
    expectNear(anim->getCurrentFrame(0), toMatrix4(b), "at the last key");
    // Past the last key: the last key; before the first: the first.
    anim->setTime(1.5f, &kNoBindPose);
    expectNear(anim->getCurrentFrame(0), toMatrix4(b), "after the last key");
}

TEST(MediaAnimation, SingleKeyHoldsAtEveryTime)
{
    const Matrix k = translation(0, 3, 0);
    auto anim = load(qmtools::writeAnimation(1.0f, {{-1, {{k, 0.5f}}}}));
    // One time lies before the key at 0.5 and one after it; with no second key to blend with, both
    // give the key exactly.
    for (float t : {0.2f, 0.8f}) {
        anim->setTime(t, &kNoBindPose);
        EXPECT_EQ(anim->getCurrentFrame(0), toMatrix4(k)) << t;
    }
}

TEST(MediaAnimation, TracksComposeWithParentsAndTheBindPose)
{
    // Track 0 is a child of track 2 (declared later); track 1 has no keys and
    // hangs below track 0; track 2 is the root.
    const Matrix root = translation(1, 0, 0);
    Matrix child = translation(0, 2, 0);
    child[0] = 3;
    // Each entry is a parent index and its keys, with -1 for a root. Track 0 comes before its
    // parent, so evaluating in file order alone would use a parent that is not ready.
    auto anim = load(qmtools::writeAnimation(1.0f, {{2, {{child, 0.0f}}}, {0, {}}, {-1, {{root, 0.0f}}}}));
    Matrix4 p0;
    p0.setTranslation(Vector3(0, 0, 5));
    // With a single entry, only track 0 has a bind matrix to undo.
    const std::vector<Matrix4> bind{p0}; // shorter than the track list
    anim->setTime(0.0f, &bind);

    // The child stands on the left, as row vectors need. Its offset (0, 2, 0) and the root's (1,
    // 0, 0) give (1, 2, 0), and undoing the bind pose then moves z to -5.
    const Matrix4 composed0 = toMatrix4(child) * toMatrix4(root);
    expectNear(anim->getCurrentFrame(0), p0.inverse() * composed0, "bind pose inverse times the composed matrix");
    expectNear(anim->getCurrentFrame(1), composed0, "no keys: identity times the parent, no bind pose");
    expectNear(anim->getCurrentFrame(2), toMatrix4(root), "beyond the bind pose: composed only");

    const Bytes empty = qmtools::writeAnimation(1.0f, {});
    // A file without tracks is just its 12-byte header, which is also where the first track begins
    // in the offsets used by the corrupt file cases.
    ASSERT_EQ(empty.size(), 12u);
    auto none = load(empty);
    none->setTime(0.3f, &bind);
    EXPECT_TRUE(none->m_current_frame.empty());
}

TEST(MediaAnimation, CorruptFilesAreRefused)
{
    const Bytes good = qmtools::writeAnimation(1.0f, {{-1, {{translation(1, 0, 0), 0.0f}}}, {0, {}}});
    // Returns a copy with one byte changed, so the cases do not affect each other. Counts are
    // little-endian: 0x10 in byte 7 turns 2 tracks into 0x10000002.
    auto with = [&](size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    // A valid keyless root in front, so that in the cases using it the error comes from the tracks
    // that follow.
    const qmtools::sAnimTrack root{-1, {}};
    struct Case {
        const char* what;
        Bytes file;
        std::string error;
    } cases[] = {
        {"no magic", with(0, 0), "Invalid resource format"},
        {"track marker", with(12 + 8 + 68, 0), "Invalid resource format"},
        {"track count past the end", with(7, 0x10), "Unexpected end of source"},
        {"key count past the end", with(15, 0x10), "Unexpected end of source"},
        {"parent past the tracks", qmtools::writeAnimation(1.0f, {root, {2, {}}}), "Invalid resource format"},
        {"negative parent", qmtools::writeAnimation(1.0f, {root, {-2, {}}}), "Invalid resource format"},
        {"own parent", qmtools::writeAnimation(1.0f, {{0, {}}}), "Invalid resource format"},
        {"parent cycle", qmtools::writeAnimation(1.0f, {root, {2, {}}, {3, {}}, {1, {}}}), "Invalid resource format"},
        {"length 0", qmtools::writeAnimation(0.0f, {}), "Invalid resource format"},
        {"negative length", qmtools::writeAnimation(-1.0f, {}), "Invalid resource format"},
        {"length NaN", qmtools::writeAnimation(std::nanf(""), {}), "Invalid resource format"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thrownText([&] { load(c.file); }), c.error) << c.what;

    // Cuts the file at every length, zero included. Even a cut inside the first four bytes reports
    // the end of the source here, not a wrong format. Each copy has exactly n bytes, so nothing
    // valid lies behind the cut.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(n));
        EXPECT_EQ(thrownText([&] { Engine::cAnimation("a", cut.data(), cut.size()); }), "Unexpected end of source")
            << n;
    }
}

class MediaAnimationFiles : public MediaTest {};

TEST_F(MediaAnimationFiles, ManagerLoadsAnimationsAndAMissingFileStaysEmpty)
{
    writeBytes("anims/walk.anim", qmtools::writeAnimation(2.0f, {{-1, {}}}));
    startMedia();
    // The name differs in case from the file written above and must still find it.
    Engine::cAnimation* anim = m_manager->getAnimation("Anims/Walk.anim");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->getLength(), 2.0f);
    EXPECT_EQ(anim->getTracks().size(), 1u);

    // A missing file gives an object without tracks instead of null, so callers can go on to set a
    // time.
    Engine::cAnimation* missing = m_manager->getAnimation("anims/none.anim");
    ASSERT_NE(missing, nullptr);
    missing->setTime(0.5f, &kNoBindPose);
    EXPECT_TRUE(missing->m_current_frame.empty());
    EXPECT_EQ(missing->getCurrentFrame(0), Matrix4()) << "out of range answers a scratch identity";
    EXPECT_TRUE(logged("_index < m_current_frame.size()"));
}

} // namespace
