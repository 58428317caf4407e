// A whole Time Attack game played by the game's aiming bot, headless, from the scripted-play file
// content/scripts/bench/time_attack_bot.json: what a frame costs (wall and CPU), measured on the
// game binary as a whole process and in this process through the same session loop, against what
// the bare physics of the very same steps costs, all in one run; and what steady play allocates
// per frame, and where. Figures only: nothing here fails on a time.
#include "alloc_census.h"
#include "bare_physics.h"
#include "game_process.h"
#include "game_session.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace hvbench;

const std::string kScripts = HV_BENCH_SCRIPTS;
const std::string kGameScript = kScripts + "/time_attack_bot.json";
const std::string kStartScript = kScripts + "/time_attack_start.json";
#ifdef HV_GAME_BINARY
const std::string kGameBinary = HV_GAME_BINARY;
#else
const std::string kGameBinary;
#endif

constexpr int kProcessRuns = 2;
constexpr int kInProcessRuns = 3;
constexpr int kBareRuns = 2;
constexpr size_t kSteadySites = 8;
constexpr size_t kBusySites = 6;
constexpr size_t kBulletSites = 3;

// What the runs found, for the table at the end.
struct Figures {
  std::vector<ProcessResult> wholeGame, startOnly;
  std::vector<SessionResult> inProcess;
  std::vector<SessionResult> withBare;
  std::optional<AllocCensus::Summary> counts;
  std::optional<SessionResult> sitesRun;
  std::optional<AllocCensus::Summary> sites;
  std::vector<std::string> notes;
};
Figures figures;

double perFrameUs(double seconds, uint64_t frames) { return frames ? seconds / static_cast<double>(frames) * 1e6 : 0; }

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
  return perFrameUs(r.loopWallSeconds, r.frames - 1) - perFrameUs(r.copySeconds + r.bareSeconds, r.frames);
}
double gameFrameCpuUs(const SessionResult& r) {
  return perFrameUs(r.loopCpuSeconds, r.frames - 1) - perFrameUs(r.copySeconds + r.bareSeconds, r.frames);
}

// ---- the game binary, whole process ---------------------------------------------------------

void BM_GameBinary(benchmark::State& state) {
  const bool wholeGame = state.range(0) == 1;
  if (kGameBinary.empty()) {
    state.SkipWithError("this build has no game binary");
    return;
  }
  auto& runs = wholeGame ? figures.wholeGame : figures.startOnly;
  for (auto _ : state) {
    ProcessResult r = runGameProcess(kGameBinary, wholeGame ? kGameScript : kStartScript);
    state.SetIterationTime(r.wallSeconds);
    if (!r.problem.empty()) figures.notes.push_back("game binary (" + std::string(wholeGame ? "whole game" : "start only") + "): " + r.problem);
    runs.push_back(r);
  }
  if (runs.empty()) return;
  const double frames = mean(runs, [](const ProcessResult& r) { return static_cast<double>(r.frames); });
  state.counters["frames"] = frames;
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

// ---- the same game in this process ----------------------------------------------------------

void BM_GameInProcess(benchmark::State& state) {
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
  state.counters["wall_us_per_frame"] =
      mean(runs, [](const SessionResult& r) { return perFrameUs(r.loopWallSeconds, r.frames - 1); });
  state.counters["cpu_us_per_frame"] =
      mean(runs, [](const SessionResult& r) { return perFrameUs(r.loopCpuSeconds, r.frames - 1); });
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
    figures.counts = AllocCensus::summarize(HV_SOURCE_ROOT);
    state.SetIterationTime(r.bareSeconds);
    if (r.exitCode != 0) figures.notes.push_back(fmt::format("in process with bare physics: exit status {}", r.exitCode));
    figures.withBare.push_back(r);
  }
  const auto& runs = figures.withBare;
  if (runs.empty()) return;
  state.counters["steps"] = static_cast<double>(runs.back().bareSteps);
  state.counters["frame_us"] = mean(runs, gameFrameUs);
  state.counters["bare_us_per_frame"] = mean(runs, [](const SessionResult& r) { return perFrameUs(r.bareSeconds, r.frames); });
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
    figures.sitesRun = r;
    state.SetIterationTime(r.loopWallSeconds);
  }
  if (figures.sites && figures.sites->playFrames)
    state.counters["new_per_play_frame"] =
        static_cast<double>(figures.sites->newCalls) / static_cast<double>(figures.sites->playFrames);
}
BENCHMARK(BM_GameAllocationSites)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- the table ------------------------------------------------------------------------------

// The sites in the most play frames (the steady ones), then those with the most allocations.
void printSites(const char* what, std::vector<AllocCensus::Site> sites, double frames, size_t steady, size_t most) {
  if (sites.empty()) return;
  auto print = [frames](const AllocCensus::Site& s) {
    std::printf("    %6.2f %5.1f %%  %s\n", static_cast<double>(s.count) / frames, 100.0 * static_cast<double>(s.frames) / frames,
                s.where.c_str());
    if (!s.callers.empty()) std::printf("                    <- %s\n", s.callers.c_str());
  };
  std::sort(sites.begin(), sites.end(), [](const auto& a, const auto& b) { return a.frames > b.frames; });
  std::printf("  %s, the sites in most frames (a frame, share of play frames it allocates in):\n", what);
  std::vector<const AllocCensus::Site*> shown;
  for (size_t i = 0; i < sites.size() && i < steady; ++i) {
    print(sites[i]);
    shown.push_back(&sites[i]);
  }
  if (most == 0) return;
  std::vector<const AllocCensus::Site*> byCount;
  for (const auto& s : sites)
    if (std::find(shown.begin(), shown.end(), &s) == shown.end()) byCount.push_back(&s);
  std::sort(byCount.begin(), byCount.end(), [](const auto* a, const auto* b) { return a->count > b->count; });
  if (byCount.empty()) return;
  std::printf("  %s, then the sites with most allocations:\n", what);
  for (size_t i = 0; i < byCount.size() && i < most; ++i) print(*byCount[i]);
}

void printTable() {
  const Figures& f = figures;
  const SessionResult* game = !f.inProcess.empty() ? &f.inProcess.front() : (!f.withBare.empty() ? &f.withBare.front() : nullptr);
  std::printf("\nA whole Time Attack game played by the aiming bot, headless (content/scripts/bench/time_attack_bot.json)\n");
  if (game)
    std::printf("  %llu frames at 60 fps, %.1f s of game time, %llu physics steps; %zu shots, %zu of them goals\n",
                static_cast<unsigned long long>(game->frames), game->gameSeconds,
                static_cast<unsigned long long>(game->physicsSteps), game->shots, game->goals);
  const char* row = "  %-52s %14.1f %14.1f\n";
  std::printf("\n  %-52s %14s %14s\n", "", "wall us/frame", "CPU us/frame");

  auto wall = [](const ProcessResult& r) { return r.wallSeconds; };
  auto cpu = [](const ProcessResult& r) { return r.userSeconds + r.systemSeconds; };
  auto frames = [](const ProcessResult& r) { return static_cast<double>(r.frames); };
  double processNet = 0;
  if (!f.wholeGame.empty()) {
    std::printf(row, fmt::format("game binary, whole process ({} runs)", f.wholeGame.size()).c_str(),
                mean(f.wholeGame, [](const ProcessResult& r) { return perFrameUs(r.wallSeconds, r.frames); }),
                mean(f.wholeGame, [](const ProcessResult& r) { return perFrameUs(r.userSeconds + r.systemSeconds, r.frames); }));
    const double extra = f.startOnly.empty() ? 0 : mean(f.wholeGame, frames) - mean(f.startOnly, frames);
    if (extra > 0) {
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
  if (!f.withBare.empty() && f.withBare.front().bareSteps) {
    const auto& runs = f.withBare;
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
    if (processNet > 0) std::printf(";  %.2f (game binary, less start and exit)", processNet / bare);
    std::printf("\n");
  }

  const AllocCensus::Summary* counts = f.counts ? &*f.counts : (f.sites ? &*f.sites : nullptr);
  if (counts && counts->playFrames) {
    const double n = static_cast<double>(counts->playFrames);
    std::printf("\nAllocations in the %llu frames of play (from the first frame in GamePlay to the end of play)\n",
                static_cast<unsigned long long>(counts->playFrames));
    std::printf("  operator new: %.2f a frame (median %llu, 90th percentile %llu, most %llu); %.1f %% of frames allocate\n",
                static_cast<double>(counts->newCalls) / n, static_cast<unsigned long long>(counts->medianPerFrame),
                static_cast<unsigned long long>(counts->p90PerFrame), static_cast<unsigned long long>(counts->maxPerFrame),
                100.0 * static_cast<double>(counts->framesWithNew) / n);
    std::printf("  Bullet's own allocator: %.2f a frame\n", static_cast<double>(counts->bulletCalls) / n);
    std::printf("  operator new a frame, by frame stage:");
    for (const auto& st : counts->stages) std::printf("  %s %.2f", st.stage.c_str(), static_cast<double>(st.count) / n);
    std::printf("\n");
  }
  if (f.sites && f.sites->playFrames) {
    const double n = static_cast<double>(f.sites->playFrames);
    printSites("operator new", f.sites->sites, n, kSteadySites, kBusySites);
    printSites("Bullet's allocator", f.sites->bulletSites, n, kBulletSites, 0);
  }

  // The runs should all be the same game: say so when they were not.
  std::vector<std::string> notes = f.notes;
  std::vector<std::pair<std::string, uint64_t>> frameCounts;
  for (const auto& r : f.wholeGame) frameCounts.emplace_back("the game binary", r.frames);
  for (const auto& r : f.inProcess) frameCounts.emplace_back("in process", r.frames);
  for (const auto& r : f.withBare) frameCounts.emplace_back("beside the bare copy", r.frames);
  if (f.sitesRun) frameCounts.emplace_back("the allocation sites run", f.sitesRun->frames);
  for (const auto& [what, n] : frameCounts)
    if (n != frameCounts.front().second)
      notes.push_back(fmt::format("{} played {} frames, {} {}", what, n, frameCounts.front().first, frameCounts.front().second));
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
  AllocCensus::hookBullet();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printTable();
  return 0;
}
