#pragma once

#include <memory>

// The seven screen modes of the application shell.
enum eAppMode : int {
    APP_MODE_NONE = -1,
    APP_MODE_SPLASH = 0,
    APP_MODE_MAIN_MENU = 1,
    APP_MODE_SELECTION = 2, // world and mission selection
    APP_MODE_MISSION = 3,
    APP_MODE_SHOP = 4,
    APP_MODE_OPTIONS = 5,
    APP_MODE_COMICS = 6,
    APP_MODE_COUNT = 7,
};

// One screen mode as the shell drives it. A screen preloads in steps while
// the shell is in its loading state, then is updated and drawn every frame
// until the shell purges it.
//
// update answers the screen's result; 0 (or any value the shell's table does
// not list) stays on the screen:
//   splash      1 all pictures shown
//   main menu   1 options, 2 play
//   selection   1 main menu, 2 shop, 3 start the mission
//   mission     1 or 2 shop, 3 mission list, 4 options, 6 main menu
//   shop        1 closes
//   options     1 closes
//   comics      1 finished
class iAppScreen {
public:
    virtual ~iAppScreen() = default;
    // Starts a preload (the shell then calls loadStep every frame).
    virtual void prepare() = 0;
    // One step of the preload; true on the step that completes it.
    virtual bool loadStep() = 0;
    // Gives the loaded resources back.
    virtual void unload() = 0;
    virtual int update(float dt) = 0;
    virtual void draw() = 0;
    // The program lost or regained the focus.
    virtual void onPause(bool) {}
    // Resources were restored after a device reset.
    virtual void onResourcesRestored() {}
    // The shell is about to purge the screen, or to shut down while it runs
    // (the mission stores its hero slots here).
    virtual void beforePurge() {}
};

// The modal dialog slot of the shell (the exit confirmation).
class iAppDialog {
public:
    virtual ~iAppDialog() = default;
    virtual void show(bool visible) = 0;
    // True in the frame a button fired; getResult tells which.
    virtual bool update(float dt) = 0;
    // 1 the left button (confirm), 2 the right button (cancel).
    virtual int getResult() const = 0;
    virtual void draw() = 0;
};

// Where the program is put together: the screen of each mode. Screens of
// the game and the front end are created here; a mode whose screen is not
// built yet gets a placeholder that says so.
std::unique_ptr<iAppScreen> createAppScreen(int mode);
// The exit question ("mainmenu/confirmation_exit.xml").
std::unique_ptr<iAppDialog> createExitConfirmation();
// The name of a mode for logs and placeholders ("main menu", ...).
const char* getAppModeName(int mode);
