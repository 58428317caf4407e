// SQLite back end: one file, WAL journal, a busy timeout, writes serialised by BEGIN IMMEDIATE.
// The journal is copied back into the file (checkpointed) by a thread of its own, never by a
// committing writer: a checkpoint copies and flushes many pages, and a writer doing it would
// keep every writer queued behind it waiting.
#include <sqlite3.h>

#include <fmt/format.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "db.h"

namespace hv::server::db {
namespace {

DbError sqliteError(sqlite3* h, int rc, std::string_view what) {
    int ext = h ? sqlite3_extended_errcode(h) : rc;
    auto kind = DbError::Kind::Other;
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) kind = DbError::Kind::Busy;
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) kind = DbError::Kind::Unique;
    return DbError(kind, fmt::format("sqlite: {}: {}", what, h ? sqlite3_errmsg(h) : sqlite3_errstr(rc)));
}

// Checkpoints the journal in the background once it holds kCheckpointFrames pages (and at
// least every few seconds while it holds any). PASSIVE: it never waits for, or holds back,
// readers and writers; what they still use is copied by a later round.
class Checkpointer {
public:
    static constexpr int kCheckpointFrames = 1000;

    explicit Checkpointer(std::string path) : path_(std::move(path)) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(mu_);
            stop_ = true;
        }
        cv_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    // Called after each commit with the journal's length in pages.
    void committed(int frames) {
        if (frames < kCheckpointFrames || due_.exchange(true)) return;
        std::lock_guard lock(mu_);
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        cv_.notify_one();
    }

private:
    void run() {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(path_.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close(h);
            return;  // the writers' journal then only grows until a later start checkpoints it
        }
        sqlite3_busy_timeout(h, 1000);
        // A connection checkpoints only once it has opened the journal (before, it reports no WAL).
        sqlite3_exec(h, "PRAGMA journal_mode=WAL; SELECT 1 FROM sqlite_master LIMIT 1;", nullptr, nullptr, nullptr);
        std::unique_lock lock(mu_);
        while (!stop_) {
            cv_.wait_for(lock, std::chrono::seconds(5), [this] { return stop_ || due_.load(); });
            if (stop_) break;
            due_.store(false);
            lock.unlock();
            int logFrames = 0, copied = 0;
            sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
            lock.lock();
        }
        lock.unlock();
        sqlite3_close(h);
    }

    std::string path_;
    std::mutex mu_;
    std::condition_variable cv_;
    std::atomic<bool> due_{false};
    bool stop_ = false;
    std::thread thread_;
};

class SqliteConnection final : public Connection {
public:
    // writeLock is shared by every connection of this process to the file: writers queue on it
    // instead of polling SQLite's busy handler, which sleeps in steps of up to 100 ms. The store
    // takes it before it leases a connection for a write (Database::writeGate), so a queued
    // writer holds no connection that a reader could use; begin() takes it again (recursively).
    SqliteConnection(const std::string& path, std::recursive_mutex* writeLock, Checkpointer* checkpointer,
                     bool flushEachCommit)
        : writeLock_(writeLock) {
        int rc = sqlite3_open_v2(path.c_str(), &h_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            auto err = sqliteError(h_, rc, "open");
            sqlite3_close(h_);
            h_ = nullptr;
            throw err;
        }
        sqlite3_busy_timeout(h_, 10000);
        // NORMAL (default): a commit is in the journal file before it returns (a killed server
        // loses nothing it answered); the journal is flushed to the disk at each checkpoint, so a
        // crash of the machine itself can lose what was committed since. FULL (--sqlite-sync
        // full): flushed at every commit; it cost two thirds of the throughput on a busy disk
        // even with grouped commits; see docs/RELIABILITY.md.
        script(flushEachCommit ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;"
                               : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
        // Replaces the automatic checkpoint, which the committing writer would run itself.
        sqlite3_wal_hook(
            h_,
            [](void* cp, sqlite3*, const char*, int frames) {
                static_cast<Checkpointer*>(cp)->committed(frames);
                return SQLITE_OK;
            },
            checkpointer);
    }
    ~SqliteConnection() override {
        for (auto& [sql, st] : cache_) sqlite3_finalize(st);
        sqlite3_close(h_);
    }

    Result exec(std::string_view sql, const std::vector<Value>& params) override {
        sqlite3_stmt* st = prepare(sql);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        for (size_t i = 0; i < params.size(); ++i) {
            int idx = static_cast<int>(i + 1);
            int rc = std::visit(
                [&](auto&& v) -> int {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::nullptr_t>)
                        return sqlite3_bind_null(st, idx);
                    else if constexpr (std::is_same_v<T, int64_t>)
                        return sqlite3_bind_int64(st, idx, v);
                    else if constexpr (std::is_same_v<T, double>)
                        return sqlite3_bind_double(st, idx, v);
                    else
                        return sqlite3_bind_text(st, idx, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                },
                params[i]);
            if (rc != SQLITE_OK) throw sqliteError(h_, rc, "bind");
        }
        Result out;
        for (;;) {
            int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                auto err = sqliteError(h_, rc, "step");
                sqlite3_reset(st);
                throw err;
            }
            Row row;
            int n = sqlite3_column_count(st);
            row.cols.reserve(static_cast<size_t>(n));
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER: row.cols.emplace_back(static_cast<int64_t>(sqlite3_column_int64(st, c))); break;
                    case SQLITE_FLOAT: row.cols.emplace_back(sqlite3_column_double(st, c)); break;
                    case SQLITE_NULL: row.cols.emplace_back(nullptr); break;
                    default: {
                        auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                        row.cols.emplace_back(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, c))));
                    }
                }
            }
            out.rows.push_back(std::move(row));
        }
        out.affected = sqlite3_changes(h_);
        sqlite3_reset(st);
        return out;
    }

    void script(std::string_view sql) override {
        std::string text(sql);
        char* err = nullptr;
        int rc = sqlite3_exec(h_, text.c_str(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            std::string msg = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            auto kind = (rc & 0xff) == SQLITE_BUSY ? DbError::Kind::Busy : DbError::Kind::Other;
            throw DbError(kind, "sqlite: " + msg);
        }
    }

    void begin(bool write) override {
        if (!write) {
            script("BEGIN");
            return;
        }
        writeLock_->lock();
        holding_ = true;
        try {
            script("BEGIN IMMEDIATE");
        } catch (...) {
            release();
            throw;
        }
    }
    void commit() override {
        script("COMMIT");
        release();
    }
    void rollback() override {
        struct Release {
            SqliteConnection* c;
            ~Release() { c->release(); }
        } guard{this};
        if (!sqlite3_get_autocommit(h_)) script("ROLLBACK");
    }
    Dialect dialect() const override { return Dialect::Sqlite; }
    bool healthy() override {
        try {
            exec("SELECT 1", {});
            return true;
        } catch (...) {
            return false;
        }
    }

private:
    sqlite3_stmt* prepare(std::string_view sql) {
        std::string key(sql);
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v3(h_, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) throw sqliteError(h_, rc, "prepare");
        cache_.emplace(std::move(key), st);
        return st;
    }

    void release() {
        if (holding_) {
            holding_ = false;
            writeLock_->unlock();
        }
    }

    sqlite3* h_ = nullptr;
    std::recursive_mutex* writeLock_;
    bool holding_ = false;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

class SqliteDatabase final : public Database {
public:
    SqliteDatabase(std::string path, bool flushEachCommit)
        : path_(std::move(path)), flushEachCommit_(flushEachCommit), checkpointer_(path_) {
        if (path_.empty()) throw std::invalid_argument("sqlite: empty path");
    }
    std::unique_ptr<Connection> connect() override {
        return std::make_unique<SqliteConnection>(path_, &writeLock_, &checkpointer_, flushEachCommit_);
    }
    std::recursive_mutex* writeGate() override { return &writeLock_; }
    Dialect dialect() const override { return Dialect::Sqlite; }
    std::string describe() const override { return "sqlite:" + path_; }

private:
    std::string path_;
    bool flushEachCommit_;
    std::recursive_mutex writeLock_;
    Checkpointer checkpointer_;  // after the path; connections (closed first) call into it
};

}  // namespace

std::unique_ptr<Database> openSqlite(const std::string& path, bool flushEachCommit) {
    return std::make_unique<SqliteDatabase>(path, flushEachCommit);
}

}  // namespace hv::server::db
