#pragma once

#include <list>
#include <string>

// The player profiles as the menu's dialogs manage them. There is one
// profile store (Engine::cProfile) at a time: switching players deletes it
// (which writes the old player's files) before the store of the new player
// is made.

// Equal without regard to ASCII letter case, byte by byte.
bool sameProfileName(const std::string& a, const std::string& b);
// A name the player may confirm: not empty, not ending in a space, and free
// of control characters (which no file or list could show).
bool isAcceptableProfileName(const std::wstring& name);
// The players' names in the store's order; empty without a store.
std::list<std::string> getProfileNames();
// The current player's name; empty without a store.
std::string getCurrentProfileName();
// Makes `name` the current player: the store is made anew for it and the
// game state reloaded from the player's files.
void switchProfile(const std::string& name);
// Makes a new player `name` current with a new game of the difficulty
// (0 easy, 1 hard), saved at once.
void createProfile(const std::string& name, int complexity);
// Removes a player and their files. The store cannot write after a removal,
// so it is made anew: for the player who was current, or for the first
// remaining one when the current player was removed. Removing the last
// player leaves no store at all.
void removeProfile(const std::string& name);
