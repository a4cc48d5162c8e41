#pragma once

#include <memory>

class cInfoString;
class cNewPacks;
class cRateMe;

// The mission screen's passing offers and notices, in one place so that the
// screen only reports what happens: the rate-me question after good
// results, the announcement of a supply kind that became available during
// the mission, and in survival the wave number running across the battle
// as a dot-matrix line.
class cMissionNotices {
public:
    cMissionNotices();
    ~cMissionNotices();
    cMissionNotices(const cMissionNotices&) = delete;
    cMissionNotices& operator=(const cMissionNotices&) = delete;

    // The supply kinds available now count as known.
    void onMissionStarted();
    // Rating 2 bronze, 3 silver, 4 gold.
    void onMissionWon(int rating);
    void onWaveStarted(int waveNumber, bool survival);

    // True while a dialog of its own is open: the screen then holds its
    // input and the battle. `mayAnnounce` says the screen is free (playing,
    // no dialog of its own) for a new supply kind to be announced.
    bool update(float dt, bool mayAnnounce);
    bool isDialogUp() const;
    void draw();

    cRateMe* getRateMe() const { return m_rateMe.get(); }
    cNewPacks* getNewPacks() const { return m_newPacks.get(); }
    cInfoString* getInfoString() const { return m_infoString.get(); }

private:
    // Bit per kind; with unlockDue, kinds whose threshold is reached unlock.
    static unsigned availableSupplies(bool unlockDue);

    std::unique_ptr<cRateMe> m_rateMe;
    std::unique_ptr<cNewPacks> m_newPacks;
    std::unique_ptr<cInfoString> m_infoString;
    unsigned m_knownSupplies = 0; // bit per supply kind
};
