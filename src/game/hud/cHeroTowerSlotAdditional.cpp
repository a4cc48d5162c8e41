/*
 * Builds the extra-slot button as a guiButton with fixed id kId.
 */
#include "cHeroTowerSlotAdditional.h"

cHeroTowerSlotAdditional::cHeroTowerSlotAdditional(Engine::iXML* node) : guiButton(kId, node) {}

cHeroTowerSlotAdditional::~cHeroTowerSlotAdditional() = default;
