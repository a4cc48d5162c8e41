/*
 * Turns layout files into a list of resource names, loads them step by step and later releases
 * them. setResourceFiles fills the pending list, loadStep moves names from it to the loaded list,
 * and unloadResources empties that one. The progress bar is optional throughout, and progress is
 * the share of the initial total no longer pending.
 */
#include "cResourceLoader.h"

#include "cProgressBar.h"
#include "system/documents/layoutDocuments.h"

#include "iResourceManager.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

#include <algorithm>
#include <cctype>

namespace {

// The attribute in UTF-8 up to its first blank.
std::string firstWord(Engine::iXML* node, const char* name)
{
    const std::string text = Engine::toUtf8(node->getAttribute(name));
    // An attribute such as "a.png 4 4" yields "a.png". The unsigned cast is needed because isspace
    // is undefined for negative values, which UTF-8 bytes can give.
    const auto end = std::find_if(text.begin(), text.end(), [](char c) { return std::isspace((unsigned char)c); });
    return std::string(text.begin(), end);
}

bool contains(const std::list<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// The bar is looked up once, so one installed after construction is not used by this loader.
cResourceLoader::cResourceLoader() : m_progressBar(getProgressBar()) {}

cResourceLoader::~cResourceLoader() = default;

void cResourceLoader::setResourceFiles(const char* const names[], unsigned count)
{
    std::vector<std::string> files;
    for (unsigned i = 0; names && i < count; ++i)
        if (names[i])
            files.emplace_back(names[i]);
    setResourceFiles(files);
}

void cResourceLoader::setResourceFiles(const std::vector<std::string>& names)
{
    m_pending.clear();
    for (const std::string& name : names) {
        Engine::iXML* document = acquireLayout(name);
        collectResources(document);
        releaseLayout(&document);
    }
    m_total = int(m_pending.size());
    if (m_progressBar) {
        // Reads the one-per-step flag now, so setOnePerStep has to come before this call to affect
        // the bar. The tip follows show because showing is what loads the tips.
        m_progressBar->show(m_onePerStep);
        m_progressBar->showRandomTip();
    }
}

void cResourceLoader::collectResources(Engine::iXML* node)
{
    if (!node)
        return;
    const std::string texture = firstWord(node, "texture");
    const std::string file = firstWord(node, "filename");
    // A "filename" without a "texture" queues nothing.
    if (!texture.empty() && !contains(m_pending, texture) && (file.empty() || !contains(m_pending, file))) {
        m_pending.push_back(texture);
        if (!file.empty())
            m_pending.push_back(file);
    }
    const int count = node->getChildCount();
    for (int i = 0; i < count; ++i) {
        Engine::iXML* child = nullptr;
        if (node->getChildAt(i, child) && child)
            collectResources(child);
    }
}

bool cResourceLoader::loadStep()
{
    Engine::iResourceManager* manager = Engine::iResourceManager::getInstance();
    while (!m_pending.empty()) {
        // A name that fails to load still counts as loaded: the manager keeps
        // whatever a failed load leaves, and releasing it later is harmless.
        const std::string name = m_pending.back();
        m_pending.pop_back();
        // Recorded before the load, so an exception still leaves an entry for unloadResources.
        // After a successful load the entry is replaced by the name the manager reports.
        m_loaded.push_back(name);
        if (manager) {
            try {
                // An atlas frame or an alias holds a use of the texture it
                // resolves to: that one is given back later.
                if (Engine::iResource* resource = manager->load(name))
                    m_loaded.back() = manager->getResourceName(resource);
            } catch (const char* error) {
                Engine::log("(EE) Can't preload '%s': %s", name.c_str(), error);
            } catch (...) {
                Engine::log("(EE) Can't preload '%s'.", name.c_str());
            }
        }
        if (m_onePerStep) {
            // With 4 names in total, the first step leaves 3 pending and reports 0.25.
            if (m_progressBar && m_total > 0)
                m_progressBar->setProgress(1.0f - float(m_pending.size()) / float(m_total));
            break;
        }
    }
    if (!m_pending.empty())
        return false;
    // Also reached when nothing was pending at all, so an empty list still hides the bar.
    if (m_progressBar)
        m_progressBar->show(false);
    return true;
}

void cResourceLoader::unloadResources()
{
    Engine::iResourceManager* manager = Engine::iResourceManager::getInstance();
    while (!m_loaded.empty()) {
        if (manager)
            manager->release(m_loaded.back());
        // Removed even without a manager, which also lets the loop end.
        m_loaded.pop_back();
    }
}
