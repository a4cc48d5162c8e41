#include "configDocument.h"

#include <memory>

#include "cResourceManager.h"
#include "cXML.h"
#include "fileNames.h"
#include "iFileManager.h"
#include "log.h"

namespace Engine {
namespace {

// Zero bytes parse as an empty document without an error; for a file that
// should hold a configuration they are a damaged file.
bool isEmptyFile(iFileManager& files, const std::string& path)
{
    std::unique_ptr<iFile> file(files.openFile(path, GENERIC_READ));
    return file && file->getSize() == 0;
}

} // namespace

eConfigRead readConfigDocument(
    const std::string& path, const std::function<void(iXML& root)>& read, std::string* error)
{
    std::string reason;
    iFileManager* files = iFileManager::getInstance();
    if (files && !files->isExist(path))
        return eConfigRead::Missing;
    if (files && isEmptyFile(*files, path)) {
        if (error)
            *error = "the file is empty";
        return eConfigRead::Damaged;
    }

    auto* manager = dynamic_cast<cResourceManager*>(iResourceManager::getInstance());
    // The reader clears the error when it starts parsing; a file it cannot
    // even open leaves this text standing.
    const char kCannotOpen[] = "the file cannot be opened";
    if (!manager) {
        getLastError() = kCannotOpen;
        cXML document(path);
        reason = getLastError();
        read(document);
    } else {
        const bool cachedBefore = manager->findResource(toLowerAscii(path)) != nullptr;
        getLastError() = cachedBefore ? std::string() : kCannotOpen;
        iXML* document = manager->getXML(path);
        reason = getLastError();
        if (document)
            read(*document);
        if (cachedBefore && document)
            document->release();
        else
            delete document; // its destructor makes the manager forget it
    }
    if (reason.empty())
        return eConfigRead::Clean;
    if (error)
        *error = reason;
    return eConfigRead::Damaged;
}

} // namespace Engine
