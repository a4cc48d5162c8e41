/*
 * Works out which part of the background is visible and how far its corner lies inside the
 * picture. With both settings at their 1024x768 values, a 1280x960 picture gives the offset (128,
 * 96); an axis with another setting gives 0.
 */
#include "editorBackground.h"

#include "settingNumbers.h"
#include "system/render/gfxSprite.h"

int editorVisibleWidth(const gfxSprite& background)
{
    return Engine::readSetting(Engine::settingNumbers::kWidth, 1024) == 1024 ? 1024 : background.getWidth();
}

int editorVisibleHeight(const gfxSprite& background)
{
    return Engine::readSetting(Engine::settingNumbers::kHeight, 768) == 768 ? 768 : background.getHeight();
}

Vector2 editorBackgroundOffset(const gfxSprite& background)
{
    return Vector2(float(background.getWidth() - editorVisibleWidth(background)) * 0.5f,
        float(background.getHeight() - editorVisibleHeight(background)) * 0.5f);
}
