// Controls drawn as meshes: the draw record, the world matrix and the blend
// from the pose of the animation a control had to the one it gets.
#include "cControl.h"
#include "cMeshControl.h"

#include "cAnimation.h"
#include "iMesh.h"
#include "iTime.h"

namespace Engine {

// With the flip first and the translation last, scale and rotation act about the mesh's own
// origin. At scale 2, no rotation, position (100, 50) and depth 5, the mesh point (0, 1, 0)
// becomes (0, -1, 0), then (0, -2, 0), then (100, 48, 5).
Matrix4 meshWorldMatrix(const Vector2& position, float depth, const Vector3& scale, float yaw, float pitch)
{
    // The screen's y points down and its z into the screen: flip both so a
    // mesh modelled y-up faces the viewer.
    const Matrix4 flip(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
    Matrix4 s, ry, rp, t;
    s.setScaling(scale);
    ry.setRotationAxis(Vector3(0, 1, 0), -yaw);
    rp.setRotationAxis(Vector3(1, 0, 0), -pitch);
    t.setTranslation(Vector3(position.x, position.y, depth));
    return flip * s * ry * rp * t;
}

void cControl::getRenderInfo(sMeshRenderInfo& info)
{
    const float root = getRootAlpha();
    info.mesh = m_mesh;
    info.animation = m_animation;
    info.texture = m_texture;
    info.reserved0 = 0;
    // Maps the control's time onto the clip's: m_anim_time 0.25 of m_anim_length 0.5 in a clip of
    // length 2 gives 1. The test keeps the divisor above 0.
    if (m_animation && m_anim_length > 0)
        info.animationTime = m_animation->getLength() * m_anim_time / m_anim_length;
    info.world = meshWorldMatrix(m_position, m_depth, m_scale, m_yaw, m_pitch);
    info.reserved1 = 0;
    // Takes the colour by value, so the control's stored alphas stay unscaled and the root's fade
    // does not compound from frame to frame.
    auto withRoot = [root](DXColor c) {
        c.a *= root;
        return c;
    };
    info.color = withRoot(m_color);
    info.ambient = withRoot(m_ambient_color);
    info.specular = withRoot(m_specular_color);
    info.emissive = withRoot(m_emissive_color);
    info.power = m_power;
    info.lightingEnable = m_lighting_enable;
    info.lightTable = m_light_table;
    info.packedColor = DXColor(m_color.r, m_color.g, m_color.b, *m_alpha_ptr * root).toARGB();
}

void cControl::updateVisual()
{
    if (m_is_aniblend) {
        if (m_blend_remaining > 0) {
            const iTime* time = iTime::getInstance();
            m_blend_remaining -= time ? time->getScaledDelta() : 0.0f;
            if (m_blend_remaining < 0)
                m_blend_remaining = 0;
        }
        // Falls from 1 to 0 as the remaining time runs out: 0.1 left of 0.4 gives 0.25. A blend
        // time of 0 means no blend.
        m_mesh_info.blendFactor = m_anim_blend_time > 0 ? m_blend_remaining / m_anim_blend_time : 0.0f;
    }
    cView::updateVisual();
}

void cControl::setMesh(iMesh* mesh)
{
    // The pose in blendFrom was taken for the old mesh's bones, so a different mesh ends the
    // blend.
    if (mesh != m_mesh) {
        m_blend_remaining = 0;
        m_mesh_info.blendFactor = 0;
    }
    cState::setMesh(mesh);
}

void cControl::setAnimation(cAnimation* animation)
{
    cAnimation* old = m_animation;
    iMesh* mesh = m_mesh_info.mesh;
    if (!m_is_aniblend || !old || !mesh) {
        cState::setAnimation(animation);
        m_mesh_info.blendFactor = 0;
        return;
    }
    const std::vector<Matrix4>* bones = mesh->getBoneMatrices();
    if (!isVisible() || !bones) {
        m_blend_remaining = 0;
        m_mesh_info.blendFactor = 0;
        cState::setAnimation(animation);
        return;
    }
    if (bones->size() == old->getTracks().size()) {
        m_blend_remaining = m_anim_blend_time;
        m_mesh_info.blendFactor = 1;
    } else {
        m_blend_remaining = 0;
        m_mesh_info.blendFactor = 0;
    }
    // The old pose must be captured before cState::setAnimation runs, because its giveBack may
    // delete the old animation.
    old->setTime(old->m_time + 0.01f, bones);
    m_mesh_info.blendFrom = old->m_current_frame;
    cState::setAnimation(animation);
}

} // namespace Engine
