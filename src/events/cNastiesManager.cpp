/*
 * Builds effects by type from a data list and passes draw, update and stop on to each of them. An
 * effect stays in the list after it ends, until the manager is destroyed.
 */
#include "cNastiesManager.h"

#include "cNasty1.h"
#include "cNasty2.h"
#include "cNasty3.h"

#include "iXML.h"

cNastiesManager::~cNastiesManager()
{
    for (auto& nasty : m_nasties)
        nasty->pause();
    m_nasties.clear();
}

iMissionEffect* cNastiesManager::create(Engine::iXML* list, const std::string& type)
{
    Engine::iXML* node = nullptr;
    if (!list || type.empty() || !list->getChild(type, node) || !node)
        return nullptr;
    std::unique_ptr<cNastyBase> nasty;
    if (type == "n00") {
        // Only this type is checked after loading; one that reports itself invalid is freed here
        // and never listed.
        auto loss = std::make_unique<cNasty1>(node);
        if (!loss->isValid())
            return nullptr;
        nasty = std::move(loss);
    } else if (type == "n01") {
        nasty = std::make_unique<cNasty2>(node);
    } else if (type == "n02") {
        nasty = std::make_unique<cNasty3>(node);
    } else {
        return nullptr;
    }
    m_nasties.push_back(std::move(nasty));
    // The pointer is borrowed. It stays good while the list grows, as only the owning pointers
    // move.
    return m_nasties.back().get();
}

void cNastiesManager::draw()
{
    for (auto& nasty : m_nasties)
        nasty->draw();
}

void cNastiesManager::update(float dt)
{
    for (auto& nasty : m_nasties)
        nasty->update(dt);
}

void cNastiesManager::stopAll()
{
    for (auto& nasty : m_nasties)
        nasty->stop();
}

bool cNastiesManager::isAnyActive() const
{
    for (const auto& nasty : m_nasties)
        if (nasty->isActive())
            return true;
    return false;
}
