/*
 * Turns the two scene files into one SideControlConfig, checking ranges and the relations between
 * fields on the way. Section pairs a JSON object with its path, so one getter call both fetches a
 * required member and can name it in an error. ReadStage and ReadPlay fill their structs in
 * file-section order, and the first failed check leaves them by an exception.
 * loadSideControlConfig catches that, so its caller gets either a fully read config or the
 * defaults with an error text.
 */
#include "gameplay/scene/scene_config.h"

#include "engine/scene3d/content_path.h"
#include "engine/scene3d/json_fields.h"

namespace {

using engine::JsonFields;
using nlohmann::json;

// Required members of one section, with the section's path in every error.
class Section {
 public:
  // Looks the section up by key in its parent; the path is extended by the same key, so nested
  // sections report where they sit.
  Section(const JsonFields& in, const json& parent, const std::string& parentField, const char* key)
      : in_(in), field_(JsonFields::join(parentField, key)), v_(in.object(in.member(parent, parentField, key), field_)) {}
  // For a value already in hand, such as an array element, whose indexed path the caller builds.
  // The lookup uses field_ because field has been moved from by then.
  Section(const JsonFields& in, const json& v, std::string field) : in_(in), field_(std::move(field)), v_(in.object(v, field_)) {}

  float num(const char* key) const { return in_.number(get(key), at(key)); }
  float positive(const char* key) const {
    const float f = num(key);
    // Written as !(f > 0) so that a NaN would fail too; f <= 0 would let it through.
    if (!(f > 0)) in_.fail(at(key), "must be greater than 0");
    return f;
  }
  float nonNegative(const char* key) const {
    const float f = num(key);
    if (f < 0) in_.fail(at(key), "must not be negative");
    return f;
  }
  int integer(const char* key, int lo, int hi) const {
    const int i = in_.integer(get(key), at(key));
    // Both ends are allowed: with 6 to 64, as for rimSegments, 6 and 64 pass while 5 and 65 fail.
    if (i < lo || i > hi) in_.fail(at(key), "must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    return i;
  }
  bool boolean(const char* key) const { return in_.boolean(get(key), at(key)); }
  engine::Vec2 vec2(const char* key) const { return in_.vec2(get(key), at(key)); }
  engine::Vec3 vec3(const char* key) const { return in_.vec3(get(key), at(key)); }
  engine::Color color(const char* key) const { return in_.color(get(key), at(key)); }
  // The result refers to the reader and the parsed document, not to this Section, so calling it on
  // a temporary is fine.
  Section sub(const char* key) const { return Section(in_, v_, field_, key); }
  const json& array(const char* key) const { return in_.array(get(key), at(key)); }
  std::string at(const char* key) const { return JsonFields::join(field_, key); }
  const JsonFields& in() const { return in_; }
  [[noreturn]] void fail(const char* key, const std::string& what) const { in_.fail(at(key), what); }

 private:
  const json& get(const char* key) const { return in_.member(v_, field_, key); }
  // The order of these members matters: v_ is looked up using in_ and field_, and C++ initialises
  // members in the order they are declared. Both references must outlive the Section.
  const JsonFields& in_;
  std::string field_;
  const json& v_;
};

// Fills the stage half. Checks that compare fields come after both have been read, and the trigger
// checks also rely on the rim values, so the basket section has to be read before them.
void ReadStage(const JsonFields& in, const json& doc, StageConfig& s) {
  Section court(in, doc, "", "court");
  s.floorSize = court.vec2("floorSize");
  if (!(s.floorSize.x > 0 && s.floorSize.y > 0)) court.fail("floorSize", "both sides must be greater than 0");
  s.courtCentre = court.vec3("centre");
  s.courtYaw = court.num("yaw");
  s.woodLight = court.color("woodLight");
  s.woodDark = court.color("woodDark");
  s.courtLine = court.color("line");
  s.apron = court.color("apron");

  Section basket(in, doc, "", "basket");
  s.rimCentre = basket.vec3("rimCentre");
  if (s.rimCentre.y <= 1) basket.fail("rimCentre", "the rim must stand above the shooter's reach of 1 m");
  s.rimInnerRadius = basket.positive("rimInnerRadius");
  s.rimTube = basket.positive("rimTube");
  s.rimSegments = basket.integer("rimSegments", 6, 64);
  s.boardSize = basket.vec3("boardSize");
  if (!(s.boardSize.x > 0 && s.boardSize.y > 0 && s.boardSize.z > 0)) basket.fail("boardSize", "every side must be greater than 0");
  s.boardCentreY = basket.num("boardCentreY");
  s.boardFrontZ = basket.positive("boardFrontZ");
  // The rim's outer edge is the inner radius plus the tube: with the header's defaults 0.225 +
  // 0.012 = 0.237, so a board face at 0.375 passes.
  if (s.boardFrontZ <= s.rimInnerRadius + s.rimTube)
    basket.fail("boardFrontZ", "the board must stand behind the rim");
  s.poleBackZ = basket.positive("poleBackZ");
  // Measured from the back of the board: 0.375 + 0.03 = 0.405 with the defaults, well short of the
  // pole at 1.2.
  if (s.poleBackZ <= s.boardFrontZ + s.boardSize.z) basket.fail("poleBackZ", "the pole must stand behind the board");
  s.poleRadius = basket.positive("poleRadius");
  s.rimColor = basket.color("rimColor");
  s.boardColor = basket.color("boardColor");
  s.boardFrameColor = basket.color("boardFrameColor");
  s.poleColor = basket.color("poleColor");
  s.padColor = basket.color("padColor");

  Section trig(in, doc, "", "triggers");
  Section ring = trig.sub("ring");
  s.ringTriggerY = ring.num("y");
  s.ringTriggerRadius = ring.positive("radius");
  s.ringTriggerHeight = ring.positive("height");
  Section goal = trig.sub("goal");
  s.goalTriggerY = goal.num("y");
  s.goalTriggerRadius = goal.positive("radius");
  // Each trigger's y is its middle, so half heights count below. By default the goal trigger's top
  // is -0.30 + 0.03 = -0.27 and the ring trigger's bottom is -0.03 - 0.02 = -0.05, which leaves a
  // gap of 0.22.
  s.goalTriggerHeight = goal.positive("height");
  // The order of entry decides a goal: the ball must meet the ring trigger first on its way down.
  if (s.goalTriggerY + 0.5f * s.goalTriggerHeight >= s.ringTriggerY - 0.5f * s.ringTriggerHeight)
    goal.fail("y", "the goal trigger must lie wholly below the ring trigger");
  if (s.ringTriggerRadius >= s.rimInnerRadius) ring.fail("radius", "the ring trigger must fit inside the rim");
  s.missTriggerHeight = trig.sub("miss").positive("height");

  Section net(in, doc, "", "net");
  s.netTopRadius = net.positive("topRadius");
  s.netBottomRadius = net.positive("bottomRadius");
  s.netLength = net.positive("length");
  s.netRings = net.integer("rings", 2, 32);
  s.netSegments = net.integer("segments", 3, 64);
  s.netColor = net.color("color");

  Section light(in, doc, "", "light");
  s.lightEuler = light.vec3("euler");
  s.lightColor = light.color("color");
  s.lightIntensity = light.nonNegative("intensity");
  s.shadowStrength = light.nonNegative("shadowStrength");
  // Only the upper end needs a test here; nonNegative has already refused values below 0.
  if (s.shadowStrength > 1) light.fail("shadowStrength", "must be from 0 to 1");

  Section stadium(in, doc, "", "stadium");
  s.standTiers = stadium.integer("tiers", 1, 30);
  s.standDistance = stadium.positive("distance");
  s.standColor = stadium.color("standColor");
  s.wallColor = stadium.color("wallColor");
  s.skyColor = stadium.color("skyColor");
  const json& crowd = stadium.array("crowdColors");
  if (crowd.empty()) stadium.fail("crowdColors", "needs at least one colour");
  s.crowdColors.clear();
  for (size_t i = 0; i < crowd.size(); ++i)
    s.crowdColors.push_back(in.color(crowd[i], JsonFields::index(stadium.at("crowdColors"), i)));
}

// Fills the play half in the same way; it uses nothing from the stage, so the two can be checked
// separately.
void ReadPlay(const JsonFields& in, const json& doc, PlayConfig& p) {
  Section shooter(in, doc, "", "shooter");
  // The two allowed ranges, 1 to 5 and 8 to 11, do not overlap, so the minimum stays below the
  // maximum without a check between them. Widening either range would call for one.
  p.minArcRadius = shooter.integer("minArcRadius", 1, 5);
  p.maxArcRadius = shooter.integer("maxArcRadius", 8, 11);
  p.arcRadius = shooter.integer("arcRadius", 1, 30);
  p.posNumber = shooter.integer("posNumber", -12, 12);
  p.goalYaw = shooter.num("goalYaw");

  Section flick(in, doc, "", "flick");
  p.minVelocityMag = flick.nonNegative("minVelocityMag");
  p.maxVelocityMag = flick.positive("maxVelocityMag");
  // Equal limits are accepted.
  if (p.maxVelocityMag < p.minVelocityMag) flick.fail("maxVelocityMag", "must not be below minVelocityMag");
  p.dragSpan = flick.positive("dragSpan");
  p.ballLocalPos = flick.vec3("ballLocalPos");
  p.controllerLocalPos = flick.vec3("controllerLocalPos");
  p.dotCount = flick.integer("dotCount", 2, 64);
  p.dotRadius = flick.positive("dotRadius");
  p.dotColor = flick.color("dotColor");
  p.ghostDotColor = flick.color("ghostDotColor");
  p.dotHaloColor = flick.color("dotHaloColor");
  p.dotHaloScale = flick.positive("dotHaloScale");

  Section cams(in, doc, "", "cameras");
  Section game = cams.sub("gameplay");
  p.gameplayFov = game.positive("fieldOfView");
  // Together with positive, this keeps the angle above 0 and below 170, both ends excluded.
  if (p.gameplayFov >= 170) game.fail("fieldOfView", "must be below 170 degrees");
  p.gameplayMinAcrossFov = game.positive("minHorizontalFieldOfView");
  if (p.gameplayMinAcrossFov >= 170) game.fail("minHorizontalFieldOfView", "must be below 170 degrees");
  p.gameplayCamPosition = game.vec3("position");
  p.gameplayCamEuler = game.vec3("euler");
  p.backgroundColor = game.color("background");
  Section success = cams.sub("success");
  p.successCamLocalPosition = success.vec3("localPosition");
  p.successCamLocalEuler = success.vec3("localEuler");

  Section menu(in, doc, "", "menuCamera");
  const json& legs = menu.array("legs");
  if (legs.empty()) menu.fail("legs", "the fly-around needs at least one leg");
  p.menuLegs.clear();
  for (size_t i = 0; i < legs.size(); ++i) {
    // Array elements have no key of their own, so each leg's path carries its index and an error
    // points at the exact leg.
    Section leg(in, legs[i], JsonFields::index(menu.at("legs"), i));
    CameraMovingInfo info;
    info._V3Startposi = leg.vec3("startPosition");
    info._V3EndPosi = leg.vec3("endPosition");
    info._V3StartRotation = leg.vec3("startEuler");
    info._V3Endrotation = leg.vec3("endEuler");
    info._flMovingSpeed = leg.positive("movingSpeed");
    info._flRotationSpeed = leg.positive("rotationSpeed");
    info._boRotationMovement = leg.boolean("endOnEither");
    p.menuLegs.push_back(info);
  }
  // Has to follow the legs, as their number sets the upper limit: three legs allow 0 to 2. The
  // earlier check for an empty list keeps that limit from falling to -1.
  p.menuStartLeg = menu.integer("startLeg", 0, static_cast<int>(p.menuLegs.size()) - 1);

  Section walk(in, doc, "", "walkIn");
  p.walkSpeed = walk.positive("speed");
  p.walkPlayerStart = walk.vec3("playerStart");
  p.walkPlayerEnd = walk.vec3("playerEnd");
  // Only z is compared; x and y may change freely along the walk.
  if (p.walkPlayerEnd.z <= p.walkPlayerStart.z) walk.fail("playerEnd", "the shooter walks towards the basket (+z)");
  p.walkCamStartPosition = walk.vec3("camStartPosition");
  p.walkCamStartEuler = walk.vec3("camStartEuler");
  p.walkCamEndPosition = walk.vec3("camEndPosition");
  p.walkCamEndEuler = walk.vec3("camEndEuler");
  p.walkCamLevelPosition = walk.vec3("camLevelPosition");
  p.walkCamLevelEuler = walk.vec3("camLevelEuler");

  Section bound(in, doc, "", "shotBound");
  p.boundCentre = bound.vec3("centre");
  p.boundSize = bound.vec3("size");
  if (!(p.boundSize.x > 0 && p.boundSize.y > 0 && p.boundSize.z > 0)) bound.fail("size", "every side must be greater than 0");
  p.maxFlightSeconds = bound.positive("maxFlightSeconds");

  Section obstacle(in, doc, "", "obstacle");
  p.obstacleFirstShotDelay = obstacle.positive("firstShotDelay");
  p.firedBallLifetime = obstacle.positive("firedBallLifetime");
  p.obstacleSkin = obstacle.color("skin");
  p.obstacleSleeve = obstacle.color("sleeve");

  // This list and ballCount sit at the top level of the document, so they are read straight
  // through the reader rather than a Section.
  const json& looks = in.array(in.member(doc, "", "shooterLooks"), "shooterLooks");
  if (looks.empty()) in.fail("shooterLooks", "needs at least one shooter");
  p.shooterLooks.clear();
  for (size_t i = 0; i < looks.size(); ++i) {
    Section look(in, looks[i], JsonFields::index("shooterLooks", i));
    // The values fill Look by position, so their order must match its fields: body, then
    // hairBoots.
    p.shooterLooks.push_back({look.color("body"), look.color("hairBoots")});
  }
  p.ballCount = in.integer(in.member(doc, "", "ballCount"), "ballCount");
  if (p.ballCount < 1) in.fail("ballCount", "needs at least one ball");
}

}  // namespace

SideControlConfig loadSideControlConfig(const std::string& stagePath, const std::string& playPath) {
  SideControlConfig c;
  JsonFields stage(stagePath);
  JsonFields play(playPath);
  // Follows the file being read, so the catch block asks the right reader to word the error. It
  // must be switched before the play file is parsed, or a syntax error there would be reported
  // against the stage file.
  const JsonFields* reading = &stage;
  try {
    // Parsing and reading share one expression, so even a temporary document would live until
    // ReadStage returns. The play file is opened only if this succeeds; with both files bad, only
    // the stage error is reported.
    ReadStage(stage, stage.object(stage.parseFile(), ""), c.stage);
    reading = &play;
    ReadPlay(play, play.object(play.parseFile(), ""), c.play);
  } catch (const std::exception& e) {
    // Drops fields read before the failure. This must come before error is set, since the reset
    // clears that as well.
    c = SideControlConfig{};
    c.error = reading->unexpected(e);
  }
  return c;
}

// Uses the game's own content files; the two-path overload lets a caller supply others.
SideControlConfig loadSideControlConfig() {
  return loadSideControlConfig(engine::contentFile("scene/stage.json"), engine::contentFile("scene/play.json"));
}
