#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "iResource.h"
#include "iResourceManager.h"

namespace Engine {

class cShader;

// The classes the manager creates; each has its own factory. Local and web
// textures are both kind 0.
enum class eResourceClass { Texture, WebTexture, XML, Font, Shader, Sound, Mesh, Animation, Count };

// How the manager makes and recognises one class of resource (see the comment
// in iResourceManager.h).
struct sResourceKind {
    // Creates the resource for a new cache entry: `name` is the lower-case key,
    // `path` the path as the caller wrote it. May throw.
    std::function<iResource*(const std::string& name, const std::string& path)> create;
    // The pointer that the typed getter hands out (the class the getter
    // returns, as void*), or null when the resource is not of that class.
    std::function<void*(iResource*)> cast;
    // Textures only; `texture` is what `cast` returned for eResourceClass::Texture.
    std::function<void(void* texture)> setAtlas;
    std::function<bool(void* texture)> isAtlas;
    std::function<void(void* texture, uint32_t& width, uint32_t& height)> textureSize;
};

// create = new T(name); cast = dynamic_cast<T*>.
template <class T>
sResourceKind makeResourceKind()
{
    sResourceKind kind;
    kind.create = [](const std::string& name, const std::string&) -> iResource* { return new T(name); };
    kind.cast = [](iResource* r) -> void* { return dynamic_cast<T*>(r); };
    return kind;
}

// A creator of one's own (for example a mesh factory, or a web texture that
// keeps the caller's address); cast = dynamic_cast<T*>.
template <class T, class Create>
sResourceKind makeResourceKind(Create create)
{
    sResourceKind kind;
    kind.create = [create](const std::string& name, const std::string& path) -> iResource* {
        return create(name, path);
    };
    kind.cast = [](iResource* r) -> void* { return dynamic_cast<T*>(r); };
    return kind;
}

class cResourceManager : public iResourceManager {
public:
    // Registers the singleton, then reads "atlases.xml" and "textures.xml".
    cResourceManager();
    // Deletes every resource still cached, in path order.
    ~cResourceManager() override;

    std::set<std::string> resolveTextureFiles(const std::set<std::string>& names) override;
    cTexture* getTexture(const std::string& path) override;
    cFont* getFont(const std::string& path) override;
    cSoundResource* getSound(const std::string& path) override;
    iMesh* getMesh(const std::string& path) override;
    cAnimation* getAnimation(const std::string& path) override;
    iXML* getXML(const std::string& path) override;
    void forget(const std::string& path) override;
    void forgetResource(iResource* resource) override;
    void deleteDeviceSounds() override;
    void onDeviceLost() override;
    void onDeviceReset() override;
    void reloadTextures() override;
    const std::string& getResourceName(iResource* resource) override;
    void saveResourceLog(const std::string& path) override;
    void loadResourceLog(iXML* node, unsigned first, unsigned end) override;
    void deleteUnusedResources() override;
    void purgeUnusedResources() override;
    void getResourceNames(std::set<std::string>& out) override;
    iResource* load(const std::string& path) override;
    void release(const std::string& path) override;
    bool isUsedAsAtlas(cTexture* texture) override;
    bool isAtlasTexture(const std::string& path) override;
    bool isSubTexture(iResource* resource) override;
    bool isSubTexture(const std::string& name) override;
    const sSubTextureInfo& getSubTextureInfo(const std::string& name) override;
    void getTextureAlias(std::string& name) override;
    bool hasTextureAlias(const std::string& name) override;
    void getAliasRect(const std::string& name, Rect& out) override;
    void getAliasFont(const std::string& name, std::string& out) override;

    // Lookup or create, kind 3; joins the device-dependent set.
    virtual cShader* getShader(const std::string& path);
    // Called by onDeviceReset in place of reloading; null restores reloading.
    virtual void setDeviceResetCallback(void (*callback)());

    // The path looked up exactly as given; no count changes.
    iResource* findResource(const std::string& path) const;
    // Kind of a lower-case extension ("png" -> 0, "xml" -> 1, ... else 8).
    static int getResourceKind(const std::string& extension);
    void logLoadedTextures();

    void setResourceKind(eResourceClass which, sResourceKind kind);
    // The graphics scale that chooses alias variants (above 1.9 is high
    // resolution). Without a source the graphics service's scale is used,
    // and 1 when there is none.
    void setScaleSource(std::function<float()> source);

private:
    struct sFound {
        iResource* resource = nullptr;
        void* typed = nullptr;
    };

    sFound getResource(eResourceClass which, int kind, const std::string& path);
    sFound getTextureFound(const std::string& path);
    sFound getXMLFound(const std::string& path);
    iResource* create(eResourceClass which, const std::string& key, const std::string& path);
    void* cast(eResourceClass which, iResource* resource) const;
    void store(const std::string& key, iResource* resource);
    void deleteResource(iResource* resource);
    void releaseDocument(const std::string& key);
    bool isHighResolution() const;
    void readAtlases();
    void readAliases();

    std::map<std::string, iResource*> m_resources;
    std::map<iResource*, std::string> m_resource_names;
    std::set<iResource*> m_device_resources;
    std::vector<std::string> m_atlas_names;
    std::map<std::string, sSubTextureInfo> m_sub_textures;
    void (*m_device_reset_callback)() = nullptr;
    std::map<std::string, sTextureAlias> m_texture_aliases;

    std::array<sResourceKind, size_t(eResourceClass::Count)> m_kinds;
    std::function<float()> m_scale_source;
    // XML documents released while other holders still used them: out of the
    // cache, owned here until every use of every document of the path is back.
    std::multimap<std::string, iResource*> m_retired_documents;
};

} // namespace Engine
