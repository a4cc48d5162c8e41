// Texture atlases ("atlases.xml") and texture aliases ("textures.xml").
//
// An atlas is one texture holding many named pictures: asking for such a name
// gives the whole atlas texture, marked as an atlas, and the caller draws the
// rectangle of the sub-texture table. An alias names one of two texture files
// chosen by the graphics scale (above 1.9 counts as high resolution). Both
// tables are read once, when the manager is created; their documents stay
// cached. Sub-texture names and atlas paths are lower case with '/'; alias
// names are kept exactly as written, so lookups of aliases take the caller's
// spelling.
#include "cResourceManager.h"

#include "converters.h"
#include "iFileManager.h"
#include "iGraphics.h"
#include "iXML.h"
#include "log.h"
#include "resourcePaths.h"
#include "textUtils.h"

namespace Engine {
namespace {

std::string normalisedName(const std::wstring& text)
{
    std::wstring name = toLowerAscii(text);
    for (wchar_t& c : name)
        if (c == L'\\')
            c = L'/';
    return toLowerAscii(toUtf8(name));
}

bool fileExists(const std::string& path)
{
    iFileManager* files = iFileManager::getInstance();
    return files && files->isExist(path);
}

} // namespace

void cResourceManager::readAtlases()
{
    if (!fileExists("atlases.xml"))
        return;
    iXML* atlases = getXML("atlases.xml");
    for (const auto& [tag, atlas] : atlases->getChildrenMap()) {
        std::wstring path;
        atlas->getChildText("Path", path);
        const int index = int(m_atlas_names.size());
        m_atlas_names.push_back(normalisedName(path));

        std::string mapPath;
        if (!atlas->getChildText("Map", mapPath) || mapPath.empty())
            continue;
        iXML* map = getXML(mapPath);
        // Pos and Size carry over to the next entry of the same map when it
        // omits them.
        sSubTextureInfo info;
        info.atlasIndex = index;
        for (const auto& [entryTag, entry] : map->getChildrenMap()) {
            std::wstring name;
            entry->getChildText("Name", name);
            iXML* value = nullptr;
            if (entry->getChild("Pos", value)) {
                info.pos = Vector2();
                stringToVector2(info.pos, value->getWString());
            }
            if (entry->getChild("Size", value)) {
                info.size = Vector2();
                stringToVector2(info.size, value->getWString());
            }
            m_sub_textures.emplace(normalisedName(name), info);
        }
    }
}

void cResourceManager::readAliases()
{
    if (!fileExists("textures.xml")) {
        logString("textures.xml not found!");
        return;
    }
    iXML* aliases = getXML("textures.xml");
    for (const auto& [tag, node] : aliases->getChildrenMap()) {
        sTextureAlias alias;
        stringToNarrow(alias.texture1, node->getAttribute("texture1"));
        stringToNarrow(alias.texture2, node->getAttribute("texture2"));
        stringToRect(alias.rect1, node->getAttribute("rect1"));
        stringToRect(alias.rect2, node->getAttribute("rect2"));
        stringToNarrow(alias.font1, node->getAttribute("font1"));
        stringToNarrow(alias.font2, node->getAttribute("font2"));
        m_texture_aliases[toUtf8(node->getAttribute("name"))] = alias;
    }
}

bool cResourceManager::isHighResolution() const
{
    float scale = 1.0f;
    if (m_scale_source)
        scale = m_scale_source();
    else if (const iGraphics* graphics = iGraphics::getInstance())
        scale = graphics->getScale();
    return scale > 1.9f;
}

void cResourceManager::getTextureAlias(std::string& name)
{
    const bool high = isHighResolution();
    const auto it = m_texture_aliases.find(name);
    if (it == m_texture_aliases.end())
        return;
    const sTextureAlias& alias = it->second;
    if (high && !alias.texture2.empty())
        name = alias.texture2;
    else if (!alias.texture1.empty())
        name = alias.texture1;
}

bool cResourceManager::hasTextureAlias(const std::string& name)
{
    return m_texture_aliases.count(name) != 0;
}

void cResourceManager::getAliasRect(const std::string& name, Rect& out)
{
    const bool high = isHighResolution();
    const auto it = m_texture_aliases.find(name);
    if (it == m_texture_aliases.end())
        return;
    const sTextureAlias& alias = it->second;
    if (high && !alias.texture2.empty())
        out = alias.rect2;
    else if (!alias.texture1.empty())
        out = alias.rect1;
}

void cResourceManager::getAliasFont(const std::string& name, std::string& out)
{
    const bool high = isHighResolution();
    const auto it = m_texture_aliases.find(name);
    if (it == m_texture_aliases.end())
        return;
    const sTextureAlias& alias = it->second;
    if (high && !alias.font2.empty())
        out = alias.font2;
    else if (!alias.font1.empty())
        out = alias.font1;
}

bool cResourceManager::isUsedAsAtlas(cTexture* texture)
{
    if (!texture)
        return false;
    const sResourceKind& kind = m_kinds[size_t(eResourceClass::Texture)];
    return kind.isAtlas && kind.isAtlas(texture);
}

bool cResourceManager::isAtlasTexture(const std::string& path)
{
    for (const std::string& atlas : m_atlas_names)
        if (atlas == path)
            return true;
    return false;
}

bool cResourceManager::isSubTexture(iResource* resource)
{
    return resource && isSubTexture(resource->getName());
}

bool cResourceManager::isSubTexture(const std::string& name)
{
    return m_sub_textures.count(toLowerAscii(name)) != 0;
}

const sSubTextureInfo& cResourceManager::getSubTextureInfo(const std::string& name)
{
    static const sSubTextureInfo none;
    const auto it = m_sub_textures.find(toLowerAscii(name));
    if (it == m_sub_textures.end()) {
        log("Assert Message('%s') at %s:%d", "false", __FILE__, __LINE__);
        return none;
    }
    return it->second;
}

std::set<std::string> cResourceManager::resolveTextureFiles(const std::set<std::string>& names)
{
    std::set<std::string> files;
    for (const std::string& original : names) {
        std::string name = toLowerAscii(original);
        getTextureAlias(name);
        // Data whose atlases lead round in a circle must not loop for ever.
        std::set<std::string> seen;
        for (auto it = m_sub_textures.find(name); it != m_sub_textures.end(); it = m_sub_textures.find(name)) {
            if (!seen.insert(name).second)
                break;
            name = toLowerAscii(m_atlas_names[size_t(it->second.atlasIndex)]);
            getTextureAlias(name);
        }
        if (isRemotePath(name) || getResourceKind(getExtension(name)) != RESOURCE_TEXTURE) {
            log("Assert Message('%s') at %s:%d", "wrong texture", __FILE__, __LINE__);
            continue;
        }
        files.insert(name);
    }
    return files;
}

} // namespace Engine
