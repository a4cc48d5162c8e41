#include "configDocument.h"

#include <memory>

#include "cXML.h"
#include "cResourceManager.h"
#include "fileNames.h"

namespace Engine {

void readConfigDocument(const std::string& path, const std::function<void(iXML& root)>& read)
{
    auto* manager = dynamic_cast<cResourceManager*>(iResourceManager::getInstance());
    if (!manager) {
        cXML document(path);
        read(document);
        return;
    }
    const bool cachedBefore = manager->findResource(toLowerAscii(path)) != nullptr;
    iXML* document = manager->getXML(path);
    read(*document);
    if (cachedBefore)
        document->release();
    else
        delete document; // its destructor makes the manager forget it
}

} // namespace Engine
