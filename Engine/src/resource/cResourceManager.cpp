// The resource cache.
//
// Rules and why they hold:
// - The key of a resource is its path lower-cased (ASCII letters only), so
//   "Textures/Hero.PNG" and "textures/hero.png" share one object. The key is
//   also the resource's name; only a web texture additionally receives the
//   address as the caller wrote it, because servers are case-sensitive.
// - The manager owns every cached resource. A resource deleted by anyone
//   leaves the tables through cResource's forget hook, which the manager
//   installs for its lifetime; so no table ever holds a dangling pointer.
// - A request for a cached path as another kind throws "Wrong resource type."
//   before any count changes.
// - The manager knows only XML itself; every other kind is a registered
//   factory (see iResourceManager.h), so the cache works without the
//   graphics or sound services.
// - XML documents are counted like every other kind (each getXML is a use),
//   but release(path) of a document always takes it out of the cache, so its
//   next reader reads the file anew. Holders give their uses back by path, not
//   by document, so a use given back cannot be told apart between the
//   documents read for one path; a released document is therefore deleted
//   only when no use of any document of its path is left, and until then the
//   manager keeps it. Nobody is left with a deleted document.
#include "cResourceManager.h"

#include "cXML.h"
#include "cResource.h"
#include "log.h"
#include "platformHelpers.h"
#include "profiler.h"
#include "resourcePaths.h"

#include <iterator>
#include <vector>

namespace Engine {
namespace {

void forgetThroughManager(iResource* resource)
{
    if (iResourceManager* manager = iResourceManager::getInstance())
        manager->forgetResource(resource);
}

} // namespace

cResourceManager::cResourceManager()
{
    sResourceKind xml;
    xml.create = [](const std::string& name, const std::string&) -> iResource* { return new cXML(name); };
    xml.cast = [](iResource* r) -> void* { return static_cast<iXML*>(dynamic_cast<cXML*>(r)); };
    m_kinds[size_t(eResourceClass::XML)] = xml;

    cResource::setForgetHook(&forgetThroughManager);

    readAtlases();
    readAliases();
}

cResourceManager::~cResourceManager()
{
    while (!m_retired_documents.empty()) {
        iResource* document = m_retired_documents.begin()->second;
        forgetResource(document);
        delete document;
    }
    while (!m_resources.empty()) {
        iResource* resource = m_resources.begin()->second;
        forgetResource(resource);
        delete resource;
    }
    m_device_resources.clear();
    cResource::setForgetHook(nullptr);
}

void cResourceManager::setResourceKind(eResourceClass which, sResourceKind kind)
{
    m_kinds[size_t(which)] = std::move(kind);
}

void cResourceManager::setScaleSource(std::function<float()> source)
{
    m_scale_source = std::move(source);
}

int cResourceManager::getResourceKind(const std::string& extension)
{
    static const std::map<std::string, int> kinds = {
        {"dds", RESOURCE_TEXTURE}, {"jng", RESOURCE_TEXTURE}, {"png", RESOURCE_TEXTURE},
        {"jpg", RESOURCE_TEXTURE}, {"tga", RESOURCE_TEXTURE}, {"bmp", RESOURCE_TEXTURE},
        {"pvr", RESOURCE_TEXTURE}, {"xml", RESOURCE_XML},     {"fnt", RESOURCE_FONT},
        {"vsh", RESOURCE_SHADER},  {"ogg", RESOURCE_SOUND},   {"wav", RESOURCE_SOUND},
        {"mesh", RESOURCE_MESH},   {"anim", RESOURCE_ANIMATION},
    };
    const auto it = kinds.find(extension);
    return it == kinds.end() ? RESOURCE_OTHER : it->second;
}

iResource* cResourceManager::create(eResourceClass which, const std::string& key, const std::string& path)
{
    const sResourceKind& kind = m_kinds[size_t(which)];
    if (!kind.create)
        throw "Resource kind not registered.";
    return kind.create(key, path);
}

void* cResourceManager::cast(eResourceClass which, iResource* resource) const
{
    const sResourceKind& kind = m_kinds[size_t(which)];
    return kind.cast ? kind.cast(resource) : nullptr;
}

void cResourceManager::store(const std::string& key, iResource* resource)
{
    m_resources[key] = resource;
    m_resource_names[resource] = key;
}

void cResourceManager::deleteResource(iResource* resource)
{
    forgetResource(resource);
    delete resource;
}

cResourceManager::sFound cResourceManager::getResource(eResourceClass which, int kind, const std::string& path)
{
    const std::string key = toLowerAscii(path);
    // Local and web textures are one kind: either branch hands out the
    // texture class, so a cached web texture is found through a local request.
    const eResourceClass castClass = which == eResourceClass::WebTexture ? eResourceClass::Texture : which;

    const auto it = m_resources.find(key);
    if (it != m_resources.end()) {
        iResource* resource = it->second;
        void* typed = resource->getType() == kind ? cast(castClass, resource) : nullptr;
        if (!typed)
            throw "Wrong resource type.";
        resource->addRef();
        return {resource, typed};
    }

    iResource* resource = create(which, key, path);
    void* typed = resource && resource->getType() == kind ? cast(castClass, resource) : nullptr;
    if (!typed) {
        delete resource;
        throw "Wrong resource type.";
    }
    store(key, resource);
    return {resource, typed};
}

cTexture* cResourceManager::getTexture(const std::string& path)
{
    return static_cast<cTexture*>(getTextureFound(path).typed);
}

cResourceManager::sFound cResourceManager::getTextureFound(const std::string& path)
{
    // Atlas paths may themselves be aliases or sub-texture names; data that
    // leads round in a circle must not recurse without end.
    static int depth = 0;
    struct sDepth {
        sDepth() { ++depth; }
        ~sDepth() { --depth; }
    } guard;

    std::string name = toLowerAscii(path);
    const std::string before = name;
    getTextureAlias(name);

    const auto sub = m_sub_textures.find(name);
    if (sub != m_sub_textures.end() && depth < 16) {
        const int index = sub->second.atlasIndex;
        sFound atlas = getTextureFound(m_atlas_names[size_t(index)]);
        const sResourceKind& kind = m_kinds[size_t(eResourceClass::Texture)];
        if (kind.setAtlas)
            kind.setAtlas(atlas.typed);
        return atlas;
    }
    if (sub != m_sub_textures.end())
        log("(EE) Texture atlases lead round in a circle at '%s'.", name.c_str());

    // The address a web texture requests: as the caller (or the alias) wrote it.
    const std::string& requested = name == before ? path : name;
    sFound found = isRemotePath(toLowerAscii(name))
        ? getResource(eResourceClass::WebTexture, RESOURCE_TEXTURE, requested)
        : getResource(eResourceClass::Texture, RESOURCE_TEXTURE, requested);
    m_device_resources.insert(found.resource);
    return found;
}

cFont* cResourceManager::getFont(const std::string& path)
{
    return static_cast<cFont*>(getResource(eResourceClass::Font, RESOURCE_FONT, path).typed);
}

cSoundResource* cResourceManager::getSound(const std::string& path)
{
    return static_cast<cSoundResource*>(getResource(eResourceClass::Sound, RESOURCE_SOUND, path).typed);
}

cAnimation* cResourceManager::getAnimation(const std::string& path)
{
    return static_cast<cAnimation*>(getResource(eResourceClass::Animation, RESOURCE_ANIMATION, path).typed);
}

cShader* cResourceManager::getShader(const std::string& path)
{
    const sFound found = getResource(eResourceClass::Shader, RESOURCE_SHADER, path);
    m_device_resources.insert(found.resource);
    return static_cast<cShader*>(found.typed);
}

iMesh* cResourceManager::getMesh(const std::string& path)
{
    const bool cached = m_resources.count(toLowerAscii(path)) != 0;
    const sFound found = getResource(eResourceClass::Mesh, RESOURCE_MESH, path);
    if (!cached)
        m_device_resources.insert(found.resource);
    return static_cast<iMesh*>(found.typed);
}

iXML* cResourceManager::getXML(const std::string& path)
{
    return static_cast<iXML*>(getXMLFound(path).typed);
}

cResourceManager::sFound cResourceManager::getXMLFound(const std::string& path)
{
    const std::string key = toLowerAscii(path);
    if (m_resources.count(key))
        return getResource(eResourceClass::XML, RESOURCE_XML, key);

    // A copy directive inside the document may load other documents through
    // here; the parser itself refuses a copy that leads back to a document
    // still being built.
    const uint64_t start = getTickCount();
    const sFound found = getResource(eResourceClass::XML, RESOURCE_XML, key);
    sProfiler& profiler = getProfiler();
    ++profiler.xmlCount;
    profiler.xmlTime = uint32_t(getTickCount() - start);
    return found;
}

iResource* cResourceManager::load(const std::string& path)
{
    switch (getResourceKind(getExtension(path))) {
    case RESOURCE_TEXTURE: return getTextureFound(path).resource;
    case RESOURCE_XML: return getXMLFound(path).resource;
    case RESOURCE_FONT: return getResource(eResourceClass::Font, RESOURCE_FONT, path).resource;
    case RESOURCE_SHADER: {
        getShader(path);
        return findResource(toLowerAscii(path));
    }
    case RESOURCE_SOUND: return getResource(eResourceClass::Sound, RESOURCE_SOUND, path).resource;
    case RESOURCE_MESH: {
        getMesh(path);
        return findResource(toLowerAscii(path));
    }
    case RESOURCE_ANIMATION: return getResource(eResourceClass::Animation, RESOURCE_ANIMATION, path).resource;
    default: return nullptr;
    }
}

void cResourceManager::release(const std::string& path)
{
    const std::string key = toLowerAscii(path);
    const auto it = m_resources.find(key);
    if (it == m_resources.end() || it->second->getType() == RESOURCE_XML) {
        releaseDocument(key);
        return;
    }
    iResource* resource = it->second;
    if (resource->release()) {
        // Routine, many times a second on some screens: not logged.
        forgetResource(resource);
        delete resource;
    }
}

void cResourceManager::releaseDocument(const std::string& key)
{
    iResource* document = nullptr;
    const auto cached = m_resources.find(key);
    if (cached != m_resources.end()) {
        document = cached->second;
        forgetResource(document);
        m_retired_documents.emplace(key, document);
    } else {
        const auto newest = m_retired_documents.upper_bound(key);
        if (newest == m_retired_documents.begin() || std::prev(newest)->first != key)
            return;
        document = std::prev(newest)->second;
    }
    // The document's own release answers true whatever its count; the count
    // itself is the resource base's.
    if (auto* counted = dynamic_cast<cResource*>(document))
        counted->cResource::release();

    const auto range = m_retired_documents.equal_range(key);
    int64_t uses = 0;
    for (auto r = range.first; r != range.second; ++r)
        if (auto* counted = dynamic_cast<cResource*>(r->second))
            uses += counted->getUseCount();
    if (uses > 0)
        return;
    std::vector<iResource*> unused;
    for (auto r = range.first; r != range.second; ++r)
        unused.push_back(r->second);
    m_retired_documents.erase(range.first, range.second);
    for (iResource* r : unused)
        delete r;
}

void cResourceManager::forget(const std::string& path)
{
    const auto it = m_resources.find(toLowerAscii(path));
    if (it == m_resources.end())
        return;
    iResource* resource = it->second;
    m_resources.erase(it);
    m_resource_names.erase(resource);
    m_device_resources.erase(resource);
}

void cResourceManager::forgetResource(iResource* resource)
{
    for (auto r = m_retired_documents.begin(); r != m_retired_documents.end(); ++r)
        if (r->second == resource) {
            m_retired_documents.erase(r);
            break;
        }
    const auto it = m_resource_names.find(resource);
    if (it == m_resource_names.end())
        return;
    const auto entry = m_resources.find(it->second);
    // Only drop the cache entry when it still names this resource: after a
    // forget, the path may hold a newer resource.
    if (entry != m_resources.end() && entry->second == resource)
        m_resources.erase(entry);
    m_resource_names.erase(it);
    m_device_resources.erase(resource);
}

const std::string& cResourceManager::getResourceName(iResource* resource)
{
    const auto it = m_resource_names.find(resource);
    if (it == m_resource_names.end())
        throw "Unknown resource.";
    return it->second;
}

iResource* cResourceManager::findResource(const std::string& path) const
{
    const auto it = m_resources.find(path);
    return it == m_resources.end() ? nullptr : it->second;
}

} // namespace Engine
