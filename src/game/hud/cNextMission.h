#pragma once

#include "sMissionResult.h"

#include "system/widgets/cDialog.h"

#include <memory>
#include <string>
#include <vector>

class cAnimatedText;
class cEmitter;
class guiObject;

// The victory dialog, from "game/next_mission.xml". It shows the mission
// number, counts up the mission score, the world score and the stars won,
// shows the award of the rating (2 bronze, 3 silver, 4 gold) and then, one
// after another, the units destroyed, towers built, money spent and money
// left (the counters of its child "statistic"). A press anywhere completes
// the count at once. Left button: restart; right button: next mission; main
// menu and mission list answer only once the count has ended. The share
// buttons (when the layout has them) carry a filled-in message and no action.
class cNextMission : public cDialog {
public:
    static constexpr int kMainMenuId = 101;
    static constexpr int kMissionListId = 102;
    static constexpr int kFacebookId = 103;
    static constexpr int kTwitterId = 104;
    static constexpr int kMissionNumberId = 105;
    static constexpr int kBronzeId = 106;
    static constexpr int kSilverId = 107;
    static constexpr int kGoldId = 108;
    static constexpr int kMissionScoreId = 109;
    static constexpr int kWorldScoreId = 110;
    static constexpr int kStarsId = 111;
    // Labels 112, 114, 116, 118; their counters one above each.
    static constexpr int kKilledId = 112;
    static constexpr int kBuiltId = 114;
    static constexpr int kSpentId = 116;
    static constexpr int kSavedId = 118;
    static constexpr int kLastStep = 4;

    struct sShareMessage {
        std::wstring url;
        std::wstring body;
        std::wstring text;
    };

    cNextMission();
    ~cNextMission() override;

    void setResult(int rating, const sMissionResult& result);
    void resetStatistics();
    // True for any click.
    bool update(float dt) override;
    void draw() override;

    void setMainMenuCallback(tCallback callback, void* userData)
    {
        m_mainMenu = callback;
        m_mainMenuData = userData;
    }
    void setMissionListCallback(tCallback callback, void* userData)
    {
        m_missionList = callback;
        m_missionListData = userData;
    }

    int getStep() const { return m_step; }
    const sMissionResult& getResult() const { return m_result; }
    const sShareMessage& getShareMessage(int index) const { return m_share[index & 1]; }
    cAnimatedText* getCounter(int id) const;

private:
    void readShareMessage(Engine::iXML* document, const char* child, sShareMessage& message);
    bool revealCounter(int labelId, int value);
    // One step of the count; true when it moved on.
    bool advance(bool immediate);

    sMissionResult m_result;
    int m_step = kLastStep;
    int m_lastRevealed = 0;
    std::vector<std::unique_ptr<cEmitter>> m_effects;
    sShareMessage m_share[2];
    tCallback m_mainMenu = nullptr;
    void* m_mainMenuData = nullptr;
    tCallback m_missionList = nullptr;
    void* m_missionListData = nullptr;
};
