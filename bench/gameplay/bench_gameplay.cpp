// A whole Time Attack game played by the game's aiming bot, headless, from the scripted-play file
// content/scripts/bench/time_attack_bot.json: what a frame costs (wall and CPU), measured on the
// game binary as a whole process and in this process through the same session loop, against what
// the bare physics of the very same steps costs, all in one run; and what steady play allocates
// per frame, and where. Figures only: nothing here fails on a time.
#include "alloc_census.h"
#include "bare_physics.h"
#include "game_process.h"
#include "game_session.h"

#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace hvbench;

// The folders are macros set by the build. The paths below are put together from this string at
// start-up, so it has to stay above them.
const std::string kScripts = HV_BENCH_SCRIPTS;
const std::string kGameScript = kScripts + "/time_attack_bot.json";
const std::string kStartScript = kScripts + "/time_attack_start.json";
const std::string kMenuScript = kScripts + "/start_to_menu.json";
const std::string kDrawnScript = kScripts + "/drawn_play.json";
// Other play counted by the allocation census: both modes, other balls, a game from launch.
const std::string kPlaythroughs = HV_PLAYTHROUGH_SCRIPTS;
// Base names only: BM_OtherPlayAllocations puts kPlaythroughs in front and .json behind.
const std::vector<std::string> kOtherPlay = {"arcade_game", "time_attack_game", "arcade_ball3_game", "time_attack_ball2_game",
                                             "arcade_from_launch", "bot_misses_on_every_level"};
#ifdef HV_GAME_BINARY
const std::string kGameBinary = HV_GAME_BINARY;
#else
// An empty path marks a build without the game binary; the benchmarks that start it then skip
// themselves with an error and the rest still run.
const std::string kGameBinary;
#endif

// Each iteration of these benchmarks is a complete game, so the counts are fixed and small instead
// of being left to the library to choose.
constexpr int kProcessRuns = 2;
constexpr int kInProcessRuns = 3;
constexpr int kBareRuns = 2;
// This and the three limits below only cap how many allocation sites the table prints; they do not
// change what the census records.
constexpr size_t kSteadySites = 8;
constexpr size_t kBusySites = 6;
constexpr size_t kBulletSites = 3;
constexpr size_t kSteadyOnlySites = 40;

// What the runs found, for the table at the end.
struct Figures {
  // The BM_ functions append here and printTable reads it once they are all done. An empty list or
  // optional means that benchmark did not run, for example because of a filter, and its part of
  // the table is left out.
  std::vector<ProcessResult> wholeGame, startOnly;
  std::vector<SessionResult> inProcess;
  std::vector<SessionResult> withBare;
  // Overwritten by each run beside the bare copy, so the table shows the counts of the last one,
  // not a mean.
  std::optional<AllocCensus::Summary> counts;
  std::optional<SessionResult> sitesRun;
  std::optional<AllocCensus::Summary> sites;
  // Help and start are stored as a pair so that their ratio can be taken between neighbours in
  // time.
  std::vector<std::pair<ProcessResult, ProcessResult>> startPairs;  // (--help, start to the menu)
  struct Drawn {
    ProcessResult play, start;
  };
  std::vector<Drawn> drawnTwoCores, drawnAllCores;
  std::vector<std::pair<int, double>> byBalls;  // (balls in flight, µs a frame)
  struct OtherPlay {
    std::string script;
    AllocCensus::Summary counts;
    std::optional<AllocCensus::Summary> sites;  // when its steady frames allocated
  };
  std::vector<OtherPlay> otherPlay;
  std::vector<std::string> notes;
};
Figures figures;

// Microseconds a frame: 0.5 s over 1000 frames gives 500. The same division serves for steps, and
// a count of zero gives 0 instead of a division by zero.
double perFrameUs(double seconds, uint64_t frames) { return frames ? seconds / static_cast<double>(frames) * 1e6 : 0; }

// Averages one value per run, so each run weighs the same whatever its number of frames. No runs
// gives 0, which callers must tell apart from a measured zero themselves.
template <typename T, typename F>
double mean(const std::vector<T>& runs, F value) {
  if (runs.empty()) return 0;
  double sum = 0;
  for (const T& r : runs) sum += value(r);
  return sum / static_cast<double>(runs.size());
}

// A frame of the game in a run with the bare copy beside it, the copy's work (bringing it up to
// date and stepping it) taken out.
double gameFrameUs(const SessionResult& r) {
  // The loop time is spread over one frame less than the session's count, the copy's work over all
  // of them. With 1001 frames, a loop of 1.0 s and 0.2002 s of copying and bare steps, this is
  // 1000 - 200 = 800 us.
  return perFrameUs(r.loopWallSeconds, r.frames - 1) - perFrameUs(r.copySeconds + r.bareSeconds, r.frames);
}
// Takes the same two sums off the CPU time as gameFrameUs takes off the wall time.
double gameFrameCpuUs(const SessionResult& r) {
  return perFrameUs(r.loopCpuSeconds, r.frames - 1) - perFrameUs(r.copySeconds + r.bareSeconds, r.frames);
}

// ---- the game binary, whole process ---------------------------------------------------------

void BM_GameBinary(benchmark::State& state) {
  // The argument 1 plays the whole game and 0 only the start. printTable subtracts the second from
  // the first, so both are needed for the figure without start and exit.
  const bool wholeGame = state.range(0) == 1;
  if (kGameBinary.empty()) {
    state.SkipWithError("this build has no game binary");
    return;
  }
  auto& runs = wholeGame ? figures.wholeGame : figures.startOnly;
  for (auto _ : state) {
    ProcessResult r = runGameProcess(kGameBinary, wholeGame ? kGameScript : kStartScript);
    // With UseManualTime the library reports the time given here, which is the wall time of the
    // child process, and ignores its own clock around the loop body.
    state.SetIterationTime(r.wallSeconds);
    // A troubled run leaves a note for the end of the table but is still kept in the list, and so
    // in the means.
    if (!r.problem.empty()) figures.notes.push_back("game binary (" + std::string(wholeGame ? "whole game" : "start only") + "): " + r.problem);
    runs.push_back(r);
  }
  // The list outlives this call, so when the library repeats the benchmark the counters average
  // over all the runs gathered so far.
  if (runs.empty()) return;
  const double frames = mean(runs, [](const ProcessResult& r) { return static_cast<double>(r.frames); });
  state.counters["frames"] = frames;
  // The mean of each run's own cost per frame, not the total time over the total frames.
  state.counters["wall_us_per_frame"] = mean(runs, [](const ProcessResult& r) { return perFrameUs(r.wallSeconds, r.frames); });
  state.counters["cpu_us_per_frame"] =
      mean(runs, [](const ProcessResult& r) { return perFrameUs(r.userSeconds + r.systemSeconds, r.frames); });
}
BENCHMARK(BM_GameBinary)
    ->ArgName("whole_game")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(kProcessRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Start to the main menu against the same binary's --help, in turns (help, start, help, ...):
// nine pairs, so the median holds on a shared machine whose speed drifts between runs.
constexpr int kStartPairs = 9;
// The benchmark's own time is the start to the menu alone; the comparison with --help is worked
// out later from the stored pairs.
void BM_StartToMenu(benchmark::State& state) {
  if (kGameBinary.empty()) {
    state.SkipWithError("this build has no game binary");
    return;
  }
  for (auto _ : state) {
    ProcessResult help = runHelp(kGameBinary);
    ProcessResult menu = runGameProcess(kGameBinary, kMenuScript);
    state.SetIterationTime(menu.wallSeconds);
    if (!menu.problem.empty()) figures.notes.push_back("start to the menu: " + menu.problem);
    if (!help.problem.empty()) figures.notes.push_back(help.problem);
    // Pairs with a problem are stored as well, and printGrowthAndFigures passes over them when it
    // takes the ratios.
    figures.startPairs.emplace_back(help, menu);
  }
}
BENCHMARK(BM_StartToMenu)->Iterations(kStartPairs)->UseManualTime()->Unit(benchmark::kMillisecond);

// The game drawing real frames offscreen at 720 x 1280: a short bot-played stretch of play and
// the start alone (taken out), on two cores and on every core, with each run's peak memory.
void BM_Offscreen(benchmark::State& state) {
  // The argument 2 asks for two cores and 0 for every core; any value but 2 takes the second road.
  const bool twoCores = state.range(0) == 2;
  if (kGameBinary.empty()) {
    state.SkipWithError("this build has no game binary");
    return;
  }
  // Only the two-core case needs the tool, so the run on every core still works where it is
  // missing. access returns 0 when the file exists and may be executed.
  if (twoCores && access("/usr/bin/taskset", X_OK) != 0) {
    state.SkipWithError("taskset (util-linux) is not installed");
    return;
  }
  auto& runs = twoCores ? figures.drawnTwoCores : figures.drawnAllCores;
  for (auto _ : state) {
    ProcessOptions how;
    how.offscreen = true;
    how.twoCores = twoCores;
    // The elements of a braced list are evaluated from left to right, so the play run always comes
    // before the start run it is reduced by.
    Figures::Drawn d{runGameProcess(kGameBinary, kDrawnScript, how), runGameProcess(kGameBinary, kStartScript, how)};
    state.SetIterationTime(d.play.wallSeconds);
    for (const ProcessResult* r : {&d.play, &d.start})
      if (!r->problem.empty()) figures.notes.push_back(std::string("offscreen: ") + r->problem);
    runs.push_back(d);
  }
}
BENCHMARK(BM_Offscreen)->ArgName("cores")->Arg(2)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- the same game in this process ----------------------------------------------------------

void BM_GameInProcess(benchmark::State& state) {
  // Neither a bare copy nor the census is asked for here, so this is the session's frame loop with
  // nothing added by the benchmark.
  for (auto _ : state) {
    SessionOptions o;
    o.script = kGameScript;
    SessionResult r = playInProcess(o);
    state.SetIterationTime(r.loopWallSeconds);
    if (r.exitCode != 0) figures.notes.push_back(fmt::format("in process: exit status {}", r.exitCode));
    figures.inProcess.push_back(r);
  }
  const auto& runs = figures.inProcess;
  if (runs.empty()) return;
  state.counters["frames"] = static_cast<double>(runs.back().frames);
  // The loop's times are divided by one frame less than the physics time below, the same
  // convention as in gameFrameUs.
  state.counters["wall_us_per_frame"] =
      mean(runs, [](const SessionResult& r) { return perFrameUs(r.loopWallSeconds, r.frames - 1); });
  state.counters["cpu_us_per_frame"] =
      mean(runs, [](const SessionResult& r) { return perFrameUs(r.loopCpuSeconds, r.frames - 1); });
  // Physics is a part of the loop's time above, not an addition to it.
  state.counters["physics_us_per_frame"] =
      mean(runs, [](const SessionResult& r) { return perFrameUs(r.physicsSeconds, r.frames); });
}
BENCHMARK(BM_GameInProcess)->Iterations(kInProcessRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same game again with the bare copy of its physics brought up to date and stepped before
// each of its steps, so the frame and the bare physics of that very frame are measured side by
// side; its allocations are counted frame by frame (the copy's own work is left out of both).
void BM_GameBarePhysics(benchmark::State& state) {
  for (auto _ : state) {
    BarePhysics bare;  // before the game's World, which must be the current one
    SessionOptions o;
    o.script = kGameScript;
    o.bare = &bare;
    o.census = true;
    SessionResult r = playInProcess(o);
    // Read after the session and before the next one, as the census belongs to the run just
    // played.
    figures.counts = AllocCensus::summarize(HV_SOURCE_ROOT);
    // The time reported for this benchmark is that of the bare steps alone; the game's own frame
    // is given by the frame_us counter.
    state.SetIterationTime(r.bareSeconds);
    if (r.exitCode != 0) figures.notes.push_back(fmt::format("in process with bare physics: exit status {}", r.exitCode));
    figures.withBare.push_back(r);
  }
  const auto& runs = figures.withBare;
  if (runs.empty()) return;
  state.counters["steps"] = static_cast<double>(runs.back().bareSteps);
  state.counters["frame_us"] = mean(runs, gameFrameUs);
  state.counters["bare_us_per_frame"] = mean(runs, [](const SessionResult& r) { return perFrameUs(r.bareSeconds, r.frames); });
  // Per step and per frame differ whenever the two counts do: 0.3 s over 6000 frames is 50 us a
  // frame, but over 3000 steps it is 100 us a step.
  state.counters["bare_us_per_step"] = mean(runs, [](const SessionResult& r) { return perFrameUs(r.bareSeconds, r.bareSteps); });
  if (figures.counts && figures.counts->playFrames)
    state.counters["new_per_play_frame"] =
        static_cast<double>(figures.counts->newCalls) / static_cast<double>(figures.counts->playFrames);
}
BENCHMARK(BM_GameBarePhysics)->Iterations(kBareRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// Once more, remembering where every allocation of steady play comes from (slow; not timed).
void BM_GameAllocationSites(benchmark::State& state) {
  for (auto _ : state) {
    SessionOptions o;
    o.script = kGameScript;
    o.census = true;
    o.sites = true;
    SessionResult r = playInProcess(o);
    figures.sites = AllocCensus::summarize(HV_SOURCE_ROOT);
    // Kept apart from inProcess and withBare so that this slow run never enters their means;
    // printTable uses it for its frame count only.
    figures.sitesRun = r;
    state.SetIterationTime(r.loopWallSeconds);
  }
  // No frames of play means there is nothing to divide by, so the counter is left out.
  if (figures.sites && figures.sites->playFrames)
    state.counters["new_per_play_frame"] =
        static_cast<double>(figures.sites->newCalls) / static_cast<double>(figures.sites->playFrames);
}
BENCHMARK(BM_GameAllocationSites)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The census over other play (content/scripts/playthrough), so that what steady play allocates
// is not a trait of the one bot game; a script whose steady frames allocate is played again to
// name the sites.
void BM_OtherPlayAllocations(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    for (const std::string& name : kOtherPlay) {
      SessionOptions o;
      o.script = kPlaythroughs + "/" + name + ".json";
      o.census = true;
      SessionResult r = playInProcess(o);
      // Only the first playing of each script is added to the time; the repeat that looks for
      // sites is not.
      seconds += r.loopWallSeconds;
      Figures::OtherPlay play{name, AllocCensus::summarize(HV_SOURCE_ROOT), std::nullopt};
      // steadyNew includes what was allocated between frames, so the difference is what the frames
      // themselves allocated. With 7 and 5 the script is played again for the remaining 2; with 5
      // and 5 it is not.
      if (play.counts.steadyNew > play.counts.steadyNewBetweenFrames) {
        o.sites = true;
        // Only the census matters in this second playing, so the session's result is not kept.
        playInProcess(o);
        play.sites = AllocCensus::summarize(HV_SOURCE_ROOT);
      }
      figures.otherPlay.push_back(std::move(play));
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_OtherPlayAllocations)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);


// ---- how a frame's cost grows -----------------------------------------------------------

// Keeps `count` of the game's fired balls in the air over the basket, each thrown from a few
// metres out so that it comes down through or beside the ring a second later, and asks for
// the frames of a window in steady play to be timed.
class BallsInFlight {
 public:
  explicit BallsInFlight(int count) : count_(count) {}

  // Called for each frame of play and returns whether that frame belongs to the timed window. A
  // false before, after, or without a ring also means that no ball is thrown.
  bool frame(engine::World& w) {
    const double t = w.time().time;
    // The start is negative until the first call, so all times count from the first frame of play
    // and not from the world's beginning.
    if (start_ < 0) start_ = t;
    const double since = t - start_;
    // A reference turns empty once its ball has been destroyed. Clearing those out is what makes
    // room under count_ for the next throw.
    std::erase_if(balls_, [](const engine::ObjectRef& b) { return !b; });
    // Times only from 1 to 9 seconds after the first call, leaving a second for play to settle.
    if (since < kSettle || since > kSettle + kWindow) return false;
    engine::GameObject* ring = w.find("GoalRing");
    if (!ring) return false;
    // Throws are spaced by a ball's life divided by the count: 8 balls give 1.6 / 8 = 0.2 s, so
    // the first goes about when the ninth is due. As nextLaunch_ moves past t, at most one ball is
    // thrown a frame. With a count of 0 the size test fails at once and the division is never
    // reached.
    while (static_cast<int>(balls_.size()) < count_ && t >= nextLaunch_) {
      launch(w, ring->transform().position());
      nextLaunch_ = t + kLife / static_cast<double>(count_);
    }
    return true;
  }

 private:
  static constexpr double kSettle = 1.0, kWindow = 8.0, kLife = 1.6;
  void launch(engine::World& w, const engine::Vec3& target) {
    engine::GameObject* ball = w.instantiate("_GoBallFiring");
    // A failed throw still moves nextLaunch_ on in the caller, so it is tried again one spacing
    // later instead of looping.
    if (!ball) return;
    // Steps sideways through seven places from -0.6 to 0.6 in steps of 0.2 and then starts over,
    // so successive balls do not all follow one path.
    const float across = static_cast<float>(launched_++ % 7) * 0.2f - 0.6f;
    // Every throw starts 1.2 below the ring and 4.5 before it along z.
    const engine::Vec3 from = target + engine::Vec3(across, -1.2f, -4.5f);
    constexpr float kFlight = 0.9f;
    const engine::Vec3 g(0, -9.81f, 0);
    // Solves target = from + v t + g t t / 2 for v. For a throw from the middle this is (0, 1.2,
    // 4.5) / 0.9 plus 9.81 x 0.45 upwards, about (0, 5.75, 5). Gravity is written out above, so
    // the aim holds only while the world uses the same value.
    const engine::Vec3 v = (target - from) / kFlight - g * (0.5f * kFlight);
    ball->transform().setPosition(from);
    if (auto* body = ball->getComponent<engine::RigidBody>()) body->setVelocity(v);
    // The delay outlasts the flight of 0.9 s by 0.7 s, which gives the ball time to pass or hit
    // the ring before it goes.
    w.destroy(ball, kLife);
    balls_.emplace_back(ball);
  }

  int count_;
  double start_ = -1, nextLaunch_ = 0;
  int launched_ = 0;
  std::vector<engine::ObjectRef> balls_;
};

void BM_FrameByBallsInFlight(benchmark::State& state) {
  const int balls = static_cast<int>(state.range(0));
  double us = 0;
  for (auto _ : state) {
    // A new launcher for each session, since it keeps times and references from the world it threw
    // in. The callback holds it by reference, so it must live until playInProcess returns.
    BallsInFlight launcher(balls);
    SessionOptions o;
    o.script = kScripts + "/balls_in_flight.json";
    o.eachPlayFrame = [&](engine::World& w) { return launcher.frame(w); };
    SessionResult r = playInProcess(o);
    state.SetIterationTime(r.windowWallSeconds);
    // Only the frames for which the launcher returned true are counted, so start, menus and
    // settling stay out. If the window was never reached the figure is 0.
    us = perFrameUs(r.windowWallSeconds, r.windowFrames);
    if (r.exitCode != 0) figures.notes.push_back(fmt::format("balls in flight ({}): exit status {}", balls, r.exitCode));
  }
  state.counters["frame_us"] = us;
  // Adds one row per ball count, in the order the arguments are registered below.
  figures.byBalls.emplace_back(balls, us);
}
// Starts from no balls as the base and then doubles, so the table shows how the cost grows with
// each doubling.
BENCHMARK(BM_FrameByBallsInFlight)
    ->ArgName("balls")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- the table ------------------------------------------------------------------------------

// The sites in the most play frames (the steady ones), then those with the most allocations.
void printSites(const char* what, std::vector<AllocCensus::Site> sites, double frames, size_t steady, size_t most) {
  if (sites.empty()) return;
  // A site with 300 allocations in 150 of 6000 frames prints as 0.05 a frame and 2.5 %. The
  // callers go on a line of their own when they are known.
  auto print = [frames](const AllocCensus::Site& s) {
    std::printf("    %6.2f %5.1f %%  %s\n", static_cast<double>(s.count) / frames, 100.0 * static_cast<double>(s.frames) / frames,
                s.where.c_str());
    if (!s.callers.empty()) std::printf("                    <- %s\n", s.callers.c_str());
  };
  // Sorts the function's own copy of the list. The pointers taken below refer to its elements, so
  // it must not be reordered or resized after this.
  std::sort(sites.begin(), sites.end(), [](const auto& a, const auto& b) { return a.frames > b.frames; });
  std::printf("  %s, the sites in most frames (a frame, share of play frames it allocates in):\n", what);
  std::vector<const AllocCensus::Site*> shown;
  for (size_t i = 0; i < sites.size() && i < steady; ++i) {
    print(sites[i]);
    shown.push_back(&sites[i]);
  }
  // A limit of 0 asks for the first list only, as is done for Bullet's allocator.
  if (most == 0) return;
  std::vector<const AllocCensus::Site*> byCount;
  for (const auto& s : sites)
    if (std::find(shown.begin(), shown.end(), &s) == shown.end()) byCount.push_back(&s);
  // Whatever the first list showed is already left out, so a site is never printed twice.
  std::sort(byCount.begin(), byCount.end(), [](const auto* a, const auto* b) { return a->count > b->count; });
  if (byCount.empty()) return;
  std::printf("  %s, then the sites with most allocations:\n", what);
  for (size_t i = 0; i < byCount.size() && i < most; ++i) print(*byCount[i]);
}

// The sites of steady frames, in plain numbers (they are few: shares would read as zero).
void printSteadySites(const char* what, const std::vector<AllocCensus::Site>& sites, size_t most) {
  if (sites.empty()) return;
  // The list belongs to the caller and is constant, so pointers are sorted in place of the sites.
  std::vector<const AllocCensus::Site*> order;
  for (const auto& s : sites) order.push_back(&s);
  // Sites seen in equally many frames are ordered by their number of allocations, larger first.
  std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return a->frames > b->frames || (a->frames == b->frames && a->count > b->count); });
  std::printf("  operator new in the steady frames alone, %s (allocations, frames they were in):\n", what);
  for (size_t i = 0; i < order.size() && i < most; ++i) {
    std::printf("    %5llu %5llu  %s\n", static_cast<unsigned long long>(order[i]->count),
                static_cast<unsigned long long>(order[i]->frames), order[i]->where.c_str());
    if (!order[i]->callers.empty()) std::printf("                 <- %s\n", order[i]->callers.c_str());
  }
}

// Takes its list by value because it has to sort it.
template <typename T>
double median(std::vector<T> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // An even number of values gives the upper of the middle two, not their mean: 1, 2, 3, 4 gives
  // 3.
  return v[v.size() / 2];
}

// Frames a second of a drawn run, its start taken out, and its peak memory.
struct DrawnFigures {
  double fps = 0, peakMiB = 0;
};
DrawnFigures drawnFigures(const std::vector<Figures::Drawn>& runs) {
  std::vector<double> fps, peak;
  for (const auto& d : runs) {
    // Frames and time of the start alone are taken off before dividing: 700 frames in 12 s less
    // 100 frames in 2 s is 600 in 10 s, or 60 fps.
    const double frames = static_cast<double>(d.play.frames) - static_cast<double>(d.start.frames);
    const double wall = d.play.wallSeconds - d.start.wallSeconds;
    // A run whose difference is not positive gives no rate, though its memory is still counted
    // below.
    if (frames > 0 && wall > 0) fps.push_back(frames / wall);
    // Memory cannot be subtracted like time, so the larger peak of the two processes counts;
    // kilobytes become MiB.
    peak.push_back(static_cast<double>(std::max(d.play.maxResidentKb, d.start.maxResidentKb)) / 1024.0);
  }
  return {median(fps), median(peak)};
}

// The growth rows, then the headline figures as FIGURE lines for the summary of make bench.
void printGrowthAndFigures(double processNet, double frameB, double bare, const AllocCensus::Summary* counts) {
  const Figures& f = figures;
  if (!f.byBalls.empty()) {
    std::printf("\nA frame against the balls in flight (the game's fired balls over the basket, in play, headless)\n");
    for (const auto& [balls, us] : f.byBalls) std::printf("  %3d balls   %8.1f us a frame\n", balls, us);
  }
  std::vector<double> ratios, helps, menus;
  for (const auto& [help, menu] : f.startPairs) {
    // Both halves must have gone well, and a help time of zero would have to be divided by.
    if (!help.problem.empty() || !menu.problem.empty() || help.wallSeconds <= 0) continue;
    // Taken within each pair, so it need not equal the ratio of the two medians. For help and menu
    // times of 1 and 2, 2 and 6, 4 and 5, the median ratio is 2 while the medians give 5 / 2 =
    // 2.5.
    ratios.push_back(menu.wallSeconds / help.wallSeconds);
    helps.push_back(help.wallSeconds);
    menus.push_back(menu.wallSeconds);
  }
  if (!ratios.empty())
    std::printf("\nStart to the main menu %.0f ms, --help %.0f ms (medians of %zu pairs): %.2f (pairs %.2f to %.2f)\n",
                median(menus) * 1e3, median(helps) * 1e3, ratios.size(), median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
  // An empty list gives zeros here, so each later use first checks that its runs exist.
  const DrawnFigures two = drawnFigures(f.drawnTwoCores), all = drawnFigures(f.drawnAllCores);
  if (!f.drawnTwoCores.empty() || !f.drawnAllCores.empty())
    std::printf("\nDrawn offscreen at 720 x 1280 (content/scripts/bench/drawn_play.json, start taken out):\n"
                "  two cores %.1f fps, peak %.0f MiB; every core %.1f fps, peak %.0f MiB\n",
                two.fps, two.peakMiB, all.fps, all.peakMiB);

  std::printf("\n");
  // A FIGURE line holds a name, a value, details without spaces and the bound, parted by blanks,
  // with a dash for a place that has nothing to say. The bound is only printed; no value is held
  // against it here.
  if (bare > 0) std::printf("FIGURE gameplay.frame_over_bare_physics %.2f bare_physics=%.1fus <=1.5\n", frameB / bare, bare);
  // Zero means that the cost could not be worked out, because one of the two process runs is
  // missing or the frames did not differ.
  if (processNet > 0) {
    // A frame stands for 1/60 s of play, 16667 us, so a cost of 10 us a frame would be about 1667
    // times faster than the wall clock.
    const double gameSecondsPerFrame = 1.0 / 60.0;
    std::printf("FIGURE gameplay.headless_game_over_wall %.0fx frame=%.1fus >=1000x\n", gameSecondsPerFrame * 1e6 / processNet,
                processNet);
  }
  // The median of the pairs' ratios, beside both medians and the number of pairs.
  if (!ratios.empty())
    std::printf("FIGURE gameplay.start_to_menu_over_help %.2f start=%.3fs,help=%.3fs,median_of_%zu <=2.5\n",
                median(ratios), median(menus), median(helps), ratios.size());
  if (!f.drawnTwoCores.empty()) {
    std::printf("FIGURE render.offscreen_fps_two_cores %.1ffps - >=60fps\n", two.fps);
    std::printf("FIGURE render.offscreen_peak_two_cores %.0fMiB - <=150MiB\n", two.peakMiB);
  }
  if (!f.drawnAllCores.empty()) std::printf("FIGURE render.offscreen_peak_all_cores %.0fMiB - <=150MiB\n", all.peakMiB);
  // Here steadyNew is taken whole, allocations between frames included, unlike the figure for
  // other play below.
  if (counts && counts->steadyFrames)
    std::printf("FIGURE gameplay.new_per_steady_frame %.3f all_play_frames=%.2f 0\n",
                static_cast<double>(counts->steadyNew) / static_cast<double>(counts->steadyFrames),
                counts->playFrames ? static_cast<double>(counts->newCalls) / static_cast<double>(counts->playFrames) : 0.0);
  if (!f.otherPlay.empty()) {
    // The game's own frames: what the script does between them (its snapshots) is left out.
    uint64_t steady = 0, made = 0, between = 0;
    // Summed over all scripts before dividing, so a script with more steady frames weighs more in
    // the result.
    for (const auto& o : f.otherPlay) {
      steady += o.counts.steadyFrames;
      made += o.counts.steadyNew - o.counts.steadyNewBetweenFrames;
      between += o.counts.steadyNewBetweenFrames;
    }
    if (steady)
      std::printf("FIGURE gameplay.new_per_steady_frame_other_play %.3f scripts=%zu,steady_frames=%llu,script_between_frames=%llu 0\n",
                  static_cast<double>(made) / static_cast<double>(steady), f.otherPlay.size(),
                  static_cast<unsigned long long>(steady), static_cast<unsigned long long>(between));
  }
  for (const auto& [balls, us] : f.byBalls) std::printf("FIGURE gameplay.frame_with_%d_balls_in_flight %.1fus - -\n", balls, us);
}

void printTable() {
  const Figures& f = figures;
  // One run stands for all in the heading: the first plain one, or else the first beside the bare
  // copy. With neither the line is left out.
  const SessionResult* game = !f.inProcess.empty() ? &f.inProcess.front() : (!f.withBare.empty() ? &f.withBare.front() : nullptr);
  std::printf("\nA whole Time Attack game played by the aiming bot, headless (content/scripts/bench/time_attack_bot.json)\n");
  if (game)
    std::printf("  %llu frames at 60 fps, %.1f s of game time, %llu physics steps; %zu shots, %zu of them goals\n",
                static_cast<unsigned long long>(game->frames), game->gameSeconds,
                static_cast<unsigned long long>(game->physicsSteps), game->shots, game->goals);
  // Shared by all rows with two figures, so each use must pass one string and exactly two doubles.
  const char* row = "  %-52s %14.1f %14.1f\n";
  std::printf("\n  %-52s %14s %14s\n", "", "wall us/frame", "CPU us/frame");

  auto wall = [](const ProcessResult& r) { return r.wallSeconds; };
  auto cpu = [](const ProcessResult& r) { return r.userSeconds + r.systemSeconds; };
  auto frames = [](const ProcessResult& r) { return static_cast<double>(r.frames); };
  // Stays 0 unless both process benchmarks ran; the ratios and FIGURE lines further down take 0 as
  // absent.
  double processNet = 0;
  if (!f.wholeGame.empty()) {
    std::printf(row, fmt::format("game binary, whole process ({} runs)", f.wholeGame.size()).c_str(),
                mean(f.wholeGame, [](const ProcessResult& r) { return perFrameUs(r.wallSeconds, r.frames); }),
                mean(f.wholeGame, [](const ProcessResult& r) { return perFrameUs(r.userSeconds + r.systemSeconds, r.frames); }));
    const double extra = f.startOnly.empty() ? 0 : mean(f.wholeGame, frames) - mean(f.startOnly, frames);
    if (extra > 0) {
      // What the extra frames cost: 6000 frames in 1.3 s against 1000 in 0.3 s leaves 1.0 s over
      // 5000 frames, or 200 us each. Starting and leaving the process happen in both runs and
      // cancel out.
      processNet = (mean(f.wholeGame, wall) - mean(f.startOnly, wall)) / extra * 1e6;
      std::printf(row, "  less its start and exit (the start-only script)", processNet,
                  (mean(f.wholeGame, cpu) - mean(f.startOnly, cpu)) / extra * 1e6);
      std::printf("  %-52s %11.0f ms %11.0f ms\n", "  start and exit alone, the whole run", mean(f.startOnly, wall) * 1e3,
                  mean(f.startOnly, cpu) * 1e3);
    }
  }
  if (!f.inProcess.empty()) {
    std::printf(row, fmt::format("in process, frame loop ({} runs)", f.inProcess.size()).c_str(),
                mean(f.inProcess, [](const SessionResult& r) { return perFrameUs(r.loopWallSeconds, r.frames - 1); }),
                mean(f.inProcess, [](const SessionResult& r) { return perFrameUs(r.loopCpuSeconds, r.frames - 1); }));
    std::printf("  %-52s %14.1f\n", "  of which the game's physics steps",
                mean(f.inProcess, [](const SessionResult& r) { return perFrameUs(r.physicsSeconds, r.frames); }));
  }
  double frameB = 0, bare = 0;
  // Without a single bare step there is nothing to compare, and frameB and bare keep their zeros.
  if (!f.withBare.empty() && f.withBare.front().bareSteps) {
    const auto& runs = f.withBare;
    // Frame and bare cost come from the same runs, so a slower or faster machine touches both and
    // largely leaves their ratio alone.
    frameB = mean(runs, gameFrameUs);
    bare = mean(runs, [](const SessionResult& r) { return perFrameUs(r.bareSeconds, r.frames); });
    std::printf("  %s\n", fmt::format("in process, each physics step beside a bare copy of it ({} runs):", runs.size()).c_str());
    std::printf(row, "  frame loop (the copy's work taken out)", frameB, mean(runs, gameFrameCpuUs));
    std::printf("  %-52s %14.1f %14s   %.1f us a step\n", "  the game's physics steps",
                mean(runs, [](const SessionResult& r) { return perFrameUs(r.physicsSeconds, r.frames); }), "",
                mean(runs, [](const SessionResult& r) { return perFrameUs(r.physicsSeconds, r.physicsSteps); }));
    std::printf("  %-52s %14.1f %14s   %.1f us a step, %llu steps\n", "  bare physics of the same steps", bare, "",
                mean(runs, [](const SessionResult& r) { return perFrameUs(r.bareSeconds, r.bareSteps); }),
                static_cast<unsigned long long>(runs.front().bareSteps));
  }
  if (bare > 0) {
    std::printf("\n  frame / bare physics of its steps: %.2f (in process, side by side)", frameB / bare);
    // This ratio mixes two benchmarks that ran at different times, the binary's and the bare
    // copy's, so it is less steady than the one before it.
    if (processNet > 0) std::printf(";  %.2f (game binary, less start and exit)", processNet / bare);
    std::printf("\n");
  }

  // The count beside the bare physics is preferred, and the slower run with sites stands in when a
  // filter left the other out.
  const AllocCensus::Summary* counts = f.counts ? &*f.counts : (f.sites ? &*f.sites : nullptr);
  if (counts && counts->playFrames) {
    const double n = static_cast<double>(counts->playFrames);
    std::printf("\nAllocations in the %llu frames of play (from the first frame in GamePlay to the end of play)\n",
                static_cast<unsigned long long>(counts->playFrames));
    std::printf("  operator new: %.2f a frame (median %llu, 90th percentile %llu, most %llu); %.1f %% of frames allocate\n",
                static_cast<double>(counts->newCalls) / n, static_cast<unsigned long long>(counts->medianPerFrame),
                static_cast<unsigned long long>(counts->p90PerFrame), static_cast<unsigned long long>(counts->maxPerFrame),
                100.0 * static_cast<double>(counts->framesWithNew) / n);
    if (counts->steadyFrames)
      std::printf("  in the %llu steady frames (no object or component made or destroyed): operator new %.3f a frame; %llu frames allocate"
                  " (%llu allocations between frames)\n",
                  static_cast<unsigned long long>(counts->steadyFrames),
                  static_cast<double>(counts->steadyNew) / static_cast<double>(counts->steadyFrames),
                  static_cast<unsigned long long>(counts->steadyFramesWithNew),
                  static_cast<unsigned long long>(counts->steadyNewBetweenFrames));
    std::printf("  Bullet's own allocator: %.2f a frame\n", static_cast<double>(counts->bulletCalls) / n);
    std::printf("  operator new a frame, by frame stage:");
    for (const auto& st : counts->stages) std::printf("  %s %.2f", st.stage.c_str(), static_cast<double>(st.count) / n);
    std::printf("\n");
  }
  if (f.sites && f.sites->playFrames) {
    // Sites come from a run of their own, so they are divided by that run's frames of play and not
    // by those used above.
    const double n = static_cast<double>(f.sites->playFrames);
    printSites("operator new", f.sites->sites, n, kSteadySites, kBusySites);
    printSites("Bullet's allocator", f.sites->bulletSites, n, kBulletSites, 0);
    if (f.sites->steadyFrames) {
      printSteadySites("in the world's passes", f.sites->steadySites, kSteadyOnlySites);
      printSteadySites("between frames (script, shell)", f.sites->steadyBetweenSites, kSteadyOnlySites);
    }
  }
  if (!f.otherPlay.empty()) {
    std::printf("\nSteady frames of other play (content/scripts/playthrough, the same census)\n");
    std::printf("  operator new in the world's passes, and between frames (the script's snapshots and clicks)\n");
    std::printf("  %-28s %12s %14s %10s %8s %16s\n", "script", "play frames", "steady frames", "in passes", "frames", "between frames");
    for (const auto& o : f.otherPlay)
      std::printf("  %-28s %12llu %14llu %10llu %8llu %16llu\n", o.script.c_str(),
                  static_cast<unsigned long long>(o.counts.playFrames), static_cast<unsigned long long>(o.counts.steadyFrames),
                  static_cast<unsigned long long>(o.counts.steadyNew - o.counts.steadyNewBetweenFrames),
                  static_cast<unsigned long long>(o.counts.steadyFramesWithNewInPasses),
                  static_cast<unsigned long long>(o.counts.steadyNewBetweenFrames));
    // Only scripts that were played a second time have sites, and only those of the frames
    // themselves are listed.
    for (const auto& o : f.otherPlay)
      if (o.sites && !o.sites->steadySites.empty()) {
        std::printf("  %s:\n", o.script.c_str());
        printSteadySites("in the world's passes", o.sites->steadySites, kSteadyOnlySites);
      }
  }

  printGrowthAndFigures(processNet, frameB, bare, counts);

  // The runs should all be the same game: say so when they were not.
  std::vector<std::string> notes = f.notes;
  // Every run is compared with the first one collected, so the order below decides which run the
  // notes name as the reference.
  std::vector<std::pair<std::string, uint64_t>> frameCounts;
  for (const auto& r : f.wholeGame) frameCounts.emplace_back("the game binary", r.frames);
  for (const auto& r : f.inProcess) frameCounts.emplace_back("in process", r.frames);
  for (const auto& r : f.withBare) frameCounts.emplace_back("beside the bare copy", r.frames);
  if (f.sitesRun) frameCounts.emplace_back("the allocation sites run", f.sitesRun->frames);
  for (const auto& [what, n] : frameCounts)
    if (n != frameCounts.front().second)
      notes.push_back(fmt::format("{} played {} frames, {} {}", what, n, frameCounts.front().first, frameCounts.front().second));
  // A run with a problem already has its note from BM_GameBinary, so only runs that seemed to go
  // well are checked for where they ended.
  for (const ProcessResult& r : f.wholeGame)
    if (r.problem.empty() && (r.exitKind != "end" || r.state != "Revive"))
      notes.push_back(fmt::format("the game binary's run ended \"{}\" in state {}, not at the revive offer: the script no "
                                  "longer fits the game's clock",
                                  r.exitKind, r.state));
  if (!notes.empty()) {
    std::printf("\nNotes:\n");
    for (const std::string& n : notes) std::printf("  %s\n", n.c_str());
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before any benchmark plays a game, as the census reports Bullet's allocations beside
  // those of operator new.
  AllocCensus::hookBullet();
  benchmark::Initialize(&argc, argv);
  // An unknown option ends the program before any of the long runs begins.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Everything is in figures by now, and printing after the library has finished puts the table
  // below its own report.
  printTable();
  return 0;
}
