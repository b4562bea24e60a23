#pragma once
// Team battles, fought by the server at 14:00 and 20:00 server time: the phase and countdown from the server clock,
// the player's standing (in a team, signed up alone, captain) and the five team commands.
#include "social/team/TeamRecords.h"

#include <string>

class CMemoryStream;

class TeamMgr {
public:
    static TeamMgr* getInstance();

    void init();
    void shutdown();
    void update();  // each frame in the world
    void queryState();
    // A window just opened shows the countdown at the next frame, not a second later.
    void refreshCountdown() { lastTickSecond_ = 0; }

    void sendCreateTeam();
    void sendJoinTeam();
    void sendLeaveTeam();
    void sendGetMember();
    void sendKickMember(const std::string& userId);
    void onKick();  // the confirmed kick
    void sendGetResult();

    int onCreateTeam(CMemoryStream* stream);
    int onJoinTeam(CMemoryStream* stream);
    int onGetMember(CMemoryStream* stream);
    int onKickMember(CMemoryStream* stream);
    int onGetResult(CMemoryStream* stream);

    static bool comFunc(const _teamMemberInfo& a, const _teamMemberInfo& b) { return a.power < b.power; }

    int getPhase() const { return phase_; }
    bool isInTeam() const { return inTeam_; }
    bool isSignedUp() const { return signedUp_; }
    int getTeamRole() const { return teamRole_; }
    int getKickCount() const { return kickCount_; }
    // The window state that the standing gives outside a battle.
    teamBattlesState standingState() const;

private:
    bool inTeam_ = false;
    bool signedUp_ = false;
    int teamRole_ = 2;
    int kickCount_ = 0;
    int phase_ = 0;
    long long lastTickSecond_ = 0;  // the server second last shown, + 1; 0 before any
    std::string kickId_;
    int serverSecond_ = 0, serverMinute_ = 0, serverHour_ = 0;
    std::string captainName_;
};
