/*
 * Fills a table with three factory functions, each of which builds a new object when called and
 * hands it over as an owned interface pointer.
 */
#include "halloweenParts.h"

#include "cAmenitiesManager.h"
#include "cAmenityBase.h"
#include "cEvilView.h"
#include "cNastiesManager.h"
#include "cNastyBase.h"

sHalloweenParts makeHalloweenParts()
{
    sHalloweenParts parts;
    parts.evilView = [] { return std::unique_ptr<iEvilView>(std::make_unique<cEvilView>()); };
    parts.amenities = [] { return std::unique_ptr<iMissionEffects>(std::make_unique<cAmenitiesManager>()); };
    parts.nasties = [] { return std::unique_ptr<iMissionEffects>(std::make_unique<cNastiesManager>()); };
    return parts;
}
