/*
 * Reads level packs from JSON into records, refusing a file at its first bad field. Readers nest
 * as the data does: file, pack, level, then shooter, basket, obstacles and camera, each passing
 * down the field path that an error will name. A failed check leaves through an exception that
 * readLevelPackFile turns into an error text, so the readers have no failure results of their own.
 * loadLevelPackFile remembers parsed files by their bytes, and loadLevelPacks joins the four files
 * into one set.
 */
#include "gameplay/levels/level_pack_loader.h"

#include "engine/scene3d/content_path.h"
#include "engine/core/content_file.h"
#include "engine/scene3d/json_fields.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace {

using engine::JsonFields;
using nlohmann::json;

// The match is exact, case included. in.fail doesn't return, which is why no value follows it here
// or in the readers below.
geObjectType ReadObjectType(const JsonFields& in, const json& v, const std::string& field) {
  const std::string s = in.text(v, field);
  if (s == "Static") return geObjectType::Static;
  if (s == "Dynamic") return geObjectType::Dynamic;
  in.fail(field, "expected \"Static\" or \"Dynamic\", not \"" + s + "\"");
}

// The strings must match letter for letter, RightRotaiton included: that spelling is the one
// accepted. A new movement type needs an entry in this table and in the error text.
geObjectMovementType ReadMovementType(const JsonFields& in, const json& v, const std::string& field) {
  static const std::pair<const char*, geObjectMovementType> kNames[] = {
      {"Horizontal", geObjectMovementType::Horizontal},     {"Vertical", geObjectMovementType::Vertical},
      {"Forward", geObjectMovementType::Forward},           {"LeftRotation", geObjectMovementType::LeftRotation},
      {"RightRotaiton", geObjectMovementType::RightRotaiton}, {"Firing", geObjectMovementType::Firing},
  };
  const std::string s = in.text(v, field);
  for (const auto& [name, type] : kNames)
    if (s == name) return type;
  in.fail(field, "unknown movement type \"" + s +
                     "\" (Horizontal, Vertical, Forward, LeftRotation, RightRotaiton, Firing)");
}

// An absent key means Clamp, but a key that is present with another word is an error, so a
// misspelt mode can't pass for the default.
engine::WrapMode ReadWrap(const JsonFields& in, const json& obj, const std::string& field, const char* key) {
  if (!in.has(obj, key)) return engine::WrapMode::Clamp;
  const std::string f = JsonFields::join(field, key);
  const std::string s = in.text(obj[key], f);
  if (s == "Clamp") return engine::WrapMode::Clamp;
  if (s == "Loop") return engine::WrapMode::Loop;
  if (s == "PingPong") return engine::WrapMode::PingPong;
  in.fail(f, "expected \"Clamp\", \"Loop\" or \"PingPong\"");
}

// Builds a curve from keys such as [0, 0], [0.5, 1], [1, 0], with the wrap modes "pre" and "post"
// optional. The keys are checked as they are read, so the Curve is made only from a full, ordered
// list.
CurvePtr ReadCurve(const JsonFields& in, const json& v, const std::string& field) {
  in.object(v, field);
  const std::string keysField = JsonFields::join(field, "keys");
  const json& keys = in.array(in.member(v, field, "keys"), keysField);
  if (keys.empty()) in.fail(keysField, "a curve needs at least one key");
  std::vector<engine::Keyframe> frames;
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string kf = JsonFields::index(keysField, i);
    const json& k = keys[i];
    // Tangents come as a pair or not at all: two numbers leave them at the Keyframe defaults, four
    // set both, and three are refused.
    if (!k.is_array() || (k.size() != 2 && k.size() != 4)) in.fail(kf, "expected [time, value] or [time, value, in, out]");
    engine::Keyframe key;
    key.time = in.number(k[0], JsonFields::index(kf, 0));
    key.value = in.number(k[1], JsonFields::index(kf, 1));
    if (k.size() == 4) {
      key.inTangent = in.number(k[2], JsonFields::index(kf, 2));
      key.outTangent = in.number(k[3], JsonFields::index(kf, 3));
    }
    // Times must strictly rise, so two keys at 0.5 are refused. The comparison is negated so that
    // a time that is not a number would fail too.
    if (!frames.empty() && !(key.time > frames.back().time)) in.fail(kf, "key times must increase");
    frames.push_back(key);
  }
  return std::make_shared<engine::Curve>(std::move(frames), ReadWrap(in, v, field, "pre"),
                                         ReadWrap(in, v, field, "post"));
}

float ReadNumber(const JsonFields& in, const json& obj, const std::string& field, const char* key) {
  return in.number(in.member(obj, field, key), JsonFields::join(field, key));
}

engine::Vec3 ReadVec3(const JsonFields& in, const json& obj, const std::string& field, const char* key) {
  return in.vec3(in.member(obj, field, key), JsonFields::join(field, key));
}

// The moving-object fields shared by basket and obstacle records.
template <typename Info>
void ReadMover(const JsonFields& in, const json& v, const std::string& field, Info& out) {
  out._eObjectType = ReadObjectType(in, in.member(v, field, "_eObjectType"), JsonFields::join(field, "_eObjectType"));
  out._eObjectMovementType = ReadMovementType(in, in.member(v, field, "_eObjectMovementType"),
                                              JsonFields::join(field, "_eObjectMovementType"));
  out._fDefaultPos = ReadVec3(in, v, field, "_fDefaultPos");
  out._fDefaultRot = ReadVec3(in, v, field, "_fDefaultRot");
  out._fSpeed = ReadNumber(in, v, field, "_fSpeed");
  out._fDifference = ReadNumber(in, v, field, "_fDifference");
  // The curve is optional at this point; whether the object can do without one is decided below,
  // once type, movement and difference are known.
  if (in.has(v, "_Curve")) out._Curve = ReadCurve(in, v["_Curve"], JsonFields::join(field, "_Curve"));
  // Relies on the order of the enumeration: the values up to Forward are the ones that need a
  // curve, so a value inserted before Forward would join them. A Dynamic, Vertical object with
  // _fDifference 2 and no _Curve is refused; the same object with difference 0, or a Static one,
  // is accepted.
  const bool moves = out._eObjectType == geObjectType::Dynamic &&
                     out._eObjectMovementType <= geObjectMovementType::Forward && out._fDifference != 0;
  if (moves && !out._Curve) in.fail(JsonFields::join(field, "_Curve"), "a moving object needs a curve");
}

BasketInfo ReadBasket(const JsonFields& in, const json& v, const std::string& field) {
  in.object(v, field);
  BasketInfo b;
  ReadMover(in, v, field, b);
  // The delay may be left out and is then 0, unlike the mover's numbers, which must be present.
  b._fDelay = in.number(v, field, "_fDelay", 0.0f);
  if (b._fDelay < 0) in.fail(JsonFields::join(field, "_fDelay"), "must not be negative");
  return b;
}

ObstacleInfo ReadObstacle(const JsonFields& in, const json& v, const std::string& field) {
  in.object(v, field);
  ObstacleInfo o;
  ReadMover(in, v, field, o);
  o._BoIsFiringObstacle = in.boolean(in.member(v, field, "_BoIsFiringObstacle"), JsonFields::join(field, "_BoIsFiringObstacle"));
  o._IFiringBallsCount = in.integer(in.member(v, field, "_IFiringBallsCount"), JsonFields::join(field, "_IFiringBallsCount"));
  o._FlVelocityToFireObject = ReadNumber(in, v, field, "_FlVelocityToFireObject");
  o._FlTimeDelayToFire = ReadNumber(in, v, field, "_FlTimeDelayToFire");
  o._FlProjectionAngle = ReadNumber(in, v, field, "_FlProjectionAngle");
  // The firing fields must be present for every obstacle, but the delay is checked only when it
  // fires: a delay of 0 passes with _BoIsFiringObstacle false and fails with it true.
  if (o._BoIsFiringObstacle && o._FlTimeDelayToFire <= 0)
    in.fail(JsonFields::join(field, "_FlTimeDelayToFire"), "a firing obstacle needs a delay above 0");
  return o;
}

CamInfo ReadCam(const JsonFields& in, const json& v, const std::string& field) {
  in.object(v, field);
  CamInfo c;
  c._Postion = ReadVec3(in, v, field, "_Postion");
  const std::string rf = JsonFields::join(field, "_Rotation");
  const json& r = in.member(v, field, "_Rotation");
  if (!r.is_array() || r.size() != 4) in.fail(rf, "expected a quaternion [x, y, z, w]");
  // The file lists x, y, z, w while the glm constructor takes w first, so element 3 is read before
  // 0, 1 and 2. [0, 0, 0, 1] is therefore no rotation.
  const engine::Quat q(in.number(r[3], JsonFields::index(rf, 3)), in.number(r[0], JsonFields::index(rf, 0)),
                       in.number(r[1], JsonFields::index(rf, 1)), in.number(r[2], JsonFields::index(rf, 2)));
  // Tested before normalising, because a length near zero holds no usable rotation to scale up.
  // Other lengths are accepted and scaled: [0, 0, 0, 2] is stored as [0, 0, 0, 1].
  if (glm::length(q) < 1e-3f) in.fail(rf, "a rotation cannot be zero");
  c._Rotation = glm::normalize(q);
  return c;
}

Level ReadLevel(const JsonFields& in, const json& v, const std::string& field) {
  in.object(v, field);
  Level l;
  const std::string pf = JsonFields::join(field, "_PlayerInfo");
  const json& p = in.object(in.member(v, field, "_PlayerInfo"), pf);
  l._PlayerInfo._iArcRadius = in.integer(in.member(p, pf, "_iArcRadius"), JsonFields::join(pf, "_iArcRadius"));
  l._PlayerInfo._iPosNumber = in.integer(in.member(p, pf, "_iPosNumber"), JsonFields::join(pf, "_iPosNumber"));
  // The radius must be at least 1; the position number is taken as it comes, with no range check
  // here.
  if (l._PlayerInfo._iArcRadius <= 0) in.fail(JsonFields::join(pf, "_iArcRadius"), "must be greater than 0");
  l._BasketInfo = ReadBasket(in, in.member(v, field, "_BasketInfo"), JsonFields::join(field, "_BasketInfo"));
  // A level without this list simply has no obstacles. Shooter, basket and camera have no such
  // fallback and must be there.
  if (in.has(v, "_liObstacleInfo")) {
    const std::string of = JsonFields::join(field, "_liObstacleInfo");
    const json& list = in.array(v["_liObstacleInfo"], of);
    for (size_t i = 0; i < list.size(); ++i) l._liObstacleInfo.push_back(ReadObstacle(in, list[i], JsonFields::index(of, i)));
  }
  l._liCamInfo = ReadCam(in, in.member(v, field, "_liCamInfo"), JsonFields::join(field, "_liCamInfo"));
  return l;
}

}  // namespace

namespace {

// Parses the given bytes, or opens the path itself when bytes is null. The result holds either all
// packs of the file or an error, never a part of them.
LevelPackLoad readLevelPackFile(const std::string& path, const std::string* bytes) {
  LevelPackLoad out;
  JsonFields in(path);
  try {
    const json doc = bytes ? in.parseText(*bytes) : in.parseFile();
    const json& packs = in.array(in.member(doc, "", "packs"), "packs");
    if (packs.empty()) in.fail("packs", "no pack in the file");
    std::set<std::string> names;
    for (size_t i = 0; i < packs.size(); ++i) {
      const std::string pf = JsonFields::index("packs", i);
      const json& p = in.object(packs[i], pf);
      LevelPackData pack;
      pack.name = in.text(in.member(p, pf, "name"), JsonFields::join(pf, "name"));
      if (pack.name.empty()) in.fail(JsonFields::join(pf, "name"), "a pack needs a name");
      // insert().second is false for a name already seen in this file. Names shared between files
      // are caught later, in loadLevelPacks.
      if (!names.insert(pack.name).second) in.fail(JsonFields::join(pf, "name"), "\"" + pack.name + "\" is used twice");
      const std::string lf = JsonFields::join(pf, "levels");
      const json& levels = in.array(in.member(p, pf, "levels"), lf);
      if (levels.size() < kMinLevelsPerPack)
        in.fail(lf, "a pack needs at least " + std::to_string(kMinLevelsPerPack) + " levels");
      for (size_t j = 0; j < levels.size(); ++j) pack.levels.push_back(ReadLevel(in, levels[j], JsonFields::index(lf, j)));
      out.packs.push_back(std::move(pack));
    }
  } catch (const std::exception& e) {
    // Drops the packs read before the failure: an error in the third pack also discards the first
    // two.
    out.packs.clear();
    out.error = in.unexpected(e);
  }
  return out;
}

}  // namespace

// The whole content is compared, not just the path, so a file edited between two loads is parsed
// again and replaces its entry. Failed parses are kept as well, and unchanged bad bytes give the
// same error without another parse.
LevelPackLoad loadLevelPackFile(const std::string& path) {
  // The start checks the packs and then builds the scene from them, and every reload builds
  // again: the same bytes give the load already made.
  static std::map<std::string, std::pair<std::string, LevelPackLoad>> made;
  std::string why;
  std::optional<std::string> bytes = engine::readContentFile(path, why);
  // An unreadable file takes the parsing route with null bytes, so its error is reported in the
  // same form as the others. Nothing is stored, and the next call tries the disk again.
  if (!bytes) return readLevelPackFile(path, nullptr);
  if (auto it = made.find(path); it != made.end() && it->second.first == *bytes) return it->second.second;
  LevelPackLoad out = readLevelPackFile(path, &*bytes);
  // The bytes are moved into the map only now, after the parser has finished with them; the load
  // is copied because it is also returned.
  made[path] = {std::move(*bytes), out};
  return out;
}

// The steps 1 to 4 are those LevelHandler counts through; a number outside 1 to 3 gives the hard
// file.
const char* levelPackFile(int hardnessStep) {
  switch (hardnessStep) {
    case 1: return "levels/first.json";
    case 2: return "levels/easy.json";
    case 3: return "levels/medium.json";
    default: return "levels/hard.json";
  }
}

// All or nothing: the first file that fails, or a pack name used in two files, empties the set and
// leaves just the error, even if earlier files were read well.
LevelPackSet loadLevelPacks() {
  LevelPackSet set;
  // The order must follow levelPackFile, since step 1 fills lists[0] and step 4 fills lists[3].
  std::vector<LevelPackData>* lists[] = {&set.first, &set.easy, &set.medium, &set.hard};
  std::set<std::string> names;
  for (int step = 1; step <= 4; ++step) {
    const std::string path = engine::contentFile(levelPackFile(step));
    LevelPackLoad load = loadLevelPackFile(path);
    if (!load.ok()) {
      set = LevelPackSet{};
      set.error = load.error;
      return set;
    }
    // The names are checked before the packs are moved into the set, because the error text still
    // reads them from load.
    for (size_t i = 0; i < load.packs.size(); ++i)
      if (!names.insert(load.packs[i].name).second) {
        set = LevelPackSet{};
        set.error = path + ": packs[" + std::to_string(i) + "].name: \"" + load.packs[i].name +
                    "\" is also the name of a pack in another file";
        return set;
      }
    *lists[step - 1] = std::move(load.packs);
  }
  return set;
}
