#pragma once

#include "game/state/iSerializable.h"
#include "game/state/sSavedMission.h"

#include <cstddef>
#include <string>

class cNode;
class cTowerBase;
class cTowersHierarchy;
class cWorld;

// The mission in progress, one binary file per player in the profiles
// folder: "<profiles>/<8-digit player id>.save", lower-cased. It is written
// at every wave start from the second wave on, deleted on a loss or a
// restart, and read when the player opens the mission it belongs to.
//
// The file is outside input: it is read whole, every count is bounded by the
// bytes left and by the mission's own limits, and a file that fails any check
// is deleted with a "(WW)" line so that the mission starts afresh. A save is
// written through the file manager's replace-on-close, so an interrupted
// write leaves the previous save whole.

enum class eSavedGameRead {
    none,         // no save for this player
    loaded,       // the save is for this mission and was read whole
    otherMission, // a save of another world or mission: kept, not applied
    damaged,      // refused and deleted
};

static constexpr int kSavedGameVersion = 10701;

// The limits of the mission the world has loaded: its world number, its
// waves (none in survival), its tower places (grid cells and extra places).
sSavedMissionLimits getSavedMissionLimits(const cWorld& world, int mission, int maxHeroSlots);

// Empty when no player is current.
std::string getSavedGamePath();
bool hasSavedGame();
// False (logged) when the file cannot be written; the previous save stays.
bool writeSavedGame(const sSavedMission& save);
eSavedGameRead readSavedGame(const sSavedMissionLimits& limits, sSavedMission& out);
// The world number and mission of the save; false when there is none or its
// first bytes are missing.
bool readSavedGameHeader(int& worldNumber, int& mission);
bool isSavedGameFor(int worldNumber, int mission);
// Also clears the prize-box-taken flag.
void deleteSavedGame();

// Set when a prize-box unit dies; while set the save keeps the wave before
// the current one.
void setPrizeBoxTaken(bool taken);
bool isPrizeBoxTaken();
// The wave index a save made now stores for the current wave.
int getWaveToSave(int currentWave);

// The file's content; false with an "(EE)" line naming what was refused. The
// output is complete only on success.
bool parseSavedGame(const void* data, size_t size, const sSavedMissionLimits& limits, sSavedMission& out);
std::string serializeSavedGame(const sSavedMission& save);

// The shares of the objects that save themselves, taken into the record and
// given back: the towers manager's built and destroyed towers (written and
// read by its own save and load in the current layout, so a save of the
// older layout reaches it with depths of 0), and the world's base box level.
// Capturing checks the towers as a file read does; false (logged) leaves the
// record's towers as they were.
bool captureSavedTowers(iSerializable& towersManager, const sSavedMissionLimits& limits, sSavedMission& save);
bool restoreSavedTowers(const sSavedMission& save, iSerializable& towersManager);
bool captureBaseLevel(iSerializable& world, sSavedMission& save);
bool restoreBaseLevel(const sSavedMission& save, iSerializable& world);

// The game state's hero towers 1..count into the record, and the record's
// slots back into hero towers 1..n (the towers bar rebuilds its slots from
// them).
void fillSavedHeroSlots(sSavedMission& save, int count);
void applySavedHeroSlots(const sSavedMission& save);

// A built tower as saved, and a saved tower's values put back into a tower
// made from its kind and node (false: the values were refused, the tower is
// unchanged).
sSavedTower makeSavedTower(const cTowerBase& tower);
bool applySavedTower(const sSavedTower& saved, cTowerBase& tower);
// The node a saved tower stands on: `depth` branch digits of its hero record
// followed from the kind's root (a digit below 1 takes child 0); null without
// a root of that kind.
const cNode* findSavedTowerNode(const cTowersHierarchy& tree, const sSavedTower& saved);
