// Operations over many cached resources: device loss and reset, purging, the
// resource log and the texture report.
//
// Bulk deletions collect first and delete afterwards, because each deletion
// shrinks the tables being walked. The resource log escapes the paths it
// writes, so a path holding '&', '"' or '<' reads back unchanged.
#include "cResourceManager.h"

#include <memory>
#include <vector>

#include "cResource.h"
#include "converters.h"
#include "iFile.h"
#include "iFileManager.h"
#include "iXML.h"
#include "log.h"
#include "resourcePaths.h"
#include "textUtils.h"

namespace Engine {

void cResourceManager::setDeviceResetCallback(void (*callback)())
{
    m_device_reset_callback = callback;
}

void cResourceManager::onDeviceLost()
{
    // The loop walks the table itself, so an unload must not add or remove entries of
    // m_device_resources.
    for (iResource* resource : m_device_resources)
        resource->unload();
}

void cResourceManager::onDeviceReset()
{
    if (m_device_resources.empty())
        return;
    // A set callback replaces the reload loop entirely: it has to restore the device resources
    // itself. With no device resources it is not called at all.
    if (m_device_reset_callback) {
        m_device_reset_callback();
        return;
    }
    for (iResource* resource : m_device_resources)
        resource->reload();
}

void cResourceManager::reloadTextures()
{
    // Goes through the whole cache rather than m_device_resources, so textures outside that table
    // are reloaded too.
    for (const auto& [path, resource] : m_resources) {
        if (resource->getType() == RESOURCE_TEXTURE) {
            resource->unload();
            resource->reload();
        }
    }
}

void cResourceManager::deleteDeviceSounds()
{
    std::vector<iResource*> sounds;
    // Only sounds listed as device resources are taken; a cached sound missing from that table
    // survives.
    for (iResource* resource : m_device_resources)
        if (resource->getType() == RESOURCE_SOUND)
            sounds.push_back(resource);
    for (iResource* resource : sounds)
        deleteResource(resource);
}

void cResourceManager::deleteUnusedResources()
{
    std::vector<iResource*> unused;
    // Use is judged once, before the first deletion. A resource that loses its last holder through
    // these deletions is not in the list and waits for the next call.
    for (const auto& [path, resource] : m_resources)
        if (!resource->isUsed())
            unused.push_back(resource);
    for (iResource* resource : unused)
        deleteResource(resource);
}

void cResourceManager::purgeUnusedResources()
{
    deleteUnusedResources();
}

void cResourceManager::getResourceNames(std::set<std::string>& out)
{
    out.clear();
    for (const auto& entry : m_resources)
        out.insert(entry.first);
}

void cResourceManager::saveResourceLog(const std::string& path)
{
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResourceLog>\n";
    for (const auto& [name, resource] : m_resources) {
        text += L"<Tag Path=\"";
        text += escapeXml(fromUtf8(name));
        text += L"\" Type=\"";
        // The type is stored as its decimal value and loadResourceLog switches on that number, so
        // renumbering the RESOURCE_ constants changes what existing logs mean.
        text += std::to_wstring(resource->getType());
        text += L"\" />\n";
    }
    text += L"</ResourceLog>";

    std::string bytes;
    bytes.reserve(text.size() * 2);
    // Each unit goes out low byte first, so L'A' (0x0041) becomes the bytes 41 00.
    for (wchar_t unit : text) {
        bytes += char(unit & 0xFF);
        bytes += char((unit >> 8) & 0xFF);
    }
    std::unique_ptr<iFile> file(iFileManager::getInstance()->createFile(path, true));
    if (file)
        file->write(bytes.data(), uint32_t(bytes.size()));
}

void cResourceManager::loadResourceLog(iXML* node, unsigned first, unsigned end)
{
    if (!node)
        return;
    // Indices past the last child would find nothing; stopping there keeps a
    // huge end index from spinning.
    const unsigned count = unsigned(node->getChildCount());
    // The end index is exclusive: with 10 children, first 8 and end 50 load children 8 and 9. A
    // first index at or past the count loads nothing.
    if (end > count)
        end = count;
    for (unsigned i = first; i < end; ++i) {
        iXML* child = nullptr;
        if (!node->getChildAt(int(i), child))
            continue;
        const std::string path = toUtf8(child->getAttribute("Path"));
        const std::wstring& typeText = child->getAttribute("Type");
        // RESOURCE_OTHER has no case below, so a type text that leaves this value unchanged is
        // skipped.
        int kind = RESOURCE_OTHER;
        if (typeText.empty())
            continue;
        stringToInt(kind, typeText);

        iResource* resource = nullptr;
        switch (kind) {
        case RESOURCE_TEXTURE: resource = getTextureFound(path).resource; break;
        case RESOURCE_XML: getXML(path)->release(); continue;
        case RESOURCE_FONT: resource = getResource(eResourceClass::Font, kind, path).resource; break;
        case RESOURCE_SHADER:
            // The result of getShader is not used for the release; the cache entry is looked up by
            // its lower-cased path instead, and a miss leaves nothing to release. Meshes below
            // work the same way.
            getShader(path);
            resource = findResource(toLowerAscii(path));
            break;
        case RESOURCE_SOUND: resource = getResource(eResourceClass::Sound, kind, path).resource; break;
        case RESOURCE_MESH:
            getMesh(path);
            resource = findResource(toLowerAscii(path));
            break;
        case RESOURCE_ANIMATION: resource = getResource(eResourceClass::Animation, kind, path).resource; break;
        default: continue;
        }
        // Given back at once: a resource this created is held by nobody and
        // stays cached until a holder takes it or a purge deletes it.
        if (resource)
            resource->release();
    }
}

void cResourceManager::logLoadedTextures()
{
    logString("-----------------Loaded textures: ----------------");
    const sResourceKind& kind = m_kinds[size_t(eResourceClass::Texture)];
    uint64_t total = 0;
    for (const auto& [path, resource] : m_resources) {
        if (resource->getType() != RESOURCE_TEXTURE)
            continue;
        uint32_t width = 0, height = 0;
        void* texture = cast(eResourceClass::Texture, resource);
        // Without a size function the texture is still listed, as 0x0 and 0 kb.
        if (texture && kind.textureSize)
            kind.textureSize(texture, width, height);
        // Widened before multiplying so large sizes cannot overflow 32 bits. Four bytes per pixel
        // are assumed whatever the real format: 1024x512 gives 2097152 bytes, logged as 2048kb.
        const uint64_t bytes = uint64_t(width) * height * 4;
        total += bytes;
        const cResource* counted = dynamic_cast<const cResource*>(resource);
        // Zero is also shown for a resource that is not a cResource and so has no count to read.
        const int uses = counted ? counted->getUseCount() : 0;
        log("%s [%ux%u] %dkb using=%d", resource->getName().c_str(), width, height, int(bytes >> 10), uses);
    }
    // Both figures come from the byte total and round down: 5000000 bytes print as 4882Kb and 4
    // Mb.
    log("--------- %dKb ---- %d Mb ------------------", int(total >> 10), int(total >> 20));
}

} // namespace Engine
