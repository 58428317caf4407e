#include "engine/core/prefs.h"

#include "engine/core/log.h"
#include "engine/core/utf8.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <filesystem>

namespace engine {
namespace fs = std::filesystem;

namespace {
enum Kind { kInt = 0, kFloat = 1, kText = 2 };
}

Prefs::~Prefs() { close(); }

void Prefs::close() {
  commitBatch();
  if (upsert_) sqlite3_finalize(upsert_);
  if (remove_) sqlite3_finalize(remove_);
  upsert_ = remove_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

namespace {
// Only these say the file itself is bad. A lock held by another process (busy, locked), a
// full disk, a read-only or vanished file are faults of the moment: the file is kept as it is.
bool meansCorrupt(int code) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // a statement of the store's own schema cannot run on this file
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
      return true;
    default:
      return false;
  }
}

std::string describeFault(sqlite3* db, int code) {
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return std::string("it is locked by another process (") + msg + "); the file is kept as it is";
    default:
      return std::string(msg);
  }
}
}  // namespace

bool Prefs::exec(const char* sql, std::string* why) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    lastCode_ = sqlite3_extended_errcode(db_);
    if (why) *why = (lastCode_ & 0xff) == SQLITE_BUSY || (lastCode_ & 0xff) == SQLITE_LOCKED
                        ? describeFault(db_, lastCode_)
                        : std::string(err ? err : sqlite3_errmsg(db_));
    sqlite3_free(err);
    return false;
  }
  return true;
}

bool Prefs::openFile(const std::string& path, std::string* why) {
  close();
  corrupt_ = false;
  lastCode_ = SQLITE_OK;
  auto fault = [&](int code) {
    lastCode_ = code;
    corrupt_ = meansCorrupt(code);
    if (why) *why = describeFault(db_, code);
    close();
    return false;
  };
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fault(db_ ? sqlite3_extended_errcode(db_) : rc);
  sqlite3_extended_result_codes(db_, 1);
  // Another process's lock is waited for this long, then the open fails and keeps the file.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // FULL makes each set survive a power cut as well as a killed process.
  if (!exec("PRAGMA journal_mode=WAL;", why) || !exec("PRAGMA synchronous=FULL;", why)) {
    corrupt_ = meansCorrupt(lastCode_);
    close();
    return false;
  }
  // Every commit is already on the disk in the log (FULL), so closing need not fold the log into
  // the file: the game's way out skips those flushes, and the next open folds it in, beside the
  // rest of the start.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &st, nullptr);
  if (rc != SQLITE_OK) return fault(sqlite3_extended_errcode(db_));
  rc = sqlite3_step(st);
  std::string check;
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(st, 0);
    check = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return fault(sqlite3_extended_errcode(db_));
  if (check != "ok") {
    // The check ran and found the file damaged: the one case besides an unreadable file.
    if (why) *why = "integrity check failed: " + check;
    corrupt_ = true;
    close();
    return false;
  }
  // A log left by the last close (or a crash) is folded into the file, without waiting for
  // another process that reads or writes it (what it holds stays in the log until the next time);
  // the log is written from its start again after that and kept at most this size.
  sqlite3_exec(db_, "PRAGMA journal_size_limit=1048576;", nullptr, nullptr, nullptr);
  std::error_code ec;
  if (const auto logSize = fs::file_size(path + "-wal", ec); !ec && logSize > 0)
    sqlite3_exec(db_, "PRAGMA wal_checkpoint(PASSIVE);", nullptr, nullptr, nullptr);
  if (!exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
            "ivalue INTEGER, fvalue REAL, svalue TEXT) WITHOUT ROWID;",
            why)) {
    corrupt_ = meansCorrupt(lastCode_);
    close();
    return false;
  }
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO prefs(key, kind, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5) "
                         "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, ivalue=excluded.ivalue, "
                         "fvalue=excluded.fvalue, svalue=excluded.svalue;",
                         -1, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1;", -1, &remove_, nullptr) != SQLITE_OK)
    return fault(sqlite3_extended_errcode(db_));
  return loadAll(why);
}

bool Prefs::loadAll(std::string* why) {
  values_.clear();
  sqlite3_stmt* st = nullptr;
  auto fault = [&](int code) {
    lastCode_ = code;
    corrupt_ = meansCorrupt(code);
    if (why) *why = describeFault(db_, code);
    if (st) sqlite3_finalize(st);
    close();
    return false;
  };
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, ivalue, fvalue, svalue FROM prefs;", -1, &st, nullptr) != SQLITE_OK)
    return fault(sqlite3_extended_errcode(db_));
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(st, 0);
    std::string key = k ? reinterpret_cast<const char*>(k) : "";
    // A value the game could not have written (out of its type's range, of the wrong storage
    // type, of an unknown kind) is a corrupt value: logged and read as absent, never cut down
    // to something that looks right (2^40 + 7 coins are not 7 coins).
    auto bad = [&](const std::string& what) {
      log::errorf("Preference store {}: key {} holds {}; the value is ignored", path_, validUtf8(key), what);
    };
    const int kind = sqlite3_column_int(st, 1);
    const int kindType = sqlite3_column_type(st, 1);
    if (kindType != SQLITE_INTEGER) {
      bad("no value kind");
      continue;
    }
    switch (kind) {
      case kInt: {
        if (sqlite3_column_type(st, 2) != SQLITE_INTEGER) {
          bad("an int that is not a whole number");
          break;
        }
        const sqlite3_int64 v = sqlite3_column_int64(st, 2);
        if (v < INT32_MIN || v > INT32_MAX) bad(fmt::format("{}, out of the int range", v));
        else values_[key] = static_cast<int>(v);
        break;
      }
      case kFloat: {
        const int t = sqlite3_column_type(st, 3);
        const double v = sqlite3_column_double(st, 3);
        if (t != SQLITE_FLOAT && t != SQLITE_INTEGER) bad("a float that is not a number");
        else if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
          bad(fmt::format("{}, out of the float range", v));
        else values_[key] = static_cast<float>(v);
        break;
      }
      case kText: {
        if (sqlite3_column_type(st, 4) != SQLITE_TEXT) {
          bad("a text that is not text");
          break;
        }
        const unsigned char* s = sqlite3_column_text(st, 4);
        const int n = sqlite3_column_bytes(st, 4);
        values_[key] = std::string(s ? reinterpret_cast<const char*>(s) : "", static_cast<size_t>(n));
        break;
      }
      default:
        bad(fmt::format("an unknown value kind {}", kind));
    }
  }
  if (rc != SQLITE_DONE) return fault(sqlite3_extended_errcode(db_));
  sqlite3_finalize(st);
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
  if (!fs::exists(path) || !corrupt_) {
    // Locked, unwritable, out of space: not the file's fault, so it stays where it is.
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

void Prefs::joinBatch() {
  if (batchDepth_ == 0 || batchOpen_ || !db_) return;
  // Without the transaction each write stands alone, durable at once as outside a batch.
  batchOpen_ = exec("BEGIN IMMEDIATE;");
}

void Prefs::commitBatch() {
  if (!batchOpen_) return;
  batchOpen_ = false;
  if (!db_) return;
  if (!exec("COMMIT;")) {
    log::errorf("Preference store {}: could not write the values set together ({})", path_, sqlite3_errmsg(db_));
    exec("ROLLBACK;");
  }
}

void Prefs::set(const std::string& key, Value v) {
  values_[key] = v;
  if (!db_) return;
  joinBatch();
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
  joinBatch();
  sqlite3_reset(remove_);
  sqlite3_bind_text(remove_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(remove_) != SQLITE_DONE)
    log::errorf("Preference store {}: could not delete {} ({})", path_, key, sqlite3_errmsg(db_));
  sqlite3_reset(remove_);
}

void Prefs::deleteAll() {
  values_.clear();
  if (db_) joinBatch();
  if (db_ && !exec("DELETE FROM prefs;")) log::errorf("Preference store {}: could not clear ({})", path_, sqlite3_errmsg(db_));
}

}  // namespace engine
