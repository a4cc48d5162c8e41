#include "layoutDocuments.h"

#include "iResource.h"
#include "iResourceManager.h"
#include "iXML.h"
#include "log.h"

#include <exception>

Engine::iXML* acquireLayout(const std::string& path)
{
    Engine::iResourceManager* manager = Engine::iResourceManager::getInstance();
    if (!manager)
        return nullptr;
    try {
        return manager->getXML(path);
    } catch (const char* error) {
        Engine::log("(EE) Layout '%s': %s", path.c_str(), error);
    } catch (const std::exception& error) {
        Engine::log("(EE) Layout '%s': %s", path.c_str(), error.what());
    }
    return nullptr;
}

void releaseLayout(Engine::iXML** document)
{
    if (!document || !*document)
        return;
    Engine::iXML* xml = *document;
    *document = nullptr;
    auto* resource = dynamic_cast<Engine::iResource*>(xml);
    if (!resource)
        return;
    if (Engine::iResourceManager* manager = Engine::iResourceManager::getInstance()) {
        // Only forget the path while it still names this document: another
        // holder may already have released it, and the path may hold a newer
        // copy that someone else reads.
        manager->forgetResource(resource);
    }
    if (resource->release())
        delete resource;
}

void dropHold(Engine::iXML* document)
{
    if (auto* resource = dynamic_cast<Engine::iResource*>(document))
        resource->release();
}
