// The preference store: int, float and text values by key, durable on every set (a burst of sets
// inside one Batch is durable together, when the batch ends).
// Backed by one SQLite file in WAL mode, one row per key; closing leaves the log beside the file
// (every commit is already on the disk), the next open folds it in. A corrupt file is set aside (renamed,
// never deleted) with a log line and an empty store starts; a file locked by another process
// is waited for, then the open fails with a clear line and the file is kept.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Prefs {
 public:
  using Value = std::variant<int, float, std::string>;

  Prefs() = default;  // in memory only until open()
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (or creates) the store. A corrupt file is recovered from (set aside). Returns false
  // when no store can be opened at `path`: the directory is missing or unwritable, or the file
  // is locked by another process past the busy timeout (then the file is left untouched).
  bool open(const std::string& path, std::string* error = nullptr);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  // Where a corrupt file was moved to on the last open, if it was.
  const std::optional<std::string>& setAsideAs() const { return setAside_; }

  int getInt(const std::string& key, int fallback = 0) const;
  float getFloat(const std::string& key, float fallback = 0.0f) const;
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  bool hasKey(const std::string& key) const { return values_.count(key) != 0; }

  void setInt(const std::string& key, int v) { set(key, v); }
  void setFloat(const std::string& key, float v) { set(key, v); }
  void setString(const std::string& key, const std::string& v) { set(key, v); }
  void deleteKey(const std::string& key);
  void deleteAll();
  // Every set is already durable; kept for callers that ask for an explicit save.
  void save() {}

  // While one lives, sets (and deletes) go into one transaction, made durable together when the
  // outermost batch ends, before the code that set them goes on: a burst of defaults costs the
  // disk one flush instead of one each. Reads see every set at once, as always.
  class Batch {
   public:
    explicit Batch(Prefs& prefs) : prefs_(prefs) { ++prefs_.batchDepth_; }
    ~Batch() {
      if (--prefs_.batchDepth_ == 0) prefs_.commitBatch();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Prefs& prefs_;
  };

  const std::map<std::string, Value>& all() const { return values_; }

 private:
  void set(const std::string& key, Value v);
  // Inside a batch: opens its transaction before the first write.
  void joinBatch();
  void commitBatch();
  bool openFile(const std::string& path, std::string* why);
  bool loadAll(std::string* why);
  void setAsideCorrupt(const std::string& why);
  bool exec(const char* sql, std::string* why = nullptr);

  static constexpr int kBusyTimeoutMs = 2000;

  sqlite3* db_ = nullptr;
  int lastCode_ = 0;      // SQLite's extended code of the last failure while opening
  bool corrupt_ = false;  // the last failed open was the file's fault (not a lock or the disk)
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  std::string path_;
  std::optional<std::string> setAside_;
  std::map<std::string, Value> values_;
  int batchDepth_ = 0;
  bool batchOpen_ = false;  // the batch's transaction has begun
};

}  // namespace engine
