/*
 * Keeps the process's one settings object and the device identifier, which is read from the data
 * directory, or made and written there when no usable one is stored.
 */
#include "online/online_settings.h"

#include "engine/core/log.h"

#include <filesystem>
#include <fstream>
#include <random>

OnlineSettings& OnlineSettings::current() {
  static OnlineSettings s;
  return s;
}

namespace {

bool ValidId(const std::string& id) {
  if (id.size() < 8 || id.size() > 100) return false;
  for (char c : id)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
  return true;
}

// Dashes go in before digits 8, 12, 16 and 20, giving 36 characters in groups of 8-4-4-4-12, which
// ValidId accepts when the file is read back.
std::string NewId() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
    id += hex[rd() & 15u];
  }
  return id;
}

}  // namespace

std::string LoadOrCreateDeviceId(const std::string& dataDir) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(dataDir) / "device-id";
  {
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && ValidId(id)) return id;
  }
  std::string id = NewId();
  std::ofstream out(path, std::ios::trunc);
  if (!(out << id << '\n')) engine::log::warningf("Online: cannot keep the device id in {}; this run uses a new one", path.string());
  return id;
}
