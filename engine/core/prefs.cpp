#include "engine/core/prefs.h"

#include "engine/core/log.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

namespace engine {
namespace fs = std::filesystem;

namespace {
enum Kind { kInt = 0, kFloat = 1, kText = 2 };
}

Prefs::~Prefs() { close(); }

void Prefs::close() {
  if (upsert_) sqlite3_finalize(upsert_);
  if (remove_) sqlite3_finalize(remove_);
  upsert_ = remove_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool Prefs::exec(const char* sql, std::string* why) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    if (why) *why = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    return false;
  }
  return true;
}

bool Prefs::openFile(const std::string& path, std::string* why) {
  close();
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    if (why) *why = db_ ? sqlite3_errmsg(db_) : "cannot open";
    close();
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  // FULL makes each set survive a power cut as well as a killed process.
  if (!exec("PRAGMA journal_mode=WAL;", why) || !exec("PRAGMA synchronous=FULL;", why)) {
    close();
    return false;
  }
  std::string check;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &st, nullptr) != SQLITE_OK) {
    if (why) *why = sqlite3_errmsg(db_);
    close();
    return false;
  }
  if (sqlite3_step(st) == SQLITE_ROW) check = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  else check = sqlite3_errmsg(db_);
  sqlite3_finalize(st);
  if (check != "ok") {
    if (why) *why = "integrity check failed: " + check;
    close();
    return false;
  }
  if (!exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
            "ivalue INTEGER, fvalue REAL, svalue TEXT) WITHOUT ROWID;",
            why) ||
      sqlite3_prepare_v2(db_,
                         "INSERT INTO prefs(key, kind, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5) "
                         "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, ivalue=excluded.ivalue, "
                         "fvalue=excluded.fvalue, svalue=excluded.svalue;",
                         -1, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1;", -1, &remove_, nullptr) != SQLITE_OK) {
    if (why && why->empty()) *why = sqlite3_errmsg(db_);
    close();
    return false;
  }
  return loadAll(why);
}

bool Prefs::loadAll(std::string* why) {
  values_.clear();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, ivalue, fvalue, svalue FROM prefs;", -1, &st, nullptr) != SQLITE_OK) {
    if (why) *why = sqlite3_errmsg(db_);
    close();
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    switch (sqlite3_column_int(st, 1)) {
      case kInt: values_[key] = static_cast<int>(sqlite3_column_int64(st, 2)); break;
      case kFloat: values_[key] = static_cast<float>(sqlite3_column_double(st, 3)); break;
      default: {
        const unsigned char* s = sqlite3_column_text(st, 4);
        values_[key] = std::string(s ? reinterpret_cast<const char*>(s) : "");
      }
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    if (why) *why = sqlite3_errmsg(db_);
    close();
    return false;
  }
  return true;
}

void Prefs::setAsideCorrupt(const std::string& why) {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::string target = path_ + ".corrupt-" + std::to_string(stamp);
  std::error_code ec;
  fs::rename(path_, target, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignore;
    if (fs::exists(path_ + suffix)) fs::rename(path_ + suffix, target + suffix, ignore);
  }
  if (ec) {
    log::errorf("Preference store {}: unreadable ({}) and could not be set aside ({})", path_, why, ec.message());
  } else {
    setAside_ = target;
    log::errorf("Preference store {}: unreadable ({}); set aside as {} and started empty", path_, why, target);
  }
}

bool Prefs::open(const std::string& path, std::string* error) {
  path_ = path;
  setAside_.reset();
  values_.clear();
  fs::path dir = fs::path(path).parent_path();
  std::error_code ec;
  if (!dir.empty() && !fs::is_directory(dir, ec)) {
    if (error) *error = "directory " + dir.string() + " does not exist";
    return false;
  }
  std::string why;
  if (openFile(path, &why)) return true;
  if (!fs::exists(path)) {
    if (error) *error = why;
    return false;
  }
  setAsideCorrupt(why);
  why.clear();
  if (openFile(path, &why)) return true;
  if (error) *error = why;
  return false;
}

int Prefs::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return fallback;
}

float Prefs::getFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

std::string Prefs::getString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

void Prefs::set(const std::string& key, Value v) {
  values_[key] = v;
  if (!db_) return;
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  sqlite3_bind_text(upsert_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (auto* i = std::get_if<int>(&v)) {
    sqlite3_bind_int(upsert_, 2, kInt);
    sqlite3_bind_int64(upsert_, 3, *i);
  } else if (auto* f = std::get_if<float>(&v)) {
    sqlite3_bind_int(upsert_, 2, kFloat);
    sqlite3_bind_double(upsert_, 4, *f);
  } else {
    const auto& s = std::get<std::string>(v);
    sqlite3_bind_int(upsert_, 2, kText);
    sqlite3_bind_text(upsert_, 5, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  if (sqlite3_step(upsert_) != SQLITE_DONE)
    log::errorf("Preference store {}: could not write {} ({})", path_, key, sqlite3_errmsg(db_));
  sqlite3_reset(upsert_);
}

void Prefs::deleteKey(const std::string& key) {
  values_.erase(key);
  if (!db_) return;
  sqlite3_reset(remove_);
  sqlite3_bind_text(remove_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(remove_) != SQLITE_DONE)
    log::errorf("Preference store {}: could not delete {} ({})", path_, key, sqlite3_errmsg(db_));
  sqlite3_reset(remove_);
}

void Prefs::deleteAll() {
  values_.clear();
  if (db_ && !exec("DELETE FROM prefs;")) log::errorf("Preference store {}: could not clear ({})", path_, sqlite3_errmsg(db_));
}

}  // namespace engine
