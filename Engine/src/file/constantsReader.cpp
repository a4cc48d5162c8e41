#include "constantsReader.h"

#include "cXML.h"
#include "textUtils.h"

namespace Engine {

bool readGameFolderNames(
    const std::string& document, std::string& appDirectory, std::string& windowTitle, std::string& error)
{
    cXML root;
    error.clear();
    if (!root.parseBuffer(document.data(), document.size(), error) && error.empty())
        error = "not a readable document";
    iXML* game = nullptr;
    if (!root.getChild("game", game) || !game)
        return false;
    appDirectory = toUtf8(game->getAttribute("app_directory"));
    windowTitle = toUtf8(game->getAttribute("window_title"));
    return true;
}

} // namespace Engine
