/*
 * Plays clips through SDL_mixer, with one entry of voices_ for each mixing channel, so an index
 * serves both. open loads the library's functions into gMix, opens the device and reads back its
 * real format; chunkFor then converts each clip to that format once and caches it by clip id.
 * SDL_mixer decides whether a channel still sounds, while positions come from a clock of our own
 * that stands still during a pause. Entries outlive their sound, so a voice id stays findable
 * until its channel is reused or stopped.
 */
#include "engine/audio/sdl_mixer.h"

#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::audio {
namespace {
// The device and gMix belong to the whole process, so only one SdlMixer may hold them at a time.
bool gOpen = false;

// Maps 0..1 to SDL_mixer's 0..128, so 0.5 gives 64. The clamp matters below zero too, because
// Mix_Volume takes a negative value as a query and changes nothing.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// SDL_mixer's calls. On the desktop the library (and the many codec and sound-server
// libraries it brings: several MiB of resident pages) is loaded only when a run opens the
// audio device, so offscreen and headless runs never map it. Android links it as usual.
struct MixApi {
  decltype(&::Mix_OpenAudio) openAudio = nullptr;
  decltype(&::Mix_CloseAudio) closeAudio = nullptr;
  decltype(&::Mix_QuerySpec) querySpec = nullptr;
  decltype(&::Mix_AllocateChannels) allocateChannels = nullptr;
  decltype(&::Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
  decltype(&::Mix_FreeChunk) freeChunk = nullptr;
  decltype(&::Mix_PlayChannelTimed) playChannelTimed = nullptr;
  decltype(&::Mix_HaltChannel) haltChannel = nullptr;
  decltype(&::Mix_ExpireChannel) expireChannel = nullptr;
  decltype(&::Mix_Playing) playing = nullptr;
  decltype(&::Mix_Volume) volume = nullptr;
  decltype(&::Mix_Pause) pause = nullptr;
  decltype(&::Mix_Resume) resume = nullptr;
};
MixApi gMix;

#if defined(__ANDROID__)
bool loadMixApi(std::string&) {
  gMix = {&::Mix_OpenAudio,  &::Mix_CloseAudio,       &::Mix_QuerySpec,    &::Mix_AllocateChannels,
          &::Mix_QuickLoad_RAW, &::Mix_FreeChunk,     &::Mix_PlayChannelTimed, &::Mix_HaltChannel,
          &::Mix_ExpireChannel, &::Mix_Playing,       &::Mix_Volume,       &::Mix_Pause,
          &::Mix_Resume};
  return true;
}
#else
// Looks up one function and casts it to the type of its slot. The calls are chained with &&, so
// the first missing name ends the chain and is the one reported.
template <typename F>
bool bind(void* library, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  if (!out) error = std::string("audio: SDL_mixer has no ") + name;
  return out != nullptr;
}

bool loadMixApi(std::string& error) {
  // One pointer can stand for the whole table because gMix is assigned only after every lookup has
  // succeeded.
  if (gMix.openAudio) return true;
  // Loaded once and kept: SDL_mixer's own threads and atexit handlers may outlive a mixer.
  static void* library = nullptr;
  if (!library) library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
  if (!library) library = SDL_LoadObject(HV_SDL_MIXER_LIBRARY);  // the one the build found
  if (!library) {
    error = std::string("audio: SDL_mixer cannot be loaded: ") + SDL_GetError();
    return false;
  }
  // Filled locally so that a failed lookup leaves gMix empty rather than half usable.
  MixApi api;
  bool ok = bind(library, "Mix_OpenAudio", api.openAudio, error) &&
            bind(library, "Mix_CloseAudio", api.closeAudio, error) &&
            bind(library, "Mix_QuerySpec", api.querySpec, error) &&
            bind(library, "Mix_AllocateChannels", api.allocateChannels, error) &&
            bind(library, "Mix_QuickLoad_RAW", api.quickLoadRaw, error) &&
            bind(library, "Mix_FreeChunk", api.freeChunk, error) &&
            bind(library, "Mix_PlayChannelTimed", api.playChannelTimed, error) &&
            bind(library, "Mix_HaltChannel", api.haltChannel, error) &&
            bind(library, "Mix_ExpireChannel", api.expireChannel, error) &&
            bind(library, "Mix_Playing", api.playing, error) && bind(library, "Mix_Volume", api.volume, error) &&
            bind(library, "Mix_Pause", api.pause, error) && bind(library, "Mix_Resume", api.resume, error);
  if (ok) gMix = api;
  return ok;
}
#endif
}  // namespace

std::unique_ptr<SdlMixer> SdlMixer::open(const Options& options, std::string& error) {
  if (gOpen) {
    error = "audio: the SDL_mixer device is already open";
    return nullptr;
  }
  if (!loadMixApi(error)) return nullptr;
  std::unique_ptr<SdlMixer> m(new SdlMixer());
  // Audio may already be running for another user of SDL; the flag records that this mixer started
  // it and so has to shut it down.
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = std::string("audio: SDL audio cannot start: ") + SDL_GetError();
      return nullptr;
    }
    m->quitAudioOnClose_ = true;
  }
  if (gMix.openAudio(options.frequency, AUDIO_S16SYS, options.channels, options.chunkFrames) != 0) {
    error = std::string("audio: no audio device: ") + Mix_GetError();
    if (m->quitAudioOnClose_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  gOpen = true;
  Uint16 format = 0;
  // The device may not run at the requested rate or channel count, and chunkFor must convert to
  // what it really uses.
  gMix.querySpec(&m->frequency_, &format, &m->channels_);
  m->format_ = format;
  // SDL_mixer returns the number of channels it has, and voices_ takes that size to keep its
  // indexes equal to channel numbers.
  int voices = gMix.allocateChannels(std::max(options.voices, 1));
  m->voices_.assign(static_cast<size_t>(voices), Voice{});
  log::infof("audio: {} at {} Hz, {} channels, {} voices ({})", SDL_GetCurrentAudioDriver(), m->frequency_,
             m->channels_, voices, "SDL_mixer");
  return m;
}

// The order matters: channels stop first, then the chunks are freed while the library is still
// open, and only then do the sample buffers they point into go.
SdlMixer::~SdlMixer() {
  gMix.haltChannel(-1);
  for (auto& [id, c] : chunks_) gMix.freeChunk(c->chunk);  // frees the chunk, not our buffer
  chunks_.clear();
  gMix.closeAudio();
  if (quitAudioOnClose_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gOpen = false;
}

// Seconds of unpaused time. After a pause from 10 to 25, pausedTotal_ is 15, so the clock resumes
// at 10 and reads 15 when the ticks say 30.
double SdlMixer::clockSeconds() const {
  double now = paused_ ? pausedAt_ : static_cast<double>(SDL_GetTicks64()) / 1000.0;
  return now - pausedTotal_;
}

// Returns the clip in device format, converting it on first use. The cache keeps ownership of the
// chunk. Failures are logged but not cached, so a later call tries again.
Mix_Chunk* SdlMixer::chunkFor(const AudioClip& clip) {
  if (auto it = chunks_.find(clip.id()); it != chunks_.end()) return it->second->chunk;
  SDL_AudioCVT cvt;
  int r = SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip.channels()), clip.sampleRate(), format_,
                            static_cast<Uint8>(channels_), frequency_);
  if (r < 0) {
    log::errorf("audio: clip '{}' cannot be converted for the device: {}", clip.name(), SDL_GetError());
    return nullptr;
  }
  auto c = std::make_unique<Chunk>();
  const size_t srcBytes = clip.samples().size() * sizeof(float);
  // SDL converts in place and may need len_mult times the source size on the way, so the buffer
  // starts that large and is cut to the real size afterwards.
  c->pcm.resize(srcBytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(c->pcm.data(), clip.samples().data(), srcBytes);
  size_t bytes = srcBytes;
  if (r > 0) {
    cvt.buf = c->pcm.data();
    cvt.len = static_cast<int>(srcBytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
      log::errorf("audio: clip '{}' cannot be converted for the device: {}", clip.name(), SDL_GetError());
      return nullptr;
    }
    bytes = static_cast<size_t>(cvt.len_cvt);
  }
  c->pcm.resize(bytes);
  // Quick loading does not copy: the chunk points into pcm, so pcm must not be resized from here
  // on and has to live as long as the chunk.
  c->chunk = gMix.quickLoadRaw(c->pcm.data(), static_cast<Uint32>(bytes));
  if (!c->chunk) {
    log::errorf("audio: clip '{}' cannot be loaded: {}", clip.name(), Mix_GetError());
    return nullptr;
  }
  Mix_Chunk* out = c->chunk;
  chunks_.emplace(clip.id(), std::move(c));
  return out;
}

void SdlMixer::prepare(const ClipPtr& clip) {
  if (clip) chunkFor(*clip);
}

// The check for 0 is needed because empty entries also carry id 0 and would otherwise match.
int SdlMixer::channelOf(VoiceId voice) const {
  if (voice == 0) return -1;
  for (size_t c = 0; c < voices_.size(); ++c)
    if (voices_[c].id == voice) return static_cast<int>(c);
  return -1;
}

// Gives the first silent channel, else the one-shot that started earliest, or -1 when every
// channel holds a loop, in which case play gives up.
int SdlMixer::freeChannel() const {
  int oldest = -1;
  for (size_t c = 0; c < voices_.size(); ++c) {
    if (!gMix.playing(static_cast<int>(c))) return static_cast<int>(c);
    // When every channel sounds, the oldest one-shot gives way; loops (music, fire) never do.
    if (!voices_[c].loop && (oldest < 0 || voices_[c].startSeconds < voices_[static_cast<size_t>(oldest)].startSeconds))
      oldest = static_cast<int>(c);
  }
  return oldest;
}

VoiceId SdlMixer::play(const ClipPtr& clip, float volume, bool loop) {
  if (!clip || clip->frames() == 0) return 0;
  Mix_Chunk* chunk = chunkFor(*clip);
  if (!chunk) return 0;
  int ch = freeChannel();
  if (ch < 0) return 0;
  gMix.haltChannel(ch);
  // Set between halting and starting, so the old sound does not jump in level and the new one
  // begins at its own.
  gMix.volume(ch, mixVolume(volume));
  // A loop count of -1 repeats for ever and 0 plays once; the final -1 sets no time limit.
  if (gMix.playChannelTimed(ch, chunk, loop ? -1 : 0, -1) < 0) {
    log::errorf("audio: clip '{}' cannot play: {}", clip->name(), Mix_GetError());
    return 0;
  }
  Voice& v = voices_[static_cast<size_t>(ch)];
  // Overwriting the entry drops the id of the voice that had this channel, so its holder can no
  // longer affect the new sound.
  v = Voice{newVoiceId(), clockSeconds(), clip->length(), loop};
  return v.id;
}

void SdlMixer::stop(VoiceId voice) {
  int ch = channelOf(voice);
  if (ch < 0) return;
  gMix.haltChannel(ch);
  voices_[static_cast<size_t>(ch)] = Voice{};
}

void SdlMixer::stopAll() {
  gMix.haltChannel(-1);
  std::fill(voices_.begin(), voices_.end(), Voice{});
}

void SdlMixer::setVolume(VoiceId voice, float volume) {
  int ch = channelOf(voice);
  if (ch >= 0) gMix.volume(ch, mixVolume(volume));
}

void SdlMixer::setLoop(VoiceId voice, bool loop) {
  int ch = channelOf(voice);
  if (ch < 0) return;
  Voice& v = voices_[static_cast<size_t>(ch)];
  if (v.loop && !loop && v.length > 0) {
    // SDL_mixer cannot change the loop count of a playing channel, so the channel is set to expire
    // when the current lap ends. For a 4 s clip 7 s after its start, into is 3 and 1000 ms remain.
    double into = std::fmod(clockSeconds() - v.startSeconds, v.length);
    gMix.expireChannel(ch, static_cast<int>(std::lround((v.length - into) * 1000.0)));
    v.loop = false;
  }
}

// Asks SDL_mixer because nothing clears the entry when a clip ends by itself.
bool SdlMixer::isPlaying(VoiceId voice) const {
  int ch = channelOf(voice);
  return ch >= 0 && gMix.playing(ch) != 0;
}

double SdlMixer::position(VoiceId voice) const {
  int ch = channelOf(voice);
  if (ch < 0 || !gMix.playing(ch)) return 0;
  const Voice& v = voices_[static_cast<size_t>(ch)];
  // Measured by the clock, not by samples played; a looping 4 s clip reads 1 after 9 s.
  double p = clockSeconds() - v.startSeconds;
  return v.loop && v.length > 0 ? std::fmod(p, v.length) : std::min(p, v.length);
}

void SdlMixer::setPaused(bool paused) {
  // A second pause would move pausedAt_ and a second release would count the same gap twice.
  if (paused == paused_) return;
  // Raw ticks rather than clockSeconds(), since pausedAt_ is kept before pausedTotal_ is
  // subtracted.
  double now = static_cast<double>(SDL_GetTicks64()) / 1000.0;
  if (paused) {
    gMix.pause(-1);
    pausedAt_ = now;
  } else {
    gMix.resume(-1);
    pausedTotal_ += now - pausedAt_;
  }
  paused_ = paused;
}

}  // namespace engine::audio
