// SQLite back end: one file, WAL journal, a busy timeout, writes serialised by BEGIN IMMEDIATE.
#include <sqlite3.h>

#include <fmt/format.h>

#include <mutex>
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

class SqliteConnection final : public Connection {
public:
    // writeLock is shared by every connection of this process to the file: writers queue on it
    // instead of polling SQLite's busy handler, which sleeps in steps of up to 100 ms. The store
    // takes it before it leases a connection for a write (Database::writeGate), so a queued
    // writer holds no connection that a reader could use; begin() takes it again (recursively).
    SqliteConnection(const std::string& path, std::recursive_mutex* writeLock) : writeLock_(writeLock) {
        int rc = sqlite3_open_v2(path.c_str(), &h_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            auto err = sqliteError(h_, rc, "open");
            sqlite3_close(h_);
            h_ = nullptr;
            throw err;
        }
        sqlite3_busy_timeout(h_, 10000);
        script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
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
    explicit SqliteDatabase(std::string path) : path_(std::move(path)) {
        if (path_.empty()) throw std::invalid_argument("sqlite: empty path");
    }
    std::unique_ptr<Connection> connect() override { return std::make_unique<SqliteConnection>(path_, &writeLock_); }
    std::recursive_mutex* writeGate() override { return &writeLock_; }
    Dialect dialect() const override { return Dialect::Sqlite; }
    std::string describe() const override { return "sqlite:" + path_; }

private:
    std::string path_;
    std::recursive_mutex writeLock_;
};

}  // namespace

std::unique_ptr<Database> openSqlite(const std::string& path) { return std::make_unique<SqliteDatabase>(path); }

}  // namespace hv::server::db
