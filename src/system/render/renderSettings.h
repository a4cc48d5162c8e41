#pragma once

// Render state shared by screens and effects across the game.

// 1 / the mission camera's zoom: several screen effects read it, the dragged
// tower writes it on every drag step.
extern float s_inverseZoom;

// Performance levels: 0 selects the simplified particle catalogue.
enum ePerformanceLevel : int { PERFOMANCE_LOW = 0, PERFOMANCE_NORMAL = 1, PERFOMANCE_MAX = 2 };
// The level in use (settings "device", "performance"), normal at start; the
// main menu's frame-rate probe sets it and raises cApp::s_particleRebuildRequest
// when it changed.
extern int s_performanceLevel;
