#pragma once

#include "system/app/appScreens.h"

#include <memory>
#include <string>

class gfxFont;
class gfxSprite;

// The stand-in for a screen mode whose screen is not built yet: a plain page
// that names the screen and how to leave it. It loads at once.
//   splash        shows the title card; finishes after `autoFinish`
//                 seconds (or a click)
//   main menu     a click plays
//   selection     a click starts a mission
//   shop, options a click or the back request closes
//   comics        finishes after `autoFinish` seconds (or a click)
//   mission       a click or the back request goes to the mission list
class cPlaceholderScreen : public iAppScreen {
public:
    cPlaceholderScreen(int mode, float autoFinish);
    ~cPlaceholderScreen() override;

    void prepare() override;
    bool loadStep() override { return true; }
    void unload() override {}
    int update(float dt) override;
    void draw() override;

    int getMode() const { return m_mode; }

private:
    bool clicked();
    void loadPicture();
    bool drawPicture();
    void loadFonts();
    // A line centred on x with its top at y, in our fonts when they loaded
    // (the developer overlay's glyphs otherwise).
    void drawLine(float x, float y, const std::string& text, bool title);

    int m_mode;
    float m_autoFinish;
    float m_time = 0;
    bool m_pressed = false;
    // The splash stand-in shows the game's title card from the splash layout.
    std::unique_ptr<gfxSprite> m_picture;
    std::unique_ptr<gfxFont> m_titleFont;
    std::unique_ptr<gfxFont> m_textFont;
};
