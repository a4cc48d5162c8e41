/*
 * Makes the mission's amenities from XML and owns them, finished ones included, until the manager
 * is destroyed. create() only loads an amenity; starting it is left to whoever receives the
 * pointer. draw() and update() go over the whole list, and inactive amenities skip their own work.
 */
#include "cAmenitiesManager.h"

#include "cAmenity1.h"
#include "cAmenity2.h"
#include "cAmenity3.h"

#include "iXML.h"

cAmenitiesManager::~cAmenitiesManager()
{
    for (auto& amenity : m_amenities)
        amenity->pause();
    m_amenities.clear();
}

iMissionEffect* cAmenitiesManager::create(Engine::iXML* list, const std::string& type)
{
    Engine::iXML* node = nullptr;
    if (!list || type.empty() || !list->getChild(type, node) || !node)
        return nullptr;
    std::unique_ptr<cAmenityBase> amenity;
    if (type == "a00") {
        auto gift = std::make_unique<cAmenity1>(node);
        // A gift whose money bounds are not accepted never enters the list.
        if (!gift->isValid())
            return nullptr;
        amenity = std::move(gift);
    } else if (type == "a01") {
        amenity = std::make_unique<cAmenity2>(node);
    } else if (type == "a02") {
        amenity = std::make_unique<cAmenity3>(node);
    } else {
        return nullptr;
    }
    m_amenities.push_back(std::move(amenity));
    // The manager keeps ownership. The pointer stays good when the vector grows, since only the
    // unique_ptr moves.
    return m_amenities.back().get();
}

void cAmenitiesManager::draw()
{
    for (auto& amenity : m_amenities)
        amenity->draw();
}

void cAmenitiesManager::update(float dt)
{
    for (auto& amenity : m_amenities)
        amenity->update(dt);
}

// Only the weakening overrides stop(), so a gift or a repair runs on.
void cAmenitiesManager::stopAll()
{
    for (auto& amenity : m_amenities)
        amenity->stop();
}

bool cAmenitiesManager::isAnyActive() const
{
    for (const auto& amenity : m_amenities)
        if (amenity->isActive())
            return true;
    return false;
}
