/*
 * Reads whole files through one replaceable, process-wide reader, or through plain streams when
 * none is set. readContentFile() copies the reader under the mutex and calls it after unlocking,
 * so a slow read does not hold up other loads and a reader may itself replace the slot.
 */
#include "engine/core/content_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace engine {
namespace {

std::mutex gReaderMutex;

// Built on first use, so it can be set even during static initialisation.
ContentReader& readerSlot() {
  static ContentReader reader;
  return reader;
}

}  // namespace

void setContentReader(ContentReader reader) {
  std::lock_guard lock(gReaderMutex);
  readerSlot() = std::move(reader);
}

std::optional<std::string> readPlainFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot be opened") + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return std::nullopt;
  }
  // A plain file is read at its size in one go; anything else (no size, or a size that did not
  // hold) as a stream from the start.
  in.seekg(0, std::ios::end);
  if (const std::streamoff size = in.tellg(); in && size >= 0) {
    std::string whole(static_cast<size_t>(size), '\0');
    in.seekg(0, std::ios::beg);
    in.read(whole.data(), size);
    // The peek catches a file that holds more than its reported size.
    if (in && in.gcount() == size && in.peek() == std::char_traits<char>::eof()) return whole;
  }
  in.close();
  in.clear();
  in.open(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot be opened") + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Copying zero bytes sets the fail bit on `bytes`, not on `in`, so an empty stream gives an
  // empty string.
  if (in.bad()) {
    error = "cannot be read";
    return std::nullopt;
  }
  return std::move(bytes).str();
}

std::optional<std::string> readContentFile(const std::string& path, std::string& error) {
  ContentReader reader;
  {
    std::lock_guard lock(gReaderMutex);
    reader = readerSlot();
  }
  if (reader) return reader(path, error);
  return readPlainFile(path, error);
}

}  // namespace engine
