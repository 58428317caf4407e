/*
 * Turns a clip's JSON into a shared read-only animation clip, or into a one-line error. loadClip
 * builds the content path; loadClipFile reads the bytes, answers from its store when they are
 * unchanged, and otherwise has parseClip check and convert the document through JsonFields. The
 * first bad field throws, and loadClipFile catches it, so the caller gets a null clip with a
 * message. The order inside parseClip matters: the tracks supply the default length, and the
 * length then bounds the events.
 */
#include "engine/scene3d/clip_loader.h"

#include "engine/core/content_file.h"
#include "engine/scene3d/content_path.h"
#include "engine/scene3d/json_fields.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace engine {

using nlohmann::json;

namespace {

AnimationClip parseClip(const JsonFields& in, const json& doc) {
  in.object(doc, "");
  AnimationClip clip;
  clip.name = in.text(in.member(doc, "", "name"), "name");
  if (clip.name.empty()) in.fail("name", "must not be empty");
  std::string wrap = in.text(doc, "", "wrap", "once");
  if (wrap == "once") clip.wrap = ClipWrap::Once;
  else if (wrap == "loop") clip.wrap = ClipWrap::Loop;
  else in.fail("wrap", "expected \"once\" or \"loop\", not \"" + wrap + "\"");

  // The latest key time over all tracks, used as the default length: tracks ending at 0.4 and 0.6
  // give 0.6.
  float lastKey = 0;
  const json& tracks = in.array(in.member(doc, "", "tracks"), "tracks");
  for (size_t i = 0; i < tracks.size(); ++i) {
    std::string f = JsonFields::index("tracks", i);
    const json& t = in.object(tracks[i], f);
    std::string path = in.text(in.member(t, f, "path"), JsonFields::join(f, "path"));
    std::string prop = in.text(in.member(t, f, "property"), JsonFields::join(f, "property"));
    TrackProperty property;
    if (prop == "position") property = TrackProperty::Position;
    else if (prop == "rotation") property = TrackProperty::Rotation;
    else if (prop == "scale") property = TrackProperty::Scale;
    else in.fail(JsonFields::join(f, "property"), "expected \"position\", \"rotation\" or \"scale\", not \"" + prop + "\"");
    std::string interp = in.text(t, f, "interpolation", "smooth");
    KeyInterpolation interpolation = KeyInterpolation::Smooth;
    if (interp == "linear") interpolation = KeyInterpolation::Linear;
    else if (interp != "smooth") in.fail(JsonFields::join(f, "interpolation"), "expected \"smooth\" or \"linear\"");
    std::string kf = JsonFields::join(f, "keys");
    const json& keys = in.array(in.member(t, f, "keys"), kf);
    if (keys.empty()) in.fail(kf, "needs at least one key");
    std::vector<std::pair<float, Vec3>> values;
    // Lies below every legal time, so a first key at 0 passes the increase check. Keys at 0, 0.3,
    // 0.3 fail on the third, because equal times are refused too.
    float previous = -1;
    for (size_t k = 0; k < keys.size(); ++k) {
      std::string kk = JsonFields::index(kf, k);
      if (!keys[k].is_array() || keys[k].size() != 4) in.fail(kk, "expected [time, x, y, z]");
      float time = in.number(keys[k][0], JsonFields::index(kk, 0));
      if (time < 0) in.fail(JsonFields::index(kk, 0), "time must not be negative");
      if (time <= previous) in.fail(JsonFields::index(kk, 0), "times must increase");
      previous = time;
      Vec3 v(in.number(keys[k][1], JsonFields::index(kk, 1)), in.number(keys[k][2], JsonFields::index(kk, 2)),
             in.number(keys[k][3], JsonFields::index(kk, 3)));
      values.emplace_back(time, v);
      lastKey = std::max(lastKey, time);
    }
    clip.tracks.push_back(makeTrack(path, property, values, interpolation));
  }

  // Has to follow the track loop, when lastKey is final. With no length given, a clip without
  // tracks, or with its only keys at time 0, gets 0 and is refused below.
  clip.length = in.number(doc, "", "length", lastKey);
  if (!(clip.length > 0)) in.fail("length", "must be greater than 0");

  if (in.has(doc, "events")) {
    const json& events = in.array(doc["events"], "events");
    for (size_t i = 0; i < events.size(); ++i) {
      std::string f = JsonFields::index("events", i);
      const json& e = in.object(events[i], f);
      AnimationEvent ev;
      ev.time = in.number(in.member(e, f, "time"), JsonFields::join(f, "time"));
      // Both ends are allowed: with length 0.6 an event at 0.6 passes and one at 0.61 fails.
      if (ev.time < 0 || ev.time > clip.length) in.fail(JsonFields::join(f, "time"), "must lie within the clip (0 to length)");
      ev.function = in.text(in.member(e, f, "function"), JsonFields::join(f, "function"));
      if (ev.function.empty()) in.fail(JsonFields::join(f, "function"), "must not be empty");
      ev.stringParameter = in.text(e, f, "string", "");
      ev.floatParameter = in.number(e, f, "float", 0.0f);
      clip.events.push_back(std::move(ev));
    }
    // Sorting waits until the loop is done, so an index such as events[2] in an error is the
    // position in the file.
    clip.sortEvents();
  }
  return clip;
}

}  // namespace

ClipLoad loadClipFile(const std::string& path) {
  // Every shooter of a scene loads the same clips, and every reload loads them again: unchanged
  // bytes give the clip already made (clips are shared read-only).
  static std::map<std::string, std::pair<std::string, ClipLoad>> made;
  std::string why;
  std::optional<std::string> bytes = readContentFile(path, why);
  // Failures are stored as well, so a broken file with the same bytes returns its earlier error
  // without a new parse.
  if (bytes)
    if (auto it = made.find(path); it != made.end() && it->second.first == *bytes) return it->second.second;
  JsonFields in(path);
  ClipLoad out;
  try {
    // With no bytes, parseFile tries the read again and, if that fails too, throws the error that
    // the handler below turns into the result.
    json doc = bytes ? in.parseText(*bytes) : in.parseFile();
    out = {std::make_shared<const AnimationClip>(parseClip(in, doc)), {}};
  } catch (const std::exception& e) {
    out = {nullptr, in.unexpected(e)};
  }
  // The bytes are moved away only now that parsing is done with them. An unreadable file is not
  // stored, so the next call tries it afresh.
  if (bytes) made[path] = {std::move(*bytes), out};
  return out;
}

ClipLoad loadClip(const std::string& name) { return loadClipFile(contentFile("clips/" + name + ".json")); }

}  // namespace engine
