#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small Xlib helpers for the display tests, kept apart because Xlib's macros
// clash with the test framework's names.

// The X window of an SDL window; 0 when it has none.
unsigned long x11WindowId(void* sdlWindow);

// A viewable top-level window titled exactly `title`: its id, width and
// height. 0 when there is none.
unsigned long findTopLevelWindow(const std::string& title, int& width, int& height);

// Sends the window manager's close request (WM_DELETE_WINDOW), as a title-bar
// close button does.
bool sendCloseRequest(unsigned long window);

// Where a window's inside lies on the screen, as the X server has it (not as
// SDL believes it). False when the window cannot be read.
bool windowGeometry(unsigned long window, int& x, int& y, int& width, int& height);

// What the screen shows of a window's rectangle: 0xRRGGBB, rows from the top.
// Empty when it cannot be read.
std::vector<uint32_t> readWindowPixels(unsigned long window, int x, int y, int width, int height);
