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
    // Documents are given back by the path they were read from, which the
    // manager keeps as their name; the manager owns them and deletes them.
    auto* resource = dynamic_cast<Engine::iResource*>(xml);
    Engine::iResourceManager* manager = Engine::iResourceManager::getInstance();
    if (resource && manager && !resource->getName().empty())
        manager->release(resource->getName());
}
