#pragma once

#include <cstdint>
#include <string>

// Plain drawing for the shell's own stand-in screens and dialogs: filled
// rectangles and developer-overlay text through the quad renderer.
void drawFilledRect(float x, float y, float width, float height, uint32_t argb);
void drawOutline(float x, float y, float width, float height, float thickness, uint32_t argb);
// Text in the developer overlay's 7x16 cells, centred on x.
void drawCentredText(float x, float y, const std::string& text);
