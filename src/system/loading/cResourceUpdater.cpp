#include "cResourceUpdater.h"

#include "cProgressBar.h"
#include "system/particles/cExplodingManager.h"
#include "system/widgets/cToolTip.h"

#include "cResourceManager.h"
#include "iResource.h"

#include <algorithm>

cResourceUpdater::cResourceUpdater() : m_progressBar(getProgressBar())
{
    if (m_progressBar) {
        m_progressBar->show(true);
        m_progressBar->reload();
    }
    if (Engine::iResourceManager* manager = Engine::iResourceManager::getInstance())
        manager->getResourceNames(m_names);
    if (m_progressBar)
        m_progressBar->setProgress(0.0f);
    m_total = int(m_names.size());
}

// The bar's layout is held only while something shows it.
cResourceUpdater::~cResourceUpdater()
{
    if (m_progressBar && getProgressBar() == m_progressBar)
        m_progressBar->show(false);
}

void cResourceUpdater::reloadEffects()
{
    m_effectsReloaded = true;
    if (g_explodingManager)
        g_explodingManager->reload();
    if (g_toolTip)
        g_toolTip->reload();
}

bool cResourceUpdater::step()
{
    // The effects wait for the first textures (the bar's own among them);
    // with fewer names they go when the last one is done: once per reset.
    const int done = m_total - int(m_names.size());
    if (!m_effectsReloaded && done >= std::min(2, m_total))
        reloadEffects();
    if (!m_names.empty()) {
        const auto first = m_names.begin();
        auto* manager = dynamic_cast<Engine::cResourceManager*>(Engine::iResourceManager::getInstance());
        if (Engine::iResource* resource = manager ? manager->findResource(*first) : nullptr)
            resource->reload();
        m_names.erase(first);
        if (m_progressBar && m_total > 0)
            m_progressBar->setProgress(1.0f - float(m_names.size()) / float(m_total));
    }
    if (!m_names.empty())
        return false;
    if (!m_effectsReloaded)
        reloadEffects();
    return true;
}

void cResourceUpdater::draw()
{
    if (m_progressBar)
        m_progressBar->draw();
}
