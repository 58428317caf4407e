/*
 * Saves a clip as a 16-bit PCM WAV and loads such files back, holding the whole file in one string
 * either way. Numbers are built and taken apart byte by byte, low byte first, so the host's byte
 * order does not matter. Failures come back as false or null with the reason in `error`.
 */
#include "engine/audio/wav_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine::audio {
namespace {
void put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Does no bounds check; the caller must know that four bytes exist at `at`. The unsigned cast
// stops bytes above 127 from sign-extending into the higher ones.
uint32_t get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
  return v;
}
uint16_t get16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}
}  // namespace

bool writeWav(const AudioClip& clip, const std::string& path, std::string& error) {
  std::vector<int16_t> pcm = clip.toInt16();
  const auto channels = static_cast<uint16_t>(clip.channels());
  const auto rate = static_cast<uint32_t>(clip.sampleRate());
  const auto dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // Counts everything after this field: the 44-byte header less its first 8 bytes, plus the
  // samples.
  put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, channels);
  put32(out, rate);
  // Bytes per second, then bytes per frame below: 176400 and 4 for 44100 Hz stereo.
  put32(out, rate * channels * 2);
  put16(out, static_cast<uint16_t>(channels * 2));
  put16(out, 16);
  out += "data";
  put32(out, dataBytes);
  for (int16_t v : pcm) put16(out, static_cast<uint16_t>(v));
  std::ofstream f(path, std::ios::binary);
  if (!f || !f.write(out.data(), static_cast<std::streamsize>(out.size()))) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

ClipPtr readWav(const std::string& path, std::string name, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) {
    error = path + ": not a WAV file";
    return nullptr;
  }
  int channels = 0, rate = 0, bits = 0, format = 0;
  // Walks the chunks in file order, skipping unknown ones; the condition guarantees a full 8-byte
  // chunk header to read.
  for (size_t at = 12; at + 8 <= s.size();) {
    std::string id = s.substr(at, 4);
    uint32_t size = get32(s, at + 4);
    size_t body = at + 8;
    // Must come before any read of the body, since get16 and get32 trust their offsets.
    if (body + size > s.size()) {
      error = path + ": chunk '" + id + "' runs past the end of the file";
      return nullptr;
    }
    if (id == "fmt " && size >= 16) {
      format = get16(s, body);
      channels = get16(s, body + 2);
      rate = static_cast<int>(get32(s, body + 4));
      bits = get16(s, body + 14);
    } else if (id == "data") {
      // Also rejects a data chunk that comes before "fmt ", as format is still 0 then.
      if (format != 1 || bits != 16 || (channels != 1 && channels != 2)) {
        error = path + ": only mono or stereo 16-bit PCM is read";
        return nullptr;
      }
      std::vector<int16_t> pcm(size / 2);
      for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(get16(s, body + 2 * i));
      // Drops a trailing partial frame: 7 stereo samples become 6.
      size_t whole = pcm.size() - pcm.size() % static_cast<size_t>(channels);
      return AudioClip::fromInt16(std::move(name), channels, pcm.data(), whole, rate);
    }
    // Chunks are padded to an even length that `size` leaves out, so a 5-byte body takes 6 bytes.
    at = body + size + (size & 1);
  }
  error = path + ": no audio data";
  return nullptr;
}

}  // namespace engine::audio
