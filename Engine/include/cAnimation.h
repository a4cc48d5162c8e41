#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "Matrix4.h"
#include "cResource.h"

namespace Engine {

class cResourceManager;

struct sAnimKey {
    Matrix4 matrix; // relative to the parent track, translation in the fourth row
    float time = 0;
};

struct sAnimTrack {
    std::list<sAnimKey> keys;
    int32_t parent = -1; // -1: a root track
};

// A skeletal animation (".anim"): one key track per bone, evaluated at a time
// into one matrix per bone that carries a vertex from the bind pose to the
// animated pose.
class cAnimation : public cResource {
public:
    // Reads the file at the lower-case path; a path with no file gives an
    // animation without tracks. Throws the C strings "Invalid resource format"
    // (wrong magic or marker, a length not above 0, a parent index outside the
    // track list or a chain of parents that comes back to a track) and
    // "Unexpected end of source".
    explicit cAnimation(const std::string& path);
    cAnimation(const std::string& name, const uint8_t* image, size_t size);
    ~cAnimation() override = default;

    int getType() const override { return RESOURCE_ANIMATION; }

    // Evaluates every track at `time` (wrapped into [0, length)) against the
    // bind pose; nothing happens without a bind pose or for the time already
    // evaluated.
    void setTime(float time, const std::vector<Matrix4>* bindPose);
    // Index below the track count; anything else is reported and answers a
    // scratch identity.
    Matrix4& getCurrentFrame(size_t index);

    float getLength() const { return m_length; }
    const std::vector<sAnimTrack>& getTracks() const { return m_tracks; }

    static void registerKind(cResourceManager& manager);

    float m_time = -1.0f;
    std::vector<bool> m_composed;
    std::vector<Matrix4> m_current_frame;

protected:
    void composeBone(size_t index);

    std::vector<sAnimTrack> m_tracks;
    float m_length = 1.0f;

private:
    void parse(const uint8_t* image, size_t size);
    Matrix4 localMatrix(const sAnimTrack& track) const;
};

} // namespace Engine
