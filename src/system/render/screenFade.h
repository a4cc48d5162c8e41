#pragma once

class gfxSprite;

// The one full-screen darkening of the game, used at the seams between
// screens. Its sprite comes from "common/fadeeffect.xml" (child "sprite") on
// the first fade and stays until shutdown.
//
// Progress runs 0 -> 1 while darkening and 1 -> 0 while brightening and is
// not clamped: above 1 the screen stays dark, below 0 the fade is over.
void loadScreenFade();
// Darkens over `seconds` to `maxAlpha`; a fade already under way reverses
// at its current progress.
void fadeScreenOut(float seconds, float maxAlpha);
// Brightens over `seconds` from the last darkening's maximum alpha.
void fadeScreenIn(float seconds);
void updateScreenFade(float dt);
void drawScreenFade();
bool isScreenFadeVisible();
bool isScreenFadeDone();
// Deletes the sprite and starts over (shutdown and tests).
void resetScreenFade();
// The alpha the next draw uses (0 when nothing is drawn).
float getScreenFadeAlpha();
gfxSprite* getScreenFadeSprite();
