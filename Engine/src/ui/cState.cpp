// A control's visual source: picture, frame grid or frame list, timing, mesh
// and skeletal animation. Resources come from the resource manager with one
// use each and go back when replaced or when the state is destroyed.
#include "cState.h"

#include "cAnimation.h"
#include "cTexture.h"
#include "converters.h"
#include "iMesh.h"
#include "iResourceManager.h"
#include "iXML.h"
#include "log.h"
#include "platformHelpers.h"
#include "resourceUse.h"
#include "textUtils.h"

#include <algorithm>
#include <exception>

namespace Engine {

namespace {

// Can be null; each caller below tests for that before using it.
iResourceManager* resources() { return iResourceManager::getInstance(); }

std::string narrowAttribute(iXML* node, const char* name) { return toUtf8(node->getAttribute(name)); }

// A count of 0 would leave no frame to draw and divide by zero later.
void refuseZero(uint32_t& value, const char* name)
{
    if (value == 0) {
        log("(WW) Control state: \"%s\" of 0 is not allowed; using 1", name);
        value = 1;
    }
}

// A resource a layout names; a file the manager refuses (corrupt, wrong
// kind) leaves the state without it instead of ending the program.
template <class T, class Get>
T* acquire(const std::string& path, Get get)
{
    iResourceManager* rm = resources();
    // An empty path is normal, since load passes one on for an attribute that names nothing, so it
    // is not logged.
    if (path.empty() || !rm)
        return nullptr;
    // The manager's errors may arrive as plain C strings, std::string or std::exception, so each
    // kind has its own handler. Anything else thrown passes through to the caller.
    try {
        return get(*rm, path);
    } catch (const char* error) {
        log("(EE) Control state: '%s' not loaded: %s", path.c_str(), error);
    } catch (const std::string& error) {
        log("(EE) Control state: '%s' not loaded: %s", path.c_str(), error.c_str());
    } catch (const std::exception& error) {
        log("(EE) Control state: '%s' not loaded: %s", path.c_str(), error.what());
    }
    return nullptr;
}

cTexture* acquireTexture(const std::string& path)
{
    return acquire<cTexture>(path, [](iResourceManager& rm, const std::string& p) { return rm.getTexture(p); });
}

} // namespace

// An atlasIndex of -1 means the picture is a whole texture and not a part of an atlas;
// updateSubTexture writes the same mark.
cState::cState() { m_sub_texture.atlasIndex = -1; }

// The copy shares the resources but takes its own use of each, which its destructor gives back.
// Frame list and timing are copied by value.
cState::cState(const cState& other)
    : m_sub_texture(other.m_sub_texture),
      m_animframe_list(other.m_animframe_list),
      m_frame_size(other.m_frame_size),
      m_anim_length(other.m_anim_length),
      m_anim_frames_count(other.m_anim_frames_count),
      m_anim_columns(other.m_anim_columns),
      m_anim_rows(other.m_anim_rows),
      m_play_animation(other.m_play_animation),
      m_anim_loop(other.m_anim_loop),
      m_animation(takeUse(other.m_animation)),
      m_mesh(takeUse(other.m_mesh)),
      m_texture(takeUse(other.m_texture))
{
}

cState& cState::operator=(const cState& other)
{
    // The texture is swapped here and not through setTexture, which refuses atlas textures. The
    // matching m_sub_texture is copied further down, so the two stay a pair.
    if (other.m_texture != m_texture) {
        cTexture* old = m_texture;
        m_texture = takeUse(other.m_texture);
        giveBack(old);
    }
    setMesh(other.m_mesh);
    if (other.m_animation != m_animation)
        setAnimation(other.m_animation);
    m_anim_columns = other.m_anim_columns;
    m_anim_rows = other.m_anim_rows;
    m_anim_frames_count = other.m_anim_frames_count;
    m_anim_length = other.m_anim_length;
    m_anim_loop = other.m_anim_loop;
    m_play_animation = other.m_play_animation;
    m_sub_texture = other.m_sub_texture;
    if (&other != this)
        m_animframe_list = other.m_animframe_list;
    m_frame_size = other.m_frame_size;
    // setMesh, and setAnimation if it ran, have already called this with the timing fields still
    // old; this last call sees the complete state.
    onPictureChanged();
    return *this;
}

// Resources compare by pointer, so two separately loaded objects with the same content count as
// different.
bool cState::operator==(const cState& o) const
{
    return m_texture == o.m_texture && m_animation == o.m_animation && m_mesh == o.m_mesh &&
           m_anim_columns == o.m_anim_columns && m_anim_rows == o.m_anim_rows &&
           m_anim_frames_count == o.m_anim_frames_count && m_anim_length == o.m_anim_length &&
           m_anim_loop == o.m_anim_loop && m_play_animation == o.m_play_animation && m_frame_size == o.m_frame_size;
}

cState::~cState()
{
    giveBack(m_animation);
    giveBack(m_mesh);
    giveBack(m_texture);
}

void cState::setMesh(iMesh* mesh)
{
    // The new use is taken first, so setting the same mesh again keeps it alive.
    iMesh* old = m_mesh;
    m_mesh = takeUse(mesh);
    giveBack(old);
    onPictureChanged();
}

void cState::setAnimation(cAnimation* animation)
{
    cAnimation* old = m_animation;
    // As in setMesh, the new use comes before the old one goes back. Setting the current animation
    // again while this state holds its last use would otherwise delete it.
    m_animation = takeUse(animation);
    giveBack(old);
    onPictureChanged();
}

void cState::setTexture(cTexture* texture)
{
    iResourceManager* rm = resources();
    // A bare texture pointer cannot tell which part of an atlas is meant, so an atlas is refused
    // and the state keeps its present texture. Atlas pictures go in by path.
    if (texture && rm && rm->isUsedAsAtlas(texture)) {
        assertReport(false, "false", __FILE__, __LINE__);
        return;
    }
    cTexture* old = m_texture;
    m_texture = takeUse(texture);
    giveBack(old);
    std::string name;
    if (m_texture && rm) {
        // A texture whose name lookup throws a C string keeps an empty name, which
        // updateSubTexture treats as no atlas part.
        try {
            name = rm->getResourceName(m_texture);
        } catch (const char*) {
        }
    }
    updateSubTexture(name);
}

void cState::setTexture(const std::string& path)
{
    giveBack(m_texture);
    // If the path is empty or loading fails, the state ends with no texture and does not fall back
    // to the previous one.
    m_texture = acquireTexture(path);
    updateSubTexture(path);
}

// Call this after m_texture has been replaced, because the atlas test reads it. It also ends with
// onPictureChanged, so its callers need not call that for the texture.
void cState::updateSubTexture(const std::string& name)
{
    iResourceManager* rm = resources();
    if (m_texture && rm && !name.empty() && rm->isUsedAsAtlas(m_texture) && rm->isSubTexture(name)) {
        m_sub_texture = rm->getSubTextureInfo(name);
    } else {
        m_sub_texture = sSubTextureInfo();
        m_sub_texture.atlasIndex = -1;
    }
    onPictureChanged();
}

// Empty stands for no texture, no manager, or a name lookup that throws a C string.
std::string cState::getTextureName() const
{
    iResourceManager* rm = resources();
    if (!m_texture || !rm)
        return std::string();
    try {
        return rm->getResourceName(m_texture);
    } catch (const char*) {
        return std::string();
    }
}

void cState::load(iXML* node)
{
    if (!node)
        return;
    const std::string animXml = narrowAttribute(node, "AnimXML");
    const std::string meshPath = narrowAttribute(node, "Mesh");
    const std::string animationPath = narrowAttribute(node, "Animation");
    std::string picture;

    iXML* doc = acquire<iXML>(animXml, [](iResourceManager& r, const std::string& p) { return r.getXML(p); });
    if (doc) {
        stringToVector2(m_frame_size, doc->getAttribute("frame_size"));
        picture = toUtf8(doc->getAttribute("texture"));
        uint32_t count = m_anim_frames_count;
        stringToUInt(count, doc->getAttribute("count"));
        // Listed frames carry their own rectangles, so the grid is reduced to a single cell.
        m_anim_columns = m_anim_rows = 1;
        // A negative child count would turn into a huge unsigned number, so it is raised to 0
        // before the cast.
        const uint32_t children = uint32_t(std::max(0, doc->countChildren()));
        if (count != children) {
            log("(WW) Animation '%s' declares %u frames but lists %u; using %u", animXml.c_str(), count, children,
                std::min(count, children));
            // The smaller number wins: 8 declared with 5 listed gives 5. That keeps the loop below
            // from stepping past the last child.
            count = std::min(count, children);
        }
        m_animframe_list.assign(count, sAnimFrame());
        uint32_t i = 0;
        for (auto it = doc->childrenBegin(); i < count; ++it, ++i) {
            const iXML* child = it->second.get();
            stringToVector2(m_animframe_list[i].offset, child->getAttribute("frame_offset"));
            stringToRect(m_animframe_list[i].rect, child->getAttribute("rect"));
        }
        m_anim_frames_count = count;
        refuseZero(m_anim_frames_count, "count");
    } else {
        picture = narrowAttribute(node, "Picture");
        stringToUInt(m_anim_frames_count, node->getAttribute("frames_count"));
        stringToUInt(m_anim_columns, node->getAttribute("anim_columns"));
        stringToUInt(m_anim_rows, node->getAttribute("anim_rows"));
        refuseZero(m_anim_frames_count, "frames_count");
        refuseZero(m_anim_columns, "anim_columns");
        refuseZero(m_anim_rows, "anim_rows");
        // The product is taken in 64 bits because 70000 by 70000 is 4,900,000,000, more than
        // uint32_t can hold. A grid of 2 rows and 4 columns cuts a frames_count of 10 down to 8.
        // Both factors are at least 1 by now, so the cut cannot bring the count back to 0.
        const uint64_t cells = uint64_t(m_anim_rows) * m_anim_columns;
        if (cells < m_anim_frames_count)
            m_anim_frames_count = uint32_t(cells);
    }

    giveBack(m_texture);
    m_texture = acquireTexture(picture);
    updateSubTexture(picture);

    giveBack(m_mesh);
    // The mesh is replaced, not merged: a layout that names none leaves the state without a mesh.
    // The animation below follows the same rule.
    m_mesh = acquire<iMesh>(meshPath, [](iResourceManager& r, const std::string& p) { return r.getMesh(p); });

    giveBack(m_animation);
    m_animation =
        acquire<cAnimation>(animationPath, [](iResourceManager& r, const std::string& p) { return r.getAnimation(p); });

    stringToFloat(m_anim_length, node->getAttribute("anim_length"));
    // Written as a negation so that NaN is refused too, along with 0 and negative lengths;
    // "m_anim_length <= 0" would let NaN through.
    if (!(m_anim_length > 0)) {
        log("(WW) Control state: \"anim_length\" must be above 0; using 1");
        m_anim_length = 1;
    }
    stringToBool(m_play_animation, node->getAttribute("PlayAnimation"));
    stringToBool(m_anim_loop, node->getAttribute("anim_loop"));
    // The call inside updateSubTexture came before the mesh, animation and timing were read, so it
    // is repeated now that they are final.
    onPictureChanged();
}

} // namespace Engine
