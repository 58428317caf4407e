/*
 * Replaces the program's operator new and delete, and on request Bullet's allocator, with
 * malloc-backed ones that book calls into one global Census. A counted call adds to the current
 * frame's tallies; in play frames it also books the stage and, with sites on, the call stack.
 * beginFrame() and close() end the running frame and only then fold it into the totals, since
 * whether it was eventful is known only at its end. summarize() closes the census, names the raw
 * addresses through dladdr and addr2line, and groups the stacks into sites. Bookkeeping that may
 * allocate during a census runs with tInside set, or it would count itself.
 */
#include "alloc_census.h"

#include <LinearMath/btAlignedAllocator.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace hvbench {
namespace {

constexpr int kDepth = 32;
constexpr size_t kMaxStages = 24;

struct Stack {
  std::array<void*, kDepth> pc{};
  int depth = 0;
  bool operator==(const Stack& o) const {
    // Slots from depth on are unused, so only the first depth addresses are compared.
    return depth == o.depth && std::equal(pc.begin(), pc.begin() + depth, o.pc.begin());
  }
};
struct StackHash {
  size_t operator()(const Stack& s) const {
    size_t h = static_cast<size_t>(s.depth);
    // The multiply before each xor makes the order of the addresses matter, not just which ones
    // occur.
    for (int i = 0; i < s.depth; ++i) h = h * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(s.pc[i]);
    return h;
  }
};
// lastFrame can start at 0 because stacks are booked in play frames alone, and the first
// beginFrame() already makes the frame number 1.
struct StackStats {
  uint64_t count = 0;
  uint64_t frames = 0;
  uint64_t lastFrame = 0;
};

// Everything below is touched only while a census is open, long after static start-up, and
// only by the main thread; the flags are constant-initialised so early allocations see them.
bool gOpen = false;
bool (*gIdle)(const void*) = nullptr;
const void* gIdleContext = nullptr;
bool gSites = false;
bool gPlay = false;
int gPaused = 0;
pthread_t gMain{};
thread_local bool tInside = false;

// The frame* fields are tallies of the running frame, cleared by finishFrame(). The steady* fields
// take in a play frame only if nobody marked it eventful.
struct Census {
  uint64_t frame = 0;
  uint64_t frameNew = 0;
  uint64_t frameBullet = 0;
  uint64_t frameBetween = 0;  // of frameNew, made between frames
  const char* stage = "shell";
  // Fixed arrays, because bookStage() runs inside operator new without tInside set and so must not
  // allocate.
  std::array<const char*, kMaxStages> stageNames{};
  std::array<uint64_t, kMaxStages> stageCounts{};
  size_t stageCount = 0;
  std::vector<uint32_t> perFrame;  // play frames
  uint64_t newCalls = 0;
  uint64_t bulletCalls = 0;
  uint64_t framesWithNew = 0;
  bool eventful = false;
  uint64_t steadyFrames = 0, steadyNew = 0, steadyFramesWithNew = 0;
  uint64_t steadyNewBetween = 0, steadyFramesWithNewInPasses = 0;
  std::unordered_map<Stack, StackStats, StackHash> stacks;
  std::unordered_map<Stack, StackStats, StackHash> bulletStacks;
  // The current frame's operator new stacks, booked to the steady sites too when the frame ends
  // without an object made or destroyed.
  std::vector<std::pair<Stack, bool>> frameStacks;  // (stack, made between frames)
  std::unordered_map<Stack, StackStats, StackHash> steadyStacks;
  std::unordered_map<Stack, StackStats, StackHash> steadyBetweenStacks;
};
Census* gCensus = nullptr;

// gMain is the thread that called open(); allocations on other threads are served but not counted.
bool counting() { return gOpen && !tInside && gPaused == 0 && pthread_equal(pthread_self(), gMain); }

// The probe runs inside operator new with tInside unset, so it must not allocate: that would call
// it again without end. With no probe set, nothing counts as between frames.
bool betweenFrames() { return gIdle && gIdle(gIdleContext); }

void bookStage(bool between) {
  Census& c = *gCensus;
  const char* stage = between ? "between frames (script, shell)" : c.stage;
  // Names are compared by address, not by text, and the pointer is kept until summarize() copies
  // it. A stage name must therefore outlive the census.
  for (size_t i = 0; i < c.stageCount; ++i)
    if (c.stageNames[i] == stage) {
      ++c.stageCounts[i];
      return;
    }
  // Once the table is full, allocations under a new stage name are missing from the stage list but
  // still in the totals.
  if (c.stageCount < kMaxStages) {
    c.stageNames[c.stageCount] = stage;
    c.stageCounts[c.stageCount++] = 1;
  }
}

void bookStack(std::unordered_map<Stack, StackStats, StackHash>& into, const Stack& s);

void recordStack(std::unordered_map<Stack, StackStats, StackHash>& into) {
  // Both the backtrace and the map insertion may allocate; without the flag that would re-enter
  // noteNew() and change the map in the middle of an insertion.
  tInside = true;
  Stack s;
  s.depth = backtrace(s.pc.data(), kDepth);
  bookStack(into, s);
  tInside = false;
}

void bookStack(std::unordered_map<Stack, StackStats, StackHash>& into, const Stack& s) {
  StackStats& st = into[s];
  ++st.count;
  // Counts a frame once per stack: three bookings in frame 7 add 3 to count and 1 to frames.
  if (st.lastFrame != gCensus->frame) {
    st.lastFrame = gCensus->frame;
    ++st.frames;
  }
}

void noteNew() {
  Census& c = *gCensus;
  ++c.frameNew;
  const bool between = betweenFrames();
  c.frameBetween += between;
  // Outside play the frame tallies still grow, but finishFrame() drops them.
  if (!gPlay) return;
  bookStage(between);
  if (gSites) {
    recordStack(c.stacks);
    // The stack is also kept in the frame's own list, since only finishFrame() can tell whether it
    // belongs to the steady sites.
    tInside = true;
    Stack s;
    s.depth = backtrace(s.pc.data(), kDepth);
    c.frameStacks.emplace_back(s, between);
    tInside = false;
  }
}

void* countedNew(std::size_t n) {
  if (counting()) noteNew();
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

void* countedAlignedNew(std::size_t n, std::align_val_t al) {
  if (counting()) noteNew();
  const std::size_t a = static_cast<std::size_t>(al);
  void* p = nullptr;
  // posix_memalign refuses alignments below the size of a pointer: with 8-byte pointers, a request
  // for 4 is raised to 8. The result can go to plain free().
  if (posix_memalign(&p, a < sizeof(void*) ? sizeof(void*) : a, n ? n : 1) != 0) throw std::bad_alloc();
  return p;
}

// Goes straight to malloc, so Bullet's calls do not show up in the operator new figures as well.
void* bulletAlloc(size_t n) {
  if (counting()) {
    ++gCensus->frameBullet;
    if (gPlay && gSites) recordStack(gCensus->bulletStacks);
  }
  return std::malloc(n);
}
void bulletFree(void* p) { std::free(p); }

void finishFrame() {
  Census& c = *gCensus;
  if (gPlay) {
    tInside = true;
    c.perFrame.push_back(static_cast<uint32_t>(c.frameNew));
    tInside = false;
    c.newCalls += c.frameNew;
    c.bulletCalls += c.frameBullet;
    if (c.frameNew > 0) ++c.framesWithNew;
    if (!c.eventful) {
      ++c.steadyFrames;
      c.steadyNew += c.frameNew;
      if (c.frameNew > 0) ++c.steadyFramesWithNew;
      c.steadyNewBetween += c.frameBetween;
      // With 5 allocations of which 2 came between frames, 3 fell in the passes and the frame
      // counts here; with 2 of 2 it does not.
      if (c.frameNew > c.frameBetween) ++c.steadyFramesWithNewInPasses;
      tInside = true;
      for (const auto& [s, between] : c.frameStacks) bookStack(between ? c.steadyBetweenStacks : c.steadyStacks, s);
      tInside = false;
    }
  }
  c.frameStacks.clear();
  c.eventful = false;
  c.frameNew = 0;
  c.frameBullet = 0;
  c.frameBetween = 0;
}

// ---- naming the sites ----------------------------------------------------------------------

struct Frame {
  std::string function;
  std::string file;  // with ":line"
};

std::string demangle(const char* name) {
  int status = 0;
  char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  // Names that are not mangled C++, such as those of C functions, fail to demangle and are kept as
  // they are. The buffer comes from malloc, hence the free.
  std::string s = status == 0 && out ? out : name;
  std::free(out);
  return s;
}

// Inline chains (innermost first) of addresses in our executable, from addr2line.
std::unordered_map<void*, std::vector<Frame>> resolveInExecutable(const std::vector<void*>& pcs, uintptr_t base) {
  std::unordered_map<void*, std::vector<Frame>> out;
  if (pcs.empty()) return out;
  std::error_code ec;
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) return out;
  const std::string list = (std::filesystem::temp_directory_path() / ("hv-bench-pcs-" + std::to_string(getpid()))).string();
  {
    // A return address points past its call, so 1 is taken off to land inside the call instruction
    // and get its line. Taking off the load base gives the address addr2line expects. The inner
    // scope closes the file before addr2line reads it.
    std::ofstream f(list);
    for (void* pc : pcs) f << std::hex << "0x" << (reinterpret_cast<uintptr_t>(pc) - 1 - base) << "\n";
  }
  const std::string cmd = "addr2line -a -f -C -i -p -e '" + exe + "' < '" + list + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  size_t index = 0;
  std::vector<Frame>* current = nullptr;
  char buf[8192];
  while (std::fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::string body;
    // With -a each address opens its answer with a line starting in 0x. Answers come in input
    // order, so the running index tells which pc this one belongs to.
    if (line.rfind("0x", 0) == 0) {
      if (index >= pcs.size()) break;
      current = &out[pcs[index++]];
      const size_t colon = line.find(": ");
      body = colon == std::string::npos ? "" : line.substr(colon + 2);
    } else if (const size_t by = line.find("(inlined by) "); by != std::string::npos && current) {
      body = line.substr(by + 13);
    } else {
      continue;
    }
    const size_t at = body.rfind(" at ");
    Frame fr;
    fr.function = at == std::string::npos ? body : body.substr(0, at);
    fr.file = at == std::string::npos ? "" : body.substr(at + 4);
    // Without this suffix, equal file:line texts compare equal in sitesOf().
    if (const size_t disc = fr.file.find(" (discriminator"); disc != std::string::npos) fr.file.resize(disc);
    if (current) current->push_back(std::move(fr));
  }
  pclose(p);
  std::filesystem::remove(list, ec);
  return out;
}

// A name without its argument list (the last balanced parenthesis group and a trailing const).
std::string withoutArguments(std::string fn) {
  // For "ns::run(int (*)(char)) const" the const goes first, then the scan from the back returns
  // to depth 0 at the parenthesis after run, leaving "ns::run".
  if (fn.size() > 6 && fn.compare(fn.size() - 6, 6, " const") == 0) fn.resize(fn.size() - 6);
  if (fn.empty() || fn.back() != ')') return fn;
  int depth = 0;
  for (size_t i = fn.size(); i-- > 0;) {
    if (fn[i] == ')') ++depth;
    if (fn[i] == '(' && --depth == 0) {
      fn.resize(i);
      break;
    }
  }
  return fn;
}

// A frame's name: the function without arguments, and the file relative to the tree.
std::string label(const Frame& f, const std::string& root) {
  std::string file = f.file;
  if (file.rfind(root, 0) == 0) file = file.substr(root.size());
  return withoutArguments(f.function) + " (" + file + ")";
}

using Chains = std::unordered_map<void*, std::vector<Frame>>;

// Stacks grouped by the two innermost frames of our own code outside this bench (function names,
// not lines), each group shown by its most frequent stack: the site, then up to three callers.
std::vector<AllocCensus::Site> sitesOf(const std::unordered_map<Stack, StackStats, StackHash>& stacks,
                                       const Chains& chains, const std::unordered_map<void*, std::string>& library,
                                       const std::string& root) {
  const std::string benchDir = root + "bench/gameplay/";
  struct Group {
    AllocCensus::Site site;
    uint64_t shownCount = 0;
  };
  std::map<std::string, Group> groups;
  // Names of the allocation machinery itself, which say nothing about who asked for memory.
  auto plumbing = [](const std::string& name) {
    return name == "?" || name.find("operator new") != std::string::npos || name.find("btAlignedAlloc") != std::string::npos ||
           name.find("backtrace") != std::string::npos || name.find("malloc") != std::string::npos;
  };
  for (const auto& [stack, stats] : stacks) {
    std::vector<const Frame*> frames;
    std::string inner, entry;  // library frames before our first one: the innermost telling one, the one we called
    for (int i = 0; i < stack.depth && frames.size() < 4; ++i) {
      auto it = chains.find(stack.pc[i]);
      if (it == chains.end()) {
        auto lib = library.find(stack.pc[i]);
        if (frames.empty() && lib != library.end() && !plumbing(lib->second)) {
          if (inner.empty()) inner = lib->second;
          // Overwritten at each step outwards, so it ends as the library function our code called,
          // while inner keeps the first one met.
          entry = lib->second;
        }
        continue;
      }
      for (const Frame& f : it->second) {
        // Root ends in a slash, so this is a test for files inside the tree. An empty root lets
        // every file outside the bench directory through.
        if (f.file.rfind(root, 0) != 0 || f.file.rfind(benchDir, 0) == 0) continue;
        if (!frames.empty() && frames.back()->function == f.function && frames.back()->file == f.file) continue;
        frames.push_back(&f);
        if (frames.size() >= 4) break;
      }
    }
    std::string through = inner.empty() ? "" : (inner == entry ? inner : inner + " <- " + entry);
    std::string key = through + "\n";
    // Function names without lines: two allocating lines of one function, reached from the same
    // caller and through the same library calls, fall into one group.
    for (size_t i = 0; i < frames.size() && i < 2; ++i) key += frames[i]->function + "\n";
    Group& g = groups[key];
    g.site.count += stats.count;
    // The stacks of a group may share frames, so adding would count some twice. Stacks seen in 10
    // and 8 frames give 10, a lower bound.
    g.site.frames = std::max(g.site.frames, stats.frames);
    if (stats.count > g.shownCount) {
      g.shownCount = stats.count;
      std::string ours = frames.empty() ? "(outside our code)" : label(*frames[0], root);
      g.site.where = through.empty() ? ours : through + ", called in " + ours;
      g.site.callers.clear();
      for (size_t i = 1; i < frames.size(); ++i) g.site.callers += (i > 1 ? " <- " : "") + label(*frames[i], root);
    }
  }
  std::vector<AllocCensus::Site> out;
  for (auto& [key, g] : groups) out.push_back(std::move(g.site));
  std::sort(out.begin(), out.end(), [](const AllocCensus::Site& a, const AllocCensus::Site& b) { return a.count > b.count; });
  return out;
}

}  // namespace

void AllocCensus::open(bool withSites) {
  if (!gCensus) gCensus = new Census();
  // A reopened census replaces the old figures, and neither that nor the reserves below may be
  // counted.
  tInside = true;
  *gCensus = Census();
  gCensus->perFrame.reserve(1 << 16);
  gCensus->stacks.reserve(1 << 14);
  gCensus->bulletStacks.reserve(1 << 12);
  gCensus->frameStacks.reserve(1 << 10);
  gCensus->steadyStacks.reserve(1 << 10);
  gCensus->steadyBetweenStacks.reserve(1 << 10);
  tInside = false;
  if (withSites) {
    void* warm[2];
    backtrace(warm, 2);  // the unwinder loads itself on first use
  }
  gMain = pthread_self();
  gSites = withSites;
  gPlay = false;
  // No Pause may be alive across open(): its destructor would take the count to -1, and counting()
  // needs exactly 0.
  gPaused = 0;
  // Set last, once everything counting() and noteNew() read is in place.
  gOpen = true;
}

void AllocCensus::close() {
  if (!gOpen) return;
  // Books the last frame, which no later beginFrame() will end. The figures stay for summarize().
  finishFrame();
  gOpen = false;
  gPlay = false;
}

bool AllocCensus::isOpen() { return gOpen; }

void AllocCensus::beginFrame(bool play) {
  if (!gOpen) return;
  // Must come before the frame number and gPlay change, as it books the ending frame by both.
  finishFrame();
  ++gCensus->frame;
  gPlay = play;
  gCensus->stage = "shell";
}

void AllocCensus::markFrameEventful() {
  // Applies to the running frame, so the call belongs after its beginFrame() and before the next.
  if (gCensus) gCensus->eventful = true;
}

void AllocCensus::setStage(const char* stage) {
  if (gCensus) gCensus->stage = stage;
}

void AllocCensus::setIdleProbe(bool (*idle)(const void*), const void* context) {
  gIdle = idle;
  gIdleContext = context;
}

// A counter rather than a flag, so that pauses can nest.
AllocCensus::Pause::Pause() { ++gPaused; }
AllocCensus::Pause::~Pause() { --gPaused; }

void AllocCensus::hookBullet() { btAlignedAllocSetCustom(bulletAlloc, bulletFree); }

AllocCensus::Summary AllocCensus::summarize(const std::string& sourceRoot) {
  // Closing first keeps the allocations made below out of the figures.
  close();
  Summary s;
  if (!gCensus) return s;
  Census& c = *gCensus;
  s.playFrames = c.perFrame.size();
  s.newCalls = c.newCalls;
  s.bulletCalls = c.bulletCalls;
  s.framesWithNew = c.framesWithNew;
  s.steadyFrames = c.steadyFrames;
  s.steadyNew = c.steadyNew;
  s.steadyFramesWithNew = c.steadyFramesWithNew;
  s.steadyNewBetweenFrames = c.steadyNewBetween;
  s.steadyFramesWithNewInPasses = c.steadyFramesWithNewInPasses;
  if (!c.perFrame.empty()) {
    std::vector<uint32_t> sorted = c.perFrame;
    std::sort(sorted.begin(), sorted.end());
    // For an even number of frames this is the upper middle value: of 4 sorted counts, the one at
    // index 2.
    s.medianPerFrame = sorted[sorted.size() / 2];
    // The index stays below the size: 10 frames give index 9, 100 give 90.
    s.p90PerFrame = sorted[sorted.size() * 9 / 10];
    s.maxPerFrame = sorted.back();
  }
  for (size_t i = 0; i < c.stageCount; ++i) s.stages.push_back({c.stageNames[i], c.stageCounts[i]});
  std::sort(s.stages.begin(), s.stages.end(), [](const StageCount& a, const StageCount& b) { return a.count > b.count; });
  if (c.stacks.empty() && c.bulletStacks.empty() && c.steadyBetweenStacks.empty()) return s;

  // Which addresses are ours (the executable) and which are in libraries.
  Dl_info self{};
  // The load base of the module holding this function marks which addresses are ours.
  dladdr(reinterpret_cast<void*>(&AllocCensus::summarize), &self);
  std::unordered_set<void*> seen;
  std::vector<void*> ours;
  std::unordered_map<void*, std::string> library;
  for (const auto* stacks : {&c.stacks, &c.bulletStacks, &c.steadyStacks, &c.steadyBetweenStacks})
    for (const auto& [stack, stats] : *stacks)
      for (int i = 0; i < stack.depth; ++i) {
        void* pc = stack.pc[i];
        // Stacks share most of their outer frames; each address is looked up once.
        if (!seen.insert(pc).second) continue;
        Dl_info info{};
        if (dladdr(pc, &info) && info.dli_fbase == self.dli_fbase) ours.push_back(pc);
        else library[pc] = info.dli_sname ? withoutArguments(demangle(info.dli_sname)) : "?";
      }
  const auto chains = resolveInExecutable(ours, reinterpret_cast<uintptr_t>(self.dli_fbase));
  // The closing slash keeps a root "/src" from matching files under "/src2".
  const std::string root = sourceRoot.empty() || sourceRoot.back() == '/' ? sourceRoot : sourceRoot + "/";
  s.sites = sitesOf(c.stacks, chains, library, root);
  s.bulletSites = sitesOf(c.bulletStacks, chains, library, root);
  s.steadySites = sitesOf(c.steadyStacks, chains, library, root);
  s.steadyBetweenSites = sitesOf(c.steadyBetweenStacks, chains, library, root);
  return s;
}

}  // namespace hvbench

// The program's allocator: plain malloc underneath, counted while a census is open.
void* operator new(std::size_t n) { return hvbench::countedNew(n); }
void* operator new[](std::size_t n) { return hvbench::countedNew(n); }
// The nothrow forms must report failure as null, so the bad_alloc from countedNew() ends here.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return hvbench::countedNew(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return hvbench::countedNew(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t n, std::align_val_t a) { return hvbench::countedAlignedNew(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return hvbench::countedAlignedNew(n, a); }
// Memory from malloc and from posix_memalign is released by the same free(), so the delete forms
// can ignore size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
