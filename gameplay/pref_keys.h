// Every preference key the game stores, with its value type. Keys are part of the stored
// format: spelled exactly as players' stores hold them (typos included), never renamed.
// Every key reads as 0, 0.0 or "" before its first write.
#pragma once

#include <string>

namespace PrefKeys {

enum class PrefType { Int, Float, Text };

struct PrefKeyInfo {
  const char* key;
  PrefType type;
};

inline constexpr const char* Coins = "Coins";  // 500 from the first start on (DefaultCoins)
inline constexpr const char* BestScoreArcade = "BestScoreArcade";
inline constexpr const char* BestScoreTimeAttack = "BestScoreTimeAttack";
inline constexpr const char* PlayerNumb = "PlayerNumb";  // selected shooter (DataHandler.PlayerNumber)
inline constexpr const char* BallNumb = "BallNumb";      // selected ball (DataHandler.BallNumber)
inline constexpr const char* Shadows = "Shadows";        // 0 = shadows on, otherwise off
inline constexpr const char* DailyBonusActivate = "DailyBonusActivate";  // 1 = today's reward collected
inline constexpr const char* PlayerNumber = "PlayerNumber";  // the shooter the usage bookkeeping works with
inline constexpr const char* SoundsVolume = "SoundsVolume";  // float; 1.0 from the first start on
inline constexpr const char* MusicVolume = "MusicVolume";    // float; 1.0 from the first start on
inline constexpr const char* InitialVolume = "InitialVolume";
inline constexpr const char* TimeBefore = "TimeBefore";  // text
inline constexpr const char* TimeRemaining = "TimeRemaining";
inline constexpr const char* SetstoredTime = "SetstoredTime";
inline constexpr const char* TimeStored = "TimeStored";  // text
inline constexpr const char* Dayscompleted = "Dayscompleted";
inline constexpr const char* Goals25Task = "25GoalsTask";
inline constexpr const char* Goals250Task = "250GoalsTask";
inline constexpr const char* Score5000Arcade = "Score5000Arcade";
inline constexpr const char* Score5000TimeMode = "Score5000TimeMode";
inline constexpr const char* PerfectGoals = "_iPerfectGoals";
inline constexpr const char* Combos10Task = "10CombosTask";
inline constexpr const char* Combos25Task = "25CombosTask";
inline constexpr const char* Contineous15QuickShot = "Contineous15QuickShot";
inline constexpr const char* LaunchAdsCount = "mLaunchAdsCount";
inline constexpr const char* TargetDate = "TargetDate";  // text
inline constexpr const char* TimeStartNow = "TimeStartNow";
inline constexpr const char* isTournamentClicked = "isTournamentClicked";
inline constexpr const char* TutorailData = "TutorailData";
inline constexpr const char* kelvetWalletTutorial = "kelvetWalletTutorial";
inline constexpr const char* TotalCoins = "TotalCoins";  // coins credited by the backend
inline constexpr const char* PlayerID = "PlayerID";      // text
inline constexpr const char* kelvet = "kelvet";          // float
inline constexpr const char* DisplayName = "DisplayName";  // text
inline constexpr const char* TotalInvited = "TotalInvited";
inline constexpr const char* verifier = "verifier";  // text
inline constexpr const char* state = "state";        // text

// Every key of fixed name. The cash-out timer's two keys and the opened-link keys are named
// by scene settings and are not listed.
inline constexpr PrefKeyInfo kFixedKeys[] = {
    {Coins, PrefType::Int},
    {BestScoreArcade, PrefType::Int},
    {BestScoreTimeAttack, PrefType::Int},
    {PlayerNumb, PrefType::Int},
    {BallNumb, PrefType::Int},
    {Shadows, PrefType::Int},
    {DailyBonusActivate, PrefType::Int},
    {PlayerNumber, PrefType::Int},
    {SoundsVolume, PrefType::Float},
    {MusicVolume, PrefType::Float},
    {InitialVolume, PrefType::Int},
    {TimeBefore, PrefType::Text},
    {TimeRemaining, PrefType::Int},
    {SetstoredTime, PrefType::Int},
    {TimeStored, PrefType::Text},
    {Dayscompleted, PrefType::Int},
    {Goals25Task, PrefType::Int},
    {Goals250Task, PrefType::Int},
    {Score5000Arcade, PrefType::Int},
    {Score5000TimeMode, PrefType::Int},
    {PerfectGoals, PrefType::Int},
    {Combos10Task, PrefType::Int},
    {Combos25Task, PrefType::Int},
    {Contineous15QuickShot, PrefType::Int},
    {LaunchAdsCount, PrefType::Int},
    {TargetDate, PrefType::Text},
    {TimeStartNow, PrefType::Int},
    {isTournamentClicked, PrefType::Int},
    {TutorailData, PrefType::Int},
    {kelvetWalletTutorial, PrefType::Int},
    {TotalCoins, PrefType::Int},
    {PlayerID, PrefType::Text},
    {kelvet, PrefType::Float},
    {DisplayName, PrefType::Text},
    {TotalInvited, PrefType::Int},
    {verifier, PrefType::Text},
    {state, PrefType::Text},
};

// Keys with a decimal index appended (all int).
inline std::string PlayerPlayed(int n) { return "Player_" + std::to_string(n); }  // 1 = shooter n played with
inline std::string BallPlayed(int n) { return "Ball_" + std::to_string(n); }      // 1 = ball n played with
inline std::string PlayerUses(int n) { return "Use" + std::to_string(n); }        // uses left of shooter n
inline std::string BallUses(int n) { return "BallUse" + std::to_string(n); }      // uses left of ball n
inline std::string PlayerOwned(int n) { return "Player" + std::to_string(n); }    // 1 = shooter n owned
inline std::string BallOwned(int n) { return "Ball" + std::to_string(n); }        // 1 = ball n owned
inline std::string Acheivement(int n) { return "Acheivement" + std::to_string(n); }  // 1 = achievement n reported

}  // namespace PrefKeys
