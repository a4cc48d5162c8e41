// Skeletal animations. The reader refuses what would make evaluation loop or
// divide by nothing: a length not above zero, parent indices outside the
// track list and parent chains that come back to a track. Composition then
// visits each track once whatever the depth of its hierarchy.

#include "cAnimation.h"

#include <cmath>

#include "cMesh.h"
#include "cMeshSource.h"
#include "cResourceManager.h"
#include "log.h"
#include "platformHelpers.h"

namespace Engine {

namespace {

// A track header is the key count and the parent index, 4 bytes each.
constexpr size_t kTrackHeader = 8;
// A key is 16 matrix floats and its time: 64 + 4 bytes.
constexpr size_t kKeySize = 68;

// The lengths of the first three rows are the scale along each axis.
Vector3 rowLengths(const Matrix4& m)
{
    Vector3 s;
    s.x = std::sqrt(m.m00 * m.m00 + m.m01 * m.m01 + m.m02 * m.m02);
    s.y = std::sqrt(m.m10 * m.m10 + m.m11 * m.m11 + m.m12 * m.m12);
    s.z = std::sqrt(m.m20 * m.m20 + m.m21 * m.m21 + m.m22 * m.m22);
    return s;
}

void rescaleRow(Matrix4& m, int row, float length)
{
    const float x = m(row, 0), y = m(row, 1), z = m(row, 2);
    // A row of zeros has no direction to keep, and scaling it would divide by zero.
    if (x == 0 && y == 0 && z == 0)
        return;
    const float k = length / std::sqrt(x * x + y * y + z * z);
    m(row, 0) = x * k;
    m(row, 1) = y * k;
    m(row, 2) = z * k;
}

} // namespace

// A missing file is logged and leaves no tracks, while a malformed one throws out of the
// constructor.
cAnimation::cAnimation(const std::string& path) : cResource(path)
{
    std::vector<uint8_t> image;
    if (!readMediaFile(path, image)) {
        log("(WW) Animation '%s' not found; it stays empty.", path.c_str());
        return;
    }
    parse(image.data(), image.size());
}

cAnimation::cAnimation(const std::string& name, const uint8_t* image, size_t size) : cResource(name)
{
    parse(image, size);
}

// The image holds the magic, the track count and the length, then for each track a header, its
// keys and a closing marker. Everything is built in locals and moved into the members at the end,
// so a throw leaves them as they were.
void cAnimation::parse(const uint8_t* image, size_t size)
{
    cMeshSource source(image, size);
    source.need(4);
    if (source.u32() != kMediaMagic)
        throw kInvalidFormat;
    source.need(8);
    const uint32_t count = source.u32();
    const float length = source.f32();
    // Written as a negation so that NaN, which fails every comparison, is refused too. setTime
    // later divides by this length.
    if (!(length > 0) || !std::isfinite(length))
        throw kInvalidFormat;
    // Every track block takes at least its header and marker.
    source.need(uint64_t(count) * (kTrackHeader + 4));

    std::vector<sAnimTrack> tracks(count);
    for (sAnimTrack& track : tracks) {
        const uint32_t keys = source.u32();
        track.parent = source.i32();
        // Checks all keys and the marker together before any key is stored. The 64-bit product
        // keeps a huge key count from wrapping to a small one.
        source.need(uint64_t(keys) * kKeySize + 4);
        for (uint32_t k = 0; k < keys; ++k) {
            sAnimKey key;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    key.matrix(r, c) = source.f32();
            key.time = source.f32();
            track.keys.push_back(key);
        }
        source.marker(kMediaMagic);
    }

    for (size_t i = 0; i < tracks.size(); ++i) {
        const int32_t parent = tracks[i].parent;
        // -1 marks a root. A parent may stand later in the list than its child, which is why
        // composeBone cannot rely on list order.
        if (parent != -1 && (parent < 0 || uint32_t(parent) >= count))
            throw kInvalidFormat;
    }
    // Each chain of parents is walked once; meeting a track of the chain
    // being walked means the chain comes back to itself.
    std::vector<uint8_t> state(count, 0); // 0 unseen, 1 on the current chain, 2 leads to a root
    std::vector<size_t> chain;
    for (size_t i = 0; i < tracks.size(); ++i) {
        chain.clear();
        int32_t t = int32_t(i);
        // With parents {1, 2, -1} the first walk marks tracks 0, 1 and 2 as done and the later
        // walks stop at once. With {1, 0} the walk goes 0, 1 and meets 0 again in state 1, which
        // is refused.
        while (t != -1 && state[size_t(t)] != 2) {
            if (state[size_t(t)] == 1)
                throw kInvalidFormat;
            state[size_t(t)] = 1;
            chain.push_back(size_t(t));
            t = tracks[size_t(t)].parent;
        }
        for (size_t c : chain)
            state[c] = 2;
    }

    m_length = length;
    m_tracks = std::move(tracks);
    m_current_frame.assign(count, Matrix4());
    m_composed.assign(count, false);
}

// Picks the pose at m_time from the keys, which are scanned in stored order and expected to rise
// in time. Before the first key and after the last, that key's matrix is held; nothing is blended
// across the loop's end. A track without keys gives a default matrix.
Matrix4 cAnimation::localMatrix(const sAnimTrack& track) const
{
    if (track.keys.empty())
        return Matrix4();
    auto b = track.keys.begin();
    while (b != track.keys.end() && !(b->time > m_time))
        ++b;
    if (b == track.keys.end())
        return track.keys.back().matrix;
    if (b == track.keys.begin())
        return b->matrix;
    const sAnimKey& A = *std::prev(b);
    const sAnimKey& B = *b;
    const float t0 = A.time, t1 = B.time, m = m_time;
    // A is not later than m_time and B is, so t1 - t0 is above zero even if other keys share a
    // time. For keys at 1 and 3 and a time of 1.5, wA is 0.75 and wB is 0.25.
    const float wA = 1 - (m - t0) / (t1 - t0);
    const float wB = 1 - (t1 - m) / (t1 - t0);
    const Vector3 sA = rowLengths(A.matrix), sB = rowLengths(B.matrix);
    const Vector3 s(sA.x * wA + sB.x * wB, sA.y * wA + sB.y * wB, sA.z * wA + sB.z * wB);
    Matrix4 M;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            M(r, c) = A.matrix(r, c) * wA + B.matrix(r, c) * wB;
    // Blending rotated rows element by element shortens them: two unit rows at right angles, mixed
    // half and half, have length 0.71. Each is stretched back to the blended scale, here 1. The
    // fourth row stays a plain blend.
    rescaleRow(M, 0, s.x);
    rescaleRow(M, 1, s.y);
    rescaleRow(M, 2, s.z);
    return M;
}

// Recomputes every track's matrix for a new time. Without a bind pose nothing changes, not even
// the stored time. The comparison uses the time before wrapping, so a time beyond the length is
// evaluated again on each call.
void cAnimation::setTime(float time, const std::vector<Matrix4>* bindPose)
{
    if (!bindPose || time == m_time)
        return;
    // fmod keeps the sign of the time, so negative results are moved up by one length. With a
    // length of 10, 23 becomes 3 and -3 becomes 7.
    float wrapped = float(std::fmod(double(time), double(m_length)));
    if (wrapped < 0)
        wrapped += m_length;
    m_time = wrapped;

    // All local matrices and flags are renewed before any composition, because composing a bone
    // may reach a parent that comes later in the list.
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        m_composed[i] = false;
        m_current_frame[i] = localMatrix(m_tracks[i]);
    }
    for (size_t i = 0; i < m_tracks.size(); ++i)
        composeBone(i);
    // The inverse bind pose goes in after all tracks are composed; applied earlier, it would be
    // carried into the children through their parents. Tracks beyond the bind pose, or without
    // keys, keep their composed matrix.
    const size_t n = std::min(m_tracks.size(), bindPose->size());
    for (size_t i = 0; i < n; ++i)
        if (!m_tracks[i].keys.empty())
            m_current_frame[i] = (*bindPose)[i].inverse() * m_current_frame[i];
}

// Ancestors are composed first, root-most first; done without recursion so a
// deep hierarchy cannot exhaust the stack.
void cAnimation::composeBone(size_t index)
{
    std::vector<size_t> pending;
    // Climbs until a root or an already composed ancestor. For a chain 2, 1, 0 the list is {2, 1,
    // 0} and is worked off backwards. The climb ends because parse refuses circular parents.
    for (int32_t t = int32_t(index); t != -1 && !m_composed[size_t(t)]; t = m_tracks[size_t(t)].parent)
        pending.push_back(size_t(t));
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        const int32_t parent = m_tracks[*it].parent;
        // The local matrix stands on the left and the parent's finished one on the right; the flag
        // set below keeps a parent from being applied twice.
        if (parent != -1)
            m_current_frame[*it] = m_current_frame[*it] * m_current_frame[size_t(parent)];
        m_composed[*it] = true;
    }
}

// The reference leads into the live pose, so changes made through it last until setTime next
// recomputes the matrices.
Matrix4& cAnimation::getCurrentFrame(size_t index)
{
    const bool inRange = index < m_current_frame.size();
    assertReport(inRange, "_index < m_current_frame.size()", __FILE__, __LINE__);
    if (inRange)
        return m_current_frame[index];
    static Matrix4 scratch;
    // Reset on each bad index so that whatever a caller wrote into the shared matrix does not
    // reach the next one.
    scratch = Matrix4();
    return scratch;
}

void cAnimation::registerKind(cResourceManager& manager)
{
    manager.setResourceKind(eResourceClass::Animation, makeResourceKind<cAnimation>());
}

} // namespace Engine
