#pragma once

#include "Vector2.h"

class gfxSprite;

// The part of a mission's background that the game shows, as the world
// reads it: the graphics size settings pick a 1024x768 window centred on a
// larger picture, any other setting shows the picture whole. Level files
// store coordinates relative to that window.
int editorVisibleWidth(const gfxSprite& background);
int editorVisibleHeight(const gfxSprite& background);
Vector2 editorBackgroundOffset(const gfxSprite& background);
