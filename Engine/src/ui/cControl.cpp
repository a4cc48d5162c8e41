// Controls: placement, tint, frames and the quads they make.
//
// Rules and why they hold:
// - Quads are rebuilt only when the control is dirty and only when it is
//   drawn or its quads are asked for; setters that store an equal value do not
//   dirty it, so a static control costs nothing per frame.
// - "alpha" and the alpha of "color" are one value (m_alpha_ptr points into
//   m_color); a control draws with it times its root's view alpha.
// - Position and depth changes move the whole subtree, and a depth change
//   takes the control out of the draw list and back so the list stays sorted.
#include "cControl.h"

#include "DXColor.h"
#include "cTexture.h"
#include "converters.h"
#include "iXML.h"
#include "platformHelpers.h"
#include "viewLists.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr float kDegToRad = 0.017453292f;

// Packs alpha into the top byte, then red, green and blue. Each quantized component must fit in a
// byte, or it would spill into its neighbour.
uint32_t packColor(float r, float g, float b, float a)
{
    return (uint32_t(quantizeColorComponent(a)) << 24) | (uint32_t(quantizeColorComponent(r)) << 16) |
           (uint32_t(quantizeColorComponent(g)) << 8) | quantizeColorComponent(b);
}

// Falls back to 1 by 1 when the texture is missing or reports a zero side, because buildQuads
// divides by both results.
void imageSize(const cTexture* texture, float& w, float& h)
{
    w = h = 1;
    if (!texture)
        return;
    const uint32_t* size = texture->getImageSize();
    if (size && size[0] && size[1]) {
        w = float(size[0]);
        h = float(size[1]);
    }
}

} // namespace

cControl::cControl(cView* parent) : cView(parent), cState()
{
    m_alpha_ptr = &m_color.a;
    m_alpha = 1;
}

cControl::cControl(const cControl& other)
    : cView(other),
      cState(other),
      m_angle(other.m_angle),
      m_position(other.m_position),
      m_size(other.m_size),
      m_tile(other.m_tile),
      m_render_type(other.m_render_type),
      m_anim_time(other.m_anim_time),
      m_inverse_x(other.m_inverse_x),
      m_inverse_y(other.m_inverse_y),
      m_double_anim_render(other.m_double_anim_render),
      m_multi_sprites(other.m_multi_sprites),
      m_lighting_enable(other.m_lighting_enable),
      m_scale(other.m_scale),
      m_yaw(other.m_yaw),
      m_pitch(other.m_pitch),
      m_light_table(other.m_light_table),
      m_ambient_color(other.m_ambient_color),
      m_specular_color(other.m_specular_color),
      m_emissive_color(other.m_emissive_color),
      m_power(other.m_power),
      m_color(other.m_color),
      m_anim_blend_time(other.m_anim_blend_time),
      m_is_aniblend(other.m_is_aniblend),
      m_depth(other.m_depth)
{
    // The pointer must be aimed at this object's own colour. Copying the other control's pointer
    // would make the two share one alpha and leave it dangling once the other is destroyed.
    m_alpha_ptr = &m_color.a;
    m_alpha = other.m_alpha;
}

cControl::~cControl()
{
    removeFromDrawList(this);
    cView::onHide();
    removeFromDrawList(this);
}

// Generates a pointer-based getter and setter for one member. A null value is ignored. With
// dirties set, only a changed value is stored and marks the control for a rebuild; without it, the
// value is stored and the quads are left alone, which suits members that buildQuads does not read.
#define QM_CONTROL_PROPERTY(Type, Name, member, dirties) \
    const Type* cControl::get##Name() const { return &member; } \
    void cControl::set##Name(const Type* value) \
    { \
        if (!value) \
            return; \
        if (dirties) { \
            if (*value == member) \
                return; \
            member = *value; \
            m_dirty = true; \
        } else { \
            member = *value; \
        } \
    }
QM_CONTROL_PROPERTY(float, Angle, m_angle, true)
QM_CONTROL_PROPERTY(Vector2, Size, m_size, true)
QM_CONTROL_PROPERTY(float, AnimationTime, m_anim_time, true)
QM_CONTROL_PROPERTY(Vector2, Tile, m_tile, true)
QM_CONTROL_PROPERTY(bool, InverseX, m_inverse_x, true)
QM_CONTROL_PROPERTY(bool, InverseY, m_inverse_y, true)
QM_CONTROL_PROPERTY(bool, DoubleAnimRender, m_double_anim_render, true)
QM_CONTROL_PROPERTY(bool, MultiSprites, m_multi_sprites, true)
QM_CONTROL_PROPERTY(DXColor, Color, m_color, true)
QM_CONTROL_PROPERTY(Vector3, Scale, m_scale, true)
QM_CONTROL_PROPERTY(float, Yaw, m_yaw, true)
QM_CONTROL_PROPERTY(float, Pitch, m_pitch, true)
QM_CONTROL_PROPERTY(bool, LightingEnable, m_lighting_enable, true)
QM_CONTROL_PROPERTY(int32_t, LightTable, m_light_table, true)
QM_CONTROL_PROPERTY(DXColor, AmbientColor, m_ambient_color, true)
QM_CONTROL_PROPERTY(DXColor, SpecularColor, m_specular_color, true)
QM_CONTROL_PROPERTY(DXColor, EmissiveColor, m_emissive_color, true)
QM_CONTROL_PROPERTY(float, Power, m_power, true)
QM_CONTROL_PROPERTY(bool, IsAniblend, m_is_aniblend, false)
QM_CONTROL_PROPERTY(float, BlendRemaining, m_blend_remaining, false)
QM_CONTROL_PROPERTY(float, AnimBlendTime, m_anim_blend_time, false)
#undef QM_CONTROL_PROPERTY

void cControl::setAlpha(const float* value)
{
    if (!value || *value == *m_alpha_ptr)
        return;
    *m_alpha_ptr = *value;
    m_dirty = true;
}

// The render type does not enter the quad geometry or colour, so a change does not mark the
// control dirty.
void cControl::setRenderType(const uint32_t* value)
{
    if (value)
        m_render_type = *value;
}

void cControl::setPosition(const Vector2* position)
{
    if (!position)
        return;
    // Children store absolute positions, so they are shifted by the same offset: if the parent
    // goes from x 10 to 15, a child at 12 goes to 17, and its own children follow through the
    // recursion. The offset has to be taken before m_position is overwritten. The loop walks a
    // copy of the set, so a change to m_children on the way cannot invalidate it.
    const Vector2 offset(position->x - m_position.x, position->y - m_position.y);
    for (cView* child : std::set<cView*>(m_children)) {
        if (cControl* c = dynamic_cast<cControl*>(child)) {
            const Vector2 moved(c->m_position.x + offset.x, c->m_position.y + offset.y);
            c->setPosition(&moved);
            c->m_dirty = true;
        }
    }
    m_position = *position;
    m_dirty = true;
}

void cControl::setDepth(float depth)
{
    // The subtree keeps its relative depths: when the parent goes from 2 to 5, a child at 3 goes
    // to 6.
    const float delta = depth - m_depth;
    for (cView* child : std::set<cView*>(m_children)) {
        if (cControl* c = dynamic_cast<cControl*>(child)) {
            c->setDepth(c->m_depth + delta);
            c->m_dirty = true;
        }
    }
    if (isVisible() && isInDrawList(this)) {
        // The control leaves the list while m_depth still has the value it was sorted by, and is
        // added again only after the new depth is stored.
        removeFromDrawList(this);
        m_depth = depth;
        addToDrawList(this);
    }
    m_depth = depth;
    m_dirty = true;
}

void cControl::load(iXML* node)
{
    if (!node)
        return;
    cView::load(node);
    float depth = 0;
    stringToFloat(depth, node->getAttribute("deep"));
    setDepth(depth);
    // The fields are written directly, not through the setters, so children are not shifted by a
    // loaded position and one dirty mark at the end covers everything.
    stringToVector2(m_position, node->getAttribute("position"));
    stringToVector2(m_size, node->getAttribute("size"));
    stringToFloat(m_angle, node->getAttribute("angle"));
    stringToVector2(m_tile, node->getAttribute("tile"));
    stringToColor(m_color, node->getAttribute("color"));
    // Read after "color" because both write the same float; a separate "alpha" attribute therefore
    // wins over the alpha inside the colour.
    stringToFloat(*m_alpha_ptr, node->getAttribute("alpha"));
    stringToULong(m_render_type, node->getAttribute("RenderType"));
    if (m_tile.x > 0 && m_tile.y > 0)
        m_render_type |= RENDER_MIRROR;
    stringToBool(m_inverse_x, node->getAttribute("InverceX"));
    stringToBool(m_inverse_y, node->getAttribute("InverceY"));
    stringToBool(m_double_anim_render, node->getAttribute("DoubleAnimRender"));
    stringToBool(m_multi_sprites, node->getAttribute("MultiSprites"));
    // Pitch and yaw are given in degrees and kept in radians, unlike m_angle, which stays in
    // degrees until it is used. A NaN result leaves the present value alone.
    float degrees = NAN;
    if (!std::isnan(stringToFloat(degrees, node->getAttribute("pitch"))))
        m_pitch = degrees * kDegToRad;
    degrees = NAN;
    if (!std::isnan(stringToFloat(degrees, node->getAttribute("yaw"))))
        m_yaw = degrees * kDegToRad;
    stringToVector3(m_scale, node->getAttribute("scale"));
    stringToBool(m_lighting_enable, node->getAttribute("LightingEnable"));
    stringToInt(m_light_table, node->getAttribute("LightTable"));
    stringToColor(m_ambient_color, node->getAttribute("AmbientColor"));
    stringToColor(m_specular_color, node->getAttribute("SpecularColor"));
    stringToColor(m_emissive_color, node->getAttribute("EmissiveColor"));
    stringToFloat(m_power, node->getAttribute("Power"));
    stringToFloat(m_anim_blend_time, node->getAttribute("AnimBlendTime"));
    stringToBool(m_is_aniblend, node->getAttribute("IsAniblend"));
    cState::load(node);
    m_dirty = true;
}

void cControl::onShow()
{
    addToDrawList(this);
    cView::onShow();
}

void cControl::onHide()
{
    removeFromDrawList(this);
    cView::onHide();
}

// The root's alpha is baked into the corner colours by buildQuads, so a change of it needs new
// quads.
void cControl::onAlphaChanged()
{
    m_dirty = true;
    cView::onAlphaChanged();
}

uint32_t cControl::getFrame() const
{
    const uint32_t frames = std::max<uint32_t>(m_anim_frames_count, 1);
    if (m_anim_time >= m_anim_length)
        return frames - 1;
    if (!(m_anim_time > 0))
        return 0;
    const float f = std::trunc(m_anim_time / m_anim_length * float(frames));
    return std::min(uint32_t(f), frames - 1);
}

// Moves the time to the start of the frame: frame 3 of 4 over 2 seconds gives 1.5. A frame beyond
// the count ends up at the full length. Asking for the current frame changes nothing, so the
// progress within it is kept.
void cControl::setFrame(uint32_t frame)
{
    if (frame == getFrame())
        return;
    const uint32_t frames = std::max<uint32_t>(m_anim_frames_count, 1);
    m_anim_time = std::clamp(float(frame) * m_anim_length / float(frames), 0.0f, m_anim_length);
    m_dirty = true;
}

// With 4 frames, frame 6 becomes 2 in a looping animation and 3, the last one, otherwise.
uint32_t cControl::normalizeFrame(uint32_t frame) const
{
    const uint32_t frames = std::max<uint32_t>(m_anim_frames_count, 1);
    if (frame < frames)
        return frame;
    return m_anim_loop ? frame % frames : frames - 1;
}

// Brings a time into 0 to the length, wrapping when looping and clamping otherwise. With a length
// of 2, a looping 5 becomes 1. Below zero one extra length is added, so -0.5 becomes 1.5 and -3
// becomes 1. A time exactly equal to the length is kept, which getFrame reads as the last frame.
float cControl::normalizeTime(float t) const
{
    const float len = m_anim_length;
    if (t > len)
        return m_anim_loop ? t - std::trunc(t / len) * len : len;
    if (t < 0)
        return m_anim_loop ? t - (std::trunc(t / len) - 1) * len : 0.0f;
    return t;
}

bool cControl::hitTest(const Vector2& point) const
{
    float dx = point.x - m_position.x, dy = point.y - m_position.y;
    // Turns the point back by the control's angle, the inverse of the rotation in buildQuads, so
    // that it can be compared with an upright box. For a 20 by 4 control at 90 degrees, the offset
    // (0, 5) becomes (-5, 0) and is a hit. The two rotations must be changed together.
    if (m_angle != 0) {
        const float a = m_angle * kDegToRad;
        const float c = std::cos(a), s = std::sin(a);
        const float rx = dx * c - dy * s, ry = dx * s + dy * c;
        dx = rx;
        dy = ry;
    }
    const float hw = m_size.x / 2, hh = m_size.y / 2;
    return dx >= -hw && dx <= hw && dy >= -hh && dy <= hh;
}

void cControl::refresh()
{
    if (!m_dirty)
        return;
    // The end has to be noticed before the time is normalized, because clamping brings it back to
    // the length and the test would no longer hold.
    if (m_anim_time > m_anim_length && !m_anim_loop)
        onAnimationEnd();
    m_anim_time = normalizeTime(m_anim_time);
    if (m_mesh) {
        getRenderInfo(m_mesh_info);
    } else {
        // Nothing may keep pointing at resources the state has given back.
        m_mesh_info.mesh = nullptr;
        m_mesh_info.animation = nullptr;
        m_mesh_info.texture = nullptr;
        const uint32_t f = getFrame();
        if (m_double_anim_render) {
            const uint32_t frames = std::max<uint32_t>(m_anim_frames_count, 1);
            // Here d is the duration of a frame and g the part of the current one that has passed.
            // The current frame stays opaque for the first half while the next fades in, then
            // fades out beneath it. With 4 frames over 2 seconds, time 1.2 gives g = 0.4, so the
            // alpha factors are 1 and 0.8; at g = 0.75 they are 0.5 and 1.
            const float d = m_anim_length / float(frames);
            const float g = (m_anim_time - float(f) * d) / d;
            buildQuads(m_quad, f, std::min((1 - g) * 2, 1.0f));
            uint32_t next = f + 1;
            // At the last frame a looping animation blends into frame 0, while one that does not
            // loop blends with itself.
            if (next >= frames)
                next = m_anim_loop ? next % frames : frames - 1;
            buildQuads(m_second_quad, next, std::min(g * 2, 1.0f));
        } else if (m_multi_sprites) {
            buildQuadsInto(m_quad_list, f, 1);
        } else {
            buildQuads(m_quad, f, 1);
        }
    }
    m_dirty = false;
}

// Fills one quad in two steps: choose the texture area and the unrotated corners around the
// centre, then mirror, rotate, move and colour them. Listed frames carry their own pixel
// rectangles; without a list the frames are cells of a regular grid.
void cControl::buildQuads(sQuad& quad, uint32_t frame, float alphaFactor)
{
    float u = 0, v = 0, du = 1, dv = 1;
    float corners[4][2];
    if (!m_animframe_list.empty()) {
        if (frame >= m_animframe_list.size()) {
            assertReport(false, "_frame < m_animframe_list.size()", __FILE__, __LINE__);
            frame = uint32_t(m_animframe_list.size() - 1);
        }
        const sAnimFrame& fr = m_animframe_list[frame];
        float W, H;
        imageSize(m_texture, W, H);
        const float w = fr.rect.right - fr.rect.left, h = fr.rect.bottom - fr.rect.top;
        // Pixel rectangles become texture fractions: left 64 and right 128 in an image 256 wide
        // give u = 0.25 and du = 0.25.
        u = fr.rect.left / W;
        v = fr.rect.top / H;
        du = w / W;
        dv = h / H;
        // Frame pixels are scaled by the control's size over the nominal frame size, so a trimmed
        // frame keeps its proportion and offset. A control 100 wide with a frame size of 50
        // doubles them. A zero frame size means no scaling.
        const float sx = m_frame_size.x != 0 ? m_size.x / m_frame_size.x : 1.0f;
        const float sy = m_frame_size.y != 0 ? m_size.y / m_frame_size.y : 1.0f;
        const float ox = fr.offset.x, oy = fr.offset.y;
        const float xs[2] = {-w / 2 - ox, w / 2 - ox}, ys[2] = {-h / 2 - oy, h / 2 - oy};
        // Bit 0 of i selects the x side and bit 1 the y side, giving the corners in the order left
        // top, right top, left bottom, right bottom. The grid branch must keep the same order.
        for (int i = 0; i < 4; ++i) {
            corners[i][0] = xs[i & 1] * sx;
            corners[i][1] = ys[i >> 1] * sy;
        }
    } else {
        const uint32_t cols = std::max<uint32_t>(m_anim_columns, 1), rows = std::max<uint32_t>(m_anim_rows, 1);
        // Frames are numbered row by row: with 4 columns, frame 5 is column 1 of row 1.
        const uint32_t c = frame % cols, r = frame / cols;
        float U = 1, V = 1, ox = 0, oy = 0;
        // An atlas entry takes precedence over tiling and confines the grid to its own part of the
        // texture. Tiling instead stretches the coordinates past 1: a control 200 wide with a tile
        // of 50 gets U = 4.
        if (m_sub_texture.atlasIndex >= 0) {
            float W, H;
            imageSize(m_texture, W, H);
            U = m_sub_texture.size.x / W;
            V = m_sub_texture.size.y / H;
            ox = m_sub_texture.pos.x / W;
            oy = m_sub_texture.pos.y / H;
        } else if (m_tile.x > 0 && m_tile.y > 0) {
            U = m_size.x / m_tile.x;
            V = m_size.y / m_tile.y;
        }
        du = U / float(cols);
        dv = V / float(rows);
        u = float(c) * du + ox;
        v = float(r) * dv + oy;
        const float hw = m_size.x / 2, hh = m_size.y / 2;
        const float xs[2] = {-hw, hw}, ys[2] = {-hh, hh};
        for (int i = 0; i < 4; ++i) {
            corners[i][0] = xs[i & 1];
            corners[i][1] = ys[i >> 1];
        }
    }
    // Mirroring swaps the texture edges and leaves the corners alone, so position, rotation and
    // hit testing are unaffected.
    quad.u0 = m_inverse_x ? u + du : u;
    quad.u1 = m_inverse_x ? u : u + du;
    quad.v0 = m_inverse_y ? v + dv : v;
    quad.v1 = m_inverse_y ? v : v + dv;

    const float a = m_angle * kDegToRad;
    const float cs = std::cos(a), sn = std::sin(a);
    // Three factors are multiplied: with own alpha 0.5, root alpha 0.5 and a blend factor of 0.8
    // the quad is drawn at 0.2. The stored alpha is not changed, so rebuilding does not accumulate
    // the fade.
    const float alpha = *m_alpha_ptr * getRootAlpha() * alphaFactor;
    const uint32_t colour = packColor(m_color.r, m_color.g, m_color.b, alpha);
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0], y = corners[i][1];
        quad.corner[i].x = x * cs + y * sn + m_position.x;
        quad.corner[i].y = -x * sn + y * cs + m_position.y;
        quad.corner[i].color = colour;
    }
}

void cControl::buildQuadsInto(std::vector<sQuad>& quads, uint32_t frame, float alphaFactor)
{
    quads.resize(1);
    buildQuads(quads[0], frame, alphaFactor);
}

// Rebuilds first if needed, so the returned reference is current; a later refresh overwrites the
// same quad. In multi-sprite mode the result lives in the list, hence the first entry.
const sQuad& cControl::getQuad()
{
    refresh();
    if (m_multi_sprites && !m_quad_list.empty())
        return m_quad_list.front();
    return m_quad;
}

// The list is filled by the multi-sprite branch of refresh; in the other modes the call does not
// refill it.
const std::vector<sQuad>& cControl::getQuadList()
{
    refresh();
    return m_quad_list;
}

const sMeshRenderInfo& cControl::getMeshQuad()
{
    refresh();
    return m_mesh_info;
}

void cControl::setDirty(bool rebuildNow)
{
    m_dirty = true;
    if (rebuildNow)
        refresh();
}

// An empty action is dropped here, so runActions can call what it finds without testing it.
void cControl::addAction(tAction action)
{
    if (action)
        m_actions.push_back(std::move(action));
}

void cControl::runActions()
{
    // An action that returns true is finished and is removed; one that returns false stays for the
    // next run. Erasing yields the following entry, so the iterator is advanced only when nothing
    // was removed.
    for (auto it = m_actions.begin(); it != m_actions.end();) {
        if ((*it)(this))
            it = m_actions.erase(it);
        else
            ++it;
    }
}

bool controlsOverlap(const cControl& a, const cControl& b, const std::vector<std::vector<bool>>* maskA,
                     const std::vector<std::vector<bool>>* maskB)
{
    const Vector2 pa = *a.getPosition(), pb = *b.getPosition();
    const Vector2 sa = *a.getSize(), sb = *b.getSize();
    // The depth of overlap on an axis is half the summed sizes minus the distance of the centres:
    // two controls 40 wide with centres 30 apart share 10. A negative value means a gap.
    const float ox = (sa.x + sb.x) / 2 - std::fabs(pa.x - pb.x);
    const float oy = (sa.y + sb.y) / 2 - std::fabs(pa.y - pb.y);
    if (!maskA && !maskB)
        return true;
    if (ox < 0 || oy < 0)
        return false;
    // When one control lies inside the other the formula exceeds the smaller one, so it is capped:
    // widths 100 and 20 with equal centres give 60, of which only 20 is shared.
    const float w = std::min(ox, std::min(sa.x, sb.x)), h = std::min(oy, std::min(sa.y, sb.y));
    if (!(w > 0) || !(h > 0))
        return false;
    // With one mask only, the pixels of the other control all count as set.
    const float x0 = std::max(pa.x - sa.x / 2, pb.x - sb.x / 2);
    const float y0 = std::max(pa.y - sa.y / 2, pb.y - sb.y / 2);
    // Looks up a point in a mask stretched over the control. The outer vector is indexed by x and
    // the inner one by y. With 65 columns over a width of 128, a point 64 from the left edge falls
    // in column 32. An empty mask or a control without area has no set pixels.
    auto bitSet = [](const std::vector<std::vector<bool>>* mask, const Vector2& p, const Vector2& s, float x,
                     float y) {
        if (!mask)
            return true;
        if (mask->empty() || mask->front().empty() || !(s.x > 0) || !(s.y > 0))
            return false;
        const float left = p.x - s.x / 2, top = p.y - s.y / 2;
        const long col = long(std::trunc(float(mask->size() - 1) * (x - left) / s.x));
        const long bit = long(std::trunc(float(mask->front().size() - 1) * (y - top) / s.y));
        if (col < 0 || size_t(col) >= mask->size())
            return false;
        const std::vector<bool>& column = (*mask)[size_t(col)];
        return bit >= 0 && size_t(bit) < column.size() && column[size_t(bit)];
    };
    // Samples the shared rectangle in steps of one unit and stops at the first point set in both
    // masks. Starting from a truncated coordinate can place the first sample outside a control,
    // which the index checks in bitSet allow for.
    for (float x = std::trunc(x0); x < x0 + w; x += 1) {
        for (float y = std::trunc(y0); y < y0 + h; y += 1) {
            if (bitSet(maskA, pa, sa, x, y) && bitSet(maskB, pb, sb, x, y))
                return true;
        }
    }
    return false;
}

} // namespace Engine
