#pragma once

#include <cstdint>
#include <string>

// The few services of the engine core that the file area uses, in one place.
namespace Engine::fileServices {

// The per-user application-data folder without a trailing '/'.
std::wstring appDataFolder();
std::string lastSystemErrorText();

// Load profiler.
uint32_t clock();
void resetCounters();
void countFileManager(uint32_t started);
void countOpen(uint32_t started);
void countRead(uint32_t started, uint32_t bytes);

} // namespace Engine::fileServices
