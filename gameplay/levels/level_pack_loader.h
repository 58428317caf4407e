// Reads the level packs from content/levels/<hardness>.json: every pack's levels as the
// level records, validated field by field. A malformed file gives one line naming the file
// and the field, and no packs at all (the game does not start on half a pack list).
//
// File: {"packs": [{"name": "Easy_1", "levels": [{"_PlayerInfo": {"_iArcRadius": 5, "_iPosNumber": 1},
//   "_BasketInfo": {"_eObjectType": "Dynamic", "_eObjectMovementType": "Horizontal",
//                   "_fDefaultPos": [x, y, z], "_fDefaultRot": [x, y, z], "_fSpeed": 1,
//                   "_fDifference": 0.5, "_fDelay": 0, "_Curve": <curve>},
//   "_liObstacleInfo": [{... the same fields, "_BoIsFiringObstacle": false, "_IFiringBallsCount": 0,
//                        "_FlVelocityToFireObject": 0, "_FlTimeDelayToFire": 0, "_FlProjectionAngle": 0}],
//   "_liCamInfo": {"_Postion": [x, y, z], "_Rotation": [x, y, z, w]}}]}]}
// Curve: {"keys": [[time, value, inTangent, outTangent], ...], "pre": "PingPong", "post": "PingPong"}.
// Every field except "_Curve", "_liObstacleInfo" and "_fDelay" is required.
#pragma once

#include "gameplay/levels/level_records.h"

#include <string>
#include <vector>

struct LevelPackData {
  std::string name;  // the pack's prefab name
  std::vector<Level> levels;
};

struct LevelPackLoad {
  std::vector<LevelPackData> packs;  // empty on error
  std::string error;                 // one line naming the file and field
  bool ok() const { return error.empty(); }
};

// A pack needs more than two levels: the first draw discards entry 0, and a pack left with
// one level or none hands over to the next pack at once.
constexpr size_t kMinLevelsPerPack = 3;

LevelPackLoad loadLevelPackFile(const std::string& path);

// The four files of the game, by hardness, from the content root.
struct LevelPackSet {
  std::vector<LevelPackData> first, easy, medium, hard;
  std::string error;
  bool ok() const { return error.empty(); }
};
LevelPackSet loadLevelPacks();
const char* levelPackFile(int hardnessStep);  // 1 first, 2 easy, 3 medium, 4 hard ("levels/first.json", ...)
