/*
 * Lends a cached XML document to a callback for the length of one call, reporting whether the
 * callback ran.
 */
#include "gameDocument.h"

#include "iFileManager.h"
#include "iResourceManager.h"
#include "iXML.h"

bool readGameDocument(const std::string& path, const std::function<void(Engine::iXML& root)>& read)
{
    Engine::iFileManager* files = Engine::iFileManager::getInstance();
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (!files || !resources || !files->isExist(path))
        return false;
    Engine::iXML* document = resources->getXML(path);
    if (!document)
        return false;
    // The callback must copy what it keeps, since the document may be deleted once released.
    read(*document);
    // Gives back this request's use only: another holder keeps its document.
    resources->release(path);
    return true;
}
