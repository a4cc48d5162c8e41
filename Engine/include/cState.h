#pragma once

#include "Rect.h"
#include "Vector2.h"
#include "textureAtlas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class iXML;
class iMesh;
class cAnimation;
class cTexture;

struct sAnimFrame {
    Vector2 offset;
    Rect rect; // texels: left, top, right, bottom
};

// The visual source of a control: a picture cut into a grid of frames (or a
// frame list from an animation XML file), the animation timing, and
// optionally a mesh with a skeletal animation. A state holds one use of each
// resource it points to and gives it back when it is replaced or destroyed.
//
// Counts read from data that would make no frame (0 frames, columns, rows, or
// a length of 0) are refused with a warning and replaced by 1.
class cState {
public:
    cState();
    cState(const cState& other);
    cState& operator=(const cState& other);
    bool operator==(const cState& other) const;
    bool operator!=(const cState& other) const { return !(*this == other); }
    virtual ~cState();

    // "AnimXML", "Mesh", "Animation", "Picture", "frames_count",
    // "anim_columns", "anim_rows", "anim_length", "PlayAnimation", "anim_loop".
    virtual void load(iXML* node);
    virtual cTexture* getTexture() const { return m_texture; }
    virtual void setMesh(iMesh* mesh);
    virtual void setAnimation(cAnimation* animation);

    // A texture handed out as the atlas of a sub-texture name is refused:
    // sub-textures are set by name.
    void setTexture(cTexture* texture);
    void setTexture(const std::string& path);
    void updateSubTexture(const std::string& name);
    std::string getTextureName() const;

    const cState& getState() const { return *this; }
    iMesh* getMesh() const { return m_mesh; }
    cAnimation* getAnimation() const { return m_animation; }
    const sSubTextureInfo& getSubTexture() const { return m_sub_texture; }
    const std::vector<sAnimFrame>& getFrameList() const { return m_animframe_list; }
    const Vector2& getFrameSize() const { return m_frame_size; }
    float getAnimLength() const { return m_anim_length; }
    uint32_t getFramesCount() const { return m_anim_frames_count; }
    uint32_t getColumns() const { return m_anim_columns; }
    uint32_t getRows() const { return m_anim_rows; }
    bool getPlayAnimation() const { return m_play_animation; }
    bool getLoop() const { return m_anim_loop; }

protected:
    // Every write that changes what the state shows calls this, so that a
    // control rebuilds its quads and its mesh record before they are drawn
    // (a record kept from before would point at a mesh that was given back).
    virtual void onPictureChanged() {}

    sSubTextureInfo m_sub_texture;
    std::vector<sAnimFrame> m_animframe_list;
    Vector2 m_frame_size;
    float m_anim_length = 1;
    uint32_t m_anim_frames_count = 1;
    uint32_t m_anim_columns = 1;
    uint32_t m_anim_rows = 1;
    bool m_play_animation = false;
    bool m_anim_loop = true;
    cAnimation* m_animation = nullptr;
    iMesh* m_mesh = nullptr;
    cTexture* m_texture = nullptr;
};

} // namespace Engine
