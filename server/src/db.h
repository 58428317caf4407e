// The storage interface: a SQL connection with positional parameters ("?"), two back ends
// (SQLite and PostgreSQL), a connection pool and a transaction guard. Every statement the server
// runs goes through exec() with bound parameters; no value is ever spliced into SQL text.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hv::server::db {

using Value = std::variant<std::nullptr_t, int64_t, double, std::string>;

struct Row {
    std::vector<Value> cols;
    bool isNull(size_t i) const { return std::holds_alternative<std::nullptr_t>(cols.at(i)); }
    int64_t i64(size_t i) const;
    double f64(size_t i) const;
    std::string str(size_t i) const;
};

struct Result {
    std::vector<Row> rows;
    int64_t affected = 0;
    bool empty() const { return rows.empty(); }
};

enum class Dialect { Sqlite, Postgres };

class DbError : public std::runtime_error {
public:
    enum class Kind { Other, Busy, Unique };
    DbError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

class Connection {
public:
    virtual ~Connection() = default;
    virtual Result exec(std::string_view sql, const std::vector<Value>& params = {}) = 0;
    // Runs several statements without parameters (schema scripts).
    virtual void script(std::string_view sql) = 0;
    // write = true takes the write lock at once on SQLite (BEGIN IMMEDIATE).
    virtual void begin(bool write) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual Dialect dialect() const = 0;
    virtual bool healthy() = 0;
};

class Database {
public:
    virtual ~Database() = default;
    virtual std::unique_ptr<Connection> connect() = 0;
    virtual Dialect dialect() const = 0;
    virtual std::string describe() const = 0;  // for logs; never includes a password
    // Where writes are serialised in this process (SQLite: one writer per file), the lock a
    // writer takes before it leases a connection; null where the database orders writers itself.
    virtual std::recursive_mutex* writeGate() { return nullptr; }
};

struct OpenOptions {
    bool sqliteFlushEachCommit = false;  // SQLite: synchronous=FULL instead of NORMAL
};

// "sqlite:PATH" or "postgresql://..." / "postgres://...".
std::unique_ptr<Database> openDatabase(const std::string& url, const OpenOptions& options = {});
std::unique_ptr<Database> openSqlite(const std::string& path, bool flushEachCommit = false);
std::unique_ptr<Database> openPostgres(const std::string& uri);

class Pool {
public:
    Pool(std::unique_ptr<Database> db, int size);
    ~Pool();

    class Lease {
    public:
        Lease(Pool* pool, std::unique_ptr<Connection> c) : pool_(pool), conn_(std::move(c)) {}
        Lease(Lease&& o) noexcept : pool_(o.pool_), conn_(std::move(o.conn_)) { o.pool_ = nullptr; }
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        Connection& operator*() { return *conn_; }
        Connection* operator->() { return conn_.get(); }
        void discard() { conn_.reset(); }  // a broken connection is not returned

    private:
        Pool* pool_;
        std::unique_ptr<Connection> conn_;
    };

    Lease acquire();
    Dialect dialect() const { return dialect_; }
    std::recursive_mutex* writeGate() { return db_->writeGate(); }
    Database& database() { return *db_; }

private:
    void release(std::unique_ptr<Connection> c);
    std::unique_ptr<Database> db_;
    Dialect dialect_;
    int size_;
    int open_ = 0;
    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

// Rolls back unless committed.
class Tx {
public:
    Tx(Connection& c, bool write) : c_(c) { c_.begin(write); }
    ~Tx() {
        if (!done_) {
            try {
                c_.rollback();
            } catch (...) {
            }
        }
    }
    Tx(const Tx&) = delete;
    Tx& operator=(const Tx&) = delete;
    void commit() {
        c_.commit();
        done_ = true;
    }

private:
    Connection& c_;
    bool done_ = false;
};

// Rewrites "?" placeholders to "$1", "$2", ... (the SQL text of this server holds no "?" elsewhere).
std::string numberPlaceholders(std::string_view sql);

}  // namespace hv::server::db
