/*
 * Lends a parsed XML document to a callback and releases it afterwards unless it was cached
 * already. The callback must not keep the root, and false means it was not run.
 */
#include "gameDocument.h"

#include "cResourceManager.h"
#include "fileNames.h"
#include "iFileManager.h"
#include "iXML.h"

bool readGameDocument(const std::string& path, const std::function<void(Engine::iXML& root)>& read)
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (!files || !resources || !files->isExist(path))
        return false;
    auto* manager = dynamic_cast<Engine::cResourceManager*>(resources);
    // Asked before getXML, so the answer tells whether somebody else had loaded the document.
    const bool cachedBefore = manager && manager->findResource(Engine::toLowerAscii(path)) != nullptr;
    Engine::iXML* document = resources->getXML(path);
    if (!document)
        return false;
    read(*document);
    if (!cachedBefore)
        resources->release(path);
    return true;
}
