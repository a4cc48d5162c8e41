#pragma once

#include "DXColor.h"
#include "Vector2.h"
#include "Vector3.h"
#include "cState.h"
#include "cView.h"
#include "sMeshRenderInfo.h"
#include "sQuad.h"

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

namespace Engine {

// The drawable node of the view tree: a view and a visual state in one. It
// holds a placement (centre, size, angle in degrees, depth), a tint, tiling
// and mirroring, and the render type handed to the graphics owner. Its quads
// (or, when its state holds a mesh, its mesh record) are rebuilt lazily, when
// it is next drawn after a change.
class cControl : public cView, public cState {
public:
    using tAction = std::function<bool(cControl*)>;

    explicit cControl(cView* parent);
    cControl(const cControl& other);

    bool isControl() const override { return true; }
    void updateVisual() override;
    void load(iXML* node) override;
    void onShow() override;
    void onHide() override;
    void onAlphaChanged() override;

#define QM_CONTROL_PROPERTY(Type, Name) \
    virtual const Type* get##Name() const; \
    virtual void set##Name(const Type* value);
    QM_CONTROL_PROPERTY(float, Angle)
    virtual const float* getAlpha() const { return m_alpha_ptr; }
    virtual void setAlpha(const float* value);
    QM_CONTROL_PROPERTY(Vector2, Size)
    QM_CONTROL_PROPERTY(float, AnimationTime)
    QM_CONTROL_PROPERTY(Vector2, Tile)
    QM_CONTROL_PROPERTY(bool, InverseX)
    QM_CONTROL_PROPERTY(bool, InverseY)
    QM_CONTROL_PROPERTY(bool, DoubleAnimRender)
    QM_CONTROL_PROPERTY(bool, MultiSprites)
    QM_CONTROL_PROPERTY(DXColor, Color)
    QM_CONTROL_PROPERTY(Vector3, Scale)
    QM_CONTROL_PROPERTY(float, Yaw)
    QM_CONTROL_PROPERTY(float, Pitch)
    QM_CONTROL_PROPERTY(bool, LightingEnable)
    QM_CONTROL_PROPERTY(int32_t, LightTable)
    QM_CONTROL_PROPERTY(DXColor, AmbientColor)
    QM_CONTROL_PROPERTY(DXColor, SpecularColor)
    QM_CONTROL_PROPERTY(DXColor, EmissiveColor)
    QM_CONTROL_PROPERTY(float, Power)
    QM_CONTROL_PROPERTY(bool, IsAniblend)
    QM_CONTROL_PROPERTY(float, BlendRemaining)
    QM_CONTROL_PROPERTY(float, AnimBlendTime)
#undef QM_CONTROL_PROPERTY
    virtual void setPosition(const Vector2* position);
    virtual const uint32_t* getRenderType() const { return &m_render_type; }
    virtual void setRenderType(const uint32_t* value);

    virtual uint32_t getFrame() const;
    virtual void setFrame(uint32_t frame);
    virtual void setDepth(float depth);
    // The point lies in the control's rotated rectangle (edges included).
    virtual bool hitTest(const Vector2& point) const;
    virtual void onAnimationEnd() {}
    virtual void onPreRender() {}
    virtual void onPostRender(void*) {}
    virtual void getRenderInfo(sMeshRenderInfo& info);
    virtual void refresh();
    virtual void buildQuads(sQuad& quad, uint32_t frame, float alphaFactor);
    virtual void buildQuadsInto(std::vector<sQuad>& quads, uint32_t frame, float alphaFactor);

    // The state's mesh and animation, with an animation blend when enabled.
    void setMesh(iMesh* mesh) override;
    void setAnimation(cAnimation* animation) override;

    const Vector2* getPosition() const { return &m_position; }
    const float* getDepth() const { return &m_depth; }
    const sQuad& getQuad();
    const std::vector<sQuad>& getQuadList();
    const sMeshRenderInfo& getMeshQuad();
    const sQuad& getSecondQuad() const { return m_second_quad; }
    bool isDirty() const { return m_dirty; }
    void setDirty(bool rebuildNow);

    void addAction(tAction action);
    void runActions();

    uint32_t normalizeFrame(uint32_t frame) const;
    float normalizeTime(float time) const;

protected:
    ~cControl() override;
    void onPictureChanged() override { m_dirty = true; }

    float m_angle = 0;
    float* m_alpha_ptr = nullptr; // into m_color

    Vector2 m_position;
    Vector2 m_size{1, 1};
    Vector2 m_tile;
    uint32_t m_render_type = 0;
    sQuad m_quad;
    std::vector<sQuad> m_quad_list;
    sQuad m_second_quad;
    sMeshRenderInfo m_mesh_info;
    float m_anim_time = 0;
    std::list<tAction> m_actions;
    bool m_inverse_x = false;
    bool m_inverse_y = false;
    bool m_double_anim_render = false;
    bool m_multi_sprites = false;
    bool m_dirty = true;
    bool m_lighting_enable = false;
    Vector3 m_scale{1, 1, 1};
    float m_yaw = 0;
    float m_pitch = 0;
    int32_t m_light_table = 0;
    DXColor m_ambient_color{1, 1, 1, 1};
    DXColor m_specular_color{1, 1, 1, 1};
    DXColor m_emissive_color{1, 1, 1, 1};
    float m_power = 0;
    DXColor m_color{1, 1, 1, 1};
    float m_blend_remaining = 0;
    float m_anim_blend_time = 0.15f;
    bool m_is_aniblend = false;
    float m_depth = 0;
};

// True when the two controls' unrotated rectangles share a pixel set in both
// masks (columns along x, bits along y); true without masks. With one mask
// only, the rectangles' overlap decides.
bool controlsOverlap(const cControl& a, const cControl& b, const std::vector<std::vector<bool>>* maskA,
                     const std::vector<std::vector<bool>>* maskB);

// The engine's own drawing of one control through the quad batcher (the frame
// driver's default drawer when no render callback is set).
void drawControl(cControl* control);

// The frame driver's frame when no render callback is set: the graphics
// owner clears and opens the scene, the quad batcher draws the shown controls
// in depth order with its overlay, and the owner closes the scene. Nothing is
// drawn without a graphics owner; only the clear without a batcher.
void drawViewFrame();

} // namespace Engine
