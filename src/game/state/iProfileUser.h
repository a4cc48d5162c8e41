#pragma once

// Something that keeps a share of its state in the player's profile (the
// notification panel's shown mask, the tutorials' done mask, the tool tips'
// shown flags): the game state tells it when a profile has been loaded or
// reset to its defaults, and before the profile writes its files.
class iProfileUser {
public:
    virtual void reloadFromProfile() = 0;
    virtual void saveToProfile() {}

protected:
    ~iProfileUser() = default;
};
