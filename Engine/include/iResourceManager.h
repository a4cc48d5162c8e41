#pragma once

#include <set>
#include <string>

#include "cSingleton.h"
#include "textureAtlas.h"

namespace Engine {

class iResource;
class iXML;
class cTexture;
class cFont;
class cSoundResource;
class iMesh;
class cAnimation;

// The engine's one cache of loaded resources, keyed by lower-case path.
//
// Use counts: a resource starts at 1 for the request that created it; every
// later request for the path adds 1. Give a reference back with the manager's
// release(path), or with the resource's own release() and, when that returns
// true, delete the resource (its destructor makes the manager forget it).
// XML documents are the exception: their own release() always returns true
// and changes nothing, so give them back only with release(path). That takes
// the document out of the cache at once (its next reader reads the file
// anew) but deletes it only when no use of any document read for that path
// is left: a holder never finds its document deleted under it.
//
// Errors thrown (plain C strings): "Wrong resource type." when a cached path
// is asked for as another kind (nothing changes), "Unknown resource." from
// getResourceName. A kind's constructor may throw too; nothing is cached then.
//
// How a resource kind plugs in: the manager itself only knows XML documents.
// Every other kind (textures, web textures, fonts, vertex shaders, sounds,
// meshes, animations) is registered by the code that owns its class, once,
// right after the manager is created, through
// cResourceManager::setResourceKind (see cResourceManager.h):
//
//     auto* rm = static_cast<cResourceManager*>(iResourceManager::getInstance());
//     sResourceKind texture = makeResourceKind<cTexture>();  // new cTexture(name)
//     texture.setAtlas = [](void* t) { static_cast<cTexture*>(t)->setAtlas(true); };
//     texture.isAtlas  = [](void* t) { return static_cast<cTexture*>(t)->isAtlas(); };
//     texture.textureSize = [](void* t, uint32_t& w, uint32_t& h) { ... };
//     rm->setResourceKind(eResourceClass::Texture, texture);
//     rm->setResourceKind(eResourceClass::WebTexture,
//         makeResourceKind<cWebTexture>([](const std::string& key, const std::string& url) {
//             return new cWebTexture(key, url); }));
//
// makeResourceKind<T> must name the class the getter returns (cTexture,
// cFont, cShader, cSoundResource, iMesh, cAnimation), because the getter
// hands out what its cast gives: a mesh factory registers
// makeResourceKind<iMesh>(...), not the concrete mesh class. The engine's own
// kinds are registered together by registerEngineResourceKinds
// (resourceKinds.h).
//
// The create function gets the lower-case cache key (the resource's name) and
// the path as the caller wrote it: a web texture requests that address,
// because servers are case-sensitive. Asking for a kind nobody registered
// throws "Resource kind not registered.".
class iResourceManager : public cSingleton<iResourceManager> {
public:
    ~iResourceManager() override = default;

    // The local texture files (lower case, aliases and sub-textures resolved)
    // that the given texture names need; remote and non-texture names are
    // left out and logged.
    virtual std::set<std::string> resolveTextureFiles(const std::set<std::string>& names) = 0;
    virtual void reserved() {}

    // Lookup or create. The path is lower-cased (ASCII) to form the key.
    virtual cTexture* getTexture(const std::string& path) = 0;
    virtual cFont* getFont(const std::string& path) = 0;
    virtual cSoundResource* getSound(const std::string& path) = 0;
    virtual iMesh* getMesh(const std::string& path) = 0;
    virtual cAnimation* getAnimation(const std::string& path) = 0;
    // A missing or malformed file gives an empty document, cached all the same.
    virtual iXML* getXML(const std::string& path) = 0;

    // Drop from every table without deleting; the next request creates anew.
    virtual void forget(const std::string& path) = 0;
    virtual void forgetResource(iResource* resource) = 0;

    virtual void deleteDeviceSounds() = 0;
    virtual void onDeviceLost() = 0;
    virtual void onDeviceReset() = 0;
    virtual void reloadTextures() = 0;

    // The cached path; throws "Unknown resource." for an uncached resource.
    virtual const std::string& getResourceName(iResource* resource) = 0;

    // Writes the list of cached resources (UTF-16 LE, no BOM) through the
    // file manager's createFile; its exception passes to the caller.
    virtual void saveResourceLog(const std::string& path) = 0;
    // Loads children [first, end) of a resource log's root element and gives
    // each reference back at once (new resources end with use count 0).
    virtual void loadResourceLog(iXML* node, unsigned first, unsigned end) = 0;
    // Delete every cached resource whose use count is below 1 (same effect).
    virtual void deleteUnusedResources() = 0;
    virtual void purgeUnusedResources() = 0;
    // Empties `out` first.
    virtual void getResourceNames(std::set<std::string>& out) = 0;

    // Obtains the resource by the kind of the path's extension; null for an
    // extension of no kind.
    virtual iResource* load(const std::string& path) = 0;
    // One reference back; deletes the resource at 0. Uncached: nothing.
    virtual void release(const std::string& path) = 0;

    // Atlases and aliases. isAtlasTexture, hasTextureAlias, getTextureAlias,
    // getAliasRect and getAliasFont take the name exactly as given.
    virtual bool isUsedAsAtlas(cTexture* texture) = 0;
    virtual bool isAtlasTexture(const std::string& path) = 0;
    virtual bool isSubTexture(iResource* resource) = 0;
    virtual bool isSubTexture(const std::string& name) = 0;
    // Only for names isSubTexture accepts; others report an assertion and
    // give a shared entry of zeros.
    virtual const sSubTextureInfo& getSubTextureInfo(const std::string& name) = 0;
    virtual void getTextureAlias(std::string& name) = 0;
    virtual bool hasTextureAlias(const std::string& name) = 0;
    virtual void getAliasRect(const std::string& name, Rect& out) = 0;
    virtual void getAliasFont(const std::string& name, std::string& out) = 0;
};

} // namespace Engine
