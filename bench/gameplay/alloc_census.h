// Counts every operator new (and every Bullet allocation) the main thread makes while a census
// is open, frame by frame, and can remember where each one came from (the call stack), so the
// allocations of steady play can be traced to their sites. Replaces the global operator new of
// the program that links it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hvbench {

class AllocCensus {
 public:
  // Counting starts with open() and stops with close(); `withSites` also records call stacks
  // (slow: only for the pass that looks for sites).
  static void open(bool withSites);
  static void close();
  static bool isOpen();

  // Frame boundaries: allocations are booked to the frame begun last. `play` marks a frame of
  // steady play (the ones the figures are about).
  static void beginFrame(bool play);
  // The frame begun last made or destroyed objects (a shot's ball, a pop-up): it is not one of
  // the steady frames.
  static void markFrameEventful();
  // Allocations are booked under this stage name until the next call (a string literal).
  static void setStage(const char* stage);
  // Asked at every allocation: true while no frame is being stepped (the shell and the script
  // between frames), which is then booked as such whatever the last stage was.
  static void setIdleProbe(bool (*idle)(const void* context), const void* context);

  // Allocations in this scope are not counted (the bench's own work inside a frame).
  class Pause {
   public:
    Pause();
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;
  };

  struct Site {
    std::string where;   // innermost frame of our own code: function (file:line)
    std::string callers; // the next frames of our own code, outermost last
    uint64_t count = 0;  // allocations over the play frames
    uint64_t frames = 0; // play frames in which it allocated (at least this many)
  };
  struct StageCount {
    std::string stage;
    uint64_t count = 0;
  };
  struct Summary {
    uint64_t playFrames = 0;
    uint64_t newCalls = 0;        // operator new over the play frames
    uint64_t bulletCalls = 0;     // Bullet's own allocator over the play frames
    uint64_t framesWithNew = 0;   // play frames with at least one operator new
    uint64_t medianPerFrame = 0;
    uint64_t p90PerFrame = 0;
    uint64_t maxPerFrame = 0;
    // Play frames in which no object was made or destroyed, and their allocations.
    uint64_t steadyFrames = 0;
    uint64_t steadyNew = 0;
    uint64_t steadyFramesWithNew = 0;
    // Of steadyNew, those made between frames (the script and the shell: a scripted snapshot
    // or click), not in one of the world's passes; and the steady frames whose passes allocated.
    uint64_t steadyNewBetweenFrames = 0;
    uint64_t steadyFramesWithNewInPasses = 0;
    std::vector<StageCount> stages;  // operator new over the play frames, by frame stage
    std::vector<Site> sites;         // operator new, most frequent first (only when recorded)
    std::vector<Site> bulletSites;   // Bullet's allocator, likewise
    std::vector<Site> steadySites;   // operator new in the steady frames alone, in the world's passes
    std::vector<Site> steadyBetweenSites;  // and between frames
  };
  // Closes the census if open and sums it up; sites are named by their files under `sourceRoot`.
  static Summary summarize(const std::string& sourceRoot);

  // Installs the counting allocator into Bullet (call once, before any Bullet world exists).
  static void hookBullet();
};

}  // namespace hvbench
