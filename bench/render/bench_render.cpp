// bench_render: offscreen frames per second of the court scene at 720 x 1280 with shadows,
// with its draw calls and triangles, beside a clear-only frame in the same run; then the same
// on two cores (itself again under taskset). Figures only: it never fails on a time.
//
//   bench_render [--frames N] [--png FILE] [--size WxH] [--no-pin]
#include "engine/core/world.h"
#include "engine/render/gl/framebuffer.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/offscreen_context.h"
#include "engine/render/render_demo.h"
#include "engine/render/world_frame.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/scene_registry.h"
#include "engine/scene3d/screen.h"

#include <epoxy/gl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace engine;
using namespace engine::render;
using Clock = std::chrono::steady_clock;

// Times are averages per measured frame, in milliseconds. A gpuMs of -1 means that no frame gave a
// GPU reading.
struct Result {
  double fps = 0, msPerFrame = 0, gpuMs = -1;
  double stepMs = 0, buildMs = 0, submitMs = 0, finishMs = 0;  // where a frame's time goes
  FrameStats stats;
};

// Holds references, so the renderer and the target must outlive it. One Bench serves all runs,
// which keeps the size and frame count equal between the figures being compared.
struct Bench {
  GlRenderer& renderer;
  Framebuffer& target;
  int width, height, frames;

  // Which part of a built frame is drawn. The world is stepped and built in full for each of them.
  enum class Part { All, SceneOnly, UiOnly };
  // Steps the world and draws; glFinish makes each frame's cost land in its own time.
  Result run(World* world, const RenderFrame* fixed, Part part = Part::All) {
    // The builder and the frame live across the whole run rather than being made anew for each
    // frame.
    WorldFrameBuilder builder;
    RenderFrame frame;
    double step = 0, build = 0, submit = 0, finish = 0;
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    auto once = [&] {
      // t1 and t2 start equal to t0, so a run without a world reports zero for step and build, and
      // all its time up to glFinish counts as submit.
      auto t0 = Clock::now(), t1 = t0, t2 = t0;
      if (world) {
        // A fixed time step, whatever the frame really took, so a slow machine simulates just as
        // much as a fast one.
        world->step(1.0f / 60.0f);
        t1 = Clock::now();
        builder.build(*world, width, height, frame);
        // Parts are removed after the build, so buildMs still covers the whole scene; the savings
        // show in submit and finish.
        if (part == Part::SceneOnly) frame.canvases.clear();
        if (part == Part::UiOnly) {
          frame.meshes.clear();
          frame.particles.clear();
          frame.trails.clear();
          // With the scene's contents removed, each view clears to a colour, so the UI is drawn
          // over a plain clear.
          for (View& v : frame.views) v.clear = ClearMode::Color;
        }
        t2 = Clock::now();
        renderer.render(frame, target.target());
      } else {
        renderer.render(*fixed, target.target());
      }
      auto t3 = Clock::now();
      glFinish();
      auto t4 = Clock::now();
      step += ms(t0, t1);
      build += ms(t1, t2);
      submit += ms(t2, t3);
      finish += ms(t3, t4);
    };
    // Twenty warm-up frames. Their times are thrown away by the zeroing below, which must come
    // before the clock is started.
    for (int i = 0; i < 20; ++i) once();
    step = build = submit = finish = 0;
    double gpu = 0;
    int gpuCount = 0;
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
      once();
      // A negative value means no reading for this frame. Frames with one are counted separately,
      // so missing readings do not pull the average down.
      if (renderer.stats().gpuMilliseconds >= 0) {
        gpu += renderer.stats().gpuMilliseconds;
        ++gpuCount;
      }
    }
    // Wall time of the whole loop, so msPerFrame can be slightly above the sum of the four parts.
    // For example, 200 frames in 4 s give 50 fps and 20 ms.
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Result r;
    r.fps = frames / seconds;
    r.msPerFrame = seconds * 1000.0 / frames;
    r.gpuMs = gpuCount ? gpu / gpuCount : -1;
    // Draw calls and triangles are those of the last frame, not an average.
    r.stats = renderer.stats();
    r.stepMs = step / frames;
    r.buildMs = build / frames;
    r.submitMs = submit / frames;
    r.finishMs = finish / frames;
    return r;
  }
};

void print(const char* name, const Result& r) {
  std::printf("  %-26s %7.1f fps %6.2f ms/frame (step %.2f, build %.2f, submit %.2f, finish %.2f)  gpu %6.2f ms"
              "  %2d draws (%d shadow, %d ui) %6lld triangles\n",
              name, r.fps, r.msPerFrame, r.stepMs, r.buildMs, r.submitMs, r.finishMs, r.gpuMs, r.stats.drawCalls,
              r.stats.shadowDrawCalls, r.stats.uiDrawCalls, static_cast<long long>(r.stats.triangles));
}

// The process's resident memory now and its peak, in MiB (Linux; -1 elsewhere).
struct Resident {
  double now = -1, peak = -1, anon = -1;
};
// Reads the process's own status file. Each sscanf matches only the line that starts with its
// label, and the kB values are divided by 1024, so 2048 kB becomes 2 MiB. A value that is not
// found stays -1.
Resident resident() {
  Resident r;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      long kb = 0;
      if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) r.now = kb / 1024.0;
      else if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) r.peak = kb / 1024.0;
      else if (std::sscanf(line, "RssAnon: %ld", &kb) == 1) r.anon = kb / 1024.0;
    }
    std::fclose(f);
  }
  return r;
}
void printResident(const char* when) {
  Resident r = resident();
  std::printf("  memory %-28s resident %6.1f MiB (anonymous %6.1f), peak %6.1f MiB\n", when, r.now, r.anon, r.peak);
}

// Counts the CPUs this process may run on, not those of the machine, so the child under taskset -c
// 0,1 can show 2. Returns -1 when the affinity cannot be read.
int cpuCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return -1;
  return CPU_COUNT(&set);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 200, width = 720, height = 1280;
  std::string png;
  // pin asks for the second run on two cores; pinned marks the process that is that run. --pinned
  // also clears pin, or the child would start a child of its own.
  bool pin = true, pinned = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // At least 10 frames; text that is not a number reads as 0 and so becomes 10 too. An option
    // that lacks its value falls through to the usage message.
    if (a == "--frames" && i + 1 < argc) frames = std::max(10, std::atoi(argv[++i]));
    else if (a == "--png" && i + 1 < argc) png = argv[++i];
    else if (a == "--size" && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
    else if (a == "--no-pin") pin = false;
    else if (a == "--pinned") pinned = true, pin = false;
    else {
      std::fprintf(stderr, "usage: %s [--frames N] [--png FILE] [--size WxH] [--no-pin]\n", argv[0]);
      return 2;
    }
  }

  std::string error;
  printResident("at start");
  // The order is fixed: the renderer and the framebuffer make GL calls, which need a current
  // context.
  auto context = OffscreenContext::create(error);
  if (!context) {
    std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    return 1;
  }
  printResident("GL context made");
  auto renderer = GlRenderer::create(error);
  if (!renderer) {
    std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    return 1;
  }
  printResident("renderer made");
  Framebuffer target;
  if (!target.resize(width, height)) {
    std::fprintf(stderr, "bench_render: no %dx%d framebuffer\n", width, height);
    return 1;
  }
  screen::setSize(width, height);
  if (!pinned)
    std::printf("bench_render: %s on %s, %dx%d, %d frames per figure (gpu -1: no timer on this driver)\n",
                renderer->versionString().c_str(), renderer->deviceString().c_str(), width, height, frames);
  const char* lp = std::getenv("LP_NUM_THREADS");
  std::printf("%s (%d CPUs in this process's affinity, LP_NUM_THREADS=%s)\n",
              pinned ? "two cores (taskset -c 0,1)" : "all cores", cpuCount(), lp ? lp : "unset");

  Bench bench{*renderer, target, width, height, frames};

  // The baseline: one default view with no meshes, particles or canvases, drawn through the same
  // renderer into the same target.
  RenderFrame clear;
  clear.width = width;
  clear.height = height;
  clear.views.push_back(View{});
  Result clearOnly = bench.run(nullptr, &clear);

  World world;
  world.input().setScreenSize(width, height);
  buildRenderDemo(world);
  // The three runs share one world, which keeps moving between them. With 200 frames each run
  // advances it by 220 steps, about 3.7 s of simulated time.
  Result court = bench.run(&world, nullptr);
  Result sceneOnly = bench.run(&world, nullptr, Bench::Part::SceneOnly);
  Result uiOnly = bench.run(&world, nullptr, Bench::Part::UiOnly);

  std::vector<DirectionalLight*> lights;
  SceneRegistry::of(world).lights(lights);
  for (DirectionalLight* l : lights) l->shadowStrength = 0;
  Result noShadow = bench.run(&world, nullptr);
  for (DirectionalLight* l : lights) l->shadowStrength = 0.5f;

  printResident("after the frames");
  print("clear only", clearOnly);
  print("court, shadows, UI", court);
  print("court, no shadow, UI", noShadow);
  print("court, shadows, no UI", sceneOnly);
  print("UI alone (over a clear)", uiOnly);
  std::printf("  court frame costs %.1f x a clear-only frame; %d draw calls, %lld triangles (budget ~100, ~60k)\n",
              court.msPerFrame / clearOnly.msPerFrame, court.stats.drawCalls,
              static_cast<long long>(court.stats.triangles));

  if (!png.empty()) {
    render::Picture img;
    if (renderer->capture(img, &error) && img.writePng(png, &error)) std::printf("  frame written to %s\n", png.c_str());
    else std::fprintf(stderr, "bench_render: %s\n", error.c_str());
  }
  // Flushed before the fork, so that when stdout is a pipe or a file the figures above come out
  // ahead of the child's.
  std::fflush(stdout);

  if (pin) {
    // The same figures on two cores, in a child pinned by taskset (when it is installed).
    if (access("/usr/bin/taskset", X_OK) != 0) {
      std::printf("two cores: taskset not found (util-linux); run: taskset -c 0,1 %s --pinned\n", argv[0]);
      return 0;
    }
    std::string framesArg = std::to_string(frames), sizeArg = std::to_string(width) + "x" + std::to_string(height);
    // readlink does not terminate its result; the zero fill and the spare byte do.
    char self[4096] = {};
    // Resolves the running binary itself, since argv[0] may be a bare name or a relative path.
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 0;
    pid_t child = fork();
    if (child == 0) {
      // llvmpipe sizes its thread pool from the machine, not the affinity: tell it.
      if (!std::getenv("LP_NUM_THREADS")) setenv("LP_NUM_THREADS", "2", 1);
      // taskset sets the affinity and then runs this program afresh with the same frame count and
      // size. --png is not passed on, so the child writes no picture.
      execl("/usr/bin/taskset", "taskset", "-c", "0,1", self, "--pinned", "--frames", framesArg.c_str(), "--size",
            sizeArg.c_str(), static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit skips the parent's exit handlers, which the child
      // would otherwise run a second time.
      _exit(127);
    }
    int status = 0;
    // Waits so that the child's table is finished before this process returns. The child's status
    // does not change the exit code.
    if (child > 0) waitpid(child, &status, 0);
  }
  return 0;
}
